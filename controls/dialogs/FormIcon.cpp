/*
 * Lets the user choose one frame of an icon file. OpenFile is called before the dialog is shown:
 * it loads the file into the icon strip and marks the dialog invalid when no frame ends up
 * selected, and showing an invalid dialog then rejects it at once. OK is enabled only while a
 * frame is selected. OK or a double click copies that frame into SelectedImage, and every exit
 * records in m_cancel whether it was a cancel.
 */
#include "controls/dialogs/FormIcon.h"

#include "controls/CtlCommon.h"
#include "controls/CtlIconLoad.h"
#include "controls/dialogs/DialogCommon.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

FormIcon::FormIcon(QWidget* parent) : QDialog(parent)
{
    dlg::setupFrame(this, QStringLiteral("Choose Icon Format"), 290, 239);
    m_iconLoad = new CtlIconLoad(this);
    m_iconLoad->setGeometry(0, 0, 289, 113);
    m_iconLoad->ReadProperties({{QStringLiteral("Color"), ctl::RGB(245, 245, 245)}});
    const QFont tahoma = dlg::smallFont(QStringLiteral("Tahoma"));
    m_okButton = dlg::makeButton(this, QStringLiteral("&Ok"), QRect(112, 136, 81, 25), tahoma);
    m_cancelButton = dlg::makeButton(this, QStringLiteral("&Cancel"), QRect(200, 136, 81, 25), tahoma);
    m_okButton->setDefault(true);
    m_okButton->setEnabled(false);
    dlg::makeCaptionStrip(this, QRect(8, 192, 289, 41),
                          QStringLiteral("An icon can include several image formats, choose a image format you want."),
                          ctl::RGB(128, 128, 128), true);

    connect(m_iconLoad, &CtlIconLoad::selectionChanged, this, [this](int i) { m_okButton->setEnabled(i >= 0); });
    connect(m_iconLoad, &CtlIconLoad::Dbclick, this, [this] {
        if (m_iconLoad->selectedIndex() >= 0) accept();
    });
    connect(m_okButton, &QPushButton::clicked, this, &FormIcon::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &FormIcon::reject);
}

bool FormIcon::OpenFile(const QString& iPath)
{
    {
        // The busy pointer ends with this block, before any message box appears.
        dlg::BusyPointer busy;
        m_iconLoad->LoadImageFromFile(iPath);
        m_iconLoad->DrawIcon();
        m_iconLoad->scrollBar()->setValue(0);
    }
    // A load that leaves no selection counts as an invalid file.
    m_invalid = m_iconLoad->selectedIndex() < 0;
    if (m_invalid) platform::MsgBox(QStringLiteral("Invalid File"), platform::MsgOkOnly, QString(), this);
    return !m_invalid;
}

void FormIcon::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The rejection is deferred with a zero timer, so it runs from the event loop once the dialog
    // is up rather than inside its show.
    if (m_invalid) QTimer::singleShot(0, this, &FormIcon::reject);
}

void FormIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ModGdiPlus::DrawDialogLines(p, float(width()), float(height()), 0, 65);
}

void FormIcon::accept()
{
    if (m_iconLoad->selectedIndex() < 0) return;  // nothing chosen: OK is disabled
    // The frame is copied only on acceptance, so a cancel leaves SelectedImage as it was.
    m_iconLoad->GetImage(SelectedImage);
    m_cancel = false;
    done(Accepted);
}

void FormIcon::reject()
{
    m_cancel = true;
    done(Rejected);
}
