// Edit area: the undo history, layer insertion, the layer operations, the layer toolbar and
// the Edit menu.
#include "editor/mForm.h"

#include <QAction>

void mForm::WireEdit() {}


// Entries at or above UndoPos are dropped before the snapshot is pushed, so afterwards the history
// size equals UndoPos.
void mForm::SaveUndo()
{
    Doc.Modified = -1;
    UndoHistory.resize(size_t(UndoPos));
    UndoHistory.push_back(Doc.Snapshot());
    ++UndoPos;
    ToolBarvs1->SetButtonEnable(6, true);
    ToolBarvs1->RefreshGO();
    m_Undo->setEnabled(true);
}

void mForm::ClearRedo()
{
    // Trims the same tail as SaveUndo, so calling both in either order leaves one consistent
    // history.
    if (UndoHistory.size() > size_t(UndoPos)) UndoHistory.resize(size_t(UndoPos));
    RedoCount = 0;
    ToolBarvs1->SetButtonEnable(7, false);
    ToolBarvs1->RefreshGO();
    m_Redo->setEnabled(false);
}

void mForm::InsertLayer(int32_t width, int32_t height)
{
    ClearRedo();
    SaveUndo();
    IconLayer l;
    // The bitmap is at least 1x1, but Width and BaseWidth keep the value passed, even 0. fill(0)
    // leaves it fully transparent.
    l.Image = QImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
    l.Image.fill(0);
    l.Width = float(width);
    l.Height = float(height);
    l.BaseWidth = width;
    l.BaseHeight = height;
    const int at = Doc.HasSelection() ? Doc.SelectedLayer + 1 : Doc.LayerCount();
    Doc.Layers.insert(Doc.Layers.begin() + at, l);
    Doc.SelectedLayer = int16_t(at);
}

void mForm::DeleteIcon(bool isRefresh)
{
    if (!Doc.HasSelection()) return;
    ClearRedo();
    SaveUndo();
    Doc.Layers.erase(Doc.Layers.begin() + Doc.SelectedLayer);
    // Clamps the selection: deleting index 2 of 3 leaves 1, and deleting the only layer leaves -1,
    // no selection.
    Doc.SelectedLayer = int16_t(std::min<int>(Doc.SelectedLayer, Doc.LayerCount() - 1));
    if (isRefresh) {
        RenderDocument(5, true);
        RefreshLayerPanel();
    }
}
