// Help menu: the Samples folder, the three web addresses and About.
#include "editor/window/mForm.h"

#include "editor/guide/HelpLinks.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Hands an address from the settings to the desktop's default handler. Nothing is reported
// when it cannot be opened: the editor shows no message of its own.
void OpenAddress(const QString& address) { (void)helplinks::Open(helplinks::ToUrl(address)); }
}  // namespace

void mForm::m_Samples_Click()
{
    const QString folder = helplinks::SamplesFolder();
    if (helplinks::Open(QUrl::fromLocalFile(folder))) return;
    // A missing folder is handed over all the same; only a browser that cannot start is reported.
    if (!QFileInfo(folder).isDir()) return;
    platform::MsgBox(QStringLiteral("The file browser could not be started for ") + QDir::toNativeSeparators(folder),
                     platform::MsgOkOnly, QString(), this);
}

void mForm::m_DownloadSample_Click() { OpenAddress(helplinks::Load().SampleIcons); }

void mForm::m_GetIcons_Click() { OpenAddress(helplinks::Load().IconLibrary); }

void mForm::m_Web_Click() { OpenAddress(helplinks::Load().WebSite); }

void mForm::OpenWebSite() { OpenAddress(helplinks::Load().WebSite); }

void mForm::m_About_Click()
{
    if (ShowAbout) ShowAbout();
}
