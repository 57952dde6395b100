// Style area: the Style menu, the layer adjustments, the resize slider and the page background.
#include "editor/mForm.h"

#include <QAction>

void mForm::WireStyle() {}

void mForm::AdjustLayerPixels(int16_t, QImage&, float&, float&, bool&) {}
