#pragma once
// The start-up card: shown while the program starts, then hidden; Help, About shows it again.
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QLabel;

namespace Modmain {
// Splash timer ticks so far; starts at 0 and is never reset, so the card shown again later
// (About) neither restarts the timer nor hands the command line over a second time.
extern int32_t SplashTicks;
constexpr int kVersionMajor = 8;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
}  // namespace Modmain

class FrmWelcome : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 350;
    static constexpr int kTicks = 100;  // the card ends on the tick after this many
    static constexpr int kIntervalMs = 10;

    explicit FrmWelcome(QWidget* parent = nullptr);

    QLabel* Register = nullptr;  // "v 8. 0. 0"
    QTimer Timer1;

    void Form_Load();
    void Form_Resize();
    void Form_Click();
    void Form_Unload();
    void Timer1_Timer();

    // "v" and the three numbers, each shown like a signed number (a blank for the plus sign).
    static QString VersionText(int major, int minor, int revision);
    // The card's picture, drawn here.
    static QImage Background();

signals:
    // The start-up is over: show the main window and open the command line.
    void Finished();
    // The card's first paint (once per card).
    void Painted();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    QImage m_back;
    bool m_painted = false;
};
