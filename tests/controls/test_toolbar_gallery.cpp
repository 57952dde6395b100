// All six toolbars of the main window's design data in each of the three looks, with a
// hovered, a held and a toggled button. Writes the picture to toolbar_gallery.png (or to
// $VC_TOOLBAR_GALLERY). With VC_TOOLBAR_GALLERY_SHOW=1 it also opens the toolbars in a real
// window and prints every event until the window is closed (for trying them by hand or with
// xdotool under Xvfb).
#include "TestSupport.h"
#include "controls/ToolBarvs.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const LookNames[] = {"normal", "vista", "win10"};

// Sizes the main window gives its bars; flyouts and the layer bar are one button row high.
QSize barSize(const ToolBarvs& bar)
{
    if (bar.Direction() == 1) return QSize(41, 7 + 26 * bar.ButtonCounts() + 12);
    return QSize(bar.IcoSizeH() >= 32 ? 700 : 300, bar.IcoSizeH() >= 32 ? 43 : 27);
}

// Loads toolbar n and sets it up as its host does at start (the tool column shows the move
// tool pressed, the main bar has a document open).
std::unique_ptr<ToolBarvs> hostBar(int n, int look)
{
    auto bar = std::make_unique<ToolBarvs>();
    bar->setObjectName(QString("ToolBarvs%1").arg(n));
    EXPECT_TRUE(bar->LoadDesign());
    bar->setStyles(look);
    bar->resize(barSize(*bar));
    if (n == 2)
        for (int16_t i = 2; i <= bar->ButtonCounts(); ++i) bar->SetButtonPressState(i, false);
    if (n == 1) {
        for (int16_t i : {3, 4, 6, 9, 10}) bar->SetButtonEnable(i, true);
        bar->SetButtonPressState(11, false);
    }
    if (n == 4) bar->SetButtonEnable(5, true);
    bar->RefreshGO();
    if (bar->Direction() == 0 && bar->IcoSizeH() < 32) {  // as wide as its buttons
        const QRectF last = bar->ButtonRect(bar->ButtonCounts() - 1);
        bar->resize(int(last.right()) + 10, bar->height());
    }
    return bar;
}

void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPoint centre(const ToolBarvs& bar, int i)
{
    return bar.ButtonRect(i).center().toPoint();
}

}  // namespace

TEST(ToolBarvsGallery, SixToolbarsInEveryLook)
{
    const int cellW = 720;
    QImage sheet(cellW * 1 + 3 * 70, 3 * 420, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter g(&sheet);
    for (int look = 0; look < 3; ++look) {
        const int top = look * 420 + 10;
        g.setPen(Qt::black);
        g.drawText(10, top + 12, QString("Styles %1 (%2)").arg(look).arg(LookNames[look]));
        int x = 10, y = top + 20;
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            auto bar = hostBar(n, look);
            // every button shows its icon: its cell has pixels that differ from the surface
            const QColor back = ToolBarvs::OleToColor(bar->BackColor());
            const bool vertical = bar->Direction() == 1;
            for (int i = 0; i < bar->ButtonCounts() && i < 500 / bar->IcoSizeW(); ++i) {
                if (bar->Records()[size_t(i)].isSplit()) continue;
                const QRect r = bar->ButtonRect(i).toRect();
                const QRect icon = vertical ? QRect((bar->width() - bar->IcoSizeW()) / 2, r.top() + 5, bar->IcoSizeW(), bar->IcoSizeH())
                                            : QRect(r.left() + 5, (bar->height() - bar->IcoSizeH()) / 2, bar->IcoSizeW(), bar->IcoSizeH());
                int differing = 0;
                for (int py = icon.top(); py <= icon.bottom(); ++py)
                    for (int px = icon.left(); px <= icon.right(); ++px)
                        differing += bar->Surface().pixelColor(px, py) != back;
                EXPECT_GT(differing, bar->IcoSizeW()) << "button " << i + 1 << " draws no icon";
            }
            // the states a user sees: one toggled, one hovered, one held
            if (n == 1) {
                send(bar.get(), QEvent::MouseMove, centre(*bar, 1));
                bar->SetButtonPressState(11, true);
                bar->RefreshGO();
                send(bar.get(), QEvent::MouseMove, centre(*bar, 1));
            } else if (n == 2) {
                send(bar.get(), QEvent::MouseMove, centre(*bar, 4));
                send(bar.get(), QEvent::MouseButtonPress, centre(*bar, 4), Qt::LeftButton);
                send(bar.get(), QEvent::MouseButtonRelease, centre(*bar, 4), Qt::LeftButton);
                send(bar.get(), QEvent::MouseMove, centre(*bar, 6));
            } else {
                send(bar.get(), QEvent::MouseMove, centre(*bar, 1));
                if (n == 4) send(bar.get(), QEvent::MouseButtonPress, centre(*bar, 1), Qt::LeftButton);
            }
            const QImage shot = bar->grab().toImage();
            if (vertical) {
                g.drawImage(cellW + look * 0 + 100, top + 20, shot);
            } else {
                g.drawImage(x, y, shot);
                y += shot.height() + 14;
            }
        }
    }
    g.end();
    const QString path = qEnvironmentVariableIsSet("VC_TOOLBAR_GALLERY") ? qEnvironmentVariable("VC_TOOLBAR_GALLERY")
                                                                         : QString("toolbar_gallery.png");
    EXPECT_TRUE(sheet.save(path, "PNG"));
}

TEST(ToolBarvsGallery, InteractiveWindow)
{
    if (qEnvironmentVariable("VC_TOOLBAR_GALLERY_SHOW") != "1") GTEST_SKIP() << "set VC_TOOLBAR_GALLERY_SHOW=1";
    QWidget window;
    window.setWindowTitle("Toolbars");
    auto* grid = new QGridLayout(&window);
    std::vector<std::unique_ptr<ToolBarvs>> keep;
    const int look = qEnvironmentVariableIntValue("VC_TOOLBAR_GALLERY_LOOK");
    int row = 0;
    for (int n = 1; n <= 6; ++n) {
        auto bar = hostBar(n, look);
        ToolBarvs* b = bar.get();
        b->setFixedSize(b->size());
        b->setAttribute(Qt::WA_AlwaysShowToolTips);  // no window manager activates the window under Xvfb
        const QString name = b->objectName();
        QObject::connect(b, &ToolBarvs::MouseDown, [name, b](short i) {
            std::printf("%s MouseDown %d pressed=%d\n", qPrintable(name), i, int(b->GetButtonPressState(i)));
            std::fflush(stdout);
        });
        QObject::connect(b, &ToolBarvs::MouseUp, [name](short i, short button, short shift, float x, float y) {
            std::printf("%s MouseUp %d %d %d %g %g\n", qPrintable(name), i, button, shift, x, y);
            std::fflush(stdout);
        });
        QObject::connect(b, &ToolBarvs::MouseClick, [name](short i) {
            std::printf("%s MouseClick %d\n", qPrintable(name), i);
            std::fflush(stdout);
        });
        if (b->Direction() == 1) grid->addWidget(b, 0, 1, 6, 1, Qt::AlignTop);
        else grid->addWidget(b, row++, 0, Qt::AlignLeft);
        keep.push_back(std::move(bar));
    }
    window.setAttribute(Qt::WA_AlwaysShowToolTips);
    window.move(0, 0);
    window.show();
    qApp->exec();
    keep.clear();
}
