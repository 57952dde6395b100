// View area: zoom, the context tips, the welcome animation, the Help menu and the main toolbar.
#include "editor/mForm.h"

#include <QAction>

void mForm::WireView() {}

void mForm::ShowTips(int, bool) {}

void mForm::StartZoomAnimation()
{
    ZoomFactor = 1.0;
    Form_Resize();
}
