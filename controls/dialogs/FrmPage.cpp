/*
 * Asks for the width and height of a new icon with two sliders. Showing the dialog loads both from
 * the settings into the sliders and into the float fields; each slider change then rewrites its
 * field, and pageWidth and pageHeight round the fields to integers. OK accepts only sizes from 1
 * to 512 and otherwise shows a message and leaves the dialog open. Only an accepted size is
 * written back to the settings, because reject marks the dialog cancelled before done runs.
 */
#include "controls/dialogs/FrmPage.h"

#include "controls/CtlScroll.h"
#include "controls/CtlCommon.h"
#include "controls/dialogs/DialogCommon.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModvxReg.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QPainter>
#include <QPushButton>

namespace {
CtlScroll* makeSizeSlider(QWidget* parent, QPoint pos)
{
    auto* s = new CtlScroll(parent);
    s->setGeometry(pos.x(), pos.y(), 57, 25);
    // Each slider allows 5..255 and starts at 48 until a stored value is loaded.
    s->setMinValue(5);
    s->setMaxValue(255);
    s->setColorValue(48);
    s->setEnabled(true);
    return s;
}
}  // namespace

FrmPage::FrmPage(QWidget* parent) : QDialog(parent)
{
    dlg::setupFrame(this, QStringLiteral("New..."), 359, 251);
    const QFont verdana = dlg::smallFont(QStringLiteral("Verdana"));
    dlg::makeLabel(this, QStringLiteral("Width:"), QPoint(120, 64), QColor(64, 64, 64), verdana);
    dlg::makeLabel(this, QStringLiteral("Height:"), QPoint(120, 96), QColor(64, 64, 64), verdana);
    m_scroll1 = makeSizeSlider(this, QPoint(168, 64));
    m_scroll2 = makeSizeSlider(this, QPoint(168, 96));
    m_okButton = dlg::makeButton(this, QStringLiteral("&Ok"), QRect(176, 160, 81, 25), verdana);
    m_cancelButton = dlg::makeButton(this, QStringLiteral("&Cancel"), QRect(264, 160, 81, 25), verdana);
    m_okButton->setDefault(true);
    dlg::makeCaptionStrip(this, QRect(16, 216, 289, 41), QStringLiteral("Import the icon width and height you wish."),
                          ctl::RGB(128, 128, 128), true);

    // The fields follow the sliders as they are; OK does the checking.
    connect(m_scroll1, &CtlScroll::Change, this, [this] { m_width = float(m_scroll1->ColorValue()); });
    connect(m_scroll2, &CtlScroll::Change, this, [this] { m_height = float(m_scroll2->ColorValue()); });
    connect(m_okButton, &QPushButton::clicked, this, &FrmPage::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &FrmPage::reject);
}

int32_t FrmPage::pageWidth() const { return num::CLng(m_width); }
int32_t FrmPage::pageHeight() const { return num::CLng(m_height); }

void FrmPage::showEvent(QShowEvent* e)
{
    {
        dlg::BusyPointer busy;
        const int32_t w = ModvxReg::GetDWord(QStringLiteral("Width"));
        const int32_t h = ModvxReg::GetDWord(QStringLiteral("Height"));
        m_scroll1->setColorValue(w);
        m_scroll2->setColorValue(h);
        // The fields take the stored values directly, so they do not depend on a Change report
        // from the sliders.
        m_width = float(w);
        m_height = float(h);
    }
    QDialog::showEvent(e);
}

void FrmPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    ModGdiPlus::DrawTextPlus(p, QStringLiteral("New Icon..."), 15, 10, QStringLiteral("Verdana"), 12,
                             ModGdiPlus::ColorARGB(255, 55, 101, 144), ModGdiPlus::FontRegular, false, 200, true);
    ModGdiPlus::DrawDialogLines(p, float(width()), float(height()), 50, 55);
}

void FrmPage::accept()
{
    // Bounds are inclusive: 512 passes and a 0 read from the settings fails, and after the message
    // the dialog stays open for another try.
    if (m_width >= 1 && m_width <= 512 && m_height >= 1 && m_height <= 512) {
        m_cancel = false;
        done(Accepted);
    } else {
        platform::MsgBox(QStringLiteral("Please input a integer from 1 to 512."), platform::MsgOkOnly, QString(), this);
    }
}

void FrmPage::reject()
{
    // Cancelled is set before done, which reads it to skip saving.
    m_cancel = true;
    done(Rejected);
}

void FrmPage::done(int r)
{
    // Unload: only an accepted size is remembered.
    if (!m_cancel) {
        // Rounded the same way as pageWidth and pageHeight.
        ModvxReg::SaveDWord(QStringLiteral("Width"), num::CLng(m_width));
        ModvxReg::SaveDWord(QStringLiteral("Height"), num::CLng(m_height));
    }
    QDialog::done(r);
}
