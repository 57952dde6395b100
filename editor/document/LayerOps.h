#pragma once
// The layer stack operations on the document, widget-free: insert a blank layer, remove,
// reorder, flip and turn, merge down, replace a layer's image; and the enabled states of the
// Edit menu. The main window records the undo step and brings its controls up to date.
#include "editor/document/DocLimits.h"
#include "editor/document/IconLayer.h"

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <cstdint>

namespace layerops {

// The layer table holds at most this many records.
constexpr int MaxLayers = doclimits::kMaxLayers;

bool CanInsert(const IconDocument& doc);
// Pixel bytes of the document's layers at their base sizes, as a saved document holds them.
int64_t PixelBytes(const IconDocument& doc);
// Whether a change stays within the document limits: the layer table takes `moreLayers` more
// (fewer when negative), a layer drawn and stored at w x h has sides of 1 to the limit, and
// its pixels fit beside `usedBytes` of the others.
bool FitsLimits(const IconDocument& doc, int moreLayers, double w, double h, int64_t usedBytes);
// The same for a layer record as it will be stored: its bitmap at the base size, its drawn
// size, placement, opacity and resize offset as a document file holds them.
bool FitsLimits(const IconDocument& doc, int moreLayers, const IconLayer& layer, int64_t usedBytes);
// Inserts a blank layer directly above the selected one (on top when none is selected) and
// selects it; returns its index, or -1 when the table is full (nothing changes). The bitmap is
// a transparent page-sized one; the drawn size is width x height; the hit region is empty.
int InsertBlank(IconDocument& doc, int32_t width, int32_t height);

// Removes the selected layer; the layer below it becomes selected (the new bottom one when the
// bottom layer was removed), -1 when none remain. False (nothing changes) without a selection.
bool DeleteSelected(IconDocument& doc);

enum ArrangeMode { ToFront = 0, ToBack = 1, BackOne = 2, FowardOne = 3 };
// Moves the selected layer in the stack; it stays selected. False without a selection or
// with a single layer (nothing changes); at the end of the stack it moves nothing.
bool Arrange(IconDocument& doc, int mode);

enum FlipMode { FlipHorizontal = 0, FlipVertical = 1, Rotate90CCW = 2, Rotate90CW = 3 };
// The image mirrored or turned a quarter; unknown modes give the image back.
QImage FlipRotate(const QImage& image, int mode);
// Flips or turns the drawn part of the selected layer in place, keeping its top-left corner;
// a quarter turn exchanges its width and height. Rebuilds the hit region. False without a
// selection.
bool FlipRotateSelected(IconDocument& doc, int mode);

// Merges the selected layer into the one below it: one layer covering both rectangles, the
// opacities baked in, the lower layer's clip path kept. False (nothing changes) when the
// selected layer is the bottom one, none is selected, the merged layer would be over the
// document limits or its bitmap cannot be made.
bool MergeDown(IconDocument& doc);
// The size of the bitmap MergeDown makes (empty where it refuses for the reasons above).
QSize MergedSize(const IconDocument& doc);

// Replaces the selected layer's image by a canvas at least three pages wide and high with the
// image centred in it, the canvas centred on the page. No undo step. False without a selection.
bool ReplaceImage(IconDocument& doc, const QImage& image, int32_t width, int32_t height);

// The Edit menu's layer items and Paste, computed when the menu opens.
struct EditMenuState {
    bool cutCopy = false;     // Cut, Copy
    bool layerEdit = false;   // Delete, the flips and the turns
    bool back = false;        // Back One, To Back
    bool front = false;       // Foward One, To Front
    bool merge = false;       // Merge Down
    bool paste = false;
    bool operator==(const EditMenuState&) const = default;
};
EditMenuState EditMenu(const IconDocument& doc, bool clipboardHasImage);

// Every layer command's state at once: the Edit menu's items, the layer toolbar's buttons and
// the layer order pop-up. The window shows it after every command, Undo and Redo included,
// so a state looks the same whichever way it was reached.
struct LayerCommandState {
    EditMenuState menu;
    bool remove = false;      // toolbar "Remove Layer": a layer selected, the only one too
    bool hide = false;        // toolbar "Hide Layer": a layer selected
    bool shown = false;       // "Hide Layer" drawn pressed: the selected layer is visible
    bool order = false;       // toolbar "Set Order": more than one layer, the selected one visible
    bool merge = false;       // toolbar "Merge Down": a layer above the bottom one, visible
    bool orderBack = false;   // pop-up "Back One", "To Back"
    bool orderFront = false;  // pop-up "Foward One", "To Front"
    bool operator==(const LayerCommandState&) const = default;
};
LayerCommandState LayerCommands(const IconDocument& doc, bool clipboardHasImage);

}  // namespace layerops
