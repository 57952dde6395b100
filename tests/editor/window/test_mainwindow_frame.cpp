// The main window's frame: the start state of the document controls, the panel title bars
// and the picture boxes that take clicks.
#include "controls/CtlCommon.h"
#include "editor/window/mForm.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<mForm> Shown()
{
    testsupport::clearSettings();
    auto f = std::make_unique<mForm>();
    f->resize(1000, 760);
    f->show();
    QApplication::processEvents();
    return f;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton b)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// Without a document the page size and the six layer sliders take no input; selecting a
// layer turns the layer sliders on and selecting none turns them off again.
TEST(MainWindowFrame, DocumentControlsStartDisabled)
{
    auto f = Shown();
    CtlScroll2* const layerSliders[] = {f->ui.CtlScroll21,    f->ui.HUEscroll,      f->ui.BrightnessScroll,
                                        f->ui.SaturationScroll, f->ui.ContrastScroll, f->ui.ScaleScroll};
    EXPECT_FALSE(f->ui.CtlScroll1->isEnabled());
    EXPECT_FALSE(f->ui.CtlScroll2_->isEnabled());
    for (CtlScroll2* s : layerSliders) EXPECT_FALSE(s->isEnabled()) << s->objectName().toStdString();
    // The colour's opacity stays live; the pen width waits for a tool that draws lines.
    EXPECT_FALSE(f->ui.LineWidth->isEnabled());
    EXPECT_TRUE(f->ui.ColorOpacity->isEnabled());

    // A press on the page-width box's arrow changes nothing.
    const int32_t width = f->ui.CtlScroll1->ColorValue();
    Mouse(f->ui.CtlScroll1->upButton(), QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    Mouse(f->ui.CtlScroll1->upButton(), QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton);
    EXPECT_EQ(f->ui.CtlScroll1->ColorValue(), width);

    // A layer selected in the list turns the layer sliders on.
    IconLayer l;
    l.Image = testsupport::solidImage(8, 8, 0xFF2050A0);
    l.Width = l.Height = 8;
    l.BaseWidth = l.BaseHeight = 8;
    l.Opacity = 1;
    f->Doc.DocumentOpen = -1;
    f->Doc.PageWidth = f->Doc.PageHeight = 8;
    f->Doc.Layers.push_back(l);
    f->Doc.SelectedLayer = 0;
    f->RefreshLayerPanel();
    f->LayerPanel_MouseDown();
    for (CtlScroll2* s : layerSliders) EXPECT_TRUE(s->isEnabled());
    f->ui.LayerPanel->setSelectedIndex(-1);
    f->LayerPanel_MouseDown();
    for (CtlScroll2* s : layerSliders) EXPECT_FALSE(s->isEnabled());
}

// The main window's title bars: the bar in the window's face colour, the title in 64,64,64.
TEST(MainWindowFrame, PanelTitleColours)
{
    auto f = Shown();
    for (CtlTitle* t : {f->ui.CtlTitle1, f->ui.CtlTitle2, f->ui.CtlTitle3, f->ui.CtlTitle4, f->ui.CtlTitle5, f->ui.CtlTitle6}) {
        SCOPED_TRACE(t->Title().toStdString());
        EXPECT_EQ(t->Color(), ctl::SysColorButtonFace);
        EXPECT_EQ(t->FontColor(), ctl::RGB(64, 64, 64));
        const QImage shot = t->grab().toImage();
        EXPECT_EQ(shot.pixelColor(120, 4), ctl::OleToQColor(ctl::SysColorButtonFace));
        // The title's darkest pixel is the text colour (anti-aliased edges are lighter).
        int darkest = 255;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 100; ++x) darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        EXPECT_GE(darkest, 60);
        EXPECT_LE(darkest, 70);
    }
}

// Swatches, the exchange button and the tips strip's close box: a click is a left press and
// a left release inside the box.
TEST(MainWindowFrame, PictureBoxClicks)
{
    auto f = Shown();
    PictureBox* const boxes[] = {f->ui.ForeColorOLE[1], f->ui.ExchangeColor, f->ui.CloseTips};
    for (PictureBox* box : boxes) {
        int clicks = 0, doubles = 0;
        const auto c1 = QObject::connect(box, &PictureBox::Click, [&] { ++clicks; });
        const auto c2 = QObject::connect(box, &PictureBox::DblClick, [&] { ++doubles; });
        const QPoint in(2, 2), out(box->width() + 5, 2);
        struct Row {
            const char* what;
            QEvent::Type pressType;
            Qt::MouseButton press, release;
            QPoint at;
            int clicks;
        };
        const Row rows[] = {
            {"left press and release inside", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, in, 1},
            {"released outside", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, out, 0},
            {"right button", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, in, 0},
            {"no press first", QEvent::None, Qt::LeftButton, Qt::LeftButton, in, 0},
        };
        for (const Row& r : rows) {
            clicks = 0;
            if (r.pressType != QEvent::None) Mouse(box, r.pressType, in, r.press);
            Mouse(box, QEvent::MouseButtonRelease, r.at, r.release);
            EXPECT_EQ(clicks, r.clicks) << r.what;
        }
        // A double click: one click and one double click; a right double click is neither.
        // (The swatch's double click opens the colour dialog: left out.)
        if (box == f->ui.ForeColorOLE[1]) {
            QObject::disconnect(c1);
            QObject::disconnect(c2);
            continue;
        }
        clicks = 0;
        Mouse(box, QEvent::MouseButtonPress, in, Qt::LeftButton);
        Mouse(box, QEvent::MouseButtonRelease, in, Qt::LeftButton);
        Mouse(box, QEvent::MouseButtonDblClick, in, Qt::LeftButton);
        Mouse(box, QEvent::MouseButtonRelease, in, Qt::LeftButton);
        Mouse(box, QEvent::MouseButtonDblClick, in, Qt::RightButton);
        Mouse(box, QEvent::MouseButtonRelease, in, Qt::RightButton);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(doubles, 1);
        QObject::disconnect(c1);
        QObject::disconnect(c2);
    }
}

// Taking the window down while the canvas has the focus: the focus-out the canvas gets on its
// way out must find no connection into the window once the window's own part is gone. The
// probe counts such connections at every event the canvas gets then, and cuts them so that
// this test itself never calls into the half-destroyed window.
TEST(MainWindowFrame, DestroyedWindowTakesNoSignals)
{
    auto f = Shown();
    f->activateWindow();
    f->ui.Scene->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->ui.Scene->hasFocus());

    struct Probe : QObject {
        QWidget* form = nullptr;
        int lateEvents = 0, lateFocusOuts = 0, lateConnections = 0;
        bool eventFilter(QObject* canvas, QEvent* e) override
        {
            if (std::strcmp(form->metaObject()->className(), "mForm") == 0) return false;
            ++lateEvents;
            if (e->type() == QEvent::FocusOut) ++lateFocusOuts;
            lateConnections += QObject::disconnect(canvas, nullptr, form, nullptr) ? 1 : 0;
            return false;
        }
    } probe;
    probe.form = f.get();
    f->ui.Scene->installEventFilter(&probe);
    f.reset();
    EXPECT_GE(probe.lateFocusOuts, 1);  // the case happened
    EXPECT_EQ(probe.lateConnections, 0);
}
