// ToolBarvs: looks, layout and painting.
#include "controls/ModEnumIcons.h"
#include "controls/ToolBarvs.h"
#include "imaging/ModGdiPlus.h"
#include "platform/Numeric.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Where two surfaces of one size and format differ, in device pixels: one rectangle per run of
// differing columns (rows on a vertical bar), so that two changed buttons apart give two.
std::vector<QRect> DifferingRuns(const QImage& a, const QImage& b, bool vertical)
{
    // Both images are 32 bits per pixel, so a row is w * 4 bytes; DrawButtons checks size and
    // format before calling this.
    const int w = a.width(), h = a.height();
    const size_t rowBytes = size_t(w) * 4;
    // One flag per column on a horizontal bar, or per row on a vertical one; lo and hi gather the
    // cross extent of all differing pixels, so every run gets the same height (or width).
    std::vector<char> marked(size_t(vertical ? h : w), 0);
    int lo = vertical ? w : h, hi = -1;  // extent across the runs
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // An equal row is skipped whole with one memcmp before the scan pixel by pixel.
        if (std::memcmp(pa, pb, rowBytes) == 0) continue;
        for (int x = 0; x < w; ++x) {
            if (pa[x] == pb[x]) continue;
            marked[size_t(vertical ? y : x)] = 1;
            const int across = vertical ? x : y;
            lo = std::min(lo, across);
            hi = std::max(hi, across);
        }
    }
    std::vector<QRect> runs;
    // Joins neighbouring flagged indices into runs: on a horizontal bar with columns 10-33 and
    // 60-83 changed and rows 2-20 touched, this gives QRect(10,2,24,19) and QRect(60,2,24,19).
    // With no difference nothing is flagged and the list stays empty.
    for (int i = 0, n = int(marked.size()); i < n;) {
        if (!marked[size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && marked[size_t(j + 1)]) ++j;
        runs.push_back(vertical ? QRect(lo, i, hi - lo + 1, j - i + 1) : QRect(i, lo, j - i + 1, hi - lo + 1));
        i = j + 1;
    }
    return runs;
}
}  // namespace

void ToolBarvs::ApplyStyle()
{
    static const struct {
        const char* normal;
        const char* down;
        QRgb highlight;
    } looks[] = {
        {"STYLENORMAL", "STYLENORMALDOWN", qRgba(255, 255, 255, 200)},
        {"STYLEVISTA", "STYLEVISTADOWN", qRgba(255, 255, 255, 100)},
        {"STYLEWIN10", "STYLEWIN10DOWN", qRgba(255, 255, 255, 100)},
    };
    // An m_styles outside 0..2 leaves the previous skins and split highlight as they were.
    if (m_styles < 0 || m_styles > 2) return;
    const auto& look = looks[m_styles];
    // The highlight colour becomes the second line of each splitter on a vertical bar in
    // DrawButtons.
    m_splitHighlight = look.highlight;
    m_normalSkin = ModEnumIcons::LoadSkin(QLatin1String(look.normal));
    m_downSkin = ModEnumIcons::LoadSkin(QLatin1String(look.down));
}

void ToolBarvs::DrawButtons(bool isDown)
{
    // At least 1 x 1, so a widget with no size still gives a surface to compare and paint.
    const int surfW = std::max(width(), 1);
    const int surfH = std::max(height(), 1);
    const qreal dpr = devicePixelRatioF();
    // The image is allocated in device pixels and tagged with the ratio, so all drawing below uses
    // logical coordinates; at a ratio of 1.5 a 200 x 30 bar gets a 300 x 45 image.
    QImage surf(QSize(num::CLng(surfW * dpr), num::CLng(surfH * dpr)), QImage::Format_RGB32);
    // When allocation fails, the old surface and rectangles stay as they were.
    if (surf.isNull()) return;
    surf.setDevicePixelRatio(dpr);
    surf.fill(OleToColor(m_backColor));
    const float SW = float(surfW);
    const float SH = float(surfH);
    {
        QPainter g(&surf);
        g.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Only records that exist and that m_buttonCounts admits are drawn; a negative count draws
        // none.
        const size_t count = std::min(m_records.size(), size_t(std::max(m_buttonCounts, 0)));
        if (m_buttonCounts != 0 && count > 0) {
            // Vertical centre for a horizontal bar's icons: SH 30 and icon height 16 put them at y
            // 7.
            const float iconTop = float(num::IDiv(num::CLng(SH - m_icoH), 2));
            float p = 7;
            const QPen penA(QColor(220, 220, 220), 1);
            const QPen penB(QColor::fromRgba(m_splitHighlight), 1);
            // frame and icon shift of button i; pressedShows: its pressed state shows the down frame
            auto frame = [&](size_t i, const QRectF& r, bool pressedShows) -> float {
                const ToolButton& b = m_records[i];
                // A pressed state wins over hover; the -1 returned moves icon and caption one
                // pixel right and down, since the callers subtract it.
                if (pressedShows && b.pressed) {
                    ModEnumIcons::DrawButtonSkin(g, r, m_normalSkin, m_downSkin, true);
                    return -1;
                }
                // a disabled button shows no hover frame, even when its host disabled it under the pointer
                if (int32_t(i) == m_hoverIndex && (b.enabled & 1)) {
                    // Hover draws the down skin while the mouse button is held, otherwise the
                    // normal one.
                    ModEnumIcons::DrawButtonSkin(g, r, m_normalSkin, m_downSkin, isDown);
                    return isDown ? -1 : 0;
                }
                return 0;
            };
            if (m_direction == 1) {
                for (size_t i = 0; i < count; ++i) {
                    const ToolButton& b = m_records[i];
                    // Each slot is cleared first, so a splitter keeps an empty rectangle.
                    m_rects[i] = QRectF();
                    p += 24;
                    if (b.isSplit()) {
                        // Splitter: two lines a pixel apart, light grey and then the style's
                        // highlight; p is then pulled back by the icon height, so with m_icoH 16 a
                        // splitter takes 24 + 8 - 16 = 16 pixels.
                        p += 8;
                        const int y = int(std::floor(p)) - 3;
                        g.setPen(penA);
                        g.drawLine(QPointF(2, y), QPointF(SW - 4, y));
                        g.setPen(penB);
                        g.drawLine(QPointF(2, y + 1), QPointF(SW - 4, y + 1));
                        p -= float(m_icoH);
                        continue;
                    }
                    // Buttons are 24 x 24 and centred across the bar; from p 7 the first lands at
                    // top 31 and each further one 26 lower.
                    const QRectF r(num::IDiv(num::CLng(SW - 24), 2), p, 24, 24);
                    m_rects[i] = r;
                    p += 2;
                    // On a vertical bar only toggle buttons show their pressed state.
                    const float s = frame(i, r, b.toggle == 1);
                    // The strip is indexed by record index, splitters included, so icon i sits at
                    // x = m_icoW * i; an enabled value of zero draws it at 30% opacity.
                    m_strip.DrawImage(g, b.enabled != 0 ? 1.0f : 0.3f,
                                      float(num::IDiv(num::CLng(SW - m_icoW), 2)) - s,
                                      std::floor(float(r.top())) + 5 - s, float(m_icoW), float(m_icoH),
                                      float(m_icoW) * float(i), 0);
                }
            } else if (m_direction == 0) {
                g.setPen(penA);
                g.drawLine(QPointF(0, SH - 1), QPointF(SW, SH - 1));
                const int gripEnd = num::IDiv(num::CLng(SH), 2) - 4;
                // Dots are 2 x 2 shade squares with a white top-left pixel, 4 pixels apart: SH 30
                // gives gripEnd 11 and dots at y 2, 6, ..., 22.
                for (int k = 0; k <= gripEnd; k += 2) {
                    g.fillRect(QRect(2, 2 * k + 2, 2, 2), QColor(0, 0, 0, 70));
                    g.fillRect(QRect(2, 2 * k + 2, 1, 1), QColor(255, 255, 255));
                }
                for (size_t i = 0; i < count; ++i) {
                    const ToolButton& b = m_records[i];
                    m_rects[i] = QRectF();
                    // After a button with entries the gap is 16 instead of 8.
                    p += (i > 0 && m_records[i - 1].entryCount > 0) ? 16 : 8;
                    if (b.isSplit()) {
                        p += 8;
                        const int x = int(std::floor(p)) - 3;
                        g.setPen(penA);
                        g.drawLine(QPointF(x, 2), QPointF(x, SH - 4));
                        p += 3;
                        continue;
                    }
                    // For a first button with no caption, icon width 16 and no entries: p 15 gives
                    // left 8, p then reaches 34 and w is 25, so the rectangle spans x 8 to 33 and
                    // the next button starts at 35.
                    const float left = p - 7;
                    p += float(m_icoW);
                    float w = 0;
                    ModEnumIcons::PreparedText text;
                    const bool hasCaption = !b.caption.isEmpty();
                    if (hasCaption) {
                        p += 8;
                        // The caption is measured before the frame is drawn because its width sets
                        // the rectangle; it is drawn after the frame so it lies on top.
                        text = ModEnumIcons::PrepareText(g, b.caption, std::floor(p) - 5, SH, font().family(),
                                                         num::CLng(font().pointSizeF()), ModGdiPlus::FontRegular, 1,
                                                         ModGdiPlus::ColorToARGB(m_fontColor, 255), 255);
                        p += float(text.box.width());
                        w = float(text.box.width()) + float(m_icoW) + 18;
                    } else {
                        p += 3;
                        w = float(m_icoW) + 9 + (b.entryCount > 0 ? 6 : 0);
                    }
                    if (b.entryCount > 0) w += 12;
                    const QRectF r(left, 2, w, SH - 7);
                    m_rects[i] = r;
                    // On a horizontal bar every button can show its pressed state.
                    const float s = frame(i, r, true);
                    if (hasCaption) {
                        g.setFont(text.font);
                        g.setPen(text.color);
                        g.drawText(text.box.translated(-s, -s), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                                   b.caption);
                        p += 4;
                    }
                    m_strip.DrawImage(g, b.enabled != 0 ? 1.0f : 0.3f, std::floor(left) + 5 - s, iconTop - s,
                                      float(m_icoW), float(m_icoH), float(m_icoW) * float(i), 0);
                }
            }
        }
    }
    // Only what looks different is repainted: a button's state change is that button's rectangle.
    const bool comparable = !m_surface.isNull() && m_surface.size() == surf.size() &&
                            m_surface.format() == surf.format() && m_surface.devicePixelRatio() == dpr;
    // The old surface is kept for comparison only when size, format and ratio all match; otherwise
    // the whole widget is repainted.
    const QImage before = comparable ? m_surface : QImage();
    // m_surface is replaced before any update is queued, so the next paint shows the new picture.
    m_surface = surf;
    if (!comparable) {
        update();
        return;
    }
    for (const QRect& r : DifferingRuns(before, surf, m_direction == 1)) {
        const QRectF logical(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr);
        // toAlignedRect rounds outward, so with a fractional ratio no changed device pixel falls
        // outside the repainted area.
        update(logical.toAlignedRect());
    }
}

void ToolBarvs::paintEvent(QPaintEvent*)
{
    // A missing surface, or one drawn for another size as after a resize, is rebuilt first with
    // the current mouse state.
    if (m_surface.isNull() || m_surface.deviceIndependentSize().toSize() != size()) DrawButtons(m_mouseDown);
    QPainter g(this);
    g.drawImage(0, 0, m_surface);
}
