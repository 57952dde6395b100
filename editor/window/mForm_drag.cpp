// Drag guard: while a pointer drag is held on the canvas or on a slider, nothing else changes the
// document. A command typed during a drag ends the drag first, as its release would (its one
// undo step, any message it shows), then runs: it acts once, on what the drag made, however the
// button is let go afterwards. Open requests of other copies wait for the release. New and Open
// drop what the old document's drags left behind.
#include "editor/window/mForm.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

// Ends the window's held drag when a key is about to run a command: a shortcut of any of its
// menu items (Undo and Redo also while they are off), or a key the canvas acts on. Other keys
// (modifiers among them) leave the drag be.
class DragKeys : public QObject {
public:
    explicit DragKeys(mForm* form) : QObject(form), m_form(form)
    {
        setObjectName(QString::fromLatin1(mForm::kFormHookName));  // removed when the window goes
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut) {
            if (m_form->Dragging()) m_form->EndDrags();
        } else if (e->type() == QEvent::ShortcutOverride) {
            // Undo and Redo are off while the history is empty, so their shortcut would not come
            // at all during the first drag: the drag's own step turns them on. Ending the drag
            // here, before the shortcut is matched, lets the key act on it as on any later drag.
            if (m_form->Dragging() && IsHistoryKey(*static_cast<QKeyEvent*>(e))) m_form->EndDrags();
        } else if (e->type() == QEvent::KeyPress && o == m_form->ui.Scene) {
            if (m_form->Dragging() && m_form->SceneKeyActs(static_cast<QKeyEvent*>(e)->key())) m_form->EndDrags();
        }
        return false;
    }

private:
    bool IsHistoryKey(const QKeyEvent& k) const
    {
        const QKeySequence pressed(k.keyCombination());
        for (const QAction* a : {m_form->ui.m_Undo, m_form->ui.m_Redo})
            for (const QKeySequence& s : a->shortcuts())
                if (s == pressed) return true;
        return false;
    }

    mForm* m_form;
};

namespace {
// The window's sliders: each press on one is a drag until its release.
std::array<CtlScroll2*, 9> DragSliders(const mFormUi& ui)
{
    return {ui.CtlScroll21, ui.CtlScroll22, ui.CtlScroll23, ui.HUEscroll, ui.SaturationScroll,
            ui.BrightnessScroll, ui.ContrastScroll, ui.ScaleScroll, ui.ColorOpacity};
}
std::array<CtlScroll*, 3> DragSpinners(const mFormUi& ui) { return {ui.CtlScroll1, ui.CtlScroll2_, ui.LineWidth}; }
}  // namespace

void mForm::WireDragGuard()
{
    new DragKeys(this);

    // A drag can end at any of these; a waiting open request is looked at once the handler is done.
    const auto released = [this] {
        if (!m_openRequests.isEmpty()) QTimer::singleShot(0, this, &mForm::RunWaitingRequests);
    };
    connect(ui.Scene, &SceneBox::MouseUp, this, released);
    connect(ui.Scene, &SceneBox::ReleaseLost, this, released);
    connect(ui.Scene, &SceneBox::MouseMove, this, released);
    connect(ui.Scene, &SceneBox::MouseDown, this, released);
    for (CtlScroll2* s : DragSliders(ui)) connect(s, &CtlScroll2::MouseUp, this, released);
    for (CtlScroll* s : DragSpinners(ui)) connect(s, &CtlScroll::MouseUp, this, released);
}

bool mForm::Dragging() const
{
    if (m_input.Drag.active) return true;
    for (const CtlScroll2* s : DragSliders(ui))
        if (s && s->pressed()) return true;
    for (const CtlScroll* s : DragSpinners(ui))
        if (s && s->dragging()) return true;
    return false;
}

void mForm::EndDrags()
{
    Scene_ReleaseLost();
    for (CtlScroll2* s : DragSliders(ui)) s->EndDrag();
    for (CtlScroll* s : DragSpinners(ui)) s->EndDrag();
}

void mForm::RunWaitingRequests()
{
    if (!Dragging()) ProcessOpenRequests();
}

void mForm::ResetDocumentState()
{
    EndAdjustRun();  // a call already queued finds no drag and does nothing
    HideResizeFrame();
    Resizing = ResizeState{};
    m_input = CanvasInputState{};
    ui.Scene->Line2Visible = false;
}
