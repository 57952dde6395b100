// Drag guard: while a pointer drag is held on the canvas or on a slider, the window's key input
// and the open requests of other copies wait for its release. New and Open drop what the old
// document's drags left behind.
#include "editor/window/mForm.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <deque>
#include <memory>

// Holds the key presses and releases that come to the window during a drag, and after it until
// those held have been passed on, in the order they came; no shortcut fires meanwhile. Tab still
// moves the focus during a drag: that ends a slider's drag as a release would.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(mForm* form) : QObject(form), m_form(form)
    {
        setObjectName(QString::fromLatin1(mForm::kFormHookName));  // removed when the window goes
        qApp->installEventFilter(this);
    }
    bool empty() const { return m_keys.empty(); }
    std::unique_ptr<QKeyEvent> take()
    {
        std::unique_ptr<QKeyEvent> k = std::move(m_keys.front());
        m_keys.pop_front();
        return k;
    }
    bool passing = false;  // a held key is being passed on: keys go through

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress && t != QEvent::KeyRelease) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (passing || !w || w->window() != m_form) return false;
        const bool dragging = m_form->Dragging();
        if (!dragging && m_keys.empty()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (t == QEvent::ShortcutOverride) {
            k->accept();  // taken by the focus widget: the shortcut map leaves it, the press comes here
            return true;
        }
        if (dragging && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) return false;
        m_keys.push_back(std::make_unique<QKeyEvent>(t, k->key(), k->modifiers(), k->nativeScanCode(),
                                                     k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                                     k->isAutoRepeat(), k->count()));
        return true;
    }

private:
    mForm* m_form;
    std::deque<std::unique_ptr<QKeyEvent>> m_keys;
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
    m_heldKeys = new HeldKeys(this);

    // A drag can end at any of these; what waits for it is looked at once the handler is done.
    const auto released = [this] {
        if (!m_heldKeys->empty() || !m_openRequests.isEmpty()) QTimer::singleShot(0, this, &mForm::RunHeldCommands);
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
    if (Dragging() || m_unloaded || m_heldKeys->passing) return;
    // Each key goes where the focus is now, as typed: its shortcut fires first. A key that
    // begins another drag leaves the rest for that drag's end.
    while (!m_heldKeys->empty() && !m_unloaded && !Dragging()) {
        const std::unique_ptr<QKeyEvent> k = m_heldKeys->take();
        QWidget* to = focusWidget() ? focusWidget() : this;
        const QPointer<HeldKeys> alive(m_heldKeys);  // a key may close the window for good
        m_heldKeys->passing = true;
        QApplication::sendEvent(to, k.get());
        if (!alive) return;
        m_heldKeys->passing = false;
    }
    if (!m_openRequests.isEmpty() && !Dragging()) ProcessOpenRequests();
}

void mForm::ResetDocumentState()
{
    EndAdjustRun();  // a call already queued finds no drag and does nothing
    HideResizeFrame();
    Resizing = ResizeState{};
    m_input = CanvasInputState{};
    ui.Scene->Line2Visible = false;
}
