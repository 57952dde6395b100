// Starts the program: the main window, with a document path from the command line.
#include "editor/mForm.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumcraft"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const QString commandLine = args.join(QLatin1Char(' '));
    mForm form(commandLine);
    form.show();
    if (!commandLine.isEmpty()) {
        const QString quoted = commandLine.startsWith(QLatin1Char('"')) ? commandLine
                                                                         : QLatin1Char('"') + commandLine + QLatin1Char('"');
        QTimer::singleShot(0, &form, [&form, quoted] { form.ShellOpenFile(quoted); });
    }
    return app.exec();
}
