/*
 * Runs the start-up card: a frameless, always-on-top splash that draws its picture once into
 * m_back, shows a version label and counts timer ticks in the shared Modmain::SplashTicks. Ticks
 * count only after the first paint, when paintEvent sets m_painted and emits Painted. Once the
 * count passes kTicks the timer stops, the wait cursor goes, Finished is emitted and the card
 * hides. Since the count is never reset, a card shown again never starts its timer, and a click
 * hides it at once.
 */
#include "editor/window/FrmWelcome.h"

#include "editor/window/EditorArt.h"
#include "platform/TickPacer.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace Modmain {
// Shared by every card of the run; Form_Load, Timer1_Timer and Form_Click all compare it with
// kTicks.
int32_t SplashTicks = 0;
}

FrmWelcome::FrmWelcome(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Welcome"));  // not the main window's title: scripts look for that
    m_back = Background();
    Register = new QLabel(this);
    // Card pixels: the right-aligned text ends at x 482, 18 px inside the 500-px card.
    Register->setGeometry(352, 300, 130, 20);
    Register->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Register->setStyleSheet(QStringLiteral("color: rgb(230,236,245); background: transparent;"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    Register->setFont(f);
    platform::TickPacer::Setup(Timer1, kIntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &FrmWelcome::Timer1_Timer);
    // Runs last because it fills the label and may start the timer, so both must already exist and
    // be connected.
    Form_Load();
}

QString FrmWelcome::VersionText(int major, int minor, int revision)
{
    // VersionText(8, 0, 0) gives " 8", " 0", " 0", so "v 8. 0. 0"; for -1 the minus sign takes the
    // blank's place: "-1".
    auto num = [](int v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); };
    return QStringLiteral("v") + num(major) + QLatin1Char('.') + num(minor) + QLatin1Char('.') + num(revision);
}

QImage FrmWelcome::Background()
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(38, 70, 120));
    sky.setColorAt(1, QColor(14, 26, 52));
    g.fillRect(img.rect(), sky);
    // A few soft rounded tiles behind the title, like icons on a page.
    for (int i = 0; i < 6; ++i) {
        // Hues step by 47 degrees from 190, wrapped at 360 (190, 237, 284, 331, 18, 65); alpha 60
        // keeps the tiles faint over the gradient.
        QColor c = QColor::fromHsv((i * 47 + 190) % 360, 120, 230, 60);
        g.setPen(Qt::NoPen);
        g.setBrush(c);
        // Two rows of three 54-px tiles on a 62-px pitch: x 300, 362, 424 and y 40, 102.
        g.drawRoundedRect(QRectF(300 + (i % 3) * 62, 40 + (i / 3) * 62, 54, 54), 12, 12);
    }
    g.drawImage(QPoint(36, 60), art::Icon(QStringLiteral("AppIcon"), 96));
    QFont title(QStringLiteral("Verdana"));
    title.setPixelSize(30);
    title.setBold(true);
    g.setFont(title);
    g.setPen(QColor(245, 248, 252));
    g.drawText(QRect(36, 180, 440, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Marwenly Vellumcraft"));
    QFont sub(QStringLiteral("Verdana"));
    sub.setPixelSize(13);
    g.setFont(sub);
    g.setPen(QColor(190, 205, 225));
    g.drawText(QRect(38, 222, 440, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Layered icon editor"));
    g.setPen(QColor(90, 120, 170));
    // The half-pixel offset puts the 1-px frame on pixel centres along the card's outer edge.
    g.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));
    return img;
}

void FrmWelcome::Form_Load()
{
    resize(kWidth, kHeight);
    Form_Resize();
    Register->setText(VersionText(Modmain::kVersionMajor, Modmain::kVersionMinor, Modmain::kVersionRevision));
    // A card shown again after start-up finds the count already past kTicks and shows without a
    // timer.
    if (Modmain::SplashTicks <= kTicks) Timer1.start();  // counts from the first paint
}

void FrmWelcome::Form_Resize()
{
    setFixedSize(kWidth, kHeight);
    // Falls back to the primary screen while the widget has none yet; with no screen at all the
    // card stays where it is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect r = s->geometry();
    // On a 1920 x 1080 screen at 0,0 the 500 x 350 card goes to (710, 365).
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
}

void FrmWelcome::Timer1_Timer()
{
    // The wait cursor is set on every tick, including those before the first paint.
    setCursor(Qt::WaitCursor);
    // The card's ticks run from its first paint: before that nobody has seen it. Each tick
    // counts one, however late it comes, so a stalled process shows the card that much longer.
    if (!m_painted) return;
    ++Modmain::SplashTicks;
    if (Modmain::SplashTicks > kTicks) {
        // Stopping first means no later tick can emit Finished a second time.
        Timer1.stop();
        unsetCursor();
        emit Finished();
        hide();
    }
}

void FrmWelcome::Form_Click()
{
    // During start-up a click does nothing; only a card whose count is over hides on a click.
    if (Modmain::SplashTicks > kTicks) hide();
}

// Only the timer stops; SplashTicks keeps its count.
void FrmWelcome::Form_Unload() { Timer1.stop(); }

void FrmWelcome::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.drawImage(0, 0, m_back);
    if (!m_painted) {
        m_painted = true;
        emit Painted();
    }
}

void FrmWelcome::mouseReleaseEvent(QMouseEvent*) { Form_Click(); }

void FrmWelcome::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    e->accept();
}
