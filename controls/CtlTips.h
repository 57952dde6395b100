#pragma once
// Tip balloon: a short help text in a speech balloon shaped by its bitmap ("TIPS" with the
// pointer on the top edge, "TIPS2" on the bottom edge). Magenta pixels of the bitmap are
// see-through and let clicks pass to whatever lies below; a click on the balloon or its
// close image raises CloseClick.
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>

class CtlTips : public QWidget {
    Q_OBJECT
public:
    explicit CtlTips(QWidget* parent = nullptr);
    ~CtlTips() override;

    QString TipString() const { return m_tipString; }
    void setTipString(const QString& newValue);
    int16_t Direction() const { return m_direction; }
    // 0 loads "TIPS", any other value "TIPS2"; the bitmap is loaded again every time.
    void setDirection(int16_t newValue);

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // The balloon's shape: the bitmap's pixels that are not magenta.
    QRegion shape() const { return m_shape; }
    QRect closeRect() const { return QRect(m_closePos, QSize(11, 11)); }

signals:
    void CloseClick();
    void DisplayCheck();  // declared for hosts; never raised

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void loadBitmap();
    void layoutAndPaint();

    QString m_tipString;
    int16_t m_direction = 0;
    QImage m_picture;
    QRegion m_shape;
    QImage m_closeImage;
    QPoint m_closePos;
    bool m_pressInside = false;
};
