/*
 * Reads an icon file's frames, lays the offered ones out as 100-pixel cells on a kept image
 * surface, and shows that surface through a child strip that a horizontal scroll bar slides
 * sideways. LoadImageFromFile only replaces the frames and sizes the strip and surface. DrawIcon
 * must follow to lay out the cells, paint them and pick a default selection. A press on the strip
 * is hit-tested against the cells DrawIcon recorded; a hit selects that frame and repaints.
 */
#include "controls/CtlIconLoad.h"

#include "controls/CtlCommon.h"

#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
const QRgb kSilver = qRgb(192, 192, 192);
}

// Picture1: shows the kept surface and hands presses to the control.
class CtlIconLoad::Strip : public QWidget {
public:
    explicit Strip(CtlIconLoad* owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(kSilver));
        p.drawImage(0, 0, m_owner->m_surface);
    }
    void mousePressEvent(QMouseEvent* e) override { m_owner->stripPressed(e->position().toPoint()); }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        m_owner->stripPressed(e->position().toPoint());
        emit m_owner->Dbclick();
    }

private:
    CtlIconLoad* m_owner;
};

CtlIconLoad::CtlIconLoad(QWidget* parent) : QWidget(parent)
{
    m_strip = new Strip(this);
    m_hs1 = new QScrollBar(Qt::Horizontal, this);
    m_hs1->setRange(0, 0);
    // Scrolling moves the strip child instead of redrawing it: a value of 200 puts the strip's
    // pixel 200 at the control's left edge.
    connect(m_hs1, &QScrollBar::valueChanged, this, [this](int v) { m_strip->move(-v, 0); });
    setAutoFillBackground(true);
    setColor(m_color);
}

CtlIconLoad::~CtlIconLoad() = default;

void CtlIconLoad::GetImage(QImage& mImage) const
{
    if (m_selected >= 0 && m_selected < int(m_frames.size())) mImage = m_frames[size_t(m_selected)].image.copy();
}

void CtlIconLoad::FreeImages()
{
    m_frames.clear();
    m_cells.clear();
    m_loaded = false;
}

bool CtlIconLoad::LoadImageFromFile(const QString& Filename)
{
    FreeImages();
    setSelected(-1);
    IconFileReader::IconFile file = IconFileReader::ReadFile(Filename);
    const bool ok = file.headerOk && !file.frames.empty();
    if (ok) {
        m_frames = std::move(file.frames);
        m_loaded = true;
    }
    m_cells.assign(m_frames.size(), QRect());
    // Set even when the load fails, so from now on layoutParts sizes the strip by the offered
    // frames (zero wide when there are none) and updates the scroll range.
    m_sizedByLoad = true;
    m_strip->resize(kCellWidth * offeredCount(), m_strip->height());
    resizeSurface(m_strip->size());
    return ok;
}

int CtlIconLoad::offeredCount() const
{
    const bool deep = IconFileReader::hasDeepFrames(m_frames);
    const auto n = std::count_if(m_frames.begin(), m_frames.end(),
                                 [deep](const auto& f) { return IconFileReader::isOffered(f, deep); });
    return int(std::min<qsizetype>(n, kMaxOffered));
}

QRect CtlIconLoad::cell(int frameIndex) const
{
    return frameIndex >= 0 && frameIndex < int(m_cells.size()) ? m_cells[size_t(frameIndex)] : QRect();
}

void CtlIconLoad::DrawIcon()
{
    m_surface.fill(kSilver);
    m_hs1->setPageStep(kCellWidth);
    const int stripHeight = m_strip->height();
    QPainter g;
    // The painter starts only on a non-null surface; without it the cells are still laid out and a
    // default frame is still selected.
    if (!m_surface.isNull() && g.begin(&m_surface)) g.setRenderHint(QPainter::SmoothPixmapTransform);
    int c = 0;
    const bool deep = IconFileReader::hasDeepFrames(m_frames);
    for (size_t i = 0; i < m_frames.size() && c < kMaxOffered; ++i) {
        const auto& f = m_frames[i];
        if (!IconFileReader::isOffered(f, deep)) continue;
        // c counts only offered frames, so skipped frames leave no hole: with frames 0 and 2
        // offered, frame 2's cell starts at 100.
        const int left = kCellWidth * c++;
        m_cells[i] = QRect(QPoint(left, 0), QPoint(left + kCellWidth - 1, stripHeight - 1));
        // The selection is a frame index, not a cell number; the first offered frame gets it here
        // and is then filled as selected.
        if (m_selected < 0) setSelected(int(i));
        if (!g.isActive()) continue;
        // Translucent white over the silver makes the selected cell greyer than the others; each
        // fill stops one pixel short, leaving a silver separator.
        const QColor fill = int(i) == m_selected ? QColor(255, 255, 255, 100) : QColor(255, 255, 255);
        g.fillRect(QRect(left, 0, kCellWidth - 1, stripHeight), fill);

        float fx, fy, fw, fh;
        // The picture box is the cell's width by the strip's height less 40, placed 10 pixels
        // down; the caption goes at 20 pixels above the bottom.
        GetBestFitInfo(float(f.width), float(f.height), float(kCellWidth), float(std::max(0, stripHeight - 40)), fx, fy, fw, fh);
        g.drawImage(QRect(num::CLng(left + fx), num::CLng(10 + fy), num::CLng(fw), num::CLng(fh)), f.image,
                    QRect(0, 0, f.width, f.height));

        const QString caption = QString::number(f.width) + QLatin1Char('x') + QString::number(f.height);
        ModGdiPlus::DrawTextPlus(g, caption, float(f.width < 100 ? left + 25 : left + 18), float(stripHeight - 20),
                                 QStringLiteral("Verdana"), 8, ModGdiPlus::ColorARGB(200, 0, 0, 0),
                                 ModGdiPlus::FontRegular, false, 200, true);
    }
    if (g.isActive()) g.end();
    m_strip->update();
    updateScrollRange();
}

void CtlIconLoad::updateScrollRange()
{
    // The range ends with the strip's right edge at the control's, the last frame in view;
    // an arrow click moves by one frame.
    m_hs1->setMinimum(0);
    m_hs1->setMaximum(std::max(0, m_strip->width() - width()));
    m_hs1->setSingleStep(kCellWidth);
}

// Example: 48 x 48 into 100 x 100 fits as it is, offsets (100 - 48) / 2 = 26 on both axes; 256 x
// 128 into 100 x 60 gives ratios 0.39 and 0.47, so the width decides: 100 x 50 at offsets 0 and 5.
void CtlIconLoad::GetBestFitInfo(float SrcW, float SrcH, float DstW, float DstH, float& bfx, float& bfy, float& bfw,
                                 float& bfh)
{
    if (SrcW <= DstW && SrcH <= DstH) {
        bfw = SrcW;
        bfh = SrcH;
    } else {
        // A zero side cannot be over the box, so the other one is: fit by that side.
        const float rW = SrcW > 0 ? DstW / SrcW : 0;
        const float rH = SrcH > 0 ? DstH / SrcH : 0;
        if (SrcH <= 0 || (SrcW > 0 && rW < rH)) {
            bfw = DstW;
            bfh = rW * SrcH;
        } else {
            bfh = DstH;
            bfw = rH * SrcW;
        }
    }
    bfx = float(num::IDiv(num::CLng(DstW - bfw), 2));
    bfy = float(num::IDiv(num::CLng(DstH - bfh), 2));
}

void CtlIconLoad::setColor(int32_t oleColor)
{
    m_color = oleColor;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctl::OleToQColor(oleColor));
    setPalette(pal);
    layoutParts();
}

void CtlIconLoad::ReadProperties(const QVariantMap& bag)
{
    // A missing or unreadable Color keeps the current background instead of a fixed default.
    setColor(ctl::BagInt(bag, QStringLiteral("Color"), m_color));
}

QVariantMap CtlIconLoad::WriteProperties() const { return {{QStringLiteral("Color"), m_color}}; }

void CtlIconLoad::resizeEvent(QResizeEvent*) { layoutParts(); }

void CtlIconLoad::layoutParts()
{
    const int sbHeight = m_hs1->sizeHint().height();
    m_hs1->setGeometry(0, height() - sbHeight, width(), sbHeight);
    // Once a file was loaded the strip keeps its width of one cell per offered frame.
    const int stripWidth = m_sizedByLoad ? kCellWidth * offeredCount() : m_hs1->width();
    m_strip->setGeometry(m_strip->x(), 0, stripWidth, m_hs1->y());
    resizeSurface(m_strip->size());
    if (m_sizedByLoad) updateScrollRange();
}

void CtlIconLoad::resizeSurface(QSize size)
{
    if (size == m_surface.size()) return;
    if (size.isEmpty()) {
        m_surface = QImage();
        return;
    }
    QImage next(size, QImage::Format_ARGB32_Premultiplied);
    next.fill(kSilver);
    // The old drawing is copied to the top left, cropped or bordered with silver, until DrawIcon
    // repaints.
    if (!m_surface.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, m_surface);
    }
    m_surface = next;
}

void CtlIconLoad::setSelected(int index)
{
    if (m_selected == index) return;
    m_selected = index;
    emit selectionChanged(index);
}

void CtlIconLoad::stripPressed(QPoint pos)
{
    int hit = -1;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        // Null cells belong to frames not offered or not yet laid out; a miss clears the selection
        // without repainting.
        if (!m_cells[i].isNull() && m_cells[i].contains(pos)) {
            hit = int(i);
            break;
        }
    }
    setSelected(hit);
    if (hit >= 0) DrawIcon();
}

QWidget* CtlIconLoad::strip() const { return m_strip; }
