/*
 * Keeps an icon document's layer list: resetting a layer's adjustments, copying and restoring
 * layers for undo, and emptying the document.
 */
#include "editor/IconLayer.h"

void IconDocument::ResetLayerAdjust(int index)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= LayerCount()) return;
    IconLayer& l = Layers[size_t(index)];
    l.Hue = 0;
    l.Contrast = 50;
    l.Brightness = 50;
    l.Saturation = 40;
}

UndoSnapshot IconDocument::Snapshot() const
{
    UndoSnapshot s;
    s.LayerCount = LayerCount();
    s.SelectedLayer = SelectedLayer;
    s.Layers = Layers;
    return s;
}

void IconDocument::Restore(const UndoSnapshot& s)
{
    Layers = s.Layers;
    Layers.resize(size_t(s.LayerCount < 0 ? 0 : s.LayerCount));
    // The selection survives only while it is below the layer count; an index at or past it
    // becomes -1.
    SelectedLayer = s.SelectedLayer < LayerCount() ? s.SelectedLayer : int16_t(-1);
}

void IconDocument::Clear()
{
    Layers.clear();
    SelectedLayer = -1;
    Modified = 0;
    DocumentPath.clear();
}
