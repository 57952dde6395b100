/*
 * Shows a tip text inside a balloon whose outline comes from a bitmap, and turns a click on the
 * balloon into CloseClick. loadBitmap picks the bitmap from m_direction and builds m_shape, which
 * is both the widget mask and the hit test for presses and releases. layoutAndPaint places the
 * close image from the current size and direction and schedules a repaint. A direction change
 * therefore needs loadBitmap before layoutAndPaint, while a resize only re-runs the layout and
 * leaves the mask as it was.
 */
#include "controls/CtlTips.h"

#include "controls/CtlCommon.h"
#include "imaging/ModGdiPlus.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr QRgb kMaskColor = 0xFFFF00FF;  // magenta
}

CtlTips::CtlTips(QWidget* parent) : QWidget(parent)
{
    // Loaded before layoutAndPaint runs, because the close position is computed from this image's
    // width.
    m_closeImage = QImage(QStringLiteral(":/controls/tips_close.png"));
    resize(185, 97);
    loadBitmap();
    layoutAndPaint();
}

CtlTips::~CtlTips() = default;

void CtlTips::setTipString(const QString& newValue)
{
    m_tipString = newValue;
    layoutAndPaint();
}

void CtlTips::setDirection(int16_t newValue)
{
    m_direction = newValue;
    loadBitmap();
    layoutAndPaint();
}

void CtlTips::loadBitmap()
{
    const QString name = m_direction == 0 ? QStringLiteral(":/controls/TIPS") : QStringLiteral(":/controls/TIPS2");
    m_picture = QImage(name).convertToFormat(QImage::Format_RGB32);
    if (m_picture.isNull()) {
        // Without the bitmap the mask is the whole widget rectangle, so every point of the widget
        // stays clickable.
        m_shape = QRegion(rect());
    } else {
        // One rectangle per run of non-magenta pixels, set in one go.
        QList<QRect> runs;
        for (int y = 0; y < m_picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
            int x = 0;
            const int w = m_picture.width();
            while (x < w) {
                while (x < w && (row[x] | 0xFF000000u) == kMaskColor) ++x;
                const int start = x;
                while (x < w && (row[x] | 0xFF000000u) != kMaskColor) ++x;
                // Each run becomes a one-pixel-tall rectangle; a row that is mask colour
                // throughout adds nothing.
                if (x > start) runs.append(QRect(start, y, x - start, 1));
            }
        }
        m_shape = QRegion();
        m_shape.setRects(runs.constData(), int(runs.size()));
    }
    setMask(m_shape);
}

void CtlTips::layoutAndPaint()
{
    const int W = width(), H = height();
    const int side = m_closeImage.isNull() ? 11 : m_closeImage.width();
    // When the close image is missing, the 11-pixel side at 185 x 97 gives (168, 73) for direction
    // 0 and (168, 64) for any other direction.
    m_closePos = QPoint(W - side - 6, m_direction == 0 ? H - 2 * side - 2 : H - 3 * side);
    update();
}

void CtlTips::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (!m_picture.isNull()) g.drawImage(0, 0, m_picture);
    // Verdana 8 points, black, wrapped inside 180 pixels; the shape cuts off what overflows.
    g.setRenderHint(QPainter::TextAntialiasing, true);
    g.setFont(ModGdiPlus::MakeFont(QStringLiteral("Verdana"), 8, ModGdiPlus::FontRegular));
    g.setPen(Qt::black);
    // The text starts lower for direction 0, leaving room for the pointer on the top edge.
    const qreal y = m_direction == 0 ? 18 : 10;
    g.drawText(QRectF(5, y, 180, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_tipString);
    g.drawImage(m_closePos, m_closeImage);
}

void CtlTips::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutAndPaint();
}

void CtlTips::mousePressEvent(QMouseEvent* e)
{
    // Remembered so that the release can require the press to have been on the balloon as well.
    m_pressInside = m_shape.contains(e->position().toPoint()) || closeRect().contains(e->position().toPoint());
}

void CtlTips::mouseReleaseEvent(QMouseEvent* e)
{
    // A click: press and release both on the balloon.
    const QPoint p = e->position().toPoint();
    const bool inside = m_shape.contains(p) || closeRect().contains(p);
    if (m_pressInside && inside) emit CloseClick();
    m_pressInside = false;
}

bool CtlTips::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        if (closeRect().contains(he->pos()))
            QToolTip::showText(he->globalPos(), QStringLiteral("Close"), this, closeRect());
        else
            QToolTip::hideText();
        // Returning true swallows the tooltip event even when nothing is shown.
        return true;
    }
    return QWidget::event(e);
}

void CtlTips::ReadProperties(const QVariantMap& bag)
{
    // The tip text is stored without its own repaint because setDirection, called next, reloads
    // the bitmap and repaints.
    m_tipString = ctl::BagRead(bag, QStringLiteral("TipString"), QString()).toString();
    setDirection(int16_t(ctl::BagInt(bag, QStringLiteral("Direction"), 0)));
}

QVariantMap CtlTips::WriteProperties() const
{
    return {{QStringLiteral("TipString"), m_tipString}, {QStringLiteral("Direction"), int(m_direction)}};
}
