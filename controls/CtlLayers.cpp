/*
 * Keeps the layer entries bottom-first but shows them top-first: list row r shows entry rowCount -
 * 1 - r, so with three entries row 0 is entry 2, captioned "Icon 3". Changes are recorded, not
 * painted: LoadImage, UpdateImage and DrawLayers mark the whole list or single rows in content
 * coordinates. RefreshDraw turns those marks into widget updates at the scroll offset, and
 * paintEvent draws only the rows its region meets.
 */
#include "controls/CtlLayers.h"

#include "controls/CtlCommon.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/Modmain.h"
#include "platform/Numeric.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using ModGdiPlus::ColorARGB;
using ModGdiPlus::ToQColor;

CtlLayers::CtlLayers(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent fills what it repaints: nothing behind is drawn
    m_vs1 = new QScrollBar(Qt::Vertical, this);
    m_vs1->setFixedWidth(17);
    m_vs1->setRange(0, 0);
    m_vs1->setEnabled(false);
    // Any scroll moves every row, so the whole widget is repainted.
    connect(m_vs1, &QScrollBar::valueChanged, this, [this] {
        m_allDirty = true;
        RefreshDraw();
    });
    resize(209, 200);
    m_vs1->setGeometry(width() - m_vs1->width(), 0, m_vs1->width(), height());
}

CtlLayers::~CtlLayers() { Clean(); }

void CtlLayers::Clean()
{
    m_rows.clear();
    // Until the next RefreshDraw, paintEvent draws only white, so the dropped rows vanish at once.
    m_showBuffer = false;
    m_allDirty = true;
    update();
}

void CtlLayers::LoadImage(const QImage& new_Img, int32_t Width, int32_t Height, double Opacity, bool isVisible)
{
    m_rows.push_back(LayerEntry{new_Img, Width, Height, Opacity, isVisible});
    m_allDirty = true;  // every row moves down one
}

bool CtlLayers::UpdateImage(const QImage& new_Img, int32_t Width, int32_t Height, int32_t Index, double Opacity,
                            bool isVisible)
{
    if (Index < 0 || Index >= rowCount()) return false;
    LayerEntry& e = m_rows[size_t(Index)];
    // cacheKey matches when the new image shares the old one's data, so resending it with equal
    // values marks nothing and still returns true.
    if (e.image.cacheKey() == new_Img.cacheKey() && e.Width == Width && e.Height == Height && e.Opacity == Opacity &&
        e.isVisible == isVisible)
        return true;
    e = LayerEntry{new_Img, Width, Height, Opacity, isVisible};
    markEntry(Index);
    return true;
}

int32_t CtlLayers::contentHeight() const
{
    // Example: 5 rows give 5 x 40 + 2 = 202; the 64-bit product is held within the int32 range.
    return int32_t(std::min<int64_t>(int64_t(RowHeight) * rowCount() + 2, INT32_MAX));
}

int32_t CtlLayers::contentWidth() const { return num::CLng(double(width() - m_vs1->width() - 1)); }

QRectF CtlLayers::rowRect(int32_t r) const
{
    if (r < 0 || r >= rowCount()) return {};
    return QRectF(0, float(RowHeight) * float(r), contentWidth(), RowHeight);
}

void CtlLayers::markEntry(int32_t e)
{
    if (e < 0 || e >= rowCount()) return;
    // Example: with 4 entries, entry 0 is list row 3, so content pixels 120 to 159 are marked.
    const int32_t r = rowCount() - 1 - e;
    m_dirty += QRect(0, RowHeight * r, width() - m_vs1->width(), RowHeight);  // the scroll bar stays
}

void CtlLayers::setUpScrollBar()
{
    const int32_t bufferHeight = contentHeight();
    if (height() < bufferHeight) {
        // Example: 10 rows (402 pixels) in a 200-pixel widget give a maximum of 202, which is also
        // the page step.
        const int32_t max = bufferHeight - height();
        m_vs1->setMaximum(max);
        m_vs1->setPageStep(max);
        m_vs1->setEnabled(true);
    } else {
        m_vs1->setValue(0);
        m_vs1->setEnabled(false);
    }
}

void CtlLayers::DrawLayers()
{
    setUpScrollBar();
    // Rows are marked only when the selection moved since the last marking; the starting -1 names
    // no row and marks nothing.
    if (m_drawnSelected != m_selectedIndex) {
        markEntry(m_drawnSelected);
        markEntry(m_selectedIndex);
        m_drawnSelected = m_selectedIndex;
    }
}

void CtlLayers::drawRow(QPainter& g, int32_t r, float top) const
{
    const int32_t count = rowCount();
    const int32_t e = count - 1 - r;
    const LayerEntry& entry = m_rows[size_t(e)];
    const float width = float(contentWidth());
    const QRectF row(0, top, width, RowHeight);
    if (e == m_selectedIndex)
        g.fillRect(row, ToQColor(ColorARGB(255, 205, 236, 254)));
    else if (!entry.isVisible)
        g.fillRect(row, ToQColor(ColorARGB(255, 230, 230, 230)));

    float ox = 0, oy = 0;
    int32_t w = 0, h = 0;
    // The fit's own offsets are unused; the thumbnail is centred in the 40-pixel square, so a 32 x
    // 32 fit sits at (4, top + 4).
    Modmain::GetBestFitInfo(float(entry.Width), float(entry.Height), 40, 32, ox, oy, w, h);
    DrawCheckerboard(g, 0, top, 40, 40);
    DrawImageOpacity(g, entry.image, float(entry.Opacity), float(num::IDiv(40 - w, 2)),
                     top + float(num::IDiv(40 - h, 2)), float(w), float(h), 0, 0, float(entry.Width),
                     float(entry.Height));

    ModGdiPlus::DrawTextPlus(g, QStringLiteral("Icon ") + QString::number(e + 1), 45, top + 13,
                             QStringLiteral("Verdana"), 8, ColorARGB(255, 0, 0, 0), ModGdiPlus::FontRegular, false,
                             200, true);
    g.setPen(QPen(ToQColor(ColorARGB(255, 150, 150, 150)), 1));
    g.drawLine(QPointF(-1, top + 39), QPointF(width, top + 39));
}

QImage CtlLayers::renderRows() const
{
    QImage image(std::max(1, contentWidth()), contentHeight(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int32_t r = 0; r < rowCount(); ++r) drawRow(g, r, float(RowHeight) * float(r));
    return image;
}

void CtlLayers::DrawCheckerboard(QPainter& g, float x, float y, float width, float height)
{
    const QColor square = ToQColor(ColorARGB(30, 0, 0, 0));
    // With x at 0, rows of 5-pixel squares start alternately at 5 and 0, 10 pixels apart; only
    // squares wholly inside are drawn, so 40 x 40 gets 8 rows of 4.
    float start = x == 0 ? 5 : x;
    for (float yy = y; yy <= y + height - 5; yy += 5) {
        for (float xx = start; xx <= x + width - 5; xx += 10) g.fillRect(QRectF(xx, yy, 5, 5), square);
        start = start == x ? 5 : x;
    }
}

void CtlLayers::DrawImageOpacity(QPainter& g, const QImage& image, float opacity, float x, float y, float width,
                                 float height, float srcX, float srcY, float srcWidth, float srcHeight)
{
    if (image.isNull()) return;
    const double alpha = std::clamp(double(opacity), 0.0, 1.0);
    // A null image, zero opacity or a rectangle that rounds to empty draws nothing; save and
    // restore keep the caller's opacity.
    if (alpha <= 0) return;
    const QRect target(num::CLng(x), num::CLng(y), num::CLng(width), num::CLng(height));
    const QRect source(num::CLng(srcX), num::CLng(srcY), num::CLng(srcWidth), num::CLng(srcHeight));
    if (target.isEmpty() || source.isEmpty()) return;
    g.save();
    g.setOpacity(alpha);
    g.drawImage(target, image, source);
    g.restore();
}

void CtlLayers::RefreshDraw()
{
    // The first refresh after Clean, a scroll or a resize repaints everything; otherwise only
    // marked rows, moved into widget coordinates: a row at 120 with the bar at 50 is updated at
    // 70.
    const bool all = m_allDirty || !m_showBuffer;
    m_showBuffer = true;
    if (all) update();
    else if (!m_dirty.isEmpty()) update(m_dirty.translated(0, -m_vs1->value()));
    m_allDirty = false;
    m_dirty = QRegion();
}

void CtlLayers::paintEvent(QPaintEvent* e)
{
    QPainter g(this);
    g.fillRect(e->rect(), Qt::white);
    m_lastPaintedRows = 0;
    if (!m_showBuffer || contentWidth() < 1) return;
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    g.setClipRegion(e->region() & QRect(0, 0, contentWidth(), height()));
    const int32_t scroll = m_vs1->value();
    std::vector<int32_t> rows;  // the rows the region meets, each once
    for (const QRect& area : e->region()) {
        // Widget y plus scroll gives the content y, and dividing by 40 gives the row: with the bar
        // at 50, an area from 0 to 199 meets rows 1 to 6, and row 1 is drawn from y -10.
        const int32_t first = std::max(0, (scroll + area.top()) / RowHeight);
        const int32_t last = std::min(rowCount() - 1, (scroll + area.bottom()) / RowHeight);
        for (int32_t r = first; r <= last; ++r) rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int32_t r : rows) drawRow(g, r, float(RowHeight * r - scroll));
    m_lastPaintedRows = int32_t(rows.size());
}

void CtlLayers::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_vs1->setGeometry(width() - m_vs1->width(), 0, m_vs1->width(), height());
    setUpScrollBar();
    m_vs1->update();
    m_allDirty = true;
    RefreshDraw();
}

void CtlLayers::mousePressEvent(QMouseEvent* e)
{
    if (!m_owner.press(*e)) return;  // another button is held: its press chose the row
    if (m_rows.empty()) return;
    const QPoint p(num::CLng(e->position().x()), m_vs1->value() + num::CLng(e->position().y()));
    const int32_t count = rowCount();
    for (int32_t r = 0; r < count; ++r) {
        const QRectF rr = rowRect(r);
        const int32_t left = num::CLng(rr.left()), top = num::CLng(rr.top());
        const int32_t right = num::CLng(rr.left() + rr.width()), bottom = num::CLng(rr.top() + rr.height());
        // The press is tested in content coordinates on half-open rows, so the pixel just left of
        // the scroll bar selects nothing.
        if (p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom) {
            // Only the selection changes; the host shows it with DrawLayers and RefreshDraw. A
            // press below the last row keeps the old selection.
            m_selectedIndex = std::max(0, rowCount() - 1 - r);
            break;
        }
    }
    int16_t button = ctl::VbButton(e->button());
    int16_t shift = ctl::VbShift(e->modifiers());
    float x = float(e->position().x());
    float y = float(e->position().y());
    // Raised for every accepted press, hit or not, with widget coordinates rather than content
    // ones.
    emit MouseDown(button, shift, x, y);
}

void CtlLayers::mouseReleaseEvent(QMouseEvent* e)
{
    m_owner.release(*e);
    QWidget::mouseReleaseEvent(e);
}
