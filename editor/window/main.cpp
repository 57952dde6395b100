// The start routine: hand the command line to a running copy and end, or show the start-up
// card, build the main window while the card is up, show it when the card ends and open the
// command line.
#include "editor/window/FrmWelcome.h"
#include "editor/window/ModDialogColor.h"
#include "editor/window/mForm.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace Modmain {
namespace {

// VELLUMCRAFT_TRACE_STARTUP set: each watched window's first paint is written to stderr with
// the system clock in milliseconds ("<name> painted <ms>"), for start-up measurements.
class FirstPaintTrace : public QObject {
public:
    static void Watch(QWidget* w, const char* name)
    {
        if (qEnvironmentVariableIsEmpty("VELLUMCRAFT_TRACE_STARTUP")) return;
        w->installEventFilter(new FirstPaintTrace(w, name));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            std::fprintf(stderr, "%s painted %lld\n", m_name, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    FirstPaintTrace(QObject* parent, const char* name) : QObject(parent), m_name(name) {}
    const char* m_name;
};

}  // namespace

int Main(int argc, char** argv)
{
    // Every pointer move reaches the canvas: a stroke passes through each position the
    // window system delivers, none is merged into the next while the canvas repaints.
    // Set before the application exists and again after, as the platform may set its default
    // on the way.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication::setApplicationName(QStringLiteral("Vellumcraft"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const QString commandLine = platform::SingleInstance::QuotedPath(args);

    // Another copy of this user's runs: hand it the path and end, building no window and
    // touching neither the settings nor the clipboard.
    const QString name = platform::SingleInstance::ServerName();
    platform::SingleInstance channel;
    if (!channel.Listen(name) && platform::SingleInstance::IsRunning(name)) {
        if (!commandLine.isEmpty()) platform::SingleInstance::Send(name, commandLine);
        return 0;
    }
    // Without a channel (no socket could be made) this copy still runs, on its own.
    ModDialogColor::KeepQtSettingsInOwnFolder();

    // The card first: the main window is built once the card has been painted, while its
    // timer runs (the timer counts the time that building takes).
    FrmWelcome welcome;
    welcome.setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
    std::unique_ptr<mForm> form;  // destroyed before the card
    QStringList early;            // requests of other copies before the main window exists
    QObject::connect(&channel, &platform::SingleInstance::MessageReceived, &app, [&form, &early](const QString& m) {
        if (form) form->QueueOpenRequest(m);
        else early << m;
    });
    const auto build = [&form, &early, &welcome, commandLine] {
        if (form) return;
        form = std::make_unique<mForm>(commandLine);
        form->WelcomeCard = &welcome;
        FirstPaintTrace::Watch(form.get(), "main");
        for (const QString& m : std::as_const(early)) form->QueueOpenRequest(m);
        early.clear();
    };
    QObject::connect(&welcome, &FrmWelcome::Painted, &app, build, Qt::QueuedConnection);
    QObject::connect(&welcome, &FrmWelcome::Finished, &app, [&form, &build, commandLine] {
        build();
        form->show();
        if (!commandLine.isEmpty())
            QTimer::singleShot(0, form.get(), [f = form.get(), commandLine] { f->ShellOpenFile(commandLine); });
    });
    FirstPaintTrace::Watch(&welcome, "splash");
    welcome.show();
    return app.exec();
}

}  // namespace Modmain

int main(int argc, char** argv) { return Modmain::Main(argc, argv); }
