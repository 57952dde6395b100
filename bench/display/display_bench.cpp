// What a user waits for, measured through an X server (bench/display/run.sh starts a private
// Xvfb). Three modes:
//   make <file.mpvf> <layers> <side> [<kind>]
//                                      writes a document of shape layers (or of the kind: see
//                                      Make) and, beside it, <file>.<i>.png: the PNG bytes of
//                                      each layer record.
//   reference <w> <h> <side> [png...]  the reference window: a Qt window of the canvas's size
//                                      that repaints a whole page image on each input event
//                                      (Qt's premultiplied drawImage); on the key O it first
//                                      decodes the PNGs, one thread per PNG up to the cores,
//                                      and composes them.
//   run <row> <reps> <vellumcraft> <document> [<document 2>]
//                                      starts the editor with the document, sends the row's
//                                      input with XTest and times it to the last repaint that
//                                      XDamage reports on the window, checking pixels with
//                                      GetImage where a value must show; then the same input to
//                                      the reference window. Prints one line:
//                                      <row> <editor ms> <reference ms> <ratio> (<lowest> to
//                                      <highest>) [notes]
//                                      Documents are named [<kind>]<layers>x<side>.mpvf, and a
//                                      1x512.mpvf lies beside them (the window's layout is read
//                                      with it). A row named <row>-open starts the editor anew
//                                      for each repetition.
// Medians of <reps> repetitions. Timed from just before the input goes to the server to the last
// repaint: damage on the window once the program is idle and 300 ms pass without more.
#include "bench/ShapeImage.h"
#include "controls/CtlLayers.h"
#include "editor/document/ClsStore.h"
#include "editor/document/IconLayer.h"
#include "editor/window/mForm.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// DISPLAY_BENCH_VERBOSE set: the run's steps on stderr.
void Progress(const char* what)
{
    if (std::getenv("DISPLAY_BENCH_VERBOSE")) std::fprintf(stderr, "display_bench: %s\n", what);
}
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "display_bench: %s\n", why.c_str());
    // DISPLAY_BENCH_SHOT=<file.png>: the screen as the run failed, for looking into it.
    if (const char* shot = std::getenv("DISPLAY_BENCH_SHOT"))
        (void)std::system(("import -window root '" + std::string(shot) + "'").c_str());
    std::exit(2);
}

// ---- fixtures ----

// `image` with its columns from `x` on opaque blue: on a page shown from its middle, the canvas
// right of its centre differs from the left, where strokes go, whatever colour a pick takes.
QImage RightHalfBlue(QImage image, int x)
{
    QPainter(&image).fillRect(QRect(x, 0, image.width() - x, image.height()), QColor(30, 60, 230));
    return image;
}

// `kind`: "" shape layers of the page's side, the first opaque; "scaled" an opaque layer of half
// the side drawn at the page's side, a clear one above; "clip" a rounded clip-path layer (a small bitmap drawn at
// the page's side from a quarter of it above and left of the page, so that the view of the
// page's middle lies within its rounding) between a clear layer and one large
// layer, as much of the page as the document limit leaves; "clipless" the same page with no
// layer clipping, to weigh the clip against.
int Make(const QString& path, int layers, int side, const std::string& kind)
{
    std::vector<IconLayer> ls;
    auto add = [&ls](QImage image, float left, float top, float drawn, float opacity, bool clip) {
        IconLayer l;
        l.Image = std::move(image);
        l.Left = left;
        l.Top = top;
        l.Width = l.Height = drawn;
        l.BaseWidth = l.Image.width();
        l.BaseHeight = l.Image.height();
        l.Opacity = opacity;
        l.HasClipPath = clip ? -1 : 0;
        ls.push_back(l);
    };
    if (kind == "scaled") {
        add(benchshapes::ShapeImage(0, side / 2, true), 0, 0, float(side), 1.0f, false);
        // Above it, a clear layer drawn pixel for pixel over the page's middle, the one drawn on
        // (the pencil draws into a resized layer's bitmap unscaled, away from the view).
        QImage clear(side / 2, side / 2, QImage::Format_ARGB32);
        clear.fill(0);
        add(RightHalfBlue(clear, side / 4), float(side) / 4, float(side) / 4, float(side) / 2, 1.0f, false);
    } else if (kind == "clip" || kind == "clipless") {
        // Bottom up: a clear layer drawn pixel for pixel over the page's middle, the one drawn on
        // (below the clip layer: drawing into a clipped layer is another matter); the clip
        // layer, clear; a large layer, clear on its left half and opaque on its right.
        QImage clear(side / 2, side / 2, QImage::Format_ARGB32);
        clear.fill(0);
        add(clear, float(side) / 4, float(side) / 4, float(side) / 2, 1.0f, false);
        QImage rounded(512, 512, QImage::Format_ARGB32);
        rounded.fill(0);
        add(rounded, -float(side) / 4, -float(side) / 4, float(side), 1.0f, kind == "clip");
        const int large = side * 3 / 4;
        QImage half(large, large, QImage::Format_ARGB32);
        half.fill(0);
        add(RightHalfBlue(half, side / 2), 0, 0, float(large), 1.0f, false);
    } else if (kind.empty()) {
        for (int i = 0; i < layers; ++i)  // the first opaque: a colour change shows everywhere
            add(benchshapes::ShapeImage(i, side, i == 0), 0, 0, float(side), i == 0 ? 1.0f : 0.5f + 0.05f * float(i % 10), false);
    } else {
        Fail("make: no kind " + kind);
    }
    layers = int(ls.size());
    QString error;
    if (!ClsStore().SaveDocument(path, side, side, 0, ls, layers, error)) Fail("make: " + error.toStdString());
    for (int i = 0; i < layers; ++i) {
        QFile png(path + QStringLiteral(".%1.png").arg(i));
        QByteArray bytes;
        if (!ClsStore::ImageToPngBytes(ls[size_t(i)], bytes) || !png.open(QIODevice::WriteOnly) ||
            png.write(bytes) != bytes.size())
            Fail("make: cannot write " + png.fileName().toStdString());
    }
    return 0;
}

// ---- the reference window ----

class Reference : public QWidget {
public:
    Reference(int side, QStringList pngs) : m_side(side), m_pngs(std::move(pngs))
    {
        setWindowTitle(QStringLiteral("Reference"));
        setFocusPolicy(Qt::StrongFocus);
        m_page = benchshapes::ShapeImage(0, side, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        g.fillRect(rect(), m_flip ? Qt::gray : Qt::darkGray);
        g.drawImage(m_flip ? 1 : 0, 0, m_page);
    }
    void mousePressEvent(QMouseEvent*) override { Input(); }
    void mouseMoveEvent(QMouseEvent*) override { Input(); }
    void mouseReleaseEvent(QMouseEvent*) override { Input(); }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_O) Open();
        Input();
    }

private:
    void Input()
    {
        m_flip = !m_flip;
        update();
    }
    // Qt's decode of the PNGs, one thread per PNG up to the cores, composed in order.
    void Open()
    {
        std::vector<QByteArray> data;
        for (const QString& p : std::as_const(m_pngs)) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly)) data.push_back(f.readAll());
        }
        std::vector<QImage> images(data.size());
        const size_t threads = std::max<size_t>(1, std::min<size_t>(data.size(), size_t(QThread::idealThreadCount())));
        std::vector<std::thread> pool;
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (size_t i = t; i < data.size(); i += threads) images[i] = QImage::fromData(data[i], "PNG");
            });
        for (std::thread& t : pool) t.join();
        QImage page(m_side, m_side, QImage::Format_ARGB32_Premultiplied);
        page.fill(0);
        QPainter g(&page);
        for (const QImage& i : images) g.drawImage(0, 0, i);
        g.end();
        m_page = page;
    }
    int m_side;
    QStringList m_pngs;
    QImage m_page;
    bool m_flip = false;
};

// ---- the X side ----

struct Damage {
    Clock::time_point at;
    QRect rect;
};

class Display {
public:
    Display()
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) Fail("no X server at $DISPLAY");
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* d = xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr);
        auto* t = xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr);
        if (!d || !t) Fail("the X server lacks DAMAGE or XTEST");
        free(d);
        free(t);
        damageEvent = xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        LoadKeys();
    }
    ~Display() { xcb_disconnect(c); }

    // The viewable top-level window whose name starts with `prefix`, waiting up to `seconds`.
    xcb_window_t FindWindow(const std::string& prefix, int seconds)
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
            if (tree) {
                xcb_window_t* kids = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                    auto* attr = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
                    const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
                    free(attr);
                    if (!viewable) continue;
                    auto* name = xcb_get_property_reply(
                        c, xcb_get_property(c, 0, kids[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
                    std::string n;
                    if (name) n.assign(static_cast<const char*>(xcb_get_property_value(name)), size_t(xcb_get_property_value_length(name)));
                    free(name);
                    if (n.compare(0, prefix.size(), prefix) == 0) {
                        const xcb_window_t w = kids[i];
                        free(tree);
                        return w;
                    }
                }
                free(tree);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Fail("no window named " + prefix);
    }
    // Waits until the window `w` of a program that ended is gone from the server.
    void AwaitGone(xcb_window_t w)
    {
        for (int k = 0; k < 3000; ++k) {
            auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            if (!shown) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Fail("an ended program's window stayed");
    }
    // The window's pixels in `r` as 0xRRGGBB.
    QImage Grab(const QRect& r)
    {
        auto* reply = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()), ~0u),
            nullptr);
        if (!reply || xcb_get_image_data_length(reply) < r.width() * r.height() * 4) Fail("GetImage failed");
        const QImage image = QImage(xcb_get_image_data(reply), r.width(), r.height(), QImage::Format_RGB32).copy();
        free(reply);
        return image;
    }
    QRect Geometry(xcb_window_t w)
    {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g) Fail("no geometry");
        const QRect r(g->x, g->y, g->width, g->height);
        free(g);
        return r;
    }
    void Watch(xcb_window_t w)
    {
        window = w;
        origin = Geometry(w).topLeft();
        damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        Sync();
    }
    void Unwatch()
    {
        xcb_damage_destroy(c, damage);
        Sync();
        Drain(0);
        seen.clear();
    }
    // Waits until the server has handled every request sent so far.
    void Sync() { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    // XTest input at window coordinates; returns once the server has taken it, with the time it
    // was sent.
    Clock::time_point Move(QPoint p)
    {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(origin.x() + p.x()),
                            int16_t(origin.y() + p.y()), 0);
        return Sent();
    }
    Clock::time_point Button(bool down)
    {
        xcb_test_fake_input(c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        return Sent();
    }
    // <keysym>, with Control held when `ctrl`.
    Clock::time_point Key(uint32_t keysym, bool ctrl)
    {
        const uint8_t k = Keycode(keysym), control = Keycode(0xffe3);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        if (ctrl) xcb_test_fake_input(c, XCB_KEY_PRESS, control, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        const Clock::time_point at = Sent();
        xcb_test_fake_input(c, XCB_KEY_RELEASE, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        if (ctrl) xcb_test_fake_input(c, XCB_KEY_RELEASE, control, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sent();
        return at;
    }

    // Collects damage until `quietMs` pass without any (at most `timeoutMs` in all); the
    // repaints seen since the last Forget() stay in `seen`.
    void Drain(int quietMs, int timeoutMs = 60'000)
    {
        const auto start = Clock::now();
        auto last = start;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        for (;;) {
            bool damaged = false;
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7f) == damageEvent) {
                    auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                    last = Clock::now();
                    seen.push_back({last, QRect(d->area.x, d->area.y, d->area.width, d->area.height)});
                    damaged = true;
                }
                free(e);
            }
            if (damaged && watching && !changed && Pixel(watched) != watchedWas) changed = last;
            if (xcb_connection_has_error(c)) Fail("lost the X server");
            const auto now = Clock::now();
            if (Ms(now - last) >= quietMs) return;
            if (Ms(now - start) >= timeoutMs) Fail("the window kept repainting");
            p.revents = 0;
            poll(&p, 1, 2);
        }
    }
    // The last repaint from `from` on that meets `within`, in ms after `from`; -1 without one.
    double LastIn(Clock::time_point from, const QRect& within) const
    {
        double last = -1;
        for (const Damage& d : seen)
            if (d.at >= from && d.rect.intersects(within)) last = std::max(last, Ms(d.at - from));
        return last;
    }
    void Forget() { seen.clear(); }
    // From now on, the time of the first repaint after which the pixel at `p` differs from what
    // it is now; read with Changed(from) in ms after `from` (-1: not yet).
    void WatchPixel(QPoint p)
    {
        watched = p;
        watchedWas = Pixel(p);
        watching = true;
        changed.reset();
    }
    double Changed(Clock::time_point from)
    {
        watching = false;
        return changed ? Ms(*changed - from) : -1;
    }
    // The window's pixel at `p` as 0xRRGGBB.
    uint32_t Pixel(QPoint p)
    {
        auto* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(p.x()), int16_t(p.y()), 1, 1, ~0u), nullptr);
        if (!r || xcb_get_image_data_length(r) < 4) Fail("GetImage failed");
        uint32_t v;
        std::memcpy(&v, xcb_get_image_data(r), 4);
        free(r);
        return v & 0xffffff;
    }

    std::vector<Damage> seen;

private:
    QPoint watched;
    uint32_t watchedWas = 0;
    bool watching = false;
    std::optional<Clock::time_point> changed;

    // Sends the queued input and waits until the server has taken it; returns the time just
    // before it went out (a loaded machine may run the window's answer before this process
    // sees the server's reply).
    Clock::time_point Sent()
    {
        const Clock::time_point at = Clock::now();
        Sync();
        return at;
    }
    void LoadKeys()
    {
        const xcb_setup_t* s = xcb_get_setup(c);
        const int count = s->max_keycode - s->min_keycode + 1;
        auto* m = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, s->min_keycode, uint8_t(count)), nullptr);
        if (!m) Fail("no keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(m);
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < m->keysyms_per_keycode; ++j)
                keys.push_back({syms[k * m->keysyms_per_keycode + j], uint8_t(s->min_keycode + k)});
        free(m);
    }
    uint8_t Keycode(uint32_t keysym) const
    {
        for (const auto& [sym, code] : keys)
            if (sym == keysym) return code;
        Fail("no key for a keysym");
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0, window = 0;
    xcb_damage_damage_t damage = 0;
    uint8_t damageEvent = 0;
    QPoint origin;
    std::vector<std::pair<uint32_t, uint8_t>> keys;
};

// ---- the rows ----

// Where things are in the editor's window, from the same window laid out offscreen at the same
// size with a one-layer document open.
struct Layout {
    QRect canvas, layerPanel;
    QPoint hue, pencil, moveTool, pickTool, firstLayer, swatch;
};

Layout EditorLayout(const QString& document, QSize size)
{
    mForm f;
    f.PromptHook = [] { return 1; };
    f.resize(size);
    f.show();
    QApplication::processEvents();
    f.StopWelcome();
    f.ShellOpenFile(platform::SingleInstance::QuotedPath({document}));
    f.resize(size);
    QApplication::processEvents();
    f.LayerPanel_MouseDown();
    (void)f.grab();  // the toolbars note their buttons' places as they paint
    QApplication::processEvents();
    Layout l;
    auto in = [&f](QWidget* w, QRect r) { return QRect(w->mapTo(&f, r.topLeft()), r.size()); };
    l.canvas = in(f.ui.Scene, f.ui.Scene->rect());
    l.layerPanel = in(reinterpret_cast<QWidget*>(f.ui.LayerPanel), reinterpret_cast<QWidget*>(f.ui.LayerPanel)->rect());
    l.hue = in(f.ui.HUEscroll, f.ui.HUEscroll->thumbRect()).center();
    l.firstLayer = l.layerPanel.topLeft() + QPoint(l.layerPanel.width() / 2, 20);
    // The tool buttons: Move is the first of the tool column, the pencil the fourth (after a
    // separator).
    auto* tools = reinterpret_cast<QWidget*>(f.ui.ToolBarvs2);
    l.moveTool = tools->mapTo(&f, f.ui.ToolBarvs2->ButtonRect(0).center().toPoint());
    l.pencil = tools->mapTo(&f, f.ui.ToolBarvs2->ButtonRect(3).center().toPoint());
    l.pickTool = tools->mapTo(&f, f.ui.ToolBarvs2->ButtonRect(10).center().toPoint());
    // The colour slot a pick fills, a point inside its swatch's border.
    auto* swatch = reinterpret_cast<QWidget*>(f.ui.ForeColorOLE[f.SelectedSlot]);
    l.swatch = swatch->mapTo(&f, swatch->rect().center());
    f.Doc.Modified = 0;
    f.close();
    return l;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string g_config;  // VELLUMCRAFT_CONFIG_DIR as the run was started

// A program the run started, ended with the run.
struct Child {
    pid_t pid = -1;
    explicit Child(std::vector<std::string> args)
    {
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the run
            // On the X server, with the settings the run was started with (the driver's own
            // Qt runs offscreen, with settings of its own).
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            if (!g_config.empty()) setenv("VELLUMCRAFT_CONFIG_DIR", g_config.c_str(), 1);
            if (const char* log = std::getenv("DISPLAY_BENCH_LOG")) {
                const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0600);
                if (fd >= 0) {
                    dup2(fd, 1);
                    dup2(fd, 2);
                    close(fd);
                }
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child()
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// Point i of a path over `r` that never comes back to where it was: rows 3 pixels apart, each
// crossed 2 pixels a step, left to right and back (a stroke along it changes pixels at every
// step; about 20,000 points fit a 500 x 420 canvas).
QPoint PathPoint(const QRect& r, int i)
{
    const int perRow = std::max(1, (r.width() - 40) / 2);
    const int row = i / perRow, k = i % perRow;
    return r.topLeft() + QPoint(20 + 2 * (row % 2 ? perRow - 1 - k : k), 20 + 3 * row);
}

// True when no thread of the process runs or waits for a core (state R) or for the disk or a
// page (D), over five looks 4 ms apart: the program has done what its input asked.
bool Idle(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (int look = 0; look < 5; ++look) {
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (ids.isEmpty()) return true;  // gone: nothing more will come
        for (const QString& id : ids) {
            QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close < 0 || close + 2 >= line.size()) continue;
            if (line[close + 2] == 'R' || line[close + 2] == 'D') return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return true;
}

// The document is a [clip|clipless] one: its top layer, clear left of the page's middle and
// opaque right of it, is the one adjusted and dragged, grabbed and watched right of the middle.
bool g_clipDoc = false;
QPoint ClipSide() { return g_clipDoc ? QPoint(40, 0) : QPoint(); }

struct Target {
    Display& x;
    QRect canvas;     // where the page shows, in the window
    QRect panel;      // the layer panel (editor only)
    bool editor;
    Layout at;
    pid_t pid = -1;   // the window's program
    QPoint hue{};     // where the HUE thumb is now (the reference: its page's centre)
    int hueWay = 1;   // the next drag's direction: 1 right, -1 left
    QPoint tool{};    // the tool button last clicked
    int strokes = 0;  // strokes made: each starts on rows of its own
    Clock::time_point strokeEnded{};
    double settledMs = -1;  // a row timed to the first repaint that shows its input: its last repaint
};

constexpr int kQuiet = 300;

// Collects repaints until the program is idle with `kQuiet` passed without one: the state its
// last input leads to is on the screen, however long a loaded machine takes to get there.
void Finish(Target& t)
{
    const auto start = Clock::now();
    for (;;) {
        t.x.Drain(kQuiet, 600'000);
        if (Idle(t.pid)) {
            t.x.Drain(20);  // what the last requests drew
            return;
        }
        if (Ms(Clock::now() - start) > 600'000) Fail(t.editor ? "the editor kept working for 10 minutes" : "the reference kept working");
    }
}

// The editor's tool button at `button` clicked (the reference has none), unless it was the
// last one clicked.
void ChooseTool(Target& t, QPoint button)
{
    if (!t.editor || t.tool == button) return;
    t.x.Move(button);
    t.x.Button(true);
    t.x.Button(false);
    Finish(t);
    t.tool = button;
}

// The canvas's pixel at `probe`: checks it changed (or came back) as the row's input must make it.
void Expect(Target& t, QPoint probe, uint32_t before, bool differ, const std::string& what)
{
    if (!t.editor || (t.x.Pixel(probe) != before) == differ) return;
    char where[64];
    std::snprintf(where, sizeof where, " (pixel %d,%d: %06x, before %06x)", probe.x(), probe.y(), t.x.Pixel(probe), before);
    Fail(what + where);
}

// The first point (in PathPoint's order) of the next stroke's own two rows (6 pixels below the
// last stroke's).
int NextStrokeStart(Target& t)
{
    const int perRow = std::max(1, (t.canvas.width() - 40) / 2);
    return (t.strokes++ % 40) * 2 * perRow;
}

// A pencil stroke of 20 moves from `from`, each shown before the release is sent.
void QuickStroke(Target& t, int from)
{
    t.x.Move(PathPoint(t.canvas, from));
    t.x.Button(true);
    for (int i = 1; i <= 20; ++i) t.x.Move(PathPoint(t.canvas, from + 3 * i));
    Finish(t);
}

// From `sent`: the first repaint after which the watched pixel showed the input (the editor) or
// the last repaint (the reference, which draws no input's pixels); the last one also goes to
// t.settledMs, the composition settled.
double ShownAndSettled(Target& t, Clock::time_point sent, const QRect& within)
{
    t.settledMs = t.x.LastIn(sent, within);
    const double shown = t.x.Changed(sent);
    return t.editor ? shown : t.settledMs;
}

// A pencil stroke of 100 moves 4 ms apart on rows of its own; timed: the release to the layer
// list's last repaint (the last repaint in t.settledMs). With `afterUndo`, a stroke of its own
// first, released, then Ctrl+Z (untimed). Every stroke stays in the history.
double Release(Target& t, bool afterUndo)
{
    ChooseTool(t, t.at.pencil);
    if (afterUndo && t.editor) {
        QuickStroke(t, NextStrokeStart(t));
        t.x.Button(false);
        Finish(t);
        t.x.Key('z', true);
        Finish(t);
    }
    const int from = NextStrokeStart(t);
    const QPoint probe = PathPoint(t.canvas, from + 51);
    const uint32_t before = t.x.Pixel(probe);
    t.x.Move(PathPoint(t.canvas, from));
    t.x.Button(true);
    for (int i = 1; i <= 100; ++i) {
        t.x.Move(PathPoint(t.canvas, from + i * 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    Finish(t);
    t.x.Forget();
    const auto sent = t.x.Button(false);
    Finish(t);
    Expect(t, probe, before, true, "the stroke did not show");
    // The layer list's row shows the stroke once the release's work is done; a page of several
    // layers repaints the canvas again when its composition settles.
    t.settledMs = t.x.LastIn(sent, QRect(0, 0, 1 << 15, 1 << 15));
    return t.editor ? t.x.LastIn(sent, t.panel) : t.settledMs;
}

// `lead` (input sent just before), then the press at the pointer (at `from`) and at once the
// first move, to `from` + 3, whose pixel must change from `before`: timed to the first repaint
// that shows the move (the last repaint, once the composition settled, in t.settledMs). The
// stroke then goes on and ends untimed.
double PressAndFirstMove(Target& t, int from, uint32_t before, const std::function<void()>& lead, const std::string& what)
{
    const QPoint probe = PathPoint(t.canvas, from + 3);
    t.x.Forget();
    t.x.WatchPixel(probe);
    lead();
    const auto sent = t.x.Button(true);
    t.x.Move(probe);
    Finish(t);
    Expect(t, probe, before, true, what);
    const double ms = ShownAndSettled(t, sent, t.canvas);
    for (int i = 4; i < 24; ++i) t.x.Move(PathPoint(t.canvas, from + 3 * i));
    t.x.Button(false);
    Finish(t);
    return ms;
}

// A pencil stroke's press and first move, sent at once, timed as PressAndFirstMove. Each stroke
// starts at least a second after the last one ended, on rows of its own, and stays in the
// history.
double FirstMove(Target& t)
{
    ChooseTool(t, t.at.pencil);
    const int from = NextStrokeStart(t);
    t.x.Move(PathPoint(t.canvas, from));
    while (Clock::now() - t.strokeEnded < std::chrono::seconds(1)) {
        t.x.Drain(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Finish(t);
    const uint32_t before = t.x.Pixel(PathPoint(t.canvas, from + 3));
    const double ms = PressAndFirstMove(t, from, before, [] {}, "the stroke's first move did not show");
    t.strokeEnded = Clock::now();
    return ms;
}

// A pencil stroke's release and at once the next stroke's press and first move, as a user
// draws stroke after stroke; timed as PressAndFirstMove. Both strokes stay in the history.
double QuickMove(Target& t)
{
    ChooseTool(t, t.at.pencil);
    const int first = NextStrokeStart(t), next = NextStrokeStart(t);
    const uint32_t before = t.x.Pixel(PathPoint(t.canvas, next + 3));
    QuickStroke(t, first);
    const auto lead = [&] {
        t.x.Button(false);
        t.x.Move(PathPoint(t.canvas, next));
    };
    return PressAndFirstMove(t, next, before, lead, "the next stroke's first move did not show");
}

// Press on the HUE thumb (the reference: on its page) and at once 100 moves 4 ms apart, 3 px
// steps 10 to 25 px from the press, ending 13 px from it; drags alternate right and left, each
// a new one (nothing undone), made with what the program holds by then. Timed: the last move
// to the last repaint of the canvas, the program idle. `panelMs` gets the layer panel's last
// repaint after the last move, `releaseMs` its last repaint after the release (-1: none).
double HueDrag(Target& t, double& panelMs, double& releaseMs)
{
    const QPoint grab = t.editor ? t.hue : t.canvas.center();
    const QPoint probe = t.canvas.center() + ClipSide();
    const uint32_t before = t.x.Pixel(probe);
    // The pointer comes onto the thumb (the slider takes a press as a grab only after that).
    t.x.Move(grab - QPoint(2 * t.hueWay, 0));
    t.x.Move(grab);
    Finish(t);
    t.x.Forget();
    t.x.Button(true);
    Clock::time_point last;
    QPoint end;
    for (int i = 0; i < 100; ++i) {
        end = grab + QPoint(t.hueWay * (10 + (i % 10 < 5 ? 3 * (i % 5) : 15 - 3 * (i % 5))), 0);
        last = t.x.Move(end);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    Finish(t);
    Expect(t, probe, before, true, "the drag did not show on the canvas");
    const double ms = t.x.LastIn(last, t.canvas);
    panelMs = t.editor ? t.x.LastIn(last, t.panel) : -1;
    const uint32_t shown = t.x.Pixel(probe);
    t.x.Forget();
    const auto released = t.x.Button(false);
    Finish(t);
    releaseMs = t.editor ? t.x.LastIn(released, t.panel) : -1;
    Expect(t, probe, shown, false, "the drag's last value showed only after the release");
    t.hue = end;  // the thumb follows the pointer
    t.hueWay = -t.hueWay;
    return ms;
}

// Five pencil clicks 100 ms apart, each on a pixel of its own. Timed: the first press to the
// last repaint, less the time the clicks took to send: what they add beyond their gaps. All
// stay in the history.
double Clicks(Target& t)
{
    ChooseTool(t, t.at.pencil);
    const int from = NextStrokeStart(t);
    const QPoint last = PathPoint(t.canvas, from + 24);
    const uint32_t before = t.x.Pixel(last);
    t.x.Move(PathPoint(t.canvas, from));
    Finish(t);
    t.x.Forget();
    Clock::time_point first{}, end{};
    for (int i = 0; i < 5; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        t.x.Move(PathPoint(t.canvas, from + 6 * i));
        const auto down = t.x.Button(true);
        end = t.x.Button(false);
        if (i == 0) first = down;
    }
    Finish(t);
    Expect(t, last, before, true, "the last click did not show");
    return t.x.LastIn(first, QRect(0, 0, 1 << 15, 1 << 15)) - Ms(end - first);
}

// Resident memory of a process, MiB.
double ResidentMiB(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Ctrl+Z after a pencil stroke; timed to the first repaint that shows the stroke's pixel put back
// (the last repaint in t.settledMs).
double Undo(Target& t)
{
    ChooseTool(t, t.at.pencil);
    const QPoint probe = PathPoint(t.canvas, 30);
    const uint32_t before = t.x.Pixel(probe);
    t.x.Move(PathPoint(t.canvas, 0));
    t.x.Button(true);
    for (int i = 1; i <= 60; ++i) t.x.Move(PathPoint(t.canvas, i));
    t.x.Button(false);
    Finish(t);
    Expect(t, probe, before, true, "the stroke did not show");
    t.x.Forget();
    t.x.WatchPixel(probe);
    const auto sent = t.x.Key('z', true);
    Finish(t);
    Expect(t, probe, before, false, "Ctrl+Z did not put the pixels back");
    return ShownAndSettled(t, sent, QRect(0, 0, 1 << 15, 1 << 15));
}

// A colour pick with the next command behind it: a pencil stroke, then the pick tool clicked on
// the canvas and at once Ctrl+Z. Timed: the click to the first repaint that shows the stroke's
// pixel put back (the last repaint in t.settledMs); the colour slot's swatch must then show the
// canvas's colour where the pick was. `aloneMs` gets the same Ctrl+Z without a pick before it,
// timed the same way.
double PickThenUndo(Target& t, double& aloneMs)
{
    const QPoint probe = PathPoint(t.canvas, 30);
    const uint32_t before = t.x.Pixel(probe);
    // Where the pick goes: a point of the canvas's lower right part whose colour is far from
    // the stroke's ground, so that the next stroke, drawn in the picked colour, shows.
    QPoint at = t.canvas.center();
    if (t.editor) {
        const QImage shown = t.x.Grab(t.canvas);
        int far = -1;
        for (int y = shown.height() / 2; y < shown.height() - 10; y += 8)
            for (int x = shown.width() / 2; x < shown.width() - 10; x += 8) {
                const QRgb c = shown.pixel(x, y);
                const int d = std::abs(qRed(c) - int(before >> 16 & 255)) + std::abs(qGreen(c) - int(before >> 8 & 255)) +
                              std::abs(qBlue(c) - int(before & 255));
                if (d > far) {
                    far = d;
                    at = t.canvas.topLeft() + QPoint(x, y);
                }
            }
        if (far < 90) Fail("the canvas shows one colour: a pick could not be told from none");
    }
    auto stroke = [&] {
        ChooseTool(t, t.at.pencil);
        t.x.Move(PathPoint(t.canvas, 0));
        t.x.Button(true);
        for (int i = 1; i <= 60; ++i) t.x.Move(PathPoint(t.canvas, i));
        t.x.Button(false);
        Finish(t);
        Expect(t, probe, before, true, "the stroke did not show");
    };
    stroke();
    t.x.Forget();
    t.x.WatchPixel(probe);
    auto sent = t.x.Key('z', true);
    Finish(t);
    Expect(t, probe, before, false, "Ctrl+Z did not put the pixels back");
    aloneMs = ShownAndSettled(t, sent, t.canvas);

    stroke();
    ChooseTool(t, t.at.pickTool);
    const uint32_t colour = t.x.Pixel(at);  // before the pointer's software cursor covers it
    t.x.Move(at);
    Finish(t);
    t.x.Forget();
    t.x.WatchPixel(probe);
    sent = t.x.Button(true);
    t.x.Button(false);
    t.x.Key('z', true);
    Finish(t);
    Expect(t, probe, before, false, "Ctrl+Z after the pick did not put the pixels back");
    if (t.editor) {
        const uint32_t slot = t.x.Pixel(t.at.swatch);
        for (int shift : {0, 8, 16})
            if (std::abs(int((slot >> shift) & 255) - int((colour >> shift) & 255)) > 40) {
                char why[96];
                std::snprintf(why, sizeof why, "the pick did not take the canvas's colour (swatch %06x, canvas %06x)", slot, colour);
                Fail(why);
            }
    }
    return ShownAndSettled(t, sent, t.canvas);
}

// One move of a layer drag (the Move tool), each move's last repaint; median of 20 moves.
double DragMove(Target& t)
{
    ChooseTool(t, t.at.moveTool);
    // A clip document's top layer is dragged left, its opaque half over the probe.
    const int way = g_clipDoc ? -1 : 1;
    const QPoint c = t.canvas.center() + ClipSide();
    const QPoint probe = g_clipDoc ? t.canvas.center() + QPoint(-20, -40) : c + QPoint(-60, -40);
    const uint32_t before = t.x.Pixel(probe);
    t.x.Move(c);
    t.x.Button(true);
    t.x.Move(c + QPoint(2 * way, 1));
    t.x.Move(c + QPoint(4 * way, 2));
    Finish(t);
    std::vector<double> each;
    for (int i = 3; i < 23; ++i) {
        t.x.Forget();
        const auto sent = t.x.Move(c + QPoint(2 * i * way, i));
        Finish(t);
        each.push_back(t.x.LastIn(sent, t.canvas));
    }
    Expect(t, probe, before, true, "the layer did not move");
    t.x.Button(false);
    Finish(t);
    if (t.editor) {
        t.x.Key('z', true);
        Finish(t);
    }
    return Median(each);
}

// Open: the editor is handed the path as a second copy hands it over (its channel); the
// reference gets the key O. Timed to the last repaint of the canvas.
double Open(Target& t, const QString& path)
{
    t.x.Forget();
    Clock::time_point sent;
    if (t.editor) {
        const QString dir = platform::SingleInstance::SocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
        const QString name = dir + QStringLiteral("/VellumcraftTrial-") +
                             platform::SingleInstance::DisplayKey(QStringLiteral("xcb"), qEnvironmentVariable("DISPLAY"), {}) +
                             QStringLiteral(".socket");
        sent = Clock::now();
        if (platform::SingleInstance::Send(name, platform::SingleInstance::QuotedPath({path})) !=
            platform::SingleInstance::SendResult::Delivered)
            Fail("the editor took no open request");
    } else {
        sent = t.x.Key('o', false);
    }
    Finish(t);
    // The two copies show the same page: a repaint of the canvas after the hand-over is the check.
    if (t.editor && t.x.LastIn(sent, t.canvas) < 0) Fail("Open did not repaint the canvas");
    return t.x.LastIn(sent, t.canvas);
}

// Press, `points` moves of a pencil stroke, then one more: timed, that last move to its repaint.
double LongStroke(Target& t, int points)
{
    ChooseTool(t, t.at.pencil);
    t.x.Move(PathPoint(t.canvas, 0));
    t.x.Button(true);
    for (int i = 1; i <= points; ++i) {
        t.x.Move(PathPoint(t.canvas, i));
        if (i % 200 == 0) t.x.Drain(0);
    }
    // Every move taken (the editor's stroke reaches the last point) before the one timed.
    Finish(t);
    Expect(t, PathPoint(t.canvas, points), 0, false, "the stroke did not reach its last point");
    t.x.Forget();
    const QPoint next = PathPoint(t.canvas, points + 1);
    const uint32_t before = t.x.Pixel(next);
    const auto sent = t.x.Move(next);
    Finish(t);
    Expect(t, next, before, true, "the stroke's last move did not show");
    const double ms = t.x.LastIn(sent, t.canvas);
    t.x.Button(false);
    Finish(t);
    if (t.editor) {
        t.x.Key('z', true);
        Finish(t);
    }
    return ms;
}

int Run(const std::string& row, int reps, const std::string& exe, const QString& doc, const QString& doc2)
{
    g_config = qgetenv("VELLUMCRAFT_CONFIG_DIR").toStdString();
    qputenv("VELLUMCRAFT_CONFIG_DIR", qgetenv("VELLUMCRAFT_CONFIG_DIR") + "/../driver");
    Display x;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    // Timed rows take the document's side from its name: [<kind>]<layers>x<side>.mpvf.
    const QString base = QFileInfo(doc).completeBaseName();
    const qsizetype digits = std::find_if(base.begin(), base.end(), [](QChar c) { return c.isDigit(); }) - base.begin();
    const int pageSide = base.section(QLatin1Char('x'), 1).toInt();
    const int layers = base.mid(digits).section(QLatin1Char('x'), 0, 0).toInt();
    if (pageSide <= 0 || layers <= 0) Fail("documents are named [<kind>]<layers>x<side>.mpvf");
    // Rows named <row>-open start the editor with the document for each repetition: the
    // first such input after Open.
    g_clipDoc = base.startsWith(QStringLiteral("clip"));
    const bool afterOpen = row.size() > 5 && row.compare(row.size() - 5, 5, "-open") == 0;
    const std::string kind = afterOpen ? row.substr(0, row.size() - 5) : row;

    auto once = [&](Target& t, double& p, double& q) {
        if (kind == "release") return Release(t, false);
        if (kind == "releaseundo") return Release(t, true);
        if (kind == "firstmove") return FirstMove(t);
        if (kind == "quickmove") return QuickMove(t);
        if (kind == "clicks") return Clicks(t);
        if (kind == "hue") return HueDrag(t, p, q);
        if (kind == "undo") return Undo(t);
        if (kind == "pick") return PickThenUndo(t, p);
        if (kind == "drag") return DragMove(t);
        if (kind == "open") return Open(t, (t.strokes++ % 2) ? doc2 : doc);
        if (kind.rfind("stroke", 0) == 0) return LongStroke(t, std::stoi(kind.substr(6)));
        Fail("no row " + row);
    };
    std::vector<double> v, panel, release, settled;
    auto measure = [&](Target& t) {
        double p = -1, q = -1;
        t.settledMs = -1;
        const double ms = once(t, p, q);
        settled.push_back(t.settledMs);
        if (ms < 0) Fail(row + ": no repaint came (" + (t.editor ? "editor" : "reference") + ", repetition " + std::to_string(v.size() + 1) + ")");
        v.push_back(ms);
        panel.push_back(p);
        release.push_back(q);
    };
    auto note = [&] {
        auto ms = [](double m) { return m < 0 ? std::string("none") : std::to_string(int(std::lround(m))) + " ms"; };
        std::string n;
        if (kind == "hue")
            n = " layer panel repaint: after the last move " + ms(Median(panel)) + ", after the release " + ms(Median(release));
        if (kind == "pick") n = " Ctrl+Z alone " + ms(Median(panel));
        // Rows timed to the first repaint that shows their input: the settle's repaint apart.
        if (*std::max_element(settled.begin(), settled.end()) >= 0) n += " settled " + ms(Median(settled));
        char spread[64];
        std::snprintf(spread, sizeof spread, " (%.1f to %.1f)", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
        return std::string(spread) + n;
    };

    std::string editorNote;
    double editorMs;
    QRect canvas;
    std::optional<Layout> layout;
    xcb_window_t gone = XCB_NONE;
    // The editor started with the document (for Open, the second copy, so that each Open takes
    // a file other than the one shown), its layer chosen in the layer list (the sliders take it);
    // `body` runs while it is up.
    auto withEditor = [&](auto&& body) {
        const QString first = kind == "open" ? doc2 : doc;
        if (gone != XCB_NONE) x.AwaitGone(gone);  // the last copy's window, whose id may come again
        Child editor({exe, first.toStdString()});
        Progress("editor started");
        const xcb_window_t w = x.FindWindow("Marwenly Vellumcraft - ", 120);
        gone = w;
        const QRect g = x.Geometry(w);
        if (!layout) {
            layout = EditorLayout(QFileInfo(doc).dir().filePath(QStringLiteral("1x512.mpvf")), g.size());
            if (std::getenv("DISPLAY_BENCH_VERBOSE"))
                std::fprintf(stderr, "window %dx%d canvas %d,%d %dx%d panel %d,%d hue %d,%d pencil %d,%d move %d,%d pick %d,%d swatch %d,%d\n",
                             g.width(), g.height(), layout->canvas.x(), layout->canvas.y(), layout->canvas.width(),
                             layout->canvas.height(), layout->layerPanel.x(), layout->layerPanel.y(), layout->hue.x(),
                             layout->hue.y(), layout->pencil.x(), layout->pencil.y(), layout->moveTool.x(),
                             layout->moveTool.y(), layout->pickTool.x(), layout->pickTool.y(), layout->swatch.x(),
                             layout->swatch.y());
        }
        Target t{x, layout->canvas, layout->layerPanel, true, *layout};
        t.pid = editor.pid;
        t.hue = layout->hue;
        canvas = t.canvas;
        x.Watch(w);
        Finish(t);  // the document shown, the start over
        Progress("editor settled");
        // The layer drawn on chosen in the layer list (the sliders take it): the top row, or for
        // a clip document the bottom one (its top one for the HUE drag).
        const bool bottom = g_clipDoc && kind != "hue";
        x.Move(t.at.firstLayer + QPoint(0, bottom ? CtlLayers::RowHeight * (layers - 1) : 0));
        x.Button(true);
        x.Button(false);
        Finish(t);
        body(t);
        x.Unwatch();
    };
    if (kind == "memory") {
        // Resident memory once the document is open, then after ten strokes kept in the
        // history (each finished before the next): no reference window.
        std::vector<double> open, after;
        for (int r = 0; r < reps; ++r)
            withEditor([&](Target& t) {
                ChooseTool(t, t.at.pencil);
                open.push_back(ResidentMiB(t.pid));
                for (int i = 0; i < 10; ++i) {
                    QuickStroke(t, NextStrokeStart(t));
                    t.x.Button(false);
                    Finish(t);
                }
                after.push_back(ResidentMiB(t.pid));
            });
        std::printf("%s %.0f %.0f %.2f (MiB after 10 strokes, after Open; %.0f to %.0f)\n", row.c_str(), Median(after),
                    Median(open), Median(after) / Median(open), *std::min_element(after.begin(), after.end()),
                    *std::max_element(after.begin(), after.end()));
        return 0;
    }
    if (afterOpen) {
        for (int r = 0; r < reps; ++r) withEditor([&](Target& t) { measure(t); });
    } else {
        withEditor([&](Target& t) {
            if (kind == "firstmove") {  // the first stroke after Open is a row of its own
                double p, q;
                (void)once(t, p, q);
            }
            for (int r = 0; r < reps; ++r) measure(t);
        });
    }
    editorMs = Median(v);
    editorNote = note();
    v.clear();
    panel.clear();
    release.clear();
    settled.clear();
    double referenceMs;
    {
        QStringList pngs;
        for (int i = 0; i < layers; ++i) pngs << doc + QStringLiteral(".%1.png").arg(i);
        std::vector<std::string> args{self, "reference", std::to_string(canvas.width()), std::to_string(canvas.height()),
                                      std::to_string(pageSide)};
        for (const QString& p : pngs) args.push_back(p.toStdString());
        if (gone != XCB_NONE) x.AwaitGone(gone);
        Child reference(args);
        const xcb_window_t w = x.FindWindow("Reference", 30);
        Target t{x, QRect(QPoint(0, 0), x.Geometry(w).size()), {}, false, {}};
        t.pid = reference.pid;
        x.Watch(w);
        Finish(t);
        for (int r = 0; r < reps; ++r) measure(t);
        referenceMs = Median(v);
        x.Unwatch();
    }
    std::printf("%s %.2f %.2f %.2f%s\n", row.c_str(), editorMs, referenceMs, referenceMs > 0 ? editorMs / referenceMs : 0.0,
                editorNote.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "reference" && argc >= 5) {
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);  // as the editor
        QApplication app(argc, argv);
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
        QStringList pngs;
        for (int i = 5; i < argc; ++i) pngs << QString::fromLocal8Bit(argv[i]);
        Reference r(std::atoi(argv[4]), pngs);
        r.setGeometry(0, 0, std::atoi(argv[2]), std::atoi(argv[3]));
        r.show();
        return app.exec();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (mode == "make" && (argc == 5 || argc == 6))
        return Make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : "");
    if (mode == "run" && argc >= 6)
        return Run(argv[2], std::atoi(argv[3]), argv[4], QString::fromLocal8Bit(argv[5]),
                   argc > 6 ? QString::fromLocal8Bit(argv[6]) : QString::fromLocal8Bit(argv[5]));
    std::fprintf(stderr, "usage: display_bench make <file> <layers> <side> | run <row> <reps> <vellumcraft> <document> [<document 2>]\n");
    return 2;
}
