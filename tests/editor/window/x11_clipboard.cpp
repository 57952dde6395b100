// The window on a real X server (Xvfb) while another client owns the clipboard and never
// answers a request for it: the window keeps painting, keys on the canvas stay quick, the
// owner is asked at most once per change, and a paste says the clipboard could not be read.
#include "editor/window/mForm.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A client that takes the clipboard and never answers: it only counts the requests it gets.
class SilentOwner {
public:
    SilentOwner()
    {
        int screen = 0;
        c = xcb_connect(nullptr, &screen);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        win = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, win, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
        clipboard = r ? r->atom : XCB_NONE;
        std::free(r);
    }
    ~SilentOwner() { xcb_disconnect(c); }
    bool ok() const { return !xcb_connection_has_error(c) && clipboard != XCB_NONE; }
    void Take()
    {
        xcb_set_selection_owner(c, win, clipboard, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    // Requests received so far (read, never answered).
    int Requests()
    {
        Sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST) ++requests;
            std::free(e);
        }
        return requests;
    }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    xcb_connection_t* c = nullptr;
    xcb_window_t win = XCB_NONE;
    xcb_atom_t clipboard = XCB_NONE;
    int requests = 0;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

IconLayer Layer512(unsigned argb)
{
    IconLayer l;
    l.Image = testsupport::solidImage(512, 512, argb);
    l.BaseWidth = l.BaseHeight = 512;
    l.Width = l.Height = l.OldWidth = l.OldHeight = 512.0f;
    l.HitRegion = QRegion(0, 0, 512, 512);
    return l;
}

class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run on an X server";
        testsupport::clearSettings();
        testsupport::shownMessages().clear();
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };
        f->resize(1000, 760);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = f->Doc.PageHeight = 512;
        for (int i = 0; i < 10; ++i) f->Doc.Layers.push_back(Layer512(0xFF000000u | unsigned(i * 0x151515)));
        f->Doc.SelectedLayer = 9;
        f->ui.Scene->Tag = QStringLiteral("Exist");
        f->Form_Resize();
        f->RenderDocument(5, true);
        f->ClearUndo();
        f->Doc.Modified = 0;
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->ui.Scene->setFocus();
        QApplication::processEvents();
        f->ui.Scene->installEventFilter(&painted);
    }
    void TearDown() override { f->close(); }
    // Milliseconds until the canvas has painted again after asking it to (-1: not in 5 s).
    qint64 Repaint()
    {
        QElapsedTimer t;
        t.start();
        const int before = painted.paints;
        f->ui.Scene->update();
        while (painted.paints == before && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return painted.paints > before ? t.elapsed() : -1;
    }

    std::unique_ptr<mForm> f;
    PaintCounter painted;
};

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersFreezesNothing)
{
    SilentOwner owner;
    ASSERT_TRUE(owner.ok());
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QElapsedTimer t;
    t.start();
    owner.Take();
    while (changed.isEmpty() && t.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(changed.isEmpty()) << "the window did not learn of the new owner";
    const qint64 repaint = Repaint();
    EXPECT_GE(repaint, 0);
    EXPECT_LT(t.elapsed(), 1000) << "the window did not paint within a second of the change";
    EXPECT_EQ(owner.Requests(), 0) << "a change alone asks nothing";

    // Ctrl+Z on the canvas: nothing on its way asks the clipboard.
    f->ClearRedo();
    f->SaveUndo();
    t.restart();
    QTest::keyClick(f->ui.Scene, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->History.UndoPos(), 0);
    EXPECT_GE(Repaint(), 0);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(owner.Requests(), 0);
    f->Doc.Modified = 0;

    // The Edit menu, Ctrl+V and Paste ask once, wait no longer than the bound, and say so.
    t.restart();
    f->menu_Edit_Click();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(f->ui.m_Paste->isEnabled());
    t.restart();
    QTest::keyClick(f->ui.Scene, Qt::Key_V, Qt::ControlModifier);
    f->m_Paste_Click();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(owner.Requests(), 1);
    ASSERT_EQ(testsupport::shownMessages().size(), 2u);
    for (const auto& m : testsupport::shownMessages())
        EXPECT_EQ(m.text, QStringLiteral("The clipboard could not be read."));
    EXPECT_EQ(f->Doc.LayerCount(), 10);
    EXPECT_EQ(f->History.UndoPos(), 0);
    EXPECT_EQ(f->Doc.Modified, 0);
}

// Ctrl+Z through the shortcut at 10 layers of 512 while another client owns the clipboard.
TEST_F(X11Clipboard, UndoKeyTime)
{
    SilentOwner owner;
    ASSERT_TRUE(owner.ok());
    owner.Take();
    QTest::qWait(50);
    constexpr int kSteps = 40;
    for (int i = 0; i < kSteps; ++i) QTest::keyClick(f->ui.Scene, Qt::Key_Right);  // a step each
    ASSERT_EQ(f->History.UndoPos(), kSteps);
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (int i = 0; i < kSteps; ++i) {
        t.start();
        QTest::keyClick(f->ui.Scene, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();  // the canvas painted
        ns.push_back(t.nsecsElapsed());
    }
    EXPECT_EQ(f->History.UndoPos(), 0);
    std::sort(ns.begin(), ns.end());
    std::printf("Ctrl+Z at 10 layers of 512: median %.2f ms, best %.2f ms\n", ns[ns.size() / 2] / 1e6, ns[0] / 1e6);
    EXPECT_EQ(owner.Requests(), 0);
}

}  // namespace
