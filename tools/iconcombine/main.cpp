// The icon combining tool: combines the base icons of one folder with an element icon into
// icon files of another.
#include "tools/iconcombine/FrmPNGcombine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("iconcombine"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Combines base icons with an element icon."));
    parser.addHelpOption();
    // Each folder option falls back to the current directory when it is not given.
    const QCommandLineOption base(QStringLiteral("base"), QStringLiteral("Folder of the base icons."),
                                  QStringLiteral("folder"), QDir::currentPath());
    const QCommandLineOption element(QStringLiteral("element"), QStringLiteral("Folder of the element icons."),
                                     QStringLiteral("folder"), QDir::currentPath());
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Folder the icons are written to."),
                                    QStringLiteral("folder"), QDir::currentPath());
    parser.addOptions({base, element, output});
    // process handles --help and rejects unknown options before the window is made.
    parser.process(app);

    // The window receives the three folders as given, base first, then element, then output.
    FrmPNGcombine window(parser.value(base), parser.value(element), parser.value(output));
    window.show();
    // Runs the event loop until the window closes and returns its exit code.
    return app.exec();
}
