/*
 * Holds one image in a ClsToolbar made on first need and draws it onto a caller's device or
 * painter. The image comes either from design data, whose IMG bytes are loaded into the toolbar,
 * or from a file name under the program folder. WriteProperties stores the toolbar's bytes back
 * under IMG, along with the size and the name.
 */
#include "controls/CtlImageStore.h"

#include "controls/CtlCommon.h"
#include "imaging/ModMisc.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

CtlImageStore::CtlImageStore(QWidget* parent) : QWidget(parent)
{
    // It shows nothing and raises nothing: presses go to the host beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(32, 32);
}

CtlImageStore::~CtlImageStore() = default;

ClsToolbar& CtlImageStore::ensureStrip()
{
    // Until the toolbar exists, drawing does nothing and no IMG is written.
    if (!m_strip) m_strip = std::make_unique<ClsToolbar>();
    return *m_strip;
}

void CtlImageStore::Drawing(QPaintDevice* hdc, float x, float y, int32_t w, int32_t h, double Opacity)
{
    if (!hdc) return;
    // The painter ends when this call returns, leaving the device to its owner.
    QPainter g(hdc);
    DrawingGraphics(g, x, y, w, h, Opacity);
}

void CtlImageStore::DrawingGraphics(QPainter& Graphics, float x, float y, int32_t w, int32_t h, double Opacity)
{
    if (!m_strip) return;
    // save and restore keep the render hint off the caller's painter; an opacity outside 0 to 1 is
    // held to the nearer end.
    Graphics.save();
    Graphics.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_strip->DrawImage(Graphics, float(std::clamp(Opacity, 0.0, 1.0)), x, y, float(w), float(h), 0, 0);
    Graphics.restore();
}

void CtlImageStore::setInformationImage(const QString& value)
{
    if (value.isEmpty()) return;
    m_imageFile = value;
    ClsToolbar& strip = ensureStrip();
    strip.GetImageSize(m_iWidth, m_iHeight);
    strip.ResetFill();  // the new image takes cell 0, the one that is drawn
    // The name is joined to the program folder with a backslash between them.
    strip.SaveToStream(ModMisc::AddBackslash(QCoreApplication::applicationDirPath()) + value, 0);
    QByteArray bytes;
    if (strip.QuitSaveStream(bytes) == 1) strip.LoadStream(bytes);
}

void CtlImageStore::ReadProperties(const QVariantMap& bag)
{
    m_iWidth = ctl::BagInt(bag, QStringLiteral("iWidth"), 32);
    m_iHeight = ctl::BagInt(bag, QStringLiteral("iHeight"), 32);
    m_imageFile = ctl::BagRead(bag, QStringLiteral("ImageFile"), QString()).toString();
    ClsToolbar& strip = ensureStrip();
    strip.GetImageSize(m_iWidth, m_iHeight);
    strip.LoadStream(ctl::BagBytes(bag, QStringLiteral("IMG")));
}

QVariantMap CtlImageStore::WriteProperties() const
{
    QVariantMap bag;
    // Sizes equal to the default of 32, and an empty name, are left out, matching the defaults
    // ReadProperties uses.
    if (m_iWidth != 32) bag.insert(QStringLiteral("iWidth"), m_iWidth);
    if (m_iHeight != 32) bag.insert(QStringLiteral("iHeight"), m_iHeight);
    if (!m_imageFile.isEmpty()) bag.insert(QStringLiteral("ImageFile"), m_imageFile);
    QByteArray bytes;
    if (m_strip && m_strip->QuitSaveStream(bytes) == 1) bag.insert(QStringLiteral("IMG"), bytes);
    return bag;
}
