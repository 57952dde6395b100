#pragma once
// The Help menu's places: three web addresses kept in the settings (with defaults when a
// setting is missing), the Samples folder beside the program, and opening them with the
// desktop's default handler.
#include <QString>
#include <QUrl>
#include <functional>

namespace helplinks {

// Setting names of the three addresses.
inline const QString SampleIconsKey = QStringLiteral("SampleIconsAddress");
inline const QString IconLibraryKey = QStringLiteral("IconLibraryAddress");
inline const QString WebSiteKey = QStringLiteral("WebSiteAddress");

struct Addresses {
    QString SampleIcons;  // an archive of sample icons
    QString IconLibrary;  // a page offering further icons
    QString WebSite;      // the home page
};
Addresses Defaults();
// Reads the settings; an empty or missing one gives its default.
Addresses Load();

// The folder "Samples" beside the program, with a trailing separator.
QString SamplesFolder();

// The address as a URL: a full URL as it is, anything else as the desktop reads user input.
QUrl ToUrl(const QString& address);

// Opens a URL with the desktop's default handler (QDesktopServices) unless an opener is set;
// false when it could not be handed over.
bool Open(const QUrl& url);
using Opener = std::function<bool(const QUrl&)>;
// Tests and scripted runs replace the desktop; an empty opener restores it.
void setOpener(Opener opener);

}  // namespace helplinks
