// Writes the end-to-end fixtures of the combining tool into a folder:
// base/{blue,green,red}.ico, element/add.ico and an empty out/.
#include "ComboFixtures.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    // Takes exactly one argument, the target folder; any other count prints usage and exits with
    // 2, which keeps it apart from the 1 of a failed folder or file.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_combine_fixtures <folder>\n");
        return 2;
    }
    QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.mkpath(QStringLiteral("base")) || !root.mkpath(QStringLiteral("element")) ||
        !root.mkpath(QStringLiteral("out")))
        return 1;
    const struct {
        const char* name;
        QRgb colour;
    } bases[] = {{"blue.ico", qRgb(30, 60, 200)}, {"green.ico", qRgb(20, 160, 40)}, {"red.ico", qRgb(200, 30, 30)}};
    bool ok = true;
    // ok is and-ed instead of returning early, so every icon is still attempted after one write
    // fails, and the exit code is 1 if any failed.
    for (const auto& b : bases)
        ok &= iconfix::writeFile(root.filePath(QStringLiteral("base/") + QLatin1String(b.name)),
                                 combofix::baseIcon(b.colour));
    ok &= iconfix::writeFile(root.filePath(QStringLiteral("element/add.ico")), combofix::elementIcon(qRgb(250, 220, 0)));
    return ok ? 0 : 1;
}
