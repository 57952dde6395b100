#pragma once
// The canvas zoom commands as plain state changes: Zoom In, Zoom Out, Original Size and one
// step of the zoom animation. The window reads its scroll bars and toolbar buttons into a
// ZoomView, runs a command and writes the view back.
#include "editor/canvas/ScrollState.h"

#include <QString>
#include <cstdint>

namespace zoom {

// The lowest zoom the commands reach; Zoom Out stops there.
constexpr double Lowest = 0.2;

// The view Original Size keeps while it is pressed.
struct SavedView {
    double Zoom = 0;
    int32_t HsValue = 0, VsValue = 0, HsMax = 0, VsMax = 0;
    bool HsEnabled = false, VsEnabled = false;
};

struct ZoomView {
    double Zoom = 1.0;
    int16_t Limit = 0;
    int PageWidth = 1, PageHeight = 1;
    int SceneWidth = 1, SceneHeight = 1;
    ScrollState Hs, Vs;
    bool ZoomInEnabled = false;   // toolbar button 9
    bool ZoomOutEnabled = false;  // toolbar button 10
    bool OriginalPressed = false; // toolbar button 11
};

// The zoom as it reads with two decimals, in hundredths (0.20000000000000007 reads 20).
int32_t Hundredths(double zoom);

// Each command returns whether the canvas is to be repainted.
bool ZoomIn(ZoomView& v);
// At the lowest zoom it only disables Zoom Out (no repaint); a step never goes below it.
bool ZoomOut(ZoomView& v);
// Button 11 pressed: keeps the view, shows 100 %.
bool OriginalSizePress(ZoomView& v, SavedView& saved);
// Button 11 released: back to the kept view, or the page fitted into the canvas when the kept
// zoom is 100 % or the page size changed (marker "Change", emptied here). False when the
// result is 100 % again: nothing is restored and the caller skips its focus step.
bool OriginalSizeRelease(ZoomView& v, SavedView& saved, QString& pageSizeMarker);

// One tick of the animation: zoom - step to one decimal; true when it reached (or passed) the
// target, which it then takes.
bool AnimationTick(double& zoom, float step, float target);

}  // namespace zoom
