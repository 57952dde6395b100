// The main window driven directly: start-up from the settings, panels, swatches, sliders,
// the layer list, the open request and the close request.
#include "editor/window/mForm.h"
#include "editor/document/ClsStore.h"
#include "editor/document/DocLimits.h"
#include "imaging/ModvxReg.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

void SaveAllPanels(int32_t v)
{
    for (const char* n : {"CtlTitle1", "CtlTitle2", "CtlTitle3", "CtlTitle5", "isQuick"})
        ModvxReg::SaveDWord(QString::fromLatin1(n), v);
}

std::unique_ptr<mForm> Shown(QSize size = QSize(1000, 760))
{
    auto f = std::make_unique<mForm>();
    f->resize(size);
    f->show();
    QApplication::processEvents();
    return f;
}

void Release(QWidget* w, Qt::MouseButton b = Qt::LeftButton)
{
    const QPointF p(5, 5);
    QMouseEvent e(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

IconLayer Layer(int w, int h, float opacity)
{
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, 0xFF2050A0);
    l.Width = float(w);
    l.Height = float(h);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Opacity = opacity;
    return l;
}

// A shown, active window with a document of `layers` on a w x h page opened from `dir`, and its
// properties box open.
std::unique_ptr<mForm> ShownWith(const QTemporaryDir& dir, int w, int h, std::vector<IconLayer> layers)
{
    testsupport::clearSettings();
    const QString path = dir.filePath(QStringLiteral("opened.mpvf"));
    QString error;
    EXPECT_TRUE(ClsStore().SaveDocument(path, w, h, 0, layers, int(layers.size()), error)) << error.toStdString();
    auto f = Shown();
    f->PromptHook = [] { return 1; };
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_TRUE(f->LoadDocumentFrom(path));
    f->CtlTitle4_MouseUp(true);
    QApplication::processEvents();
    return f;
}

// A real click on the middle of `w`, a widget of the window `f`.
void Click(mForm& f, QWidget* w)
{
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, w->mapTo(&f, w->rect().center()));
}

// A real click into a value box that does not have the focus, which selects its text, then
// the digits typed.
void TypeInto(mForm& f, CtlScroll* s, const QString& digits)
{
    f.ui.Scene->setFocus();
    Click(f, s->valueBox());
    QTest::keyClicks(s->valueBox(), digits);
}

void OpenDocument(mForm& f, int pageW, int pageH)
{
    f.Doc.DocumentOpen = -1;
    f.Doc.PageWidth = pageW;
    f.Doc.PageHeight = pageH;
}

}  // namespace

TEST(MainWindowStart, FirstStartDefaults)
{
    testsupport::clearSettings();
    auto f = Shown();
    EXPECT_FALSE(f->ui.CtlTitle1->isClosed());
    EXPECT_FALSE(f->ui.CtlTitle4->isClosed());
    EXPECT_TRUE(f->ui.Label1_1->isHidden());
    EXPECT_TRUE(f->ui.ContrastScroll->isHidden());
    EXPECT_TRUE(f->ui.LayerPanel->isHidden());
    EXPECT_EQ(f->ui.BottomTips->height(), f->ui.CtlTitle4->height());
    // Drawing starts visible: the brush at full strength, opaque black and white slots.
    EXPECT_EQ(f->ui.BrushOpacity->text(), QStringLiteral("100%"));
    EXPECT_EQ(f->ui.BrushSize->text(), QStringLiteral("10"));
    EXPECT_FALSE(f->ui.m_Tips->isChecked());
    EXPECT_EQ(f->ui.ColorOpacity->Value(), 100);
    EXPECT_EQ(f->ColorSlots[0], 0xFF000000u);
    EXPECT_EQ(f->ColorSlots[1], 0xFFFFFFFFu);
    EXPECT_EQ(f->Doc.SelectedLayer, -1);
    EXPECT_EQ(f->ui.CtlScroll21->Value(), 10);
    EXPECT_FALSE(f->ui.m_Undo->isEnabled());
    EXPECT_FALSE(f->ui.m_Import->isEnabled());
    EXPECT_TRUE(f->ui.m_Selection->isChecked());
    EXPECT_TRUE(f->ui.ToolBarvs2->GetButtonPressState(1));
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(1));
    EXPECT_EQ(f->ui.FilterCaption->Caption(),
              QStringLiteral("No filters are used, click Style menu to choose a filter."));
    // Closed column: titles at 0, 21, 42, 63; the welcome animation started once.
    EXPECT_EQ(f->ui.CtlTitle2->y(), 21);
    EXPECT_EQ(f->ui.CtlTitle5->y(), 63);
    EXPECT_TRUE(f->Timer7.isActive());
    EXPECT_EQ(f->FormTag, QStringLiteral("1"));
    // Opaque swatches: black and white, border 2 on the selected slot.
    const QImage& sw = f->ui.ForeColorOLE[0]->Image;
    for (QPoint p : {QPoint(6, 6), QPoint(6, 11), QPoint(11, 11)}) {
        EXPECT_EQ(sw.pixel(p) & 0xFFFFFF, 0u);
        EXPECT_EQ(f->ui.ForeColorOLE[1]->Image.pixel(p) & 0xFFFFFF, 0xFFFFFFu);
    }
    EXPECT_EQ(sw.pixel(1, 10) & 0xFFFFFF, 0x464646u);
    EXPECT_NE(f->ui.ForeColorOLE[1]->Image.pixel(1, 10) & 0xFFFFFF, 0x464646u);
    // A too-small side comes back to the 12500 x 10000 twips minimum; a large one stays.
    f->resize(500, 900);
    QApplication::processEvents();
    EXPECT_EQ(f->size(), QSize(833, 900));
    f->resize(1000, 300);
    QApplication::processEvents();
    EXPECT_EQ(f->size(), QSize(1000, 667));
    f->close();
}

// The keyboard starts on the canvas: a digit typed first goes to no value box.
TEST(MainWindowStart, KeyboardFocusStartsOnTheCanvas)
{
    testsupport::clearSettings();
    auto f = Shown();
    f->activateWindow();
    for (int i = 0; i < 1000 && !f->isActiveWindow(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(f->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), f->ui.Scene)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    f->close();
}

TEST(MainWindowStart, RestoresPanelsColoursAndTips)
{
    testsupport::clearSettings();
    SaveAllPanels(-1);
    ModvxReg::SaveDWord(QStringLiteral("TipsControl"), 1);
    ModvxReg::SaveDWord(QStringLiteral("CtlScroll22"), 35);
    ModvxReg::SaveDWord(QStringLiteral("CtlScroll23"), 12);
    ModvxReg::SaveString(QStringLiteral("ForeColor0"), QStringLiteral("128,255,0"));
    ModvxReg::SaveString(QStringLiteral("ForeColor1"), QStringLiteral("255,1,2,3"));
    auto f = Shown();
    EXPECT_EQ(f->ui.BottomTips->height(), 170);
    EXPECT_TRUE(f->ui.m_Tips->isChecked());
    EXPECT_EQ(f->ui.BrushOpacity->text(), QStringLiteral("35%"));
    EXPECT_EQ(f->ui.BrushSize->text(), QStringLiteral("12"));
    EXPECT_EQ(f->ColorSlots[0], colorslots::Make(128, 255, 0, 0));
    EXPECT_EQ(f->ColorSlots[1], colorslots::Make(255, 1, 2, 3));
    EXPECT_EQ(f->ui.ColorOpacity->Value(), 50);
    f->Form_Resize();  // the second layout settles the opacity rows
    EXPECT_EQ(f->ui.CtlTitle1->y(), 0);
    EXPECT_EQ(f->ui.Label3[0]->y(), 37);
    EXPECT_EQ(f->ui.CtlTitle2->y(), 129);
    EXPECT_EQ(f->ui.CtlTitle3->y(), 294);
    EXPECT_EQ(f->ui.CtlTitle5->y(), 416);
    EXPECT_EQ(f->ui.LayerPanel->y(), 463);
    EXPECT_EQ(f->ui.LayerPanel->y() + f->ui.LayerPanel->height(), f->ui.RightPic->height());
    // Properties box along the bottom, canvas above it.
    EXPECT_EQ(f->ui.BottomTips->y() + 170, f->ui.Surface->height());
    EXPECT_EQ(f->ui.Scene->y() + f->ui.Scene->height(), f->ui.Hs1->y());
    f->close();

    // "isQuick" 1 opens the title's state but gives the box only the title's height.
    ModvxReg::SaveDWord(QStringLiteral("isQuick"), 1);
    auto g = Shown();
    EXPECT_TRUE(g->ui.CtlTitle4->isClosed());
    EXPECT_EQ(g->ui.BottomTips->height(), g->ui.CtlTitle4->height());
    g->close();
}

TEST(MainWindowPanels, TitlesToggleTheirPanelsAndTheLayout)
{
    testsupport::clearSettings();
    SaveAllPanels(-1);
    auto f = Shown();
    f->Form_Resize();
    const int sceneH = f->ui.Scene->height();
    // Closing HUE/Saturation hides its rows and pulls the resize title up (any button).
    Release(f->ui.CtlTitle2, Qt::RightButton);
    EXPECT_FALSE(f->ui.CtlTitle2->isClosed());
    EXPECT_TRUE(f->ui.ContrastScroll->isHidden());
    EXPECT_TRUE(f->ui.HueValue->isHidden());
    EXPECT_EQ(f->ui.CtlTitle3->y(), f->ui.CtlTitle2->y() + f->ui.CtlTitle2->height() - 1);
    Release(f->ui.CtlTitle2);
    EXPECT_FALSE(f->ui.ContrastScroll->isHidden());
    EXPECT_EQ(f->ui.CtlTitle3->y(), 294);
    // The resize panel leaves its focus frame hidden either way.
    f->ShowFocusFrame(1, 1, 5, 5);
    Release(f->ui.CtlTitle3);
    Release(f->ui.CtlTitle3);
    EXPECT_TRUE(f->ui.FocusShape->isHidden());
    // Properties closed: the box shrinks to its title and the canvas grows by the difference.
    Release(f->ui.CtlTitle4);
    EXPECT_EQ(f->ui.BottomTips->height(), f->ui.CtlTitle4->height());
    EXPECT_EQ(f->ui.Scene->height(), sceneH + 170 - f->ui.CtlTitle4->height());
    Release(f->ui.CtlTitle4);
    EXPECT_EQ(f->ui.Scene->height(), sceneH);
    // The tips strip comes back with every layout.
    f->CloseTips_Click();
    EXPECT_TRUE(f->ui.BottomCloseTips->isHidden());
    Release(f->ui.CtlTitle1);
    EXPECT_FALSE(f->ui.BottomCloseTips->isHidden());
    EXPECT_EQ(f->ui.BottomCloseTips->pos(), f->ui.BottomTips->pos());
    f->close();
}

TEST(MainWindowColors, SelectSwapOpacityAndDialogColour)
{
    testsupport::clearSettings();
    ModvxReg::SaveString(QStringLiteral("ForeColor0"), QStringLiteral("255,255,0,0"));
    ModvxReg::SaveString(QStringLiteral("ForeColor1"), QStringLiteral("128,0,0,255"));
    auto f = Shown();
    EXPECT_EQ(f->ui.ColorOpacity->Value(), 100);
    f->ForeColorOLE_Click(1);
    EXPECT_EQ(f->SelectedSlot, 1);
    EXPECT_EQ(f->ui.ColorOpacity->Value(), 50);
    EXPECT_EQ(f->ui.ForeColorOLE[1]->Image.pixel(1, 10) & 0xFFFFFF, 0x464646u);
    EXPECT_NE(f->ui.ForeColorOLE[0]->Image.pixel(1, 10) & 0xFFFFFF, 0x464646u);
    f->ui.ColorOpacity->setValue(30);
    f->ColorOpacity_Change();
    EXPECT_EQ(colorslots::Alpha(f->ColorSlots[1]), 76);
    EXPECT_EQ(colorslots::Alpha(f->ColorSlots[0]), 255);
    // Swap keeps the selection and the slider.
    f->ExchangeColor_Click();
    EXPECT_EQ(f->ColorSlots[0], colorslots::Make(76, 0, 0, 255));
    EXPECT_EQ(f->ColorSlots[1], colorslots::Make(255, 255, 0, 0));
    EXPECT_EQ(f->SelectedSlot, 1);
    EXPECT_EQ(f->ui.ColorOpacity->Value(), 30);
    // The swatch shows the colour inset 3 pixels.
    EXPECT_EQ(f->ui.ForeColorOLE[1]->Image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    f->close();
}

TEST(MainWindowSliders, PageSizeClampAndLock)
{
    testsupport::clearSettings();
    auto f = Shown();
    OpenDocument(*f, 48, 48);
    struct Case {
        int typed, stored;
    } cases[] = {{0, 1}, {600, 600}, {9000, doclimits::kMaxSide}, {300, 300}};
    for (const Case& c : cases) {
        f->ui.CtlScroll1->setColorValue(c.typed);
        EXPECT_EQ(f->Doc.PageWidth, c.stored) << c.typed;
        EXPECT_EQ(f->ui.CtlScroll1->ColorValue(), c.stored) << c.typed;
    }
    f->PageSize.Marker.clear();
    f->ui.CtlScroll2_->setColorValue(20);
    EXPECT_EQ(f->Doc.PageHeight, 20);
    EXPECT_EQ(f->PageSize.Marker, QStringLiteral("Change"));
    EXPECT_EQ(f->View().Bitmap.size(), QSize(300, 20));
    f->PageSize.Marker.clear();
    f->PageSize.SlidersLocked = -1;
    f->ui.CtlScroll1->setColorValue(64);
    EXPECT_EQ(f->Doc.PageWidth, 300);
    EXPECT_TRUE(f->PageSize.Marker.isEmpty());
    EXPECT_EQ(f->History.UndoPos(), 0);  // page size records no undo step
    f->PromptHook = [] { return 1; };
    f->close();
}

// The page size is saved with the document: each box marks a real change (not the values a
// load puts there, nor the same value again), so closing asks before the new size is lost.
TEST(MainWindowSliders, PageSizeChangeMarksModified)
{
    testsupport::clearSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.mpvf"));
    std::vector<IconLayer> layers(1);
    layers[0].Image = testsupport::solidImage(8, 8, 0xFF336699);
    layers[0].BaseWidth = layers[0].BaseHeight = 8;
    layers[0].Width = layers[0].Height = 8;
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(path, 40, 30, 0, layers, 1, error));
    auto f = Shown();
    for (CtlScroll* box : {f->ui.CtlScroll1, f->ui.CtlScroll2_}) {
        ASSERT_TRUE(f->LoadDocumentFrom(path));
        ASSERT_EQ(f->Doc.Modified, 0);
        box->setColorValue(box->ColorValue());
        EXPECT_EQ(f->Doc.Modified, 0);
        box->setColorValue(64);
        EXPECT_EQ(f->Doc.Modified, -1);
        int asked = 0;
        f->PromptHook = [&asked] {
            ++asked;
            return 0;
        };
        EXPECT_FALSE(f->close());
        EXPECT_EQ(asked, 1);
        f->PromptHook = [] { return 1; };
    }
    EXPECT_TRUE(f->close());
}

// Real clicks into the page-size boxes of an opened document: typing replaces the size
// shown, and the boxes show the largest page side whole.
TEST(MainWindowSliders, PageSizeBoxesTakeATypedSizeAndShowTheirWholeNumber)
{
    testsupport::clearSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.mpvf"));
    std::vector<IconLayer> layers = {Layer(8, 8, 1.0f)};
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(path, 2048, 1024, 0, layers, 1, error)) << error.toStdString();
    auto f = Shown();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_TRUE(f->LoadDocumentFrom(path));
    f->CtlTitle4_MouseUp(true);  // the properties box open
    QApplication::processEvents();
    for (CtlScroll* s : {f->ui.CtlScroll1, f->ui.CtlScroll2_}) {
        QLineEdit* box = s->valueBox();
        ASSERT_TRUE(box->isVisible());
        const QPoint p = box->mapTo(f.get(), QPoint(box->width() / 2, box->height() / 2));
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, p);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("256"));
        EXPECT_EQ(s->ColorValue(), 256);
    }
    EXPECT_EQ(f->Doc.PageWidth, 256);
    EXPECT_EQ(f->Doc.PageHeight, 256);

    // Every page side a document may have fits: the caret at the end of the number lies as far
    // from the caret at its start as the number is wide, so nothing is scrolled out of sight.
    const auto caretX = [](QLineEdit* box) { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(); };
    const QString widest = QString::number(doclimits::kMaxSide);
    f->PageSize.SlidersLocked = -1;
    for (CtlScroll* s : {f->ui.CtlScroll1, f->ui.CtlScroll2_}) {
        for (const QString& text : {widest, QString(widest.size(), QLatin1Char('8')), QStringLiteral("2048")}) {
            QLineEdit* box = s->valueBox();
            box->setText(text);
            box->home(false);
            const int start = caretX(box);
            box->end(false);
            const int end = caretX(box);
            EXPECT_NEAR(end - start, QFontMetrics(box->font()).horizontalAdvance(text), 1) << text.toStdString();
            EXPECT_LE(end, box->contentsRect().right()) << text.toStdString();
            box->home(false);
            EXPECT_EQ(caretX(box), start) << text.toStdString();
        }
        // The box keeps its place left of the arrows, inside the control.
        EXPECT_EQ(s->valueBox()->x(), 1);
        EXPECT_LE(s->valueBox()->geometry().right(), s->upButton()->parentWidget()->x());
    }
    f->PromptHook = [] { return 1; };
    f->close();
}

// Real clicks on the page-size arrows of an opened 2048 x 1024 page, and typed sizes: an arrow
// steps by one from the size the page has, and holds at the arrows' own ends (5 and 255) only
// from inside them; a typed size takes any side a document may have.
TEST(MainWindowSliders, PageSizeArrowsStepFromThePagesOwnSize)
{
    QTemporaryDir dir;
    auto f = ShownWith(dir, 2048, 1024, {Layer(8, 8, 1.0f)});
    CtlScroll *w = f->ui.CtlScroll1, *h = f->ui.CtlScroll2_;
    struct Step {
        const char* what;
        std::function<void()> act;
        int width, height;
    };
    const Step steps[] = {
        {"width up", [&] { Click(*f, w->upButton()); }, 2049, 1024},
        {"width down twice", [&] { Click(*f, w->downButton()); Click(*f, w->downButton()); }, 2047, 1024},
        {"height down", [&] { Click(*f, h->downButton()); }, 2047, 1023},
        {"typed 2048", [&] { TypeInto(*f, w, QStringLiteral("2048")); }, 2048, 1023},
        {"typed past the limit", [&] { TypeInto(*f, w, QStringLiteral("9000")); }, doclimits::kMaxSide, 1023},
        {"up at 255", [&] { TypeInto(*f, h, QStringLiteral("255")); Click(*f, h->upButton()); }, doclimits::kMaxSide, 255},
        {"down at 5", [&] { TypeInto(*f, h, QStringLiteral("5")); Click(*f, h->downButton()); }, doclimits::kMaxSide, 5},
        {"up from 3", [&] { TypeInto(*f, h, QStringLiteral("3")); Click(*f, h->upButton()); }, doclimits::kMaxSide, 4},
    };
    for (const Step& st : steps) {
        st.act();
        EXPECT_EQ(f->Doc.PageWidth, st.width) << st.what;
        EXPECT_EQ(f->Doc.PageHeight, st.height) << st.what;
        EXPECT_EQ(w->ColorValue(), st.width) << st.what;
        EXPECT_EQ(h->ColorValue(), st.height) << st.what;
    }
    f->close();
}

// With a value box in focus the window's shortcuts act on the keys the box does not use:
// Ctrl+X cuts the selected layer and Ctrl+Z brings it back. Delete and digits edit the box.
TEST(MainWindowSliders, ValueBoxLeavesTheWindowItsShortcuts)
{
    QTemporaryDir dir;
    auto f = ShownWith(dir, 64, 64, {Layer(8, 8, 1.0f), Layer(8, 8, 1.0f)});
    ASSERT_TRUE(f->ui.m_Cut->isEnabled());
    TypeInto(*f, f->ui.CtlScroll1, QString());
    QLineEdit* box = f->ui.CtlScroll1->valueBox();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f->Doc.LayerCount(), 1);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(box->text(), QStringLiteral("64"));
    QTest::keyClick(box, Qt::Key_Delete);  // the whole text, selected by the click
    EXPECT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, QStringLiteral("80"));
    EXPECT_EQ(f->Doc.PageWidth, 80);
    EXPECT_TRUE(box->hasFocus());
    f->close();
}

TEST(MainWindowSliders, LayerOpacityDragIsOneUndoStep)
{
    testsupport::clearSettings();
    auto f = Shown();
    f->PromptHook = [] { return 1; };
    OpenDocument(*f, 8, 8);
    f->Doc.Layers.push_back(Layer(8, 8, 0.4f));
    f->Doc.SelectedLayer = 0;
    f->CtlScroll21_MouseDown();
    EXPECT_EQ(f->Doc.Modified, -1);
    EXPECT_EQ(f->History.UndoPos(), 1);
    EXPECT_TRUE(f->ui.m_Undo->isEnabled());
    f->ui.CtlScroll21->setValue(75);
    f->CtlScroll21_Change();
    f->CtlScroll21_MouseUp();
    EXPECT_FLOAT_EQ(f->Doc.Layers[0].Opacity, 0.75f);
    EXPECT_FLOAT_EQ(f->History.Slot(0).Layers[0].Opacity, 0.4f);
    EXPECT_NEAR(qAlpha(f->View().Bitmap.pixel(0, 0)), 191, 1);
    // No selection: the press still records, the change does nothing.
    f->Doc.SelectedLayer = -1;
    f->CtlScroll21_MouseDown();
    f->ui.CtlScroll21->setValue(10);
    f->CtlScroll21_Change();
    EXPECT_EQ(f->History.UndoPos(), 2);
    EXPECT_FLOAT_EQ(f->Doc.Layers[0].Opacity, 0.75f);
    // Brush captions follow their sliders.
    f->ui.CtlScroll22->setValue(35);
    f->CtlScroll22_Change();
    f->ui.CtlScroll23->setValue(12);
    f->CtlScroll23_Change();
    EXPECT_EQ(f->ui.BrushOpacity->text(), QStringLiteral("35%"));
    EXPECT_EQ(f->ui.BrushSize->text(), QStringLiteral("12"));
    f->close();
}

TEST(MainWindowLayers, ListFollowsTheModelAndClicksSelect)
{
    testsupport::clearSettings();
    SaveAllPanels(-1);
    auto f = Shown();
    OpenDocument(*f, 16, 16);
    f->Doc.Layers.push_back(Layer(16, 16, 1.0f));
    f->Doc.Layers.push_back(Layer(8, 8, 0.456f));
    f->Doc.Layers.push_back(Layer(4, 4, 0.5f));
    f->Doc.Layers[2].Visible = 0;
    f->Doc.Layers[1].ScaleOffset = -7;
    f->Doc.Layers[1].Hue = 10;
    f->Doc.Layers[1].Brightness = 70;
    f->Doc.SelectedLayer = 2;
    f->RefreshLayerPanel();
    EXPECT_EQ(f->ui.LayerPanel->rowCount(), 3);
    EXPECT_EQ(f->ui.LayerPanel->SelectedIndex(), 2);
    EXPECT_DOUBLE_EQ(LayerRowOpacity(f->Doc.Layers[1]), 0.46);
    f->Doc.Layers.pop_back();
    f->Doc.SelectedLayer = 0;
    f->RefreshLayerPanel();
    EXPECT_EQ(f->ui.LayerPanel->rowCount(), 2);
    EXPECT_EQ(f->ui.LayerPanel->SelectedIndex(), 0);

    // A click on row 1 selects the layer and brings its values to the controls.
    f->ui.LayerPanel->setSelectedIndex(1);
    f->LayerPanel_MouseDown();
    EXPECT_EQ(f->Doc.SelectedLayer, 1);
    EXPECT_EQ(f->ui.CtlScroll21->Value(), 46);
    EXPECT_EQ(f->ui.ScaleScroll->Value(), 43);
    EXPECT_EQ(f->ui.ScaleValue->text(), QStringLiteral("-7"));
    EXPECT_EQ(f->ui.HUEscroll->Value(), 10);
    EXPECT_EQ(f->ui.BrightnessScroll->Value(), 70);
    EXPECT_EQ(f->ui.HueValue->text(), QStringLiteral("10"));
    EXPECT_EQ(f->ui.BrightnessValue->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(2));
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(6));  // merge down above the bottom layer
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonPressState(3));
    EXPECT_TRUE(f->ui.Scene->SelectedShapeVisible);
    EXPECT_EQ(f->Doc.Modified, 0);
    // The bottom layer cannot merge down; a hidden one can neither merge nor be ordered.
    f->ui.LayerPanel->setSelectedIndex(0);
    f->LayerPanel_MouseDown();
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(6));
    f->Doc.Layers[1].Visible = 0;
    f->ui.LayerPanel->setSelectedIndex(1);
    f->LayerPanel_MouseDown();
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(5));
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonPressState(3));
    EXPECT_FALSE(f->ui.Scene->SelectedShapeVisible);
    // No row hit with nothing selected: sliders and buttons 2 and 3 off.
    f->ui.LayerPanel->setSelectedIndex(-1);
    f->LayerPanel_MouseDown();
    EXPECT_EQ(f->Doc.SelectedLayer, -1);
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(2));
    EXPECT_FALSE(f->ui.ToolBarvs4->GetButtonEnable(3));
    EXPECT_FALSE(f->ui.CtlScroll21->isEnabled());
    EXPECT_FALSE(f->ui.ScaleScroll->isEnabled());
    f->close();
}

// Merge Down onto a hidden layer: the layer toolbar's button is on while the layer merged down
// is visible, the Edit menu's item (Ctrl+E) wants the layer below visible too. The merge keeps
// the pixels of both layers and shows them; one Undo gives back the hidden layer as it was.
TEST(MainWindowLayers, ToolbarMergesDownOntoAHiddenLayer)
{
    std::vector<IconLayer> layers = {Layer(16, 16, 1.0f), Layer(8, 8, 1.0f)};
    layers[1].Image = testsupport::solidImage(8, 8, 0xFFD02020);
    QTemporaryDir dir;
    auto f = ShownWith(dir, 16, 16, layers);
    const auto select = [&f](int row) {
        f->ui.LayerPanel->setSelectedIndex(row);
        f->LayerPanel_MouseDown();
    };
    select(0);
    f->ToolBarvs4_MouseUp(3);  // hidden
    select(1);
    ASSERT_EQ(f->Doc.Layers[0].Visible, 0);
    const QImage lower = f->Doc.Layers[0].Image, upper = f->Doc.Layers[1].Image;
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonEnable(6));
    EXPECT_FALSE(f->ui.menu_Merge->isEnabled());
    f->menu_Merge_Click();
    EXPECT_EQ(f->Doc.LayerCount(), 2);
    f->ToolBarvs4_MouseUp(6);
    ASSERT_EQ(f->Doc.LayerCount(), 1);
    const IconLayer& merged = f->Doc.Layers[0];
    EXPECT_NE(merged.Visible, 0);
    ASSERT_EQ(merged.Image.size(), QSize(16, 16));
    EXPECT_EQ(merged.Image.pixel(3, 3), 0xFFD02020u);   // the upper layer
    EXPECT_EQ(merged.Image.pixel(12, 12), 0xFF2050A0u);  // the hidden one, below it
    EXPECT_EQ(f->View().Bitmap.pixel(12, 12), 0xFF2050A0u);
    f->UndoStep();
    ASSERT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(f->Doc.Layers[0].Visible, 0);
    EXPECT_TRUE(f->Doc.Layers[0].Image == lower);
    EXPECT_TRUE(f->Doc.Layers[1].Image == upper);
    f->close();
}

// Every slide of the brush panel that ends open blinks its highlight: Brush Eraser chosen from
// the eraser flyout, chosen there again while the panel is open, and the eraser button
// released again.
TEST(MainWindowTools, BrushEraserBlinksEachTimeItIsChosen)
{
    testsupport::clearSettings();
    auto f = Shown();
    f->CtlTitle4_MouseUp(true);
    f->ToolBarvs2_MouseUp(12);
    struct Case {
        const char* what;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"flyout", [&f] { f->ToolBarvs6_MouseUp(1); }},
        {"flyout again", [&f] { f->ToolBarvs6_MouseUp(1); }},
        {"eraser button again", [&f] { f->ToolBarvs2_MouseUp(12); }},
    };
    for (const Case& c : cases) {
        c.choose();
        ASSERT_EQ(f->Tools.Current, canvas::BrushEraser) << c.what;
        for (int i = 0; i < 100 && f->Timer5.isActive(); ++i) f->Timer5_Timer();
        EXPECT_LE(f->ui.BrushPanel->y(), canvas::BrushPanelOpenTop) << c.what;
        ASSERT_TRUE(f->Timer6.isActive()) << c.what;
        int shown = 0;
        for (int i = 0; i < 10 && f->Timer6.isActive(); ++i) {
            f->Timer6_Timer();
            shown += !f->ui.Shape3->isHidden();
        }
        EXPECT_EQ(shown, 3) << c.what;  // six toggles, ending hidden
        EXPECT_TRUE(f->ui.Shape3->isHidden()) << c.what;
    }
    f->close();
}

TEST(MainWindowCanvas, ScrollBarsAndPainting)
{
    testsupport::clearSettings();
    auto f = Shown();
    // No document: the canvas is left as it is.
    f->ui.Scene->Image = QImage(f->ui.Scene->size(), QImage::Format_ARGB32_Premultiplied);
    f->ui.Scene->Image.fill(Qt::red);
    f->DrawScene(f->View().Bitmap, true, 1.0f);
    EXPECT_EQ(f->ui.Scene->Image.pixel(3, 3), QColor(Qt::red).rgba());
    // A page 100 pixels wider than the canvas; a smaller height leaves Vs1 off.
    OpenDocument(*f, 10, 10);
    f->Zoom.Factor = double(f->ui.Scene->width() + 100) / 10.0;
    const int vMax = f->ui.Vs1->maximum();
    f->Doc.PageHeight = 1;
    f->Form_Resize();
    EXPECT_TRUE(f->ui.Hs1->isEnabled());
    EXPECT_EQ(f->ui.Hs1->maximum(), 100);
    EXPECT_EQ(f->ui.Hs1->value(), 50);
    EXPECT_EQ(f->ui.Hs1->pageStep(), 100);
    EXPECT_FALSE(f->ui.Vs1->isEnabled());
    EXPECT_EQ(f->ui.Vs1->maximum(), vMax);
    // A page exactly as large as the canvas: Max 0, painted without dividing by zero.
    f->Zoom.Factor = 1.0;
    f->Doc.PageWidth = f->ui.Scene->width();
    f->Doc.PageHeight = f->ui.Scene->height();
    f->Form_Resize();
    EXPECT_EQ(f->ui.Hs1->maximum(), 0);
    EXPECT_EQ(f->ui.Vs1->maximum(), 0);
    f->RenderDocument(5, true);
    EXPECT_EQ(f->ui.Scene->Image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // page at the canvas origin
    IconLayer l = Layer(4, 4, 1.0f);
    l.Left = 3;
    l.Top = 2.5f;
    int32_t x = -1, y = -1;
    f->GetDocumentOrigin(l, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);  // 2.5 rounds to even
    f->close();
}

TEST(MainWindowRequests, OpenRequestTakesThePathInQuotes)
{
    testsupport::clearSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("My Icons/star.mpvf"));
    QDir().mkpath(dir.filePath(QStringLiteral("My Icons")));
    std::vector<IconLayer> none;
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(path, 32, 32, 0, none, 0, error));
    auto f = Shown();
    int16_t cancel = 1;
    f->Form_LinkExecute(QLatin1Char('"') + path + QStringLiteral("\"  "), cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(f->Doc.DocumentPath, path);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Marwenly Vellumcraft - star.mpvf"));
    EXPECT_EQ(f->Welcome.Step, -10);
    // Without quotes the first and last characters go: that file does not exist, so nothing
    // changes and the request is refused.
    testsupport::shownMessages().clear();
    cancel = 1;
    f->Form_LinkExecute(path, cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(f->Doc.DocumentPath, path);
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(testsupport::shownMessages()[0].text, QStringLiteral("Invalid File"));
    // With unsaved changes, Cancel in the question changes nothing and refuses.
    f->Doc.Modified = -1;
    f->PromptHook = [] { return 0; };
    cancel = 1;
    f->Form_LinkExecute(QStringLiteral("\"x.mpvf\""), cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(f->Doc.DocumentPath, path);
    EXPECT_EQ(f->Doc.Modified, -1);
    f->PromptHook = [] { return 1; };
    f->close();
}

TEST(MainWindowRequests, CloseAsksOnlyWhenModifiedAndKeepsTheMaximisedRectangle)
{
    testsupport::clearSettings();
    auto f = Shown(QSize(900, 700));
    int asked = 0;
    f->PromptHook = [&] {
        ++asked;
        return 0;
    };
    f->Doc.Modified = -1;
    EXPECT_FALSE(f->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f->isVisible());
    f->PromptHook = [&] {
        ++asked;
        return 1;
    };
    EXPECT_TRUE(f->close());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ModvxReg::GetDWord(QStringLiteral("MainWidth")), 900 * 15);
    EXPECT_EQ(ModvxReg::GetDWord(QStringLiteral("MainState")), 0);
    EXPECT_EQ(ModvxReg::GetString(QStringLiteral("ForeColor0")), QStringLiteral("255,0,0,0"));

    // Maximised: the state is stored, the rectangle stays the previous normal one.
    auto g = Shown(QSize(950, 720));
    g->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(g->close());
    EXPECT_EQ(ModvxReg::GetDWord(QStringLiteral("MainState")), 2);
    EXPECT_EQ(ModvxReg::GetDWord(QStringLiteral("MainWidth")), 900 * 15);
}

TEST(MainWindowMenus, ItemsCaptionsShortcutsAndSeparators)
{
    testsupport::clearSettings();
    auto f = Shown();
    // Each menu as "caption[|shortcut]" entries, "-" for a separator, hidden items in brackets.
    auto describe = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions()) {
            QString s = a->isSeparator() ? QStringLiteral("-") : a->text();
            if (!a->shortcut().isEmpty()) s += QLatin1Char('|') + a->shortcut().toString();
            out << (a->isVisible() ? s : QLatin1Char('[') + s + QLatin1Char(']'));
        }
        return out.join(QStringLiteral(", "));
    };
    const struct {
        QMenu* menu;
        const char* title;
        const char* items;
    } menus[] = {
        {f->ui.menu_File, "File",
         "New|Ctrl+N, Open|Ctrl+O, Save|Ctrl+S, Save As..., -, Import...|Ctrl+I, Export..., -, Exit|Ctrl+Q"},
        {f->ui.m_ExportMenu, "Export...",
         "ICO Windows Icon File, PNG with Transparency, GIF Image, JPEG Image, BMP Image"},
        {f->ui.menu_Edit, "Edit",
         "Undo|Ctrl+Z, Redo|Ctrl+Y, -, Cut|Ctrl+X, Copy|Ctrl+C, Paste|Ctrl+V, -, Delete|Del, Merge Down|Ctrl+E, -, "
         "Flip Horizontal, Flip Veritcal, Rotate 90 CW, Rotate 90 CWW, -, Back One, Foward One, To Back, To Front"},
        {f->ui.menu_Tools, "Tool", "Selecetion, Pencil, Line, Ellipse, Rectangle"},
        {f->ui.menu_Style, "Style",
         "Disabled State, Hot State, -, [Marwenly Fresh Style], Round Style, IOS Style, Origami style, Mac Style, "
         "Vista Style, Crystal Style, -, Blur, Sharpen, Irradiation, Shade, Reflection, Drop Shadow"},
        {f->ui.m_origamistyle, "Origami style", "Vertical, Horizontal"},
        {f->ui.menu_Help, "Help",
         "Tips, -, Samples, -, Free Download Sample Icons..., Download Over 60,000 Professional Icons..., "
         "Marwenly Website, -, About"},
        {f->ui.menu_Rightmenu, "Right_Layer", "Back One, Foward One, To Back, To Front"},
    };
    for (const auto& m : menus) {
        EXPECT_EQ(m.menu->title(), QString::fromLatin1(m.title));
        EXPECT_EQ(describe(m.menu), QString::fromLatin1(m.items)) << m.title;
    }
    // A click leaves a check mark as the commands set it: Tips inverts it once.
    for (QAction* a : {f->ui.m_Tips, f->ui.m_Selection}) {
        const bool before = a->isChecked();
        a->trigger();
        EXPECT_EQ(a->isChecked(), a == f->ui.m_Tips ? !before : before) << a->text().toStdString();
    }
    // The Tool menu is designed but never on the menu bar.
    EXPECT_FALSE(f->ui.menu_Tools->menuAction()->isVisible());
    EXPECT_TRUE(f->ui.menu_File->menuAction()->isVisible());
    f->close();
}
