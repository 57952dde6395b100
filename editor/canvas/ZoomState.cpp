#include "editor/canvas/ZoomState.h"

#include "editor/document/PageMapping.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <limits>

namespace zoom {
namespace {

// Zoomed page side against the canvas side, compared in single precision.
bool Overflows(int side, double zoom, int scene) { return float(side * zoom) > float(scene); }

// Max of a bar from the overflow, rounded to a 16-bit value; one that does not fit leaves Max.
void SetOverflowMax(int side, double zoom, int scene, ScrollState& s)
{
    const double over = side * zoom - scene;
    const int32_t m = num::CLng(over);
    if (m < std::numeric_limits<int16_t>::min() || m > std::numeric_limits<int16_t>::max()) return;
    s.Max = m;
}

// The zoom is counted in whole tenths, so steps never drift (0.2 + 0.2 + 0.2 is 0.6).
constexpr int kLowestTenths = 2;
int TenthsOf(double zoom) { return canvas::ZoomTenths(zoom); }
double FromTenths(int tenths) { return tenths / 10.0; }

void Centre(ScrollState& s) { s.Value = num::IDiv(s.Max, 2); }

// Zoom buttons by the zoom a command leaves.
void EnableByZoom(ZoomView& v)
{
    v.ZoomInEnabled = v.Zoom < v.Limit;
    v.ZoomOutEnabled = Hundredths(v.Zoom) > Hundredths(Lowest);
}

}  // namespace

int32_t Hundredths(double zoom) { return num::CLng(num::detail::roundHalfAway(zoom, 2) * 100.0); }

bool ZoomIn(ZoomView& v)
{
    v.OriginalPressed = false;
    int t = TenthsOf(v.Zoom);
    t += t < 10 ? 2 : 20;
    v.Zoom = FromTenths(t);
    if (t >= v.Limit * 10) {
        v.Zoom = v.Limit;
        v.ZoomInEnabled = false;
    }
    if (v.Zoom > 0) v.ZoomOutEnabled = true;
    if (Overflows(v.PageWidth, v.Zoom, v.SceneWidth)) {
        SetOverflowMax(v.PageWidth, v.Zoom, v.SceneWidth, v.Hs);
        v.Hs.LargeChange = v.Hs.Max;
        v.Hs.Enabled = true;
    }
    if (Overflows(v.PageHeight, v.Zoom, v.SceneHeight)) {
        SetOverflowMax(v.PageHeight, v.Zoom, v.SceneHeight, v.Vs);
        v.Vs.LargeChange = v.Vs.Max;
        v.Vs.Enabled = true;
    }
    Centre(v.Hs);
    Centre(v.Vs);
    return true;
}

bool ZoomOut(ZoomView& v)
{
    v.OriginalPressed = false;
    v.ZoomInEnabled = true;
    int t = TenthsOf(v.Zoom);
    if (t >= 20) {
        t -= 20;
        v.Zoom = FromTenths(std::max(t, kLowestTenths));  // 2.0 would reach 0
        if (Overflows(v.PageWidth, v.Zoom, v.SceneWidth)) SetOverflowMax(v.PageWidth, v.Zoom, v.SceneWidth, v.Hs);
        if (Overflows(v.PageHeight, v.Zoom, v.SceneHeight))
            SetOverflowMax(v.PageHeight, v.Zoom, v.SceneHeight, v.Vs);
    } else {
        if (t <= kLowestTenths) {
            v.ZoomOutEnabled = false;
            return false;
        }
        v.Zoom = FromTenths(std::max(t - 2, kLowestTenths));  // from a fitted 0.3, 0.1 ...
    }
    Centre(v.Hs);
    Centre(v.Vs);
    if (float(v.PageWidth * v.Zoom) < float(v.SceneWidth)) v.Hs.Enabled = false;
    if (float(v.PageHeight * v.Zoom) < float(v.SceneHeight)) v.Vs.Enabled = false;
    return true;
}

bool OriginalSizePress(ZoomView& v, SavedView& saved)
{
    saved.Zoom = v.Zoom;
    saved.HsEnabled = v.Hs.Enabled;
    saved.VsEnabled = v.Vs.Enabled;
    saved.HsMax = v.Hs.Max;
    saved.VsMax = v.Vs.Max;
    saved.VsValue = v.Vs.Value;
    saved.HsValue = v.Hs.Value;
    v.Hs.Enabled = v.SceneWidth < v.PageWidth;
    v.Vs.Enabled = v.SceneHeight < v.PageHeight;
    Centre(v.Hs);
    Centre(v.Vs);
    v.Zoom = 1.0;
    EnableByZoom(v);
    return true;
}

bool OriginalSizeRelease(ZoomView& v, SavedView& saved, QString& pageSizeMarker)
{
    if (saved.Zoom == 1.0 || pageSizeMarker == QLatin1String("Change")) {
        // The largest tenth at which the whole page fits inside the canvas less a 2-pixel margin
        // on each side, in both directions (rounded down: rounded up, its edge would be cut).
        const int64_t pw = std::max(1, v.PageWidth), ph = std::max(1, v.PageHeight);
        const auto fitTenths = [](int64_t scene, int64_t page) {
            const int64_t room = std::max<int64_t>(0, scene - 4) * 10;
            return int(std::min<int64_t>(room / page, 1000000));
        };
        int t = std::min(fitTenths(v.SceneWidth, pw), fitTenths(v.SceneHeight, ph));
        t = std::min(t, v.Limit * 10);
        // A page many times the canvas (or a canvas folded away) fits at the lowest zoom, never 0.
        saved.Zoom = FromTenths(std::max(t, kLowestTenths));
        saved.HsMax = 10;
        saved.VsMax = 10;
        saved.HsValue = 5;
        saved.VsValue = 5;
        saved.HsEnabled = false;
        saved.VsEnabled = false;
        pageSizeMarker.clear();
    }
    if (saved.Zoom == 1.0) return false;
    v.Hs.Max = saved.HsMax;
    v.Vs.Max = saved.VsMax;
    v.Hs.Value = saved.HsValue;
    v.Vs.Value = saved.VsValue;
    v.Hs.LargeChange = v.Hs.Max;
    v.Vs.LargeChange = v.Vs.Max;
    v.Hs.Enabled = saved.HsEnabled;
    v.Vs.Enabled = saved.VsEnabled;
    v.Zoom = saved.Zoom;
    EnableByZoom(v);
    return true;
}

bool AnimationTick(double& zoom, float step, float target)
{
    zoom = num::FormatFixed1(zoom - step).toDouble();
    const bool done = step == 0.0f || (step < 0.0f && float(zoom) >= target) || (step > 0.0f && zoom <= target);
    if (done) zoom = target;
    return done;
}

}  // namespace zoom
