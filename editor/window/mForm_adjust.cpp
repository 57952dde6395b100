// Style area: the four adjustment sliders and the resize slider.
#include "editor/window/mForm.h"

#include "editor/document/ClsStore.h"
#include "editor/document/LayerOps.h"
#include "editor/commands/LayerAdjust.h"
#include "platform/BitmapPool.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"
#include "imaging/ModGdiPlus.h"

#include <QEvent>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <utility>

namespace {
// Hands one widget's events to a function (focus events the slider raises no signal for).
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<void(QEvent*)> fn) : QObject(target), m_fn(std::move(fn))
    {
        setObjectName(QString::fromLatin1(mForm::kFormHookName));  // removed when the window goes
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        m_fn(e);
        return false;
    }

private:
    std::function<void(QEvent*)> m_fn;
};

void ShowValue(QLineEdit* box, int value)
{
    box->setText(QString::number(value));
    box->repaint();
}
}  // namespace

void mForm::WireAdjust()
{
    struct Slider {
        CtlScroll2* s;
        void (mForm::*down)();
        void (mForm::*change)();
        void (mForm::*up)();
    };
    const Slider sliders[] = {
        {ui.HUEscroll, &mForm::HUEscroll_MouseDown, &mForm::HUEscroll_Change, &mForm::HUEscroll_MouseUp},
        {ui.SaturationScroll, &mForm::SaturationScroll_MouseDown, &mForm::SaturationScroll_Change,
         &mForm::SaturationScroll_MouseUp},
        {ui.BrightnessScroll, &mForm::BrightnessScroll_MouseDown, &mForm::BrightnessScroll_Change,
         &mForm::BrightnessScroll_MouseUp},
        {ui.ContrastScroll, &mForm::ContrastScroll_MouseDown, &mForm::ContrastScroll_Change,
         &mForm::ContrastScroll_MouseUp},
        {ui.ScaleScroll, &mForm::ScaleScroll_MouseDown, &mForm::ScaleScroll_Change, &mForm::ScaleScroll_MouseUp},
    };
    for (const Slider& s : sliders) {
        connect(s.s, &CtlScroll2::MouseDown, this, [this, f = s.down](int16_t&, int16_t&, float&, float&) { (this->*f)(); });
        connect(s.s, &CtlScroll2::Change, this, [this, f = s.change](bool&) { (this->*f)(); });
        connect(s.s, &CtlScroll2::MouseUp, this, [this, f = s.up](int16_t&, int16_t&, float&, float&) { (this->*f)(); });
    }
    new EventHook(ui.ScaleScroll, [this](QEvent* e) {
        if (e->type() == QEvent::FocusOut) ScaleScroll_FocusEvent();
    });
    new EventHook(ui.Nocolor, [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress) Nocolor_MouseDown();
    });
    connect(ui.WhiteColor, &PictureBox::Click, this, &mForm::WhiteColor_Click);
}

// ---- adjustment sliders ----
// The four drags share one start and one end; only the value box and the kind differ.
namespace {
void AdjustDragStart(mForm& f, layeradjust::AdjustRun& run)
{
    const IconLayer* l = f.Doc.Selected();
    if (!l) return;
    // Decided before this drag's own step changes the history's serial.
    run.Begin(*l, f.History.Serial());
    f.ClearRedo();
    f.SaveUndo();
    l = f.Doc.Selected();
    if (!l) return;
    run.StartDrag(*l);
    // The undo step keeps the layer's bitmap: the first step writes a new one, and the first
    // stroke after the drag copies that for the layer list's row. Both buffers are made ready
    // while the drag goes on, not when the pointer is already on its way to the canvas; on the
    // largest layers writing the second would take the cores the drag's steps need, so it is
    // left to the release.
    if (!run.Dragging()) return;
    constexpr qint64 kSecondAtPressBytes = qint64(4096) * 4096 * 4;
    const qint64 bytes = qint64(l->BaseWidth) * l->BaseHeight * 4;
    platform::bitmappool::Prepare(QSize(l->BaseWidth, l->BaseHeight), QImage::Format_ARGB32,
                                  bytes <= kSecondAtPressBytes ? 2 : 1);
}

// Makes the pending step with the sliders' current positions.
void AdjustDragCompute(mForm& f, layeradjust::AdjustRun& run, bool queued)
{
    const std::optional<int16_t> kind = run.TakeStep(queued);
    if (!kind) return;
    // Once the drag's layer is gone or changed, nothing is computed.
    IconLayer* layer = run.Target(f.Doc);
    if (!layer) return;
    // A bitmap the drag made is written over in place, the composition letting go of it first,
    // instead of a second bitmap of the layer's size being allocated and faulted in.
    if (run.OwnsBitmap(*layer)) f.Doc.Layers.WillReplace(f.Doc.SelectedLayer);
    run.LendBitmap(*layer);
    float x = 0, y = 0;
    bool flag = false;
    f.AdjustLayerPixels(*kind, run.Base(), x, y, flag);
    run.StepDone(*layer);
}

void AdjustDragChange(mForm& f, layeradjust::AdjustRun& run, int16_t kind)
{
    if (!run.Moved(kind)) return;
    QMetaObject::invokeMethod(&f, [&f, &run] { AdjustDragCompute(f, run, true); }, Qt::QueuedConnection);
}

void AdjustDragEnd(mForm& f, layeradjust::AdjustRun& run, int32_t IconLayer::*field, CtlScroll2* slider)
{
    AdjustDragCompute(f, run, false);  // the layer holds the value released at
    IconLayer* l = run.Target(f.Doc);
    if (l) l->*field = slider->Value();
    f.UpdateLayerThumbnail();
    f.ShowTips(2, false);
    f.ui.Scene->setFocus();
    run.EndDrag(l, f.History.Serial());
    f.History.Trim(f.Doc);  // the step counts the bitmap the drag replaced
    // The next stroke's copy, where the drag's start prepared only the first step's buffer (a
    // large layer).
    if (l) platform::bitmappool::Prepare(QSize(l->BaseWidth, l->BaseHeight), QImage::Format_ARGB32);
}
}  // namespace

void mForm::HUEscroll_MouseDown() { AdjustDragStart(*this, m_adjust); }
void mForm::SaturationScroll_MouseDown() { AdjustDragStart(*this, m_adjust); }
void mForm::BrightnessScroll_MouseDown() { AdjustDragStart(*this, m_adjust); }
void mForm::ContrastScroll_MouseDown() { AdjustDragStart(*this, m_adjust); }

void mForm::HUEscroll_Change()
{
    ShowValue(ui.HueValue, ui.HUEscroll->Value());
    AdjustDragChange(*this, m_adjust, layeradjust::Hue);
}
void mForm::SaturationScroll_Change()
{
    ShowValue(ui.SaturationValue, ui.SaturationScroll->Value() - 40);
    AdjustDragChange(*this, m_adjust, layeradjust::Saturation);
}
void mForm::BrightnessScroll_Change()
{
    ShowValue(ui.BrightnessValue, ui.BrightnessScroll->Value() - 50);
    AdjustDragChange(*this, m_adjust, layeradjust::BrightnessContrast);
}
void mForm::ContrastScroll_Change()
{
    ShowValue(ui.ContrastValue, ui.ContrastScroll->Value() - 50);
    AdjustDragChange(*this, m_adjust, layeradjust::BrightnessContrast);
}

void mForm::HUEscroll_MouseUp() { AdjustDragEnd(*this, m_adjust, &IconLayer::Hue, ui.HUEscroll); }
void mForm::SaturationScroll_MouseUp() { AdjustDragEnd(*this, m_adjust, &IconLayer::Saturation, ui.SaturationScroll); }
void mForm::BrightnessScroll_MouseUp() { AdjustDragEnd(*this, m_adjust, &IconLayer::Brightness, ui.BrightnessScroll); }
void mForm::ContrastScroll_MouseUp() { AdjustDragEnd(*this, m_adjust, &IconLayer::Contrast, ui.ContrastScroll); }

// ---- resize slider ----
void mForm::ScaleScroll_MouseDown()
{
    const IconLayer* l = Doc.Selected();
    if (!l) return;
    // The undo step is recorded at the release, once the new size is known to fit.
    Resizing.Held = true;
    Resizing.StartLeft = l->Left;
    Resizing.StartTop = l->Top;
    Resizing.StartWidth = l->Width;
    Resizing.StartHeight = l->Height;
    Resizing.FocusShapeShown = -1;
}

void mForm::ScaleScroll_Change()
{
    ShowValue(ui.ScaleValue, ui.ScaleScroll->Value() - 50);
    IconLayer* l = Doc.Selected();
    if (!l || !Resizing.Held) return;
    layeradjust::ResizeDrawnSize(*l, {Resizing.StartLeft, Resizing.StartTop, Resizing.StartWidth, Resizing.StartHeight},
                                 ui.ScaleValue->text().toInt());
    RenderDocument(5, true);
}

void mForm::ScaleScroll_MouseUp()
{
    // Only the end of this document's own drag commits, and only once.
    if (!std::exchange(Resizing.Held, false)) return;
    IconLayer* l = Doc.Selected();
    if (!l) return;
    // A size beyond the document limits is not made: the layer keeps its size.
    const int64_t others = ClsStore::LayerBytes(Doc.Layers) - doclimits::ImageBytes(l->BaseWidth, l->BaseHeight);
    if (!layerops::FitsLimits(Doc, 0, l->Width, l->Height, others)) {
        l->Left = Resizing.StartLeft;
        l->Top = Resizing.StartTop;
        l->Width = Resizing.StartWidth;
        l->Height = Resizing.StartHeight;
        ui.ScaleScroll->setValue(50);
        ui.ScaleValue->setText(QStringLiteral("0"));
        RenderDocument(5, true);
        platform::MsgBox(QStringLiteral("The image is too large."), platform::MsgOkOnly, QString(), this);
        return;
    }
    // The step holds the layer as the drag found it.
    IconLayer dragged = *l;
    l->Left = Resizing.StartLeft;
    l->Top = Resizing.StartTop;
    l->Width = Resizing.StartWidth;
    l->Height = Resizing.StartHeight;
    ClearRedo();
    SaveUndo();
    *l = std::move(dragged);
    layeradjust::ResizeCommit(*l, Filter());
    ui.ScaleScroll->setValue(50);
    ui.ScaleValue->setText(QStringLiteral("0"));
    RenderDocument(5, true);
    UpdateLayerThumbnail();
    ShowTips(2, false);
}

void mForm::ScaleScroll_FocusEvent() { HideResizeFrame(); }

bool mForm::HideResizeFrame()
{
    if (!Resizing.FocusShapeShown) return false;
    ui.FocusShape->setVisible(false);
    Resizing.FocusShapeShown = 0;
    return true;
}
