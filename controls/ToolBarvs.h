#pragma once
// Image-button bar, horizontal or vertical, with three skins. Buttons may carry a caption, a
// tooltip, a toggle state and a drop-down of entries; split lines count as buttons (numbers
// start at 1). Set up through the members below; reports MouseClick/Down/Move/Up.
//
// Design strings, comma-separated: a button is "id,kind,caption,extra,tooltip,toggle,enabled,
// entries" (kind "Y" button, "1" split line); an entry is "id,caption,text,enabled,visible".
#include "controls/ClsToolbar.h"
#include "controls/CtlCommon.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ToolBarvsBag;

struct ToolMenuItem {
    int16_t id = 0;
    QString caption;
    QString text;
    int16_t enabled = 0;
    int16_t visible = 0;
};

struct ToolButton {
    static constexpr int MaxEntries = 101;
    int16_t id = 0;
    QString kind;
    QString caption;
    QString extra;
    QString tooltip;
    int16_t toggle = 0;
    int16_t enabled = 0;
    int16_t entryCount = 0;
    std::vector<ToolMenuItem> entries = std::vector<ToolMenuItem>(MaxEntries);
    bool pressed = false;

    bool isSplit() const { return kind == QLatin1String("1"); }
};

// Parses one button string. Missing fields read as empty / 0, numbers that do not parse
// as 0, and the entry count is kept within 0 ... 101.
ToolButton ParseButtonString(const QString& s);
// Parses one entry string into item (an empty string leaves it cleared).
ToolMenuItem ParseEntryString(const QString& s);
// The design-data key of entry j of button i ("MUTA" + i * 10 + j).
QString MenuKey(int i, int j);

class ToolBarvs : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxMenuButtons = 101;  // buttons 0 ... 100 can have entries
    static constexpr int MaxButtons = 1024;     // cap for ButtonCounts read from design data
    using MenuTable = std::vector<std::vector<QString>>;

    explicit ToolBarvs(QWidget* parent = nullptr);
    ~ToolBarvs() override;

    // ---- design data -------------------------------------------------------------
    void ReadProperties(const ToolBarvsBag& bag);
    void WriteProperties(ToolBarvsBag& bag) const;
    // Loads the design data kept in the resources under the key (the control's name in its
    // host: "ToolBarvs1" ... "ToolBarvs6"); an empty key uses objectName(). False when there
    // is no such design data.
    bool LoadDesign(const QString& key = QString());
    static QString DesignPath(const QString& key);

    // ---- public members ----------------------------------------------------------
    int16_t SetButtonCaptions(int16_t Index, const QString& Captions);
    int16_t SetButtonToolTip(int16_t Index, const QString& ToolTips);
    int16_t AddButtonMenus(int16_t Index, int16_t MenuIndex, const QString& Captions, bool Enables, bool Visible);
    int16_t ChangeMenuState(int16_t Index, const QString& OriginalCaption, const QString& Captions, bool Enables,
                            bool Visible);
    void RefreshGO();
    bool GetButtonPressState(int16_t Index) const;
    void SetButtonPressState(int16_t Index, bool isPress);
    bool GetButtonEnable(int16_t Index) const;
    void SetButtonEnable(int16_t Index, bool isEnable);

    QStringList ButtonArray() const { return m_buttonStrings; }
    void setButtonArray(const QStringList& strings);
    MenuTable MenuArray() const { return {}; }
    void setMenuArray(const MenuTable& table);
    // Fills mArray[i][j] for every entry of every button (within the caller's dimensions).
    void GetMenus(MenuTable& mArray) const;

    int32_t ButtonCounts() const { return m_buttonCounts; }
    void setButtonCounts(int32_t n);
    int32_t Direction() const { return m_direction; }
    void setDirection(int32_t v) { m_direction = v; }
    int32_t Styles() const { return m_styles; }
    void setStyles(int32_t v);
    int32_t IcoSizeW() const { return m_icoW; }
    void setIcoSizeW(int32_t v);
    int32_t IcoSizeH() const { return m_icoH; }
    void setIcoSizeH(int32_t v);
    QFont Font() const { return font(); }
    QString FontName() const { return font().family(); }
    void setFontName(const QString& name);
    int16_t FontSize() const;
    void setFontSize(int16_t size);
    int32_t FontColor() const { return m_fontColor; }
    void setFontColor(int32_t ole);
    int32_t BackColor() const { return m_backColor; }
    void setBackColor(int32_t ole);
    QByteArray nImage() const;
    void setnImage(const QByteArray& bytes);
    QString AddImage() const { return m_imageFiles; }
    void setAddImage(const QString& list);
    float refTopValue() const;
    int32_t ButtonIndex() const { return m_currentIndex + 1; }
    void setButtonIndex(int32_t v);
    QString MenuClick();

    // ---- read-only views for hosts and tests ----------------------------------------
    const std::vector<ToolButton>& Records() const { return m_records; }
    // Rectangle of button i (0-based) from the last paint; empty for split lines.
    QRectF ButtonRect(int i) const;
    const ClsToolbar& Strip() const { return m_strip; }
    const QImage& Surface() const { return m_surface; }
    int32_t HoverIndex() const { return m_hoverIndex; }
    bool MouseIsDown() const { return m_mouseDown; }
    // The hit area that carries the hovered button's tooltip and takes presses.
    QRect TipRect() const { return m_tipRect; }

    // Folder AddImage reads its files from (the program folder unless set).
    static void setImageFolder(const QString& folder);
    // The program-wide clicked-entry text that MenuClick returns.
    static void setClickedEntry(const QString& text);

    // OLE colour to a Qt colour (system colours through the application palette).
    static QColor OleToColor(int32_t ole);

signals:
    void MouseClick(short Index);
    void MouseDown(short Index);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Index, short Button, short Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    void Parse();
    void ApplyStyle();
    // Draws the bar's surface; repaints only the parts that look different from the one shown.
    void DrawButtons(bool isDown);
    void TrackHover(int i);
    void ParkTipRect();
    void HoverPoll();
    void EndHover(const QPointF& pos);
    void SurfaceMove(short button, short shift, const QPointF& pos);
    bool validIndex(int16_t Index) const;
    // The hovered button is there and enabled (a host may disable it while it is hovered).
    bool hoverEnabled() const;
    ToolButton* record(int16_t Index);
    const ToolButton* record(int16_t Index) const;

    // design state
    QStringList m_buttonStrings;
    std::vector<QString> m_menuStrings = std::vector<QString>(size_t(MaxMenuButtons) * ToolButton::MaxEntries);
    std::vector<ToolButton> m_records;
    std::vector<QRectF> m_rects;
    int32_t m_buttonCounts = 0;
    int32_t m_direction = 0;
    int32_t m_styles = 0;
    int32_t m_icoW = 32;
    int32_t m_icoH = 32;
    QString m_imageFiles;
    int32_t m_fontColor = 0;
    int32_t m_backColor = int32_t(0x8000000F);
    ClsToolbar m_strip;

    // look
    QImage m_normalSkin;
    QImage m_downSkin;
    QRgb m_splitHighlight = qRgba(255, 255, 255, 200);

    // painting
    QImage m_surface;
    bool m_quietFontChange = false;

    // input
    int32_t m_hoverIndex = -1;
    int32_t m_currentIndex = 0;
    QPointF m_pointer;
    bool m_mouseDown = false;
    bool m_tipCaptured = false;  // a press began on the hit area
    bool m_doubleClick = false;  // the held button is the second press of a double click
    ctl::PressOwner m_owner;
    QRect m_tipRect{0, 0, 1, 1};
    QTimer m_hoverTimer;
    QWidget* m_title = nullptr;
};
