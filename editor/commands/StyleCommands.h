#pragma once
// The Style menu's commands on the document, widget-free. The window supplies the undo
// recording and the layer insertion (Host) and does the recomposition, the layer list, the
// opacity slider and the tip from the Outcome.
#include "editor/document/ColorSlots.h"
#include "editor/document/IconLayer.h"

#include <cstdint>
#include <functional>

class ClsFilters;

namespace stylecmd {

enum class Style {
    Disabled, Hot, Fresh, Round, IOS, OrigamiVertical, OrigamiHorizontal, Mac, Vista, Crystal,
    Blur, Sharpen, Irradiation, Shade, Reflection, Shadow
};

struct Host {
    std::function<void()> recordStep;                    // drop the redo steps, record an undo step
    std::function<void(int32_t, int32_t)> insertLayer;   // blank layer above the selected one, selected, one step
    std::function<void()> newLayer;                      // the layer toolbar's New Layer action
};

struct Outcome {
    bool done = false;          // false: nothing was changed and no step recorded
    int tip = 0;                // context tip to show, 0 for none
    int opacitySlider = -1;     // value for the layer-opacity slider, -1 to leave it
    bool thumbnailOnly = false; // the layer list needs only the selected row's thumbnail
    bool tooLarge = false;      // refused, nothing changed: the result would be over the document limits
};

// Runs one style. Colour slots 0 and 1 are the drawing colours.
Outcome Apply(Style style, IconDocument& doc, ClsFilters& filters, ColorSlot slot0, ColorSlot slot1,
              const Host& host);

// Enabled states of the Style menu's items for the document as it stands.
struct MenuState {
    bool wholeDocument = false;  // "Disabled State", "Hot State"
    bool layerStyles = false;    // the twelve styles of the selected layer
};
MenuState MenuEnabled(const IconDocument& doc);

}  // namespace stylecmd
