/*
 * Draws a caption control into an off-screen surface: Drawing paints the optional tip image and
 * the word-wrapped caption, and paintEvent only copies that surface to the widget. The tip image
 * lives in a ClsToolbar with 20 x 20 cells that is created on first use. setTipImage and
 * ReadProperties fill it, and WriteProperties saves it as PNG under "IMG". Setting the caption,
 * resizing or reading properties redraws; the other setters wait for the next Drawing().
 */
#include "controls/CtlCaptions.h"

#include "controls/CtlCommon.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kTipSide = 20;
}

CtlCaptions::CtlCaptions(QWidget* parent) : QWidget(parent)
{
    resize(289, 41);
}

CtlCaptions::~CtlCaptions() = default;

ClsToolbar& CtlCaptions::ensureStrip()
{
    // Until this runs, strip() returns null and Drawing skips the tip image.
    if (!m_strip) m_strip = std::make_unique<ClsToolbar>();
    return *m_strip;
}

int32_t CtlCaptions::FontSize() const { return num::CInt(m_fontSize); }

void CtlCaptions::setTipImage(const QString& value)
{
    if (value.isEmpty()) return;
    ClsToolbar& strip = ensureStrip();
    strip.GetImageSize(kTipSide, kTipSide);
    strip.ResetFill();  // the new image takes cell 0, the one that is drawn
    strip.SaveToStream(value, 0);
    QByteArray bytes;
    // The round trip through PNG leaves the strip in the same state that WriteProperties would
    // save and ReadProperties would load.
    if (strip.QuitSaveStream(bytes) == 1) strip.LoadStream(bytes);
    m_tipImage = value;
}

void CtlCaptions::setCaption(const QString& value)
{
    m_caption = value;
    Drawing();
}

void CtlCaptions::Drawing()
{
    // The surface is at least 1 x 1 so it is never a null image, and it is reallocated only when
    // the size changes.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_surface.size() != size) m_surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_surface.fill(Qt::transparent);
    {
        QPainter g(&m_surface);
        g.setRenderHint(QPainter::TextAntialiasing, true);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // A true DisplayImage hides the image; otherwise cell 0 is drawn 20 x 20 at (0, 2).
        if (!m_displayImage && m_strip) m_strip->DrawImage(g, 1.0f, 0, 2, kTipSide, kTipSide, 0, 0);

        QFont font = ModGdiPlus::MakeFont(m_fontName, 1, ModGdiPlus::FontRegular);
        // A size of 0 or below falls back to 1 point, because QFont does not accept such sizes.
        font.setPointSizeF(m_fontSize > 0 ? m_fontSize : 1);
        g.setFont(font);
        g.setPen(ModGdiPlus::ToQColor(ModGdiPlus::ColorToARGB(m_foreColor, 255)));
        // From (20, 5), wrapped inside the control so no word is cut at its right edge.
        const QRectF box(20, 5, std::max(1, width() - 20), height() - 10);
        g.setClipRect(box);
        g.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
    }
    // This only schedules a repaint; paintEvent then copies the finished surface.
    update();
}

void CtlCaptions::paintEvent(QPaintEvent*)
{
    if (m_surface.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
}

void CtlCaptions::resizeEvent(QResizeEvent* e)
{
    // The surface is redrawn so that it matches the new size.
    QWidget::resizeEvent(e);
    Drawing();
}

void CtlCaptions::ReadProperties(const QVariantMap& bag)
{
    m_caption = ctl::BagRead(bag, QStringLiteral("Caption"), QString()).toString();
    m_tipImage = ctl::BagRead(bag, QStringLiteral("TipImage"), QString()).toString();
    m_displayImage = ctl::BagBool(bag, QStringLiteral("DisplayImage"), false);
    m_fontName = ctl::BagRead(bag, QStringLiteral("FontName"), QStringLiteral("Verdana")).toString();
    // A missing FontSize reads as 10, not the member's default of 8.25; a missing ForeColor keeps
    // the current colour.
    m_fontSize = float(ctl::BagDouble(bag, QStringLiteral("FontSize"), 10));
    m_foreColor = ctl::BagInt(bag, QStringLiteral("ForeColor"), m_foreColor);
    ClsToolbar& strip = ensureStrip();
    // The cell size is set here because LoadStream leaves it untouched. A missing "IMG" gives
    // empty bytes and clears the bitmap.
    strip.GetImageSize(kTipSide, kTipSide);
    strip.LoadStream(ctl::BagBytes(bag, QStringLiteral("IMG")));
    Drawing();
}

QVariantMap CtlCaptions::WriteProperties() const
{
    QVariantMap bag;
    bag.insert(QStringLiteral("Caption"), m_caption);
    bag.insert(QStringLiteral("TipImage"), m_tipImage);
    bag.insert(QStringLiteral("DisplayImage"), m_displayImage);
    bag.insert(QStringLiteral("FontName"), m_fontName);
    bag.insert(QStringLiteral("FontSize"), m_fontSize);
    bag.insert(QStringLiteral("ForeColor"), m_foreColor);
    QByteArray bytes;
    // "IMG" is written only when a strip exists and its PNG encode succeeds.
    if (m_strip && m_strip->QuitSaveStream(bytes) == 1) bag.insert(QStringLiteral("IMG"), bytes);
    return bag;
}
