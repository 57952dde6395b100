// Export area: File, Export to ICO, PNG, GIF, JPEG and BMP.
#include "editor/mForm.h"

#include <QAction>

void mForm::WireExport() {}
