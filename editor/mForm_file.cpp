// File area: New, Open, Import, Save, Save As and the hand-off of a document at start.
#include "editor/mForm.h"

#include <QAction>

void mForm::WireFile() {}

bool mForm::LoadDocument() { return false; }

bool mForm::m_Save_Click() { return false; }
