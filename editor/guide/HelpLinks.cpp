/*
 * Resolves the Help menu's addresses from settings, falling back to defaults, and builds the
 * Samples folder path. It turns address text into a URL and opens it through a replaceable opener,
 * which defaults to the desktop handler.
 */
#include "editor/guide/HelpLinks.h"

#include "imaging/ModvxReg.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

namespace helplinks {
namespace {
Opener& CurrentOpener()
{
    // Shared by Open and setOpener; empty until setOpener gives it a function.
    static Opener opener;
    return opener;
}

QString Read(const QString& key, const QString& fallback)
{
    // A setting holding only whitespace counts as empty and yields the default.
    const QString v = ModvxReg::GetString(key).trimmed();
    return v.isEmpty() ? fallback : v;
}
}  // namespace

Addresses Defaults()
{
    return {QStringLiteral("https://example.com/vellumcraft/sample-icons.zip"),
            QStringLiteral("https://example.com/vellumcraft/icons/"), QStringLiteral("https://example.com/vellumcraft/")};
}

Addresses Load()
{
    const Addresses d = Defaults();
    return {Read(SampleIconsKey, d.SampleIcons), Read(IconLibraryKey, d.IconLibrary), Read(WebSiteKey, d.WebSite)};
}

QString SamplesFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Samples")) + QLatin1Char('/');
}

QUrl ToUrl(const QString& address)
{
    const QUrl direct(address, QUrl::StrictMode);
    // Text lacking a scheme or failing strict parsing is handed to fromUserInput instead.
    if (direct.isValid() && !direct.scheme().isEmpty() && !direct.isRelative()) return direct;
    return QUrl::fromUserInput(address);
}

bool Open(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty()) return false;
    // An empty opener tests false, so the desktop handler is used.
    if (const Opener& o = CurrentOpener()) return o(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener opener) { CurrentOpener() = std::move(opener); }

}  // namespace helplinks
