/*
 * Small builders the dialogs share: a fixed frame, an 8.25-point font that is narrowed where
 * Tahoma is absent, push buttons, coloured labels and caption strips set up through a property
 * map. Each widget is created with the given parent, which owns it, and is placed at a fixed
 * position.
 */
#include "controls/dialogs/DialogCommon.h"

#include "controls/CtlCaptions.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

namespace dlg {

void setupFrame(QDialog* dialog, const QString& title, int w, int h)
{
    dialog->setWindowTitle(title);
    // The title bar keeps only the system menu and close box; the fixed size below stops the frame
    // from being resized.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(w, h);
}

QFont smallFont(const QString& family)
{
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    // Tahoma is a narrow face: where it is missing, a condensed sans keeps the labels inside
    // their places instead of running under the controls beside them.
    if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 && !QFontDatabase::hasFamily(family))
        f.setStretch(QFont::SemiCondensed);
    return f;
}

QPushButton* makeButton(QWidget* parent, const QString& text, QRect geometry, const QFont& font)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    b->setFont(font);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QPoint pos, QColor color, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->move(pos);
    // Sized after the font is set, so the label fits its text in that font.
    l->adjustSize();
    return l;
}

CtlCaptions* makeCaptionStrip(QWidget* parent, QRect geometry, const QString& text, int32_t oleColor, bool withTip)
{
    auto* c = new CtlCaptions(parent);
    c->setGeometry(geometry);
    QVariantMap bag{{QStringLiteral("Caption"), text},
                    {QStringLiteral("DisplayImage"), false},
                    {QStringLiteral("FontName"), QStringLiteral("Verdana")},
                    {QStringLiteral("FontSize"), 8.25},
                    {QStringLiteral("ForeColor"), oleColor}};
    // The whole bag goes to ReadProperties in one call; IMG is present only when a tip is wanted.
    if (withTip) bag.insert(QStringLiteral("IMG"), QStringLiteral(":/controls/caption_tip.png"));
    c->ReadProperties(bag);
    return c;
}


}  // namespace dlg
