#include "controls/dialogs/FrmPrompt.h"

#include "controls/dialogs/DialogCommon.h"
#include "imaging/ModGdiPlus.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

FrmPrompt::FrmPrompt(QWidget* parent) : QDialog(parent)
{
    dlg::setupFrame(this, QStringLiteral("Vellumcraft"), 399, 220);
    const QFont verdana = dlg::smallFont(QStringLiteral("Verdana"));
    m_question = dlg::makeCaptionStrip(this, QRect(50, 16, 337, 73), questionText(), QColor(64, 64, 64), false);
    m_ok = dlg::makeButton(this, QStringLiteral("Yes"), QRect(120, 96, 81, 25), verdana);
    m_no = dlg::makeButton(this, QStringLiteral("No"), QRect(208, 96, 81, 25), verdana);
    m_cancel = dlg::makeButton(this, QStringLiteral("Cancel"), QRect(304, 96, 81, 25), verdana);
    m_explanation =
        dlg::makeCaptionStrip(this, QRect(13, 152, 377, 65), explanationText(), QColor(128, 128, 128), true);
    m_ok->setDefault(true);
    m_info = informationImage();
    connect(m_ok, &QPushButton::clicked, this, [this] { answer(2); });
    connect(m_no, &QPushButton::clicked, this, [this] { answer(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(0); });
}

QString FrmPrompt::questionText()
{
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

QImage FrmPrompt::informationImage()
{
    QImage img(38, 38, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(19, 2.5);
    tri.lineTo(36, 34.5);
    tri.lineTo(2, 34.5);
    tri.closeSubpath();
    QLinearGradient fill(0, 2, 0, 35);
    fill.setColorAt(0, QColor(255, 190, 60));
    fill.setColorAt(1, QColor(240, 130, 20));
    p.setPen(QPen(QColor(200, 100, 10), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(16.8, 12);
    bar.lineTo(21.2, 12);
    bar.lineTo(20.2, 25);
    bar.lineTo(17.8, 25);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(19, 29.3), 2.1, 2.1);
    return img;
}

void FrmPrompt::showEvent(QShowEvent* e)
{
    // Every showing starts from Cancel, so a close by the close box never repeats an old answer.
    m_value = 0;
    m_ok->setFocus();
    QDialog::showEvent(e);
}

void FrmPrompt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QRect(15, 25, 38, 38), m_info);
    ModGdiPlus::DrawDialogLines(p, float(width()), float(height()), 0, 75);
}

void FrmPrompt::answer(int16_t value)
{
    m_value = value;
    done(value == 0 ? Rejected : Accepted);
}

void FrmPrompt::reject() { answer(0); }
