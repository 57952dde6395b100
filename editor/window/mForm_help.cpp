// Help menu: the Samples folder, the three web addresses and About.
#include "editor/window/mForm.h"

#include "editor/guide/HelpLinks.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Opens an address from the settings; a failure is reported, never silent.
void OpenAddress(QWidget* parent, const QString& address)
{
    if (helplinks::Open(helplinks::ToUrl(address))) return;
    platform::MsgBox(QStringLiteral("The address could not be opened:\n") + address, platform::MsgOkOnly, QString(),
                     parent);
}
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

void mForm::m_DownloadSample_Click() { OpenAddress(this, helplinks::Load().SampleIcons); }

void mForm::m_GetIcons_Click() { OpenAddress(this, helplinks::Load().IconLibrary); }

void mForm::m_Web_Click() { OpenAddress(this, helplinks::Load().WebSite); }

void mForm::OpenWebSite() { OpenAddress(this, helplinks::Load().WebSite); }

void mForm::m_About_Click()
{
    if (ShowAbout) ShowAbout();
}
