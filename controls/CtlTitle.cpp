/*
 * Paints a title strip with a background colour, a caption, a grey rule two pixels above the
 * bottom and an optional close image, and reports clicks. Every setter that changes what is drawn
 * goes through layoutAndPaint, which recomputes the close image position from the current size and
 * schedules a repaint; setCloseVisible repaints only the close area. m_owner sees each press and
 * release, and only a release it accepts toggles m_isClosed and raises MouseUp.
 */
#include "controls/CtlTitle.h"

#include "controls/CtlCommon.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

CtlTitle::CtlTitle(QWidget* parent)
    : QWidget(parent), m_color(ctl::RGB(245, 246, 247)), m_fontColor(ctl::SysColorButtonText)
{
    m_closeImage = QImage(QStringLiteral(":/controls/title_close.png"));
    resize(209, 22);
    layoutAndPaint();
}

CtlTitle::~CtlTitle() = default;

void CtlTitle::setCloseVisible(bool newValue)
{
    m_closeVisible = newValue;
    // Only the close rectangle is repainted, since nothing else depends on this flag.
    update(closeRect());
}

void CtlTitle::setColor(int32_t newValue)
{
    m_color = newValue;
    layoutAndPaint();
}

void CtlTitle::setFontColor(int32_t newValue)
{
    m_fontColor = newValue;
    layoutAndPaint();
}

int16_t CtlTitle::FontSize() const { return num::CInt(m_fontSize); }

void CtlTitle::setFontSize(int16_t newValue)
{
    m_fontSize = float(newValue);
    layoutAndPaint();
}

void CtlTitle::setTitle(const QString& newValue)
{
    m_title = newValue;
    layoutAndPaint();
}

void CtlTitle::layoutAndPaint()
{
    // The close image sits 2 pixels from the right edge, centred vertically: at 209 x 22 it lands
    // at (191, 3).
    m_closePos = QPoint(width() - 16 - 2, num::IDiv(height() - 16, 2));
    update();
}

void CtlTitle::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    const int W = width(), H = height();
    g.fillRect(rect(), ctl::OleToQColor(m_color));
    // The text colour is taken as plain red, green, blue even for a system colour.
    ModGdiPlus::DrawTextPlus(g, m_title, 5, 3, QStringLiteral("Verdana"), num::CLng(m_fontSize),
                             ModGdiPlus::ColorToARGB(m_fontColor, 255), ModGdiPlus::FontRegular, false, 200, true);
    g.setPen(QPen(ModGdiPlus::ToQColor(ModGdiPlus::ColorARGB(255, 217, 217, 217)), 1));
    g.drawLine(0, H - 2, W, H - 2);
    if (m_closeVisible) g.drawImage(m_closePos, m_closeImage);
}

void CtlTitle::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutAndPaint();
}

void CtlTitle::mousePressEvent(QMouseEvent* e)
{
    m_owner.press(*e);
    QWidget::mousePressEvent(e);
}

void CtlTitle::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_owner.release(*e)) return;
    // The state flips before MouseUp is raised, so handlers see the new value.
    m_isClosed = !m_isClosed;
    // Button, Shift, X and Y are locals passed by reference; a handler may change them, but
    // nothing reads them back.
    int16_t button = ctl::VbButton(e->button());
    int16_t shift = ctl::VbShift(e->modifiers());
    float x = float(e->position().x());
    float y = float(e->position().y());
    // isClose is the state itself: whatever the host writes there becomes the state.
    emit MouseUp(button, shift, x, y, m_isClosed);
}

bool CtlTitle::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        // The tooltip appears only while the close image is shown.
        if (m_closeVisible && closeRect().contains(he->pos()))
            QToolTip::showText(he->globalPos(), QStringLiteral("Close"), this, closeRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void CtlTitle::ReadProperties(const QVariantMap& bag)
{
    // Each missing key keeps the current value, except Title, which falls back to an empty string.
    m_color = ctl::BagInt(bag, QStringLiteral("Color"), m_color);
    m_fontColor = ctl::BagInt(bag, QStringLiteral("FontColor"), m_fontColor);
    m_fontSize = float(ctl::BagDouble(bag, QStringLiteral("FontSize"), m_fontSize));
    m_closeVisible = ctl::BagBool(bag, QStringLiteral("CloseVisible"), m_closeVisible);
    m_title = ctl::BagRead(bag, QStringLiteral("Title"), QString()).toString();
    // One layout and repaint after all properties are in, instead of one per setter.
    layoutAndPaint();
}

QVariantMap CtlTitle::WriteProperties() const
{
    return {{QStringLiteral("Title"), m_title},
            {QStringLiteral("Color"), m_color},
            {QStringLiteral("FontColor"), m_fontColor},
            {QStringLiteral("FontSize"), m_fontSize},
            {QStringLiteral("CloseVisible"), m_closeVisible}};
}
