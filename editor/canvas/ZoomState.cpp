#include "editor/canvas/ZoomState.h"

#include "platform/Numeric.h"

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
    v.Zoom += v.Zoom < 1.0 ? 0.2 : 2.0;
    if (v.Zoom >= v.Limit) {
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
    const int32_t lowest = Hundredths(Lowest);
    if (v.Zoom >= 2.0) {
        v.Zoom -= 2.0;
        if (Hundredths(v.Zoom) < lowest) v.Zoom = Lowest;  // 2.0 would reach 0
        if (Overflows(v.PageWidth, v.Zoom, v.SceneWidth)) SetOverflowMax(v.PageWidth, v.Zoom, v.SceneWidth, v.Hs);
        if (Overflows(v.PageHeight, v.Zoom, v.SceneHeight))
            SetOverflowMax(v.PageHeight, v.Zoom, v.SceneHeight, v.Vs);
    } else {
        // Compared as the zoom reads with two decimals: 0.2 reached by steps is not exactly 0.2.
        if (Hundredths(v.Zoom) <= lowest) {
            v.ZoomOutEnabled = false;
            return false;
        }
        v.Zoom -= 0.2;
        if (Hundredths(v.Zoom) < lowest) v.Zoom = Lowest;  // from a fitted 0.3, 0.1 ...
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
        const int pw = std::max(1, v.PageWidth), ph = std::max(1, v.PageHeight);
        const double fit = pw > ph ? double(v.SceneWidth - 4) / pw : double(v.SceneHeight - 4) / ph;
        saved.Zoom = num::FormatFixed1(fit).toDouble();
        if (saved.Zoom > v.Limit) saved.Zoom = v.Limit;
        // A page many times the canvas (or a canvas folded away) fits at the lowest zoom, never 0.
        if (Hundredths(saved.Zoom) < Hundredths(Lowest)) saved.Zoom = Lowest;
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
