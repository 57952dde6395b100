// A window with every slider, title bar, tip balloon, caption strip, image holder and the
// layer list, for screenshots and real input. Each event is printed on stdout and listed at
// the bottom right. Options: --quit-after <ms>.
#include "controls/CtlCaptions.h"
#include "controls/CtlCommon.h"
#include "controls/CtlImageStore.h"
#include "controls/CtlLayers.h"
#include "controls/CtlScroll.h"
#include "controls/CtlScroll2.h"
#include "controls/CtlTips.h"
#include "controls/CtlTitle.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

// Echoes each line to stdout, flushed at once so a process reading the output sees it immediately,
// and mirrors the latest lines in the label.
class Log {
public:
    explicit Log(QLabel* view) : m_view(view) {}
    void add(const QString& line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        m_lines.append(line);
        while (m_lines.size() > 9) m_lines.removeFirst();
        m_view->setText(m_lines.join('\n'));
    }

private:
    QLabel* m_view;
    QStringList m_lines;
};

// Draws the two image holders' pictures on its own surface.
class HolderView : public QWidget {
public:
    // Holds the two stores without owning them; both are children of the main window, which
    // outlives this view.
    HolderView(CtlImageStore* warning, CtlImageStore* info, QWidget* parent)
        : QWidget(parent), m_warning(warning), m_info(info)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        // Draws the warning image at 38 x 38 and the info image twice at 40 x 40, the second time
        // with the extra 0.4 argument, so the two info copies can be compared side by side.
        m_warning->DrawingGraphics(g, 15, 5, 38, 38);
        m_info->DrawingGraphics(g, 70, 5, 40, 40);
        m_info->DrawingGraphics(g, 125, 5, 40, 40, 0.4);
    }

private:
    CtlImageStore* m_warning;
    CtlImageStore* m_info;
};

QImage layerPicture(int i)
{
    // Pictures with i % 3 == 1 are 64 x 24 and the rest 48 x 48, so the list gets differently
    // shaped thumbnails; the hue steps by 47 degrees per index, odd indices draw a rounded
    // rectangle and even ones an ellipse.
    QImage img(i % 3 == 1 ? 64 : 48, i % 3 == 1 ? 24 : 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor::fromHsv((i * 47) % 360, 200, 230));
    g.setPen(QPen(QColor(40, 40, 40), 2));
    if (i % 2)
        g.drawRoundedRect(QRectF(3, 3, img.width() - 6, img.height() - 6), 8, 8);
    else
        g.drawEllipse(QRectF(3, 3, img.width() - 6, img.height() - 6));
    return img;
}

QString xy(float x, float y) { return QStringLiteral("(%1, %2)").arg(double(x)).arg(double(y)); }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int quitAfter = 0;
    // The bound i + 1 < argc means a trailing --quit-after with no value is ignored; a non-numeric
    // value becomes 0 through toInt, which starts no quit timer.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--quit-after")) quitAfter = QString(argv[i + 1]).toInt();

    QWidget win;
    win.setWindowTitle(QStringLiteral("Controls"));
    win.setAutoFillBackground(true);
    QPalette pal = win.palette();
    pal.setColor(QPalette::Window, ctl::OleToQColor(ctl::SysColorButtonFace));
    win.setPalette(pal);
    win.resize(780, 520);
    win.move(0, 0);

    auto* logView = new QLabel(&win);
    logView->setGeometry(390, 365, 380, 150);
    logView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logView->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #a0a0a0; font: 8pt; }"));
    Log log(logView);

    // Value sliders: two spin boxes as the dialogs use them, one at its design size.
    auto* width = new CtlScroll(&win);
    width->setGeometry(10, 10, 57, 25);
    // The width spinner runs from 5 to 255 starting at 48; the height spinner repeats it but sets
    // no Enabled entry.
    width->ReadProperties({{"ColorValue", 48}, {"MinValue", 5}, {"MaxValue", 255}, {"Enabled", true}});
    auto* height = new CtlScroll(&win);
    height->setGeometry(80, 10, 57, 25);
    height->ReadProperties({{"ColorValue", 48}, {"MinValue", 5}, {"MaxValue", 255}});
    auto* alpha = new CtlScroll(&win);
    alpha->setGeometry(150, 10, 178, 44);
    alpha->ReadProperties({{"ScrollType", 3}, {"ColorValue", 20}, {"MaxValue", 100}, {"Enabled", true}});
    // The pointer and name are copied into init-captures so each lambda keeps its own pair; log is
    // captured by reference and lives in main until exec returns.
    for (auto [s, name] : {std::pair{width, "width"}, std::pair{height, "height"}, std::pair{alpha, "track"}}) {
        QObject::connect(s, &CtlScroll::Change, [&log, s = s, name = name] {
            log.add(QStringLiteral("%1 Change %2").arg(name).arg(s->ColorValue()));
        });
        QObject::connect(s, &CtlScroll::MouseUp, [&log, name = name](int16_t& b, int16_t&, float& x, float& y) {
            log.add(QStringLiteral("%1 MouseUp button %2 %3").arg(name).arg(b).arg(xy(x, y)));
        });
    }

    // Image sliders with the generated thumb.
    const char* names[] = {"opacity", "brush", "layer"};
    for (int i = 0; i < 3; ++i) {
        auto* s = new CtlScroll2(&win);
        s->setGeometry(10, 80 + 25 * i, 110, 17);
        // Per index: opacity runs 0 to 100 starting at 100, brush 1 to 100 at 30, and layer 0 to
        // 100 at 50 with Enabled false.
        s->ReadProperties({{"MaxValue", 100},
                           {"MinValue", i == 1 ? 1 : 0},
                           {"Value", i == 0 ? 100 : (i == 1 ? 30 : 50)},
                           {"Enabled", i != 2},
                           {"IMG", ":/controls/scroll2_thumb.png"}});
        // Copied into a QString before capture so each lambda owns its label text.
        const QString name = QString::fromLatin1(names[i]);
        QObject::connect(s, &CtlScroll2::MouseDown, [&log, name](int16_t& b, int16_t&, float& x, float& y) {
            log.add(QStringLiteral("%1 MouseDown button %2 %3").arg(name).arg(b).arg(xy(x, y)));
        });
        QObject::connect(s, &CtlScroll2::Change,
                         [&log, name, s](bool&) { log.add(QStringLiteral("%1 Change %2").arg(name).arg(s->Value())); });
        QObject::connect(s, &CtlScroll2::MouseUp, [&log, name, s](int16_t&, int16_t&, float&, float&) {
            log.add(QStringLiteral("%1 MouseUp value %2").arg(name).arg(s->Value()));
        });
    }

    // Panel title bars; the second one refuses to close by writing back into isClose.
    const char* titles[] = {"Icon Opacity", "Layer"};
    for (int i = 0; i < 2; ++i) {
        auto* t = new CtlTitle(&win);
        t->setGeometry(10, 165 + 30 * i, 209, 22);
        t->ReadProperties({{"Title", titles[i]},
                           {"Color", ctl::SysColorButtonFace},
                           {"FontColor", ctl::RGB(64, 64, 64)},
                           {"FontSize", 8.25},
                           {"CloseVisible", true}});
        const QString name = QString::fromLatin1(titles[i]);
        // Only the second title sets keepOpen; the first leaves isClose as the control passed it.
        const bool keepOpen = i == 1;
        QObject::connect(t, &CtlTitle::MouseUp, [&log, name, keepOpen](int16_t& b, int16_t&, float&, float&, bool& isClose) {
            // Logs isClose before the handler may change it, so the log shows the value the
            // control proposed.
            log.add(QStringLiteral("title %1 MouseUp button %2 isClose %3").arg(name).arg(b).arg(isClose));
            if (keepOpen) isClose = false;
        });
    }

    // Caption strips.
    auto* caption = new CtlCaptions(&win);
    caption->setGeometry(10, 235, 289, 41);
    caption->ReadProperties({{"Caption", "Import the icon width and height you wish."},
                             {"FontName", "Verdana"},
                             {"FontSize", 8.25},
                             {"ForeColor", ctl::RGB(128, 128, 128)},
                             {"IMG", ":/controls/caption_tip.png"}});
    auto* question = new CtlCaptions(&win);
    question->setGeometry(10, 280, 337, 73);
    question->ReadProperties({{"DisplayImage", true},
                              {"FontName", "Verdana"},
                              {"FontSize", 8.25},
                              {"ForeColor", ctl::RGB(64, 64, 64)}});
    // QChar(10) is a line feed, which forces the question onto its own line ahead of the wrapped
    // explanation.
    question->setCaption(QStringLiteral("Save Icon Document? ") + QChar(10) +
                         QStringLiteral("Save the icon document as MPVF format? You can open and continue editing "
                                        "the icon document next time."));

    // Image holders, drawn by a host surface.
    auto* warning = new CtlImageStore(&win);
    warning->ReadProperties({{"iWidth", 38}, {"iHeight", 38}, {"IMG", ":/controls/info_warning38.png"}});
    // Both stores stay hidden; they act only as image sources painted by HolderView.
    warning->hide();
    auto* info = new CtlImageStore(&win);
    info->ReadProperties({{"iWidth", 48}, {"iHeight", 48}, {"IMG", ":/controls/info_sign48.png"}});
    info->hide();
    auto* holders = new HolderView(warning, info, &win);
    holders->setGeometry(10, 360, 180, 55);

    // Layer list.
    auto* layers = new CtlLayers(&win);
    layers->setGeometry(390, 10, 209, 200);
    for (int i = 0; i < 8; ++i) {
        const QImage img = layerPicture(i);
        // Layer 3 is loaded with 0.4 instead of 1.0, and layer 5 alone passes false as the last
        // argument.
        layers->LoadImage(img, img.width(), img.height(), i == 3 ? 0.4 : 1.0, i != 5);
    }
    // Selects layer 6 before the two drawing calls, so the first paint already reflects the
    // selection.
    layers->setSelectedIndex(6);
    layers->DrawLayers();
    layers->RefreshDraw();
    QObject::connect(layers, &CtlLayers::MouseDown, [&log, layers](int16_t& b, int16_t&, float& x, float& y) {
        log.add(QStringLiteral("layers MouseDown button %1 %2 selected %3").arg(b).arg(xy(x, y)).arg(layers->SelectedIndex()));
        // Redraws after each press, so a selection changed by the press shows at once.
        layers->DrawLayers();
        layers->RefreshDraw();
    });

    // Tip balloons over a striped strip, so the see-through corners show.
    auto* stripes = new QLabel(&win);
    stripes->setGeometry(380, 220, 395, 140);
    stripes->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #6a8caf, stop:1 #c4d4e4); }"));
    // The counter lives in main, and the watcher below holds a reference to it for as long as the
    // loop runs.
    int stripeClicks = 0;
    auto* tipDown = new CtlTips(&win);
    tipDown->move(390, 225);
    tipDown->ReadProperties({{"TipString", "Pick a colour from the canvas with the colour pick tool."}, {"Direction", 0}});
    auto* tipUp = new CtlTips(&win);
    tipUp->move(585, 258);
    tipUp->ReadProperties({{"TipString", "Click the balloon or its close image to close it."}, {"Direction", 1}});
    for (auto [t, name] : {std::pair{tipDown, "tips1"}, std::pair{tipUp, "tips2"}})
        QObject::connect(t, &CtlTips::CloseClick, [&log, t = t, name = name] {
            log.add(QStringLiteral("%1 CloseClick").arg(name));
            // Hiding the balloon after CloseClick is the demo's response; the control only reports
            // the click.
            t->hide();
        });

    // A press that passes a balloon's see-through corner lands on the strip below.
    class StripeWatcher : public QObject {
    public:
        StripeWatcher(Log& log, int& count) : m_log(log), m_count(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Counts presses only, and returns false so the strip still receives every event.
            if (e->type() == QEvent::MouseButtonPress) m_log.add(QStringLiteral("strip below pressed %1").arg(++m_count));
            return false;
        }

    private:
        Log& m_log;
        int& m_count;
    } watcher(log, stripeClicks);
    stripes->installEventFilter(&watcher);
    // Raising both balloons keeps them above the strip, so a press reaches the strip only through
    // a see-through corner.
    tipDown->raise();
    tipUp->raise();

    win.show();
    // The timer is set up only for a positive delay; otherwise the demo runs until the window is
    // closed.
    if (quitAfter > 0) QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return app.exec();
}
