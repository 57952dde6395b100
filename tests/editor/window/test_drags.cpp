// Pointer drags held on the real sliders and the canvas of a real window while something else
// wants the document: another copy's open request, File and Edit shortcuts, a modal dialog,
// closing. The document under the drag is the only one the drag may change, and what is saved
// or opened is what is committed.
#include "editor/commands/LayerAdjust.h"
#include "editor/document/ClsStore.h"
#include "editor/document/DocLimits.h"
#include "editor/document/Render.h"
#include "imaging/DIBSave.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"
#include "../../controls/CtlTestInput.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

constexpr unsigned kGreen = 0xFF20C040, kRed = 0xFFD02020, kBlue = 0xFF2040C0;

// Writes a document of `page` x `page` with one opaque layer per colour, each `side` square
// and centred.
void WriteDoc(const QString& path, int page, int side, std::initializer_list<unsigned> colours)
{
    std::vector<IconLayer> layers;
    for (unsigned c : colours) {
        IconLayer l;
        l.Image = testsupport::solidImage(side, side, c);
        l.BaseWidth = l.BaseHeight = side;
        l.Width = l.Height = float(side);
        l.Left = l.Top = float((page - side) / 2);
        layers.push_back(l);
    }
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(path, page, page, 0, layers, int(layers.size()), error)) << error.toStdString();
}

ClsStore::Document ReadDoc(const QString& path)
{
    ClsStore::Document d;
    EXPECT_EQ(ClsStore::ReadDocumentFile(path, d).status, ClsStore::ReadStatus::Whole);
    return d;
}

// What a drag may change in a layer, for comparing whole documents.
bool SameLayers(const IconDocument& a, const IconDocument& b)
{
    if (a.Layers.size() != b.Layers.size()) return false;
    for (size_t i = 0; i < a.Layers.size(); ++i) {
        const IconLayer &x = a.Layers[i], &y = b.Layers[i];
        if (x.Image != y.Image || x.BaseWidth != y.BaseWidth || x.BaseHeight != y.BaseHeight || x.Left != y.Left ||
            x.Top != y.Top || x.Width != y.Width || x.Height != y.Height || x.Opacity != y.Opacity)
            return false;
    }
    return true;
}

template <class Pred> bool WaitFor(Pred done)
{
    for (int i = 0; i < 300 && !done(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

class Drags : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearSettings();
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(platform::MsgResOk);
        f = std::make_unique<mForm>();
        f->resize(1000, 760);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        ModGdiPlus::setFileDialogHook([this](const QString&, bool) { return dialogAnswer; });
        f->PromptHook = [this] {
            ++prompts;
            return promptAnswer;
        };
        green = dir.filePath(QStringLiteral("G.mpvf"));
        red = dir.filePath(QStringLiteral("R.mpvf"));
        WriteDoc(green, 128, 96, {kGreen});
        WriteDoc(red, 128, 128, {kRed});
    }
    void TearDown() override
    {
        ModGdiPlus::setFileDialogHook({});
        f->PromptHook = [] { return 1; };
        f->close();
    }
    void Open(const QString& path)
    {
        ASSERT_TRUE(f->LoadDocumentFrom(path));
        ASSERT_TRUE(WaitFor([&] { return f->Zoom.Factor == 1.0; }));  // the zoom animation of an opened page
    }
    // Real input on a slider: hover onto the thumb, press, then move with the button down.
    QPoint Grab(CtlScroll2* s)
    {
        const QPoint p = s->thumbRect().topLeft() + QPoint(6, 4);
        ctltest::move(s, p);
        QTest::mousePress(s, Qt::LeftButton, {}, p);
        return p;
    }
    // Ctrl + key to the widget with the focus, through the shortcut map.
    void Key(int key)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : f.get();
        QTest::keyClick(to, Qt::Key(key), Qt::ControlModifier);
    }
    // The canvas point of page pixel (x, y).
    QPoint Page(int x, int y)
    {
        const canvas::PageView v = f->SceneView();
        return QPoint(int(v.x0 + (x + 0.5) * v.zoom), int(v.y0 + (y + 0.5) * v.zoom));
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
    QString green, red, dialogAnswer;
    int prompts = 0, promptAnswer = 1;
};

}  // namespace

// Another copy's request during an adjustment or a resize drag waits for the release; Ctrl+O
// ends the drag first and opens at once. Either way the drag's pixels and sizes stay in the old
// document, and the rest of the drag leaves the opened one as stored.
TEST_F(Drags, OpenDuringASliderDragLeavesTheNewDocumentAsStored)
{
    struct Case {
        const char* name;
        CtlScroll2* mFormUi::*slider;
        bool handOff;
    };
    const Case cases[] = {
        {"brightness, hand-off", &mFormUi::BrightnessScroll, true},
        {"brightness, Ctrl+O", &mFormUi::BrightnessScroll, false},
        {"resize, hand-off", &mFormUi::ScaleScroll, true},
        {"resize, Ctrl+O", &mFormUi::ScaleScroll, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(green);
        f->ShowHuePanel(true);
        f->ShowResizePanel(true);
        CtlScroll2* s = f->ui.*c.slider;
        ASSERT_TRUE(s->isVisible() && s->isEnabled());
        const QPoint p = Grab(s);
        QTest::mouseMove(s, p + QPoint(12, 0));
        QApplication::processEvents();  // the coalesced recomputation runs from the event loop
        ASSERT_TRUE(f->Doc.Layers[0].Image != testsupport::solidImage(96, 96, kGreen) || f->Doc.Layers[0].Width != 96);
        if (c.handOff) {
            f->QueueOpenRequest(QLatin1Char('"') + red + QLatin1Char('"'));
        } else {
            dialogAnswer = red;
            Key(Qt::Key_O);
        }
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        if (c.handOff) {
            EXPECT_NE(f->Doc.DocumentPath.toStdString(), red.toStdString());  // not while the button is down
        } else {
            EXPECT_EQ(f->Doc.DocumentPath.toStdString(), red.toStdString());
            EXPECT_FALSE(f->Dragging());
        }
        QTest::mouseMove(s, p + QPoint(24, 0));
        QTest::mouseRelease(s, Qt::LeftButton, {}, p + QPoint(24, 0));
        ASSERT_TRUE(WaitFor([&] { return f->Doc.DocumentPath == red; }));
        // The pointer goes on over the slider with no button down.
        for (int dx : {30, 5, 40}) ctltest::move(s, p + QPoint(dx, 0));
        ASSERT_EQ(f->Doc.LayerCount(), 1);
        const IconLayer& l = f->Doc.Layers[0];
        EXPECT_TRUE(l.Image == testsupport::solidImage(128, 128, kRed));
        EXPECT_EQ(l.Width, 128.0f);
        EXPECT_EQ(l.Height, 128.0f);
        EXPECT_EQ(f->Doc.Modified, 0);
        EXPECT_FALSE(f->History.CanUndo());
        EXPECT_FALSE(f->Dragging());
    }
}

// A modal dialog that opens in the middle of a slider drag takes the pointer: the drag ends as
// a release would, and the pointer moving over the slider afterwards changes nothing.
TEST_F(Drags, ModalDialogEndsASliderDrag)
{
    Open(green);
    f->ShowHuePanel(true);
    CtlScroll2* s = f->ui.BrightnessScroll;
    const QPoint p = Grab(s);
    QTest::mouseMove(s, p + QPoint(12, 0));
    ASSERT_TRUE(f->Dragging());
    bool endedAtOpen = false;
    QDialog modal(f.get());
    QTimer poll;  // looks once the dialog has taken the focus
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, &modal, [&] {
        if (QApplication::activeWindow() != &modal && ++tries < 100) return;
        endedAtOpen = !s->pressed() && !f->Dragging() && f->AdjustDragBase().isNull();
        modal.reject();
    });
    poll.start(5);
    modal.exec();
    EXPECT_TRUE(endedAtOpen);
    const QImage after = f->Doc.Layers[0].Image;
    const int16_t value = s->Value();
    for (int dx : {30, 5, 40}) ctltest::move(s, p + QPoint(dx, 0));
    EXPECT_EQ(s->Value(), value);
    EXPECT_TRUE(f->Doc.Layers[0].Image == after);
}

// A command pressed during a canvas drag ends the drag where the pointer is, then runs: Merge
// Down merges the line drawn so far, Save writes it, Exit asks about it, the Right arrow moves
// the layer with it. The rest of the drag, release included, changes nothing.
TEST_F(Drags, CommandsDuringACanvasDragEndItFirst)
{
    const QString two = dir.filePath(QStringLiteral("two.mpvf"));
    WriteDoc(two, 32, 32, {kBlue, 0x00000000});
    struct Case {
        const char* name;
        int key;  // with Ctrl but for the arrow; 0: the window is closed directly
        int tool;
    };
    const Case cases[] = {
        {"merge", Qt::Key_E, canvas::Line},
        {"save", Qt::Key_S, canvas::Line},
        {"nudge", Qt::Key_Right, canvas::Line},
        {"exit", Qt::Key_Q, canvas::Pencil},
        {"close", 0, canvas::Pencil},
    };
    // What a line from page pixel (2, 2) to (10, 25) leaves on the top layer.
    QImage line;
    {
        Open(two);
        f->Tools.Current = canvas::Line;
        QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, Page(2, 2));
        QTest::mouseMove(f->ui.Scene, Page(10, 25));
        QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, Page(10, 25));
        line = f->Doc.Layers[1].Image;
        ASSERT_TRUE(line != testsupport::solidImage(32, 32, 0));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDoc(two, 32, 32, {kBlue, 0x00000000});
        Open(two);
        prompts = 0;
        promptAnswer = 0;  // Cancel: the window stays
        f->Tools.Current = c.tool;
        QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, Page(2, 2));
        QTest::mouseMove(f->ui.Scene, Page(10, 25));
        ASSERT_TRUE(f->Dragging());
        if (c.key == Qt::Key_Right) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        else if (c.key) Key(c.key);
        else f->close();
        ASSERT_TRUE(f->isVisible());
        EXPECT_FALSE(f->Dragging());
        const IconDocument ended = f->Doc;
        QTest::mouseMove(f->ui.Scene, Page(28, 20));
        QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, Page(28, 20));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_TRUE(SameLayers(f->Doc, ended));
        if (c.key == Qt::Key_E) {
            EXPECT_EQ(f->Doc.LayerCount(), 1);
            f->m_Undo_Click();
            ASSERT_EQ(f->Doc.LayerCount(), 2);
            EXPECT_TRUE(f->Doc.Layers[1].Image == line);  // the line as far as it went
            f->m_Undo_Click();
            ASSERT_EQ(f->Doc.LayerCount(), 2);
            EXPECT_TRUE(f->Doc.Layers[1].Image == testsupport::solidImage(32, 32, 0));
            EXPECT_TRUE(f->Doc.Layers[0].Image == testsupport::solidImage(32, 32, kBlue));
            EXPECT_FALSE(f->History.CanUndo());
        } else if (c.key == Qt::Key_S) {
            EXPECT_EQ(f->Doc.Modified, 0);
            EXPECT_TRUE(f->Doc.Layers[1].Image == line);
            const ClsStore::Document saved = ReadDoc(two);
            ASSERT_EQ(saved.Layers.size(), 2u);
            EXPECT_TRUE(saved.Layers[1].Image == line);
        } else if (c.key == Qt::Key_Right) {
            EXPECT_EQ(f->Doc.Layers[1].Left, 1.0f);
            EXPECT_TRUE(f->Doc.Layers[1].Image == line);
            EXPECT_EQ(f->History.UndoPos(), 2);
        } else {
            // The stroke is kept and makes the document modified: closing asked about it, once.
            EXPECT_EQ(prompts, 1);
            EXPECT_TRUE(f->Doc.Layers[1].Image != testsupport::solidImage(32, 32, 0));
            EXPECT_NE(f->Doc.Modified, 0);
        }
    }
}

// A new or opened document starts with none of the old one's pointer input under way: the
// vertices of an unfinished polygon selection and its rubber line go with the old page.
TEST_F(Drags, NewAndOpenDropTheOldDocumentsInput)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "new");
        Open(green);
        f->Tools.Current = canvas::PolygonSelection;
        QTest::mouseClick(f->ui.Scene, Qt::LeftButton, {}, Page(20, 20));
        QTest::mouseClick(f->ui.Scene, Qt::LeftButton, {}, Page(90, 30));
        ctltest::move(f->ui.Scene, Page(60, 90));
        ASSERT_EQ(f->PolygonPoints().size(), 2u);
        ASSERT_TRUE(f->ui.Scene->Line2Visible);
        if (open) f->LoadDocumentFrom(red);
        else f->NewDocument(64, 64, true);
        EXPECT_TRUE(f->PolygonPoints().empty());
        EXPECT_FALSE(f->ui.Scene->Line2Visible);
        EXPECT_FALSE(f->Dragging());
    }
}

// A slider drag that ends before its release (Tab moves the focus on, another window takes
// it) records one step, and the release that follows changes nothing: one Undo gives back
// the document as it was before the drag, and nothing is left to undo.
TEST_F(Drags, SliderDragEndedBeforeItsReleaseIsOneStep)
{
    const QString three = dir.filePath(QStringLiteral("three.mpvf"));
    WriteDoc(three, 64, 32, {kGreen, kRed, kBlue});
    struct Case {
        const char* name;
        CtlScroll2* mFormUi::*slider;
        bool tab;  // else another window is activated
    };
    const Case cases[] = {
        {"resize, Tab", &mFormUi::ScaleScroll, true},
        {"resize, other window", &mFormUi::ScaleScroll, false},
        {"brightness, Tab", &mFormUi::BrightnessScroll, true},
        {"brightness, other window", &mFormUi::BrightnessScroll, false},
        {"layer opacity, Tab", &mFormUi::CtlScroll21, true},
        {"layer opacity, other window", &mFormUi::CtlScroll21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(three);
        f->ShowOpacityPanel(true);
        f->ShowHuePanel(true);
        f->ShowResizePanel(true);
        CtlScroll2* s = f->ui.*c.slider;
        ASSERT_TRUE(s->isVisible() && s->isEnabled());
        const IconDocument before = f->Doc;
        const QPoint p = Grab(s);
        QTest::mouseMove(s, p - QPoint(24, 0));  // the opacity starts at the right end
        QApplication::processEvents();
        ASSERT_TRUE(f->Dragging());
        QWidget other;
        if (c.tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        EXPECT_FALSE(f->Dragging());
        QTest::mouseRelease(s, Qt::LeftButton, {}, p - QPoint(24, 0));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_FALSE(SameLayers(f->Doc, before));  // the drag took effect
        EXPECT_EQ(f->History.UndoPos(), 1);
        f->m_Undo_Click();
        EXPECT_TRUE(SameLayers(f->Doc, before));
        EXPECT_FALSE(f->History.CanUndo());
        other.close();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }
}

// A resize drag ended by Tab, the document saved and another copy's document opened, then the
// release, Ctrl+Z and Ctrl+S: the opened document is saved as it was read.
TEST_F(Drags, ReleaseAfterAnOpenLeavesTheNewDocumentAlone)
{
    const QString three = dir.filePath(QStringLiteral("three.mpvf"));
    WriteDoc(three, 64, 32, {kGreen, kRed, kBlue});
    Open(three);
    f->ShowResizePanel(true);
    CtlScroll2* s = f->ui.ScaleScroll;
    const QPoint p = Grab(s);
    QTest::mouseMove(s, p + QPoint(24, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_FALSE(f->Dragging());
    Key(Qt::Key_S);
    ASSERT_EQ(f->Doc.Modified, 0);
    f->QueueOpenRequest(QLatin1Char('"') + red + QLatin1Char('"'));
    ASSERT_TRUE(WaitFor([&] { return f->Doc.DocumentPath == red; }));
    QTest::mouseRelease(s, Qt::LeftButton, {}, p + QPoint(24, 0));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_FALSE(f->History.CanUndo());
    Key(Qt::Key_Z);
    Key(Qt::Key_S);
    const ClsStore::Document saved = ReadDoc(red);
    ASSERT_EQ(saved.Layers.size(), 1u);
    const IconLayer& l = saved.Layers[0];
    EXPECT_TRUE(l.Image == testsupport::solidImage(128, 128, kRed));
    EXPECT_EQ(l.Width, 128.0f);
    EXPECT_EQ(l.Height, 128.0f);
    EXPECT_EQ(l.Left, 0.0f);
    EXPECT_EQ(l.Top, 0.0f);
    // The resize is in the first document's file.
    const ClsStore::Document first = ReadDoc(three);
    ASSERT_EQ(first.Layers.size(), 3u);
    EXPECT_GT(first.Layers[2].BaseWidth, 32);
}

// The resize slider's end without a drag of its own on this document (a press with no layer,
// or a drag begun on the document an Open replaced) commits nothing.
TEST_F(Drags, ResizeEndWithoutItsDragDoesNothing)
{
    const auto end = [this] {
        int16_t button = 1, shift = 0;
        float x = 0, y = 0;
        emit f->ui.ScaleScroll->MouseUp(button, shift, x, y);
    };
    Open(green);
    f->ShowResizePanel(true);
    const QPoint p = Grab(f->ui.ScaleScroll);
    QTest::mouseMove(f->ui.ScaleScroll, p + QPoint(12, 0));
    f->LoadDocumentFrom(red);  // as Open does once the drag's release has let it run
    end();
    ASSERT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->Doc.Layers[0].Width, 128.0f);
    EXPECT_EQ(f->Doc.Layers[0].BaseWidth, 128);
    EXPECT_FALSE(f->History.CanUndo());
    EXPECT_EQ(f->Doc.Modified, 0);
}

// The HUE slider dragged by the pointer in two runs on one layer, with a click between that
// ends the first run: the second applies its own position to what the first left.
TEST_F(Drags, HueRunsThatStartAwayFromNeutral)
{
    ClsFilters filters;
    // Every pixel its own colour, so that any turn shows.
    QImage ramp(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) ramp.setPixel(x, y, qRgb(x * 2 + 40, 230 - y * 2, (x * 5 + y * 3) % 256));
    const auto turned = [&](const QImage& from, float hue) {
        QImage i = from;
        filters.HUEColor(i, hue);
        return i;
    };
    // The pointer on the thumb, moved a pixel at a time until the slider shows `value`, each
    // step computed before the next move. Besides the bitmap the drag found, the layer shows
    // one more: the drag's first step allocates it, the later ones write over it.
    const auto dragTo = [&](int value) {
        CtlScroll2* s = f->ui.HUEscroll;
        QPoint p = Grab(s);
        std::set<const uchar*> bitmaps{f->Doc.Layers[0].Image.constBits()};
        for (int i = 0; i < 400 && s->Value() != value; ++i) {
            p.rx() += s->Value() < value ? 1 : -1;
            QTest::mouseMove(s, p);
            QApplication::processEvents();
            bitmaps.insert(f->Doc.Layers[0].Image.constBits());
        }
        ASSERT_EQ(s->Value(), value);
        EXPECT_LE(bitmaps.size(), 2u);
        QTest::mouseRelease(s, Qt::LeftButton, {}, p);
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        int first, second;
        bool pencil;  // the click between: a pencil dot off the layer, else the layer's row
        std::function<QImage(const QImage&)> want;  // from the bitmap the first drag left
    } cases[] = {
        {"back to 0 after the row is clicked", 20, 0, false, [](const QImage& left) { return left; }},
        {"29 to 39 after a pencil dot", 29, 39, true, [&](const QImage& left) { return turned(left, 136); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(green);
        f->Doc.Layers[0].Image = ramp;
        f->RenderDocument(5, true);
        f->RefreshLayerPanel();
        dragTo(c.first);
        const QImage left = f->Doc.Layers[0].Image;
        ASSERT_TRUE(left == turned(ramp, float(layeradjust::HueArgument(c.first))));
        if (c.pencil) {
            f->Tools.Current = canvas::Pencil;
            QTest::mouseClick(f->ui.Scene, Qt::LeftButton, {}, Page(3, 3));
            f->Tools.Current = canvas::Move;
        } else {
            QTest::mouseClick(f->ui.LayerPanel, Qt::LeftButton, {}, f->ui.LayerPanel->rowRect(0).center().toPoint());
        }
        ASSERT_EQ(f->Doc.SelectedLayer, 0);
        ASSERT_TRUE(f->Doc.Layers[0].Image == left);
        dragTo(c.second);
        EXPECT_TRUE(f->Doc.Layers[0].Image == c.want(left));
        EXPECT_EQ(f->Doc.Layers[0].Hue, c.second);
        // Steps after a drag's first write over the layer's bitmap in place: the page shown
        // holds what composing the layers afresh gives.
        DIBSave fresh;
        IconDocument copy = f->Doc;
        render::RenderDocument(copy, fresh, filters);
        EXPECT_EQ(f->View().Bitmap, fresh.Bitmap);
    }
}

// The right button pressed and released in the middle of a slider drag neither ends nor
// restarts it: the drag is one step, and one Ctrl+Z gives back the document as it was.
TEST_F(Drags, SecondButtonDuringASliderDragKeepsItOneStep)
{
    const QString three = dir.filePath(QStringLiteral("three.mpvf"));
    WriteDoc(three, 64, 64, {kGreen, kRed, kBlue});
    const std::pair<const char*, CtlScroll2* mFormUi::*> sliders[] = {
        {"resize", &mFormUi::ScaleScroll},          {"hue", &mFormUi::HUEscroll},
        {"saturation", &mFormUi::SaturationScroll}, {"brightness", &mFormUi::BrightnessScroll},
        {"contrast", &mFormUi::ContrastScroll},     {"layer opacity", &mFormUi::CtlScroll21},
    };
    for (const auto& [name, slider] : sliders) {
        SCOPED_TRACE(name);
        Open(three);
        f->ShowOpacityPanel(true);
        f->ShowHuePanel(true);
        f->ShowResizePanel(true);
        CtlScroll2* s = f->ui.*slider;
        ASSERT_TRUE(s->isVisible() && s->isEnabled());
        const IconDocument before = f->Doc;
        const int dx = slider == &mFormUi::CtlScroll21 ? -1 : 1;  // the opacity starts at the right end
        const QPoint p = Grab(s);
        QTest::mouseMove(s, p + QPoint(12 * dx, 0));
        QApplication::processEvents();
        QTest::mousePress(s, Qt::RightButton, {}, p + QPoint(12 * dx, 0));
        QTest::mouseRelease(s, Qt::RightButton, {}, p + QPoint(12 * dx, 0));
        QApplication::processEvents();
        EXPECT_TRUE(f->Dragging());
        QTest::mouseMove(s, p + QPoint(24 * dx, 0));
        QApplication::processEvents();
        QTest::mouseRelease(s, Qt::LeftButton, {}, p + QPoint(24 * dx, 0));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_FALSE(SameLayers(f->Doc, before));
        EXPECT_EQ(f->History.UndoPos(), 1);
        Key(Qt::Key_Z);
        EXPECT_TRUE(SameLayers(f->Doc, before));
        EXPECT_FALSE(f->History.CanUndo());
    }
}

// Keys pressed while a drag is held all take effect after its release, in the order they came:
// two Ctrl+Z undo two steps, Ctrl+Z then Ctrl+Y undo and redo.
TEST_F(Drags, KeysDuringADragAllRunAfterItInOrder)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        int undoPos;  // steps left to undo once the keys have run
        bool canRedo;
    };
    const Case cases[] = {
        {"Ctrl+Z Ctrl+Z", {Qt::Key_Z, Qt::Key_Z}, 1, true},
        {"Ctrl+Z Ctrl+Y", {Qt::Key_Z, Qt::Key_Y}, 3, false},
    };
    const auto drag = [this](CtlScroll2* s, const std::vector<int>& keys) {
        const QPoint p = Grab(s);
        QTest::mouseMove(s, p + QPoint(20, 0));
        QApplication::processEvents();
        for (int k : keys) Key(k);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QTest::mouseRelease(s, Qt::LeftButton, {}, p + QPoint(20, 0));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(green);
        f->ShowHuePanel(true);
        std::vector<IconDocument> after;
        after.push_back(f->Doc);
        drag(f->ui.SaturationScroll, {});
        after.push_back(f->Doc);
        drag(f->ui.BrightnessScroll, {});
        after.push_back(f->Doc);
        drag(f->ui.HUEscroll, c.keys);
        EXPECT_EQ(f->History.UndoPos(), c.undoPos);
        EXPECT_EQ(f->History.CanRedo(), c.canRedo);
        if (c.undoPos < 3) EXPECT_TRUE(SameLayers(f->Doc, after[size_t(c.undoPos)]));
        else EXPECT_FALSE(SameLayers(f->Doc, after[2]));  // the HUE drag's step is back
    }
}

// The first drag of a document, while the history is empty and Undo and Redo are off: Ctrl+Z
// pressed during it still takes the drag back once it has ended, as during any later drag,
// and Ctrl+Y after it puts it back. The rest of the drag changes nothing.
TEST_F(Drags, HistoryKeysDuringTheFirstDragAct)
{
    struct Case {
        const char* name;
        bool slider;  // the HUE slider, else a pencil stroke
        std::vector<int> keys;
        bool kept;  // the drag's change is in the document at the end
    };
    const Case cases[] = {
        {"pencil, Ctrl+Z", false, {Qt::Key_Z}, false},
        {"pencil, Ctrl+Z Ctrl+Y", false, {Qt::Key_Z, Qt::Key_Y}, true},
        {"HUE slider, Ctrl+Z", true, {Qt::Key_Z}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(green);
        ASSERT_FALSE(f->ui.m_Undo->isEnabled());
        const IconDocument before = f->Doc;
        std::function<void()> moveAndRelease;
        if (c.slider) {
            f->ShowHuePanel(true);
            const QPoint p = Grab(f->ui.HUEscroll);
            QTest::mouseMove(f->ui.HUEscroll, p + QPoint(20, 0));
            moveAndRelease = [this, p] {
                QTest::mouseMove(f->ui.HUEscroll, p + QPoint(40, 0));
                QTest::mouseRelease(f->ui.HUEscroll, Qt::LeftButton, {}, p + QPoint(40, 0));
            };
        } else {
            f->Tools.Current = canvas::Pencil;
            QTest::mousePress(f->ui.Scene, Qt::LeftButton, {}, Page(30, 30));
            QTest::mouseMove(f->ui.Scene, Page(60, 70));
            moveAndRelease = [this] {
                QTest::mouseMove(f->ui.Scene, Page(90, 40));
                QTest::mouseRelease(f->ui.Scene, Qt::LeftButton, {}, Page(90, 40));
            };
        }
        QApplication::processEvents();
        ASSERT_TRUE(f->Dragging());
        ASSERT_FALSE(SameLayers(f->Doc, before));
        const IconDocument drawn = f->Doc;
        for (int k : c.keys) Key(k);
        EXPECT_FALSE(f->Dragging());
        moveAndRelease();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_TRUE(SameLayers(f->Doc, c.kept ? drawn : before));
        EXPECT_EQ(f->History.UndoPos(), c.kept ? 1 : 0);
        EXPECT_EQ(f->History.CanRedo(), !c.kept);
    }
}

// A key typed while a slider drag is held acts once, on what the drag made, though another
// window takes the focus before the release: Ctrl+S writes the drag's pixels, Ctrl+Z takes back
// the drag alone, Delete removes one layer.
TEST_F(Drags, KeyDuringADragActsOnceWhenTheFocusGoesBeforeTheRelease)
{
    const QString three = dir.filePath(QStringLiteral("three.mpvf"));
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDoc(three, 64, 32, {kGreen, kRed, kBlue});
        Open(three);
        f->ShowHuePanel(true);
        // A first step, so that one Ctrl+Z too many shows.
        QPoint p = Grab(f->ui.SaturationScroll);
        QTest::mouseMove(f->ui.SaturationScroll, p + QPoint(20, 0));
        QTest::mouseRelease(f->ui.SaturationScroll, Qt::LeftButton, {}, p + QPoint(20, 0));
        QApplication::processEvents();
        const IconDocument saturated = f->Doc;
        ASSERT_EQ(f->History.UndoPos(), 1);

        CtlScroll2* s = f->ui.HUEscroll;
        p = Grab(s);
        QTest::mouseMove(s, p + QPoint(20, 0));
        QApplication::processEvents();
        ASSERT_TRUE(f->Dragging());
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QTest::mouseRelease(s, Qt::LeftButton, {}, p + QPoint(20, 0));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        other.close();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_FALSE(f->Dragging());

        if (c.key == Qt::Key_S) {
            EXPECT_EQ(f->History.UndoPos(), 2);
            EXPECT_FALSE(SameLayers(f->Doc, saturated));
            EXPECT_EQ(f->Doc.Modified, 0);
            const ClsStore::Document saved = ReadDoc(three);
            ASSERT_EQ(saved.Layers.size(), 3u);
            EXPECT_TRUE(saved.Layers[2].Image == f->Doc.Layers[2].Image);
        } else if (c.key == Qt::Key_Z) {
            EXPECT_EQ(f->History.UndoPos(), 1);
            EXPECT_TRUE(f->History.CanRedo());
            EXPECT_TRUE(SameLayers(f->Doc, saturated));
        } else {
            EXPECT_EQ(f->Doc.LayerCount(), 2);
            EXPECT_EQ(f->History.UndoPos(), 3);
            f->m_Undo_Click();
            ASSERT_EQ(f->Doc.LayerCount(), 3);
            EXPECT_FALSE(SameLayers(f->Doc, saturated));  // the HUE drag stays under the removal
        }
    }
}

// A key typed during a resize drag that grows an 8192-pixel layer past the limits: the drag
// ends with "The image is too large.", and once the user has answered it the key acts, once.
TEST_F(Drags, KeyDuringADragActsAfterTheMessageItsEndShows)
{
    const QString wide = dir.filePath(QStringLiteral("wide.mpvf"));
    struct Restore {
        ~Restore()
        {
            platform::setMsgBoxHook([](const QString& text, int style, const QString& title) {
                testsupport::shownMessages().push_back({text, style, title});
                return int(platform::MsgResOk);
            });
        }
    } restore;
    platform::setMsgBoxHook({});  // the real box, modal, answered below once it has the focus
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::vector<IconLayer> layers(1);
            IconLayer& l = layers[0];
            l.Image = testsupport::solidImage(doclimits::kMaxSide, 16, kGreen);
            l.BaseWidth = doclimits::kMaxSide;
            l.BaseHeight = 16;
            l.Width = float(l.BaseWidth);
            l.Height = 16.0f;
            QString error;
            ASSERT_TRUE(ClsStore().SaveDocument(wide, 64, 64, 0, layers, 1, error)) << error.toStdString();
        }
        Open(wide);
        ASSERT_TRUE(QFile::remove(wide));  // Ctrl+S writes it again
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->ShowResizePanel(true);
        CtlScroll2* s = f->ui.ScaleScroll;
        const QPoint p = Grab(s);
        QTest::mouseMove(s, p + QPoint(24, 0));
        QApplication::processEvents();
        ASSERT_GT(f->Doc.Layers[0].Width, float(doclimits::kMaxSide));
        QStringList shown;
        int layersWhileShown = -1;
        QTimer answer;
        int tries = 0;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || (QApplication::activeWindow() != box && ++tries < 100)) return;
            shown << box->text();
            layersWhileShown = f->Doc.LayerCount();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start(5);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        QTest::mouseRelease(s, Qt::LeftButton, {}, p + QPoint(24, 0));
        for (int i = 0; i < 20 && shown.isEmpty(); ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        answer.stop();
        EXPECT_EQ(shown, QStringList{QStringLiteral("The image is too large.")});
        EXPECT_EQ(layersWhileShown, 1);
        EXPECT_FALSE(f->Dragging());
        if (c.key == Qt::Key_Delete) {
            EXPECT_EQ(f->Doc.LayerCount(), 0);
            EXPECT_EQ(f->History.UndoPos(), 1);
        } else {
            ASSERT_TRUE(QFile::exists(wide));
            const ClsStore::Document saved = ReadDoc(wide);
            ASSERT_EQ(saved.Layers.size(), 1u);
            EXPECT_EQ(saved.Layers[0].BaseWidth, doclimits::kMaxSide);  // the size the drag could not make
            EXPECT_FALSE(f->History.CanUndo());
        }
    }
}
