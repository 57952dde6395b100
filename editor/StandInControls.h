#pragma once
// Minimal stand-ins for the program's own controls, with the members the main window uses.
// They keep the window usable until the real controls are merged in; mForm reaches them only
// through the aliases in mForm.h.
#include <QImage>
#include <QString>
#include <QWidget>

class QLineEdit;
#include <vector>

namespace standin {

// Image toolbar: buttons numbered from 1, split lines, toggle buttons, pressed/enabled states.
class ToolBarvs : public QWidget {
    Q_OBJECT
public:
    struct Button {
        QString caption, tooltip;
        QImage image;
        bool split = false, toggle = false, enabled = true, pressed = false;
    };
    ToolBarvs(QWidget* parent, bool vertical, int cell);
    void AddButton(const QString& caption, const QString& tooltip, const QImage& image, bool toggle = false,
                   bool enabled = true);
    void AddSplit();
    void SetButtonEnable(int index, bool isEnable);
    void SetButtonPressState(int index, bool isPress);
    bool GetButtonEnable(int index) const;
    bool GetButtonPressState(int index) const;
    void RefreshGO() { update(); }
    int ButtonIndex() const { return m_last; }
    int ButtonCount() const { return int(m_buttons.size()); }
    int refTopValue() const;
    QSize preferredSize() const;
signals:
    void MouseDown(int index);
    void MouseUp(int index, int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    QRect buttonRect(int i) const;
    int hit(QPoint p) const;
    std::vector<Button> m_buttons;
    bool m_vertical;
    int m_cell;
    int m_hover = -1, m_down = -1, m_last = 1;
};

// Panel title bar: flips isClosed at every mouse release and reports the new value.
class CtlTitle : public QWidget {
    Q_OBJECT
public:
    CtlTitle(QWidget* parent, const QString& caption);
    bool isClosed() const { return m_closed; }
    void setIsClosed(bool v);
signals:
    void MouseUp(int button, int shift, float x, float y, bool isClose);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString m_caption;
    bool m_closed = false;
};

// Image slider: a drag raises MouseDown, Change for each value change, MouseUp; setting
// Value from code raises nothing.
class CtlScroll2 : public QWidget {
    Q_OBJECT
public:
    CtlScroll2(QWidget* parent, int min, int max, int value);
    int Value() const { return m_value; }
    void setValue(int v);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
signals:
    void MouseDown(int button, int shift, float x, float y);
    void Change(bool& dummy);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int valueAt(int x) const;
    int m_min, m_max, m_value;
    bool m_drag = false;
};

// Value slider used as a spin box: arrows step within its range, the box takes any digits.
class CtlScroll : public QWidget {
    Q_OBJECT
public:
    CtlScroll(QWidget* parent, int min, int max, int value);
    int ColorValue() const { return m_value; }
    // Shows the value and raises Change.
    void setColorValue(int v);
signals:
    void Change();

private:
    void showValue(int v);
    QLineEdit* m_box;
    int m_min, m_max, m_value;
};

// Caption strip: a wrapped text.
class CtlCaptions : public QWidget {
    Q_OBJECT
public:
    CtlCaptions(QWidget* parent, const QString& caption);
    void setCaption(const QString& c);
    QString Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_caption;
};

// Layer list: a thumbnail row per layer, the top layer first.
class CtlLayers : public QWidget {
    Q_OBJECT
public:
    explicit CtlLayers(QWidget* parent);
    void Clean();
    void LoadImage(const QImage& img, int width, int height, float opacity = 1.0f, bool isVisible = true);
    void UpdateImage(const QImage& img, int width, int height, int index, float opacity = 1.0f, bool isVisible = true);
    int SelectedIndex() const { return m_selected; }
    void setSelectedIndex(int i) { m_selected = i; }
    void DrawLayers() {}
    void RefreshDraw() { update(); }
    int RowCount() const { return int(m_rows.size()); }
signals:
    void MouseDown(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    struct Row {
        QImage image;
        int w, h;
        float opacity;
        bool visible;
    };
    std::vector<Row> m_rows;
    int m_selected = -1;
};

// Tip balloon with a close box.
class CtlTips : public QWidget {
    Q_OBJECT
public:
    CtlTips(QWidget* parent, int direction);
    void setTipString(const QString& s);
    QString TipString() const { return m_text; }
signals:
    void CloseClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString m_text;
    int m_direction;
};

}  // namespace standin
