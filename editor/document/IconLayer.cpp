#include "editor/document/IconLayer.h"

void IconDocument::ResetLayerAdjust(int index)
{
    if (index < 0 || index >= LayerCount()) return;
    IconLayer& l = Layers[size_t(index)];
    l.Hue = 0;
    l.Contrast = 50;
    l.Brightness = 50;
    l.Saturation = 40;
}

void IconDocument::Clear()
{
    Layers.clear();
    SelectedLayer = -1;
    Modified = 0;
    DocumentPath.clear();
}
