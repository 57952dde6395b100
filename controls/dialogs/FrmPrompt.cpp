/*
 * Asks whether to save a modified document, with Yes, No and Cancel buttons, a question strip
 * above them and an explanation strip below. Each button, and also Esc and the close box through
 * reject, ends in answer, which records 2, 1 or 0 and closes the dialog as accepted for Yes and No
 * and rejected for Cancel. Each showing resets the answer and refills both strips from the two
 * static texts.
 */
#include "controls/dialogs/FrmPrompt.h"

#include "controls/CtlCaptions.h"
#include "controls/CtlCommon.h"
#include "controls/CtlImageStore.h"
#include "controls/dialogs/DialogCommon.h"
#include "imaging/ModGdiPlus.h"

#include <QPainter>
#include <QPushButton>

FrmPrompt::FrmPrompt(QWidget* parent) : QDialog(parent)
{
    dlg::setupFrame(this, QStringLiteral("Vellumcraft"), 399, 220);
    const QFont verdana = dlg::smallFont(QStringLiteral("Verdana"));
    // Fixed pixel layout; both strips start empty and get their text only in showEvent.
    m_question = dlg::makeCaptionStrip(this, QRect(50, 16, 337, 73), QString(), ctl::RGB(64, 64, 64), false);
    m_ok = dlg::makeButton(this, QStringLiteral("Yes"), QRect(120, 96, 81, 25), verdana);
    m_no = dlg::makeButton(this, QStringLiteral("No"), QRect(208, 96, 81, 25), verdana);
    m_cancel = dlg::makeButton(this, QStringLiteral("Cancel"), QRect(304, 96, 81, 25), verdana);
    m_explanation =
        dlg::makeCaptionStrip(this, QRect(13, 152, 377, 65), QString(), ctl::RGB(128, 128, 128), true);
    // Yes is the default button, so Enter answers Yes.
    m_ok->setDefault(true);
    // The image store is kept hidden and only holds the warning picture that paintEvent draws.
    m_imageStore = new CtlImageStore(this);
    m_imageStore->hide();
    m_imageStore->ReadProperties({{QStringLiteral("iWidth"), 38},
                                  {QStringLiteral("iHeight"), 38},
                                  {QStringLiteral("IMG"), QStringLiteral(":/controls/info_warning38.png")}});
    connect(m_ok, &QPushButton::clicked, this, [this] { answer(2); });
    connect(m_no, &QPushButton::clicked, this, [this] { answer(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(0); });
}

QString FrmPrompt::questionText()
{
    // QChar(10) is a line feed, putting the heading on its own line above the sentence.
    return QStringLiteral("Save Icon Document? ") + QChar(10) +
           QStringLiteral("Save the icon document as MPVF format? You can open and continue editing the icon "
                          "document next time.");
}

QString FrmPrompt::explanationText()
{
    return QStringLiteral("What's MPVF format? ") + QChar(10) +
           QStringLiteral("The MPVF format is Vellumcraft software document. ") +
           QStringLiteral("Vellumcraft's native format, stores an image with support for most imaging options "
                          "available in Vellumcraft.");
}

void FrmPrompt::showEvent(QShowEvent* e)
{
    // Every showing starts from Cancel, so a close by the close box never repeats an old answer.
    m_value = 0;
    m_question->setCaption(questionText());
    m_explanation->setCaption(explanationText());
    m_ok->setFocus();
    QDialog::showEvent(e);
}

void FrmPrompt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_imageStore->DrawingGraphics(p, 15, 25, 38, 38, 1);
    ModGdiPlus::DrawDialogLines(p, float(width()), float(height()), 0, 75);
}

// Yes and No both close as Accepted, so a caller must read Value to tell them apart.
void FrmPrompt::answer(int16_t value)
{
    m_value = value;
    done(value == 0 ? Rejected : Accepted);
}

// Esc and the close box both arrive here, so they are recorded as Cancel, the same as the button.
void FrmPrompt::reject() { answer(0); }
