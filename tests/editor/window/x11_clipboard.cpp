// The window on a real X server (Xvfb) while another client owns the clipboard and never
// answers a request for it: the window keeps painting, keys on the canvas stay quick, the
// owner is asked at most once per change, and a paste says the clipboard could not be read.
// An owner that answers in parts (INCR, as large images come) still pastes; one whose parts
// never end holds Ctrl+V no longer than the bound of the whole read.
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

#include <QBuffer>
#include <QRandomGenerator>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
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

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

// A client on a thread of its own that offers `png` as image/png and hands it over in parts
// of `part` bytes (the INCR protocol), whatever its size; `endless`, it sends the first part
// again and again and never ends. It answers the request for its types after `targetsDelayMs`.
class PartsOwner {
public:
    PartsOwner(QByteArray png, int part, int targetsDelayMs = 0, bool endless = false)
        : m_png(std::move(png)), m_part(part), m_targetsDelayMs(targetsDelayMs), m_endless(endless)
    {
        c = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        win = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard = Atom(c, "CLIPBOARD");
        targets = Atom(c, "TARGETS");
        incr = Atom(c, "INCR");
        imagePng = Atom(c, "image/png");
        xcb_set_selection_owner(c, win, clipboard, XCB_CURRENT_TIME);
        xcb_flush(c);
        m_thread = std::thread([this] { Serve(); });
    }
    ~PartsOwner()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(c);
    }
    std::atomic<int> parts{0};

private:
    void Notify(const xcb_selection_request_event_t& r, xcb_atom_t property)
    {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r.time;
        n.requestor = r.requestor;
        n.selection = r.selection;
        n.target = r.target;
        n.property = property;
        xcb_send_event(c, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    }
    void Serve()
    {
        xcb_window_t to = XCB_NONE;
        xcb_atom_t prop = XCB_NONE;
        int sent = -1;  // bytes handed over, -1 while no transfer runs
        while (!m_stop) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (!e) {
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&p, 1, 20);
                continue;
            }
            const int type = e->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                const auto r = *reinterpret_cast<xcb_selection_request_event_t*>(e);
                if (r.target == targets) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(m_targetsDelayMs));
                    const xcb_atom_t list[] = {targets, imagePng};
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, XCB_ATOM_ATOM, 32, 2, list);
                    Notify(r, r.property);
                } else if (r.target == imagePng) {
                    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &events);
                    const uint32_t size = uint32_t(m_png.size());
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, incr, 32, 1, &size);
                    Notify(r, r.property);
                    to = r.requestor;
                    prop = r.property;
                    sent = 0;
                } else {
                    Notify(r, XCB_NONE);
                }
            } else if (type == XCB_PROPERTY_NOTIFY && sent >= 0) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p->window == to && p->atom == prop && p->state == XCB_PROPERTY_DELETE) {
                    const int n = m_endless ? m_part : std::min<int>(m_part, int(m_png.size()) - sent);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, to, prop, imagePng, 8, uint32_t(n),
                                        m_png.constData() + (m_endless ? 0 : sent));
                    ++parts;
                    sent = n > 0 ? sent + n : -1;  // an empty part ends it
                }
            }
            std::free(e);
            xcb_flush(c);
        }
    }
    QByteArray m_png;
    int m_part;
    int m_targetsDelayMs;
    bool m_endless;
    xcb_connection_t* c = nullptr;
    xcb_window_t win = XCB_NONE;
    xcb_atom_t clipboard = XCB_NONE, targets = XCB_NONE, incr = XCB_NONE, imagePng = XCB_NONE;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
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

// Another program's large image comes in parts; Ctrl+V pastes it whole.
TEST_F(X11Clipboard, AnImageInPartsPastes)
{
    QImage img(300, 200, QImage::Format_ARGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFFu));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&b, "PNG"));
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    PartsOwner owner(png, 4096);
    ASSERT_TRUE(changed.wait(3000));
    QTest::keyClick(f->ui.Scene, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::shownMessages().empty());
    ASSERT_EQ(f->Doc.LayerCount(), 11);
    EXPECT_EQ(f->Doc.Layers[10].Image, img);
    EXPECT_GT(owner.parts.load(), png.size() / 4096);
}

// An owner that takes its time over the types and then sends its image in parts forever: the
// whole read from Ctrl+V on has one bound, and the window paints again within half a second.
TEST_F(X11Clipboard, AnImageInEndlessPartsHoldsCtrlVBriefly)
{
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    PartsOwner owner(QByteArray(1024, 'x'), 1024, 150, true);
    ASSERT_TRUE(changed.wait(3000));
    QElapsedTimer t;
    t.start();
    QTest::keyClick(f->ui.Scene, Qt::Key_V, Qt::ControlModifier);
    const qint64 read = t.elapsed();
    EXPECT_GE(Repaint(), 0);
    EXPECT_LT(t.elapsed(), 500) << "Ctrl+V took " << read << " ms";
    EXPECT_GT(owner.parts.load(), 0);
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(testsupport::shownMessages()[0].text, QStringLiteral("The clipboard could not be read."));
    EXPECT_EQ(f->Doc.LayerCount(), 10);
    EXPECT_EQ(f->History.UndoPos(), 0);
}

}  // namespace
