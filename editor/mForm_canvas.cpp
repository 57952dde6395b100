// Canvas area: tool selection, drawing, colour pick, pointer and key input, the crop
// selection and the clipboard.
#include "editor/mForm.h"

#include <QAction>

void mForm::WireCanvas() {}

void mForm::FreeClipImage() { ClipImage = QImage(); }
