#pragma once
// The main window's per-user settings: read all at load, written all at unload.
#include "editor/document/ColorSlots.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

struct MainSettings {
    // Window rectangle in twips (15 per pixel) and state (0 normal, 1 minimised, 2 maximised).
    int32_t MainLeft = 0, MainTop = 0, MainWidth = 0, MainHeight = 0;
    std::optional<int16_t> MainState;  // none when the stored value is not 0, 1 or 2
    int32_t isQuick = 0;               // "Properties" open: -1 (or any non-zero) / 0
    int32_t CtlTitle1 = 0, CtlTitle2 = 0, CtlTitle3 = 0, CtlTitle5 = 0, CtlTitle6 = 0;
    std::optional<int16_t> CtlScroll22, CtlScroll23, TipsControl;  // none when out of 16-bit range
    QString ForeColor0, ForeColor1;

    // What a first start draws with: opaque black and white, the brush at full strength.
    static constexpr ColorSlot FirstColor0 = 0xFF000000u, FirstColor1 = 0xFFFFFFFFu;
    static constexpr int16_t FirstBrushOpacity = 100, FirstBrushSize = 10;

    static MainSettings Load();
};

// What the window writes back at unload.
struct MainSettingsOut {
    std::optional<QRect> normalRectTwips;  // left out while maximised or minimised
    int32_t MainState = 0;
    bool isQuick = false, title1 = false, title2 = false, title3 = false, title5 = false, title6 = false;
    int32_t brushOpacity = 0, brushSize = 0;
    int32_t TipsOn = 0;
    ColorSlot color0 = 0, color1 = 0;

    void Save() const;
};

namespace mainsettings {
constexpr int TwipsPerPixel = 15;
// Designed client size and the layout's minimum outer size, twips.
constexpr int DesignWidthTwips = 12495, DesignHeightTwips = 9285;
constexpr int MinWidthTwips = 12500, MinHeightTwips = 10000;

// Twips to whole pixels, to the nearest: the 12500 x 10000 minimum is 833 x 667 pixels.
int TwipsToPixels(int32_t twips);

// Placement at load: centres on the screen when left and top are both 0 (using the window's
// current size), raises the size to the minimum, brings a rectangle that lies on no screen
// back onto `screen`, and keeps the whole window on the available area of the screen that
// shows most of it. All values in pixels.
QRect RestoreRect(const MainSettings& s, QSize currentSize, const QRect& screen, const QList<QRect>& screens);
}  // namespace mainsettings
