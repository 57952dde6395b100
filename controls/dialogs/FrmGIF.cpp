/*
 * Previews how a page exported as GIF will look at a chosen alpha threshold. Two Preview widgets
 * keep their own images: the left gets the original buffer, the right what DemoGIFimage draws for
 * the slider's value, both over a checkerboard. On showing, the threshold is read from the
 * settings into the slider and m_optimizeValue, and both previews are drawn; after that, only
 * slider changes redraw the right one. Whatever m_optimizeValue holds is saved when the dialog
 * ends through done, whether by OK or by Cancel.
 */
#include "controls/dialogs/FrmGIF.h"

#include "controls/CtlScroll.h"
#include "controls/CtlCommon.h"
#include "controls/dialogs/DialogCommon.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModvxReg.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <QPushButton>

// A 200 x 200 picture box that keeps what is drawn on it.
class FrmGIF::Preview : public QWidget {
public:
    // The surface has the size given at construction and is cleared to the palette's Base colour
    // before anything is drawn.
    Preview(QWidget* parent, QRect geometry) : QWidget(parent), surface(geometry.size(), QImage::Format_ARGB32)
    {
        setGeometry(geometry);
        clear();
    }
    void clear() { surface.fill(palette().color(QPalette::Base)); }
    QImage surface;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, surface);
    }
};

namespace {
QPainter& setupPreviewPainter(QPainter& g)
{
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);  // low-quality interpolation
    return g;
}
}  // namespace

FrmGIF::FrmGIF(QWidget* parent) : QDialog(parent)
{
    dlg::setupFrame(this, QStringLiteral("GIF Transparency Optimizer"), 472, 477);
    const QFont tahoma = dlg::smallFont(QStringLiteral("Tahoma"));
    const QColor darkGrey(64, 64, 64);
    dlg::makeLabel(this, QStringLiteral("Original"), QPoint(24, 72), darkGrey, tahoma);
    dlg::makeLabel(this, QStringLiteral("Transparency  GIF"), QPoint(248, 72), darkGrey, tahoma);
    m_originalPic = new Preview(this, QRect(24, 96, 200, 200));
    m_objectPic = new Preview(this, QRect(248, 96, 200, 200));
    dlg::makeLabel(this, QStringLiteral("Transparency Adjustment:"), QPoint(248, 320), darkGrey, tahoma);
    m_scroll1 = new CtlScroll(this);
    m_scroll1->setGeometry(384, 320, 57, 25);
    m_scroll1->setScrollType(0);
    m_scroll1->setCaptionFontSize(0);
    m_scroll1->setMaxValue(150);
    m_scroll1->setColorValue(kDefaultThreshold);
    m_scroll1->setEnabled(true);
    m_okButton = dlg::makeButton(this, QStringLiteral("OK"), QRect(280, 376, 81, 25), tahoma);
    m_cancelButton = dlg::makeButton(this, QStringLiteral("Cancel"), QRect(376, 376, 81, 25), tahoma);
    m_okButton->setDefault(true);
    dlg::makeCaptionStrip(this, QRect(16, 432, 433, 41),
                          QStringLiteral("You can input a new transparent value if you not satisfactory current "
                                         "transparent result."),
                          ctl::RGB(128, 128, 128), true);

    connect(m_scroll1, &CtlScroll::Change, this, &FrmGIF::sliderChanged);
    connect(m_okButton, &QPushButton::clicked, this, &FrmGIF::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &FrmGIF::reject);
}

FrmGIF::~FrmGIF() = default;

QWidget* FrmGIF::originalPic() const { return m_originalPic; }
QWidget* FrmGIF::objectPic() const { return m_objectPic; }
const QImage& FrmGIF::originalSurface() const { return m_originalPic->surface; }
const QImage& FrmGIF::objectSurface() const { return m_objectPic->surface; }

// Without a buffer from setOriginalImage the empty own buffer is previewed, so the previews always
// have a buffer to read.
DIBSave& FrmGIF::original() { return m_original ? *m_original : m_ownBuffer; }

void FrmGIF::showEvent(QShowEvent* e)
{
    {
        dlg::BusyPointer busy;
        m_scroll1->setColorValue(ModvxReg::GetDWord(QStringLiteral("Optimize")));
        // A stored 0 counts as unset and falls back to 130.
        if (m_scroll1->ColorValue() == 0) m_scroll1->setColorValue(kDefaultThreshold);
        m_optimizeValue = m_scroll1->ColorValue();
        // Drawn before the base show so the first paint already has both previews; DrawOptimized
        // reads the slider, hence the slider is set first.
        DrawOriginal();
        DrawOptimized();
    }
    QDialog::showEvent(e);
}

void FrmGIF::sliderChanged()
{
    const int32_t v = m_scroll1->ColorValue();
    // Only values within 0..200 are taken; an out-of-range one is pulled to the nearest bound.
    if (v > kMaxThreshold || v < 0) {
        // Reports a change again, which draws the preview for the capped value.
        m_scroll1->setColorValue(v > kMaxThreshold ? kMaxThreshold : 0);
        return;
    }
    m_optimizeValue = v;
    DrawOptimized();
}

void FrmGIF::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(ModGdiPlus::ToQColor(ModGdiPlus::ColorARGB(50, 0, 0, 0)), 1));
    // A faint frame two pixels outside each preview box.
    for (const QWidget* box : {static_cast<QWidget*>(m_originalPic), static_cast<QWidget*>(m_objectPic)}) {
        const QRect r = box->geometry();
        p.drawRect(QRect(r.left() - 2, r.top() - 2, r.width() + 4, r.height() + 4));
    }
    p.setRenderHint(QPainter::Antialiasing);
    ModGdiPlus::DrawTextPlus(p, QStringLiteral("GIF Optimizer..."), 20, 24, QStringLiteral("Verdana"), 12,
                             ModGdiPlus::ColorARGB(255, 55, 101, 144), ModGdiPlus::FontRegular, false, 200, true);
    ModGdiPlus::DrawDialogLines(p, float(width()), float(height()), 60, 65);
}

void FrmGIF::DrawCheckerboard(QPainter& g) const
{
    const QColor shade = ModGdiPlus::ToQColor(ModGdiPlus::ColorARGB(20, 0, 0, 0));
    const int boxW = m_originalPic->width(), boxH = m_originalPic->height();
    bool shifted = true;
    // 5 x 5 squares, 10 apart in each row, with alternate rows offset by 5; a 200 x 200 box gets
    // 40 rows of 20 squares, the first row starting at x 5.
    for (int y = 0; y <= boxH - 5; y += 5, shifted = !shifted)
        for (int x = shifted ? 5 : 0; x <= boxW - 5; x += 10) g.fillRect(x, y, 5, 5, shade);
}

void FrmGIF::DrawOriginal()
{
    const DIBSave& buf = original();
    const int boxW = m_originalPic->width(), boxH = m_originalPic->height();
    // An image larger than the box in either direction is scaled into it, not cropped, and its
    // aspect ratio is not kept: a 300 x 100 image goes into (0, 50, 200, 100), narrowed to two
    // thirds.
    const int drawnW = boxW < buf.PixelWidth ? boxW : buf.PixelWidth;
    const int drawnH = boxH < buf.PixelHeight ? boxH : buf.PixelHeight;
    m_originalPic->clear();
    {
        QPainter g(&m_originalPic->surface);
        setupPreviewPainter(g);
        DrawCheckerboard(g);
        // For an empty buffer only the checkerboard shows.
        if (!buf.Bitmap.isNull() && drawnW > 0 && drawnH > 0)
            g.drawImage(QRect(num::IDiv(boxW - drawnW, 2), num::IDiv(boxH - drawnH, 2), drawnW, drawnH), buf.Bitmap,
                        QRect(0, 0, buf.PixelWidth, buf.PixelHeight));
    }
    m_originalPic->update();
}

void FrmGIF::DrawOptimized()
{
    m_objectPic->clear();
    {
        QPainter g(&m_objectPic->surface);
        setupPreviewPainter(g);
        DrawCheckerboard(g);
        // The GIF rendition is drawn straight over the checkerboard at the box size, with the
        // slider's value as threshold.
        original().DemoGIFimage(g, m_objectPic->width(), m_objectPic->height(), num::CByte(m_scroll1->ColorValue()));
    }
    m_objectPic->update();
}

void FrmGIF::accept()
{
    m_cancel = false;
    done(Accepted);
}

void FrmGIF::reject()
{
    m_cancel = true;
    done(Rejected);
}

void FrmGIF::done(int r)
{
    // Unload: the threshold is remembered after OK and Cancel alike.
    ModvxReg::SaveDWord(QStringLiteral("Optimize"), m_optimizeValue);
    QDialog::done(r);
}
