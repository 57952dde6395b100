// The start routine: hand the command line to a running copy and end, or show the start-up
// card, then the main window, and open the command line.
#include "editor/FrmWelcome.h"
#include "editor/mForm.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QTimer>
#include <memory>

namespace Modmain {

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

    mForm form(commandLine);
    QObject::connect(&channel, &platform::SingleInstance::MessageReceived, &form, &mForm::QueueOpenRequest);
    auto* welcome = new FrmWelcome(&form);
    form.WelcomeCard = welcome;
    QObject::connect(welcome, &FrmWelcome::Finished, &form, [&form, commandLine] {
        form.show();
        if (!commandLine.isEmpty())
            QTimer::singleShot(0, &form, [&form, commandLine] { form.ShellOpenFile(commandLine); });
    });
    welcome->show();
    return app.exec();
}

}  // namespace Modmain

int main(int argc, char** argv) { return Modmain::Main(argc, argv); }
