// Drag guard: while a pointer drag is held on the canvas or on a slider, the window's commands
// and the open requests of other copies wait for its release. New and Open drop what the old
// document's drags left behind.
#include "editor/window/mForm.h"

#include <QAction>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {
// Holds the shortcut of a window command while a drag is held: `hold` says whether it took it.
class CommandGate : public QObject {
public:
    CommandGate(QObject* parent, std::function<bool(QAction*)> hold) : QObject(parent), m_hold(std::move(hold))
    {
        setObjectName(QString::fromLatin1(mForm::kFormHookName));  // removed when the window goes
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Shortcut) return false;
        auto* a = qobject_cast<QAction*>(o);
        return a && m_hold(a);
    }

private:
    std::function<bool(QAction*)> m_hold;
};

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
    auto* gate = new CommandGate(this, [this](QAction* a) {
        if (!Dragging()) return false;
        if (std::find(m_heldCommands.begin(), m_heldCommands.end(), a) == m_heldCommands.end())
            m_heldCommands.emplace_back(a);
        return true;
    });
    for (QAction* a : findChildren<QAction*>()) a->installEventFilter(gate);

    // A drag can end at any of these; what waits for it is looked at once the handler is done.
    const auto released = [this] {
        if (!m_heldCommands.empty() || !m_openRequests.isEmpty()) QTimer::singleShot(0, this, &mForm::RunHeldCommands);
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

void mForm::RunHeldCommands()
{
    if (Dragging() || m_unloaded) return;
    const std::vector<QPointer<QAction>> held = std::exchange(m_heldCommands, {});
    for (const QPointer<QAction>& a : held) {
        if (m_unloaded || Dragging()) break;  // Exit closed the window, or a command began a drag
        if (a && a->isEnabled()) a->trigger();
    }
    if (!m_openRequests.isEmpty()) ProcessOpenRequests();
}

void mForm::ResetDocumentState()
{
    EndAdjustRun();  // a call already queued finds no drag and does nothing
    HideResizeFrame();
    Resizing = ResizeState{};
    m_input = CanvasInputState{};
    ui.Scene->Line2Visible = false;
}
