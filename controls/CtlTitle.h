#pragma once
// Title strip of a folding panel: caption, grey rule along the bottom, close glyph on the
// right. A click (on release) toggles isClosed and reports it; the handler can veto or change
// the result through the isClose reference it is given.
#include "controls/CtlCommon.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>

class CtlTitle : public QWidget {
    Q_OBJECT
public:
    explicit CtlTitle(QWidget* parent = nullptr);
    ~CtlTitle() override;

    bool CloseVisible() const { return m_closeVisible; }
    void setCloseVisible(bool newValue);
    // Colours are OLE colours; a value with the top bit set is a system colour.
    int32_t Color() const { return m_color; }
    void setColor(int32_t newValue);
    int32_t FontColor() const { return m_fontColor; }
    void setFontColor(int32_t newValue);
    // Read rounded to a whole number (8.25 reads 8).
    int16_t FontSize() const;
    void setFontSize(int16_t newValue);
    QString Title() const { return m_title; }
    void setTitle(const QString& newValue);
    bool isClosed() const { return m_isClosed; }
    // Stores the state; nothing is painted or raised.
    void setIsClosed(bool newValue) { m_isClosed = newValue; }

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // Where the close image lies (16 x 16), for hosts and tests.
    QRect closeRect() const { return QRect(m_closePos, QSize(16, 16)); }

signals:
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y, bool& isClose);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void layoutAndPaint();

    QString m_title;
    bool m_isClosed = false;
    int32_t m_color;
    int32_t m_fontColor;
    float m_fontSize = 8.25f;
    bool m_closeVisible = true;
    QPoint m_closePos{296, 8};
    QImage m_closeImage;
    ctl::PressOwner m_owner;  // the release of a button pressed while another was held is no click
};
