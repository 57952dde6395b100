#pragma once
// Numeric slider: an edit box that takes digits only, up/down arrows on its right, and a
// track below; dragging along the track sets the value from the pointer position.
#include "controls/CtlCommon.h"

#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>

class QKeyEvent;
class QLineEdit;
class QPushButton;

class CtlScroll : public QWidget {
    Q_OBJECT
public:
    explicit CtlScroll(QWidget* parent = nullptr);
    ~CtlScroll() override;

    // Enabled: QWidget::setEnabled / isEnabled; the value box and buttons follow.
    bool Enabled() const { return isEnabled(); }

    int32_t ScrollStyle() const { return m_scrollStyle; }
    void setScrollStyle(int32_t value);

    int32_t ColorValue() const { return m_value; }
    // Writes the value box and always raises Change, even for the same value.
    void setColorValue(int32_t value);

    int32_t MaxValue() const { return m_maxValue; }
    void setMaxValue(int32_t value) { m_maxValue = value; }
    int32_t MinValue() const { return m_minValue; }
    void setMinValue(int32_t value) { m_minValue = value; }

    bool NoCaption() const { return m_noCaption; }
    void setNoCaption(bool value);
    QString NormalCaption() const { return m_normalCaption; }
    void setNormalCaption(const QString& value);
    int16_t CaptionFontSize() const { return m_captionFontSize; }
    void setCaptionFontSize(int16_t value);
    QString CaptionFont() const;
    void setCaptionFont(const QString& value);

    int32_t ScrollType() const { return m_scrollType; }
    void setScrollType(int32_t value) { m_scrollType = value; }

    // Design data: keys as the host window stores them; defaults are left out when written.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // The track's hit area for starting a drag (track pixels); never drawn.
    QRectF thumbRect() const { return QRectF(m_thumbX, m_thumbY, m_thumbW, m_thumbH); }
    bool dragging() const { return m_dragging; }
    // Ends a track drag as its release would (MouseUp with the left button where the pointer
    // last was); nothing when none is held. The control does it itself when the release can no
    // longer reach it: a move with no button down, the window deactivated, the track hidden,
    // the control disabled. The release of the drag's button that may still come raises nothing.
    void EndDrag();

    // Inner controls, for hosts' layout checks and tests.
    QLineEdit* valueBox() const { return m_valueCap; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QWidget* track() const { return m_track; }

signals:
    void Change();
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseKeyUp();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateStep();
    void setBoxText(const QString& text);
    void arrowPress(bool up, int16_t button, int16_t shift, float x, float y);
    // Whether the value box discards a key: everything but digits and the editing keys.
    static bool refusesKey(const QKeyEvent& ke);
    void layoutInner();

    int32_t m_scrollType = 1;
    int32_t m_scrollStyle = 0;
    int32_t m_value = 1;
    bool m_dragging = false;
    ctl::PressOwner m_owner;
    Qt::MouseButton m_dragButton = Qt::NoButton;   // the button that pressed the track
    Qt::MouseButton m_releaseOwed = Qt::NoButton;  // a drag ended early: this release raises nothing
    QPointF m_dragPoint;  // the pointer on the track at the drag's last press or move
    bool m_focusPress = false;  // the value box took the focus from a press still to come
    Qt::MouseButton m_focusButton = Qt::NoButton;  // the button of that press, while held
    bool m_noCaption = false;
    float m_thumbX = 0, m_thumbY = 0, m_thumbW = 0, m_thumbH = 0;
    QString m_normalCaption;
    int16_t m_captionFontSize = 8;
    int32_t m_maxValue = 1;
    int32_t m_minValue = 0;

    QWidget* m_track = nullptr;
    QLineEdit* m_valueCap = nullptr;
    QWidget* m_vs1 = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
