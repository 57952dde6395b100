// The four modal dialogs, driven headless: open() shows them without blocking, message
// boxes are answered by the test hook.
#include "IconFixtures.h"
#include "TestSupport.h"
#include "controls/CtlCaptions.h"
#include "controls/CtlIconLoad.h"
#include "controls/CtlScroll.h"
#include "controls/dialogs/FormIcon.h"
#include "controls/dialogs/FrmGIF.h"
#include "controls/dialogs/FrmPage.h"
#include "controls/dialogs/FrmPrompt.h"
#include "imaging/DIBSave.h"
#include "imaging/ModvxReg.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::shownMessages;

namespace {

// Each test starts from cleared settings and an empty record of message boxes, so stored values
// read as first use and message counts are the test's own.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearSettings();
        shownMessages().clear();
    }
};

// Reads an integer kept by ModvxReg under name; after clearSettings an unsaved name reads 0, as
// the refused sizes below expect.
int32_t stored(const char* name) { return ModvxReg::GetDWord(QString::fromLatin1(name)); }

// Sends a left press, or a double click when dbl is set, straight to w, so the widget has handled
// it before the call returns.
void press(QWidget* w, QPoint pos, bool dbl = false)
{
    QMouseEvent e(dbl ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// ---- FrmPage --------------------------------------------------------------------------

TEST_F(DialogTest, PageFirstUseRefusesZeroUntilBothAreSet)
{
    // On first use both sizes read 0, and OK is refused with one OK-only message under the default
    // title while either is still 0; the dialog stays open.
    FrmPage page;
    page.open();
    EXPECT_EQ(page.widthSlider()->ColorValue(), 0);
    EXPECT_EQ(page.heightSlider()->ColorValue(), 0);
    page.okButton()->click();
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].text, QStringLiteral("Please input a integer from 1 to 512."));
    EXPECT_EQ(shownMessages()[0].style, platform::MsgOkOnly);
    EXPECT_EQ(shownMessages()[0].title, platform::defaultMsgTitle());
    EXPECT_TRUE(page.isVisible());
    page.widthSlider()->setColorValue(10);
    page.okButton()->click();
    EXPECT_TRUE(page.isVisible());
    page.heightSlider()->setColorValue(20);
    page.okButton()->click();
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.Cancel());
    EXPECT_EQ(page.pageWidth(), 10);
    EXPECT_EQ(page.pageHeight(), 20);
}

TEST_F(DialogTest, PageAcceptsOneTo512)
{
    struct Case {
        int w, h;
        bool accepted;
    };
    // Both ends, 1 and 512, are accepted, and 0 or 513 on either side is refused.
    const Case cases[] = {{1, 1, true}, {512, 512, true}, {0, 48, false}, {48, 0, false}, {513, 48, false}, {48, 513, false}};
    FrmPage page;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Settings are cleared per case, so a refused size must leave Width and Height at 0 rather
        // than at the previous case's values.
        testsupport::clearSettings();
        shownMessages().clear();
        page.open();
        page.widthSlider()->setColorValue(c.w);
        page.heightSlider()->setColorValue(c.h);
        page.okButton()->click();
        EXPECT_EQ(page.isVisible(), !c.accepted);
        EXPECT_EQ(shownMessages().size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(stored("Width"), c.accepted ? c.w : 0);
        EXPECT_EQ(stored("Height"), c.accepted ? c.h : 0);
        // A refused dialog is still open, so Cancel closes it before the next open, and Cancel()
        // then reports true.
        if (!c.accepted) page.cancelButton()->click();
        EXPECT_EQ(page.Cancel(), !c.accepted);
    }
}

TEST_F(DialogTest, PageRemembersOnlyAcceptedSizes)
{
    FrmPage page;
    page.open();
    // Text typed in the value box is accepted and stored even when it is above the slider's range.
    page.widthSlider()->valueBox()->setText(QStringLiteral("300"));  // typed, above the slider's range
    page.heightSlider()->setColorValue(48);
    page.okButton()->click();
    EXPECT_EQ(stored("Width"), 300);
    EXPECT_EQ(stored("Height"), 48);

    // Reopening shows the stored sizes, and changes made before Cancel or the close box are not
    // stored.
    page.open();
    EXPECT_EQ(page.widthSlider()->ColorValue(), 300);
    EXPECT_EQ(page.heightSlider()->ColorValue(), 48);
    page.widthSlider()->setColorValue(64);
    page.cancelButton()->click();
    EXPECT_TRUE(page.Cancel());
    EXPECT_EQ(stored("Width"), 300);

    page.open();
    EXPECT_EQ(page.pageWidth(), 300);
    page.widthSlider()->setColorValue(99);
    page.close();  // the close box is Cancel
    EXPECT_TRUE(page.Cancel());
    EXPECT_EQ(stored("Width"), 300);
}

// Enter and Esc typed into a slider's value box reach the dialog's buttons.
TEST_F(DialogTest, EnterAndEscFromAValueBox)
{
    // The text that a keyboard gives with these keys.
    auto key = [](QWidget* w, Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier,
                        k == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
        QApplication::sendEvent(w, &press);
    };
    FrmPage page;
    page.open();
    key(page.widthSlider()->valueBox(), Qt::Key_Escape);
    EXPECT_FALSE(page.isVisible());
    EXPECT_TRUE(page.Cancel());

    FrmGIF gif;
    gif.open();
    key(gif.slider()->valueBox(), Qt::Key_Return);
    EXPECT_FALSE(gif.isVisible());
    EXPECT_FALSE(gif.Cancel());
}

// ---- FrmPrompt ------------------------------------------------------------------------

TEST_F(DialogTest, PromptAnswersAndCloseBoxIsCancel)
{
    FrmPrompt prompt;
    struct Case {
        QPushButton* button;
        int value;
    };
    // OK gives Value 2, No gives 1 and Cancel gives 0, and each one closes the dialog.
    for (const Case& c : {Case{prompt.OkButton(), 2}, Case{prompt.NoButton(), 1}, Case{prompt.CancelButton(), 0}}) {
        prompt.open();
        c.button->click();
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_EQ(prompt.Value(), c.value);
    }
    // Yes is answered first, so a close box that kept the previous answer would still read 2.
    prompt.open();
    prompt.OkButton()->click();
    ASSERT_EQ(prompt.Value(), 2);
    prompt.open();
    prompt.close();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.Value(), 0) << "the close box must not repeat the previous Yes";
    // OK is the default button, so Enter in the dialog presses it.
    EXPECT_TRUE(prompt.OkButton()->isDefault());

    // Question and explanation each break into two lines at the line feed.
    prompt.open();
    EXPECT_EQ(prompt.questionStrip()->Caption(), FrmPrompt::questionText());
    EXPECT_EQ(prompt.explanationStrip()->Caption(), FrmPrompt::explanationText());
    for (const QString& t : {FrmPrompt::questionText(), FrmPrompt::explanationText()}) EXPECT_EQ(t.count(QChar(10)), 1);
    EXPECT_TRUE(FrmPrompt::questionText().startsWith(QStringLiteral("Save Icon Document? \n")));
    EXPECT_TRUE(FrmPrompt::explanationText().endsWith(QStringLiteral("available in Vellumcraft.")));
    // The warning image at (15, 25), 38 x 38: orange inside, nothing left of it.
    const QImage shot = prompt.grab().toImage();
    const QColor mid = shot.pixelColor(15 + 10, 25 + 30);
    EXPECT_GT(mid.red(), 200);
    EXPECT_LT(mid.blue(), 100);
    EXPECT_EQ(shot.pixelColor(12, 52), shot.pixelColor(5, 5));
    prompt.reject();
}

// ---- FrmGIF ---------------------------------------------------------------------------

TEST_F(DialogTest, GifThresholdDefaultCapAndStore)
{
    FrmGIF gif;
    gif.open();
    // With nothing stored, the threshold starts at 130.
    EXPECT_EQ(gif.slider()->ColorValue(), 130);
    EXPECT_EQ(gif.OptimizeValue(), 130);

    gif.slider()->valueBox()->setText(QStringLiteral("250"));
    // A typed 250 is capped to 200.
    EXPECT_EQ(gif.slider()->ColorValue(), 200);
    EXPECT_EQ(gif.OptimizeValue(), 200);

    gif.slider()->setColorValue(90);
    gif.cancelButton()->click();
    EXPECT_TRUE(gif.Cancel());
    EXPECT_EQ(stored("Optimize"), 90) << "stored after Cancel too";

    gif.open();
    EXPECT_EQ(gif.OptimizeValue(), 90);
    gif.okButton()->click();
    EXPECT_FALSE(gif.Cancel());

    // A stored 999 is read back capped to 200, and closing the dialog stores the capped value.
    ModvxReg::SaveDWord(QStringLiteral("Optimize"), 999);
    gif.open();
    EXPECT_EQ(gif.OptimizeValue(), 200);
    gif.close();
    EXPECT_TRUE(gif.Cancel());
    EXPECT_EQ(stored("Optimize"), 200);
}

TEST_F(DialogTest, GifPreviewPlacement)
{
    struct Case {
        int w, h;
        QRect drawn;
    };
    // The preview surface is 200 x 200. A 32 x 32 image is drawn at its own size, centred at (200
    // - 32) / 2 = 84. A 256 x 256 image fills the surface, and 300 x 100 comes out 200 wide at y
    // (200 - 100) / 2 = 50.
    const Case cases[] = {
        {32, 32, QRect(84, 84, 32, 32)},
        {256, 256, QRect(0, 0, 200, 200)},
        {300, 100, QRect(0, 50, 200, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        DIBSave page;
        page.CreateBlankMemoryFromImg(testsupport::solidImage(c.w, c.h, 0xFFFF0000u));
        FrmGIF gif;
        gif.setOriginalImage(&page);
        gif.open();
        // Both surfaces, before and after the GIF threshold, must place the image alike.
        for (const QImage* s : {&gif.originalSurface(), &gif.objectSurface()}) {
            const QRect r = c.drawn;
            for (QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()})
                EXPECT_EQ(s->pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
            for (QPoint p : {r.topLeft() - QPoint(1, 1), r.bottomRight() + QPoint(1, 1)}) {
                // Neighbours that fall off the surface are skipped, as in the 256 x 256 case,
                // where both do.
                if (QRect(0, 0, 200, 200).contains(p)) {
                    EXPECT_NE(s->pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
                }
            }
        }
        gif.okButton()->click();
    }
}

TEST_F(DialogTest, GifPreviewFollowsTheThreshold)
{
    // Alpha 150: opaque in the GIF at the threshold 130, transparent at 200.
    DIBSave page;
    // Alpha 150 sits between the two thresholds tried, so only the threshold decides whether the
    // preview shows the image.
    page.CreateBlankMemoryFromImg(testsupport::solidImage(32, 32, 0x960000FFu));
    FrmGIF gif;
    gif.setOriginalImage(&page);
    gif.open();
    EXPECT_EQ(gif.objectSurface().pixel(100, 100), qRgb(0, 0, 255));
    gif.slider()->setColorValue(200);
    EXPECT_EQ(gif.objectSurface().pixel(100, 100), gif.objectSurface().pixel(0, 0)) << "only the checkerboard";
    // Blue at alpha 150 over white gives red and green of 255 * (255 - 150) / 255 = 105, while
    // blue stays 255.
    EXPECT_EQ(gif.originalSurface().pixel(100, 100), qRgb(105, 105, 255)) << "the original, blended over white";
    gif.cancelButton()->click();
}

TEST_F(DialogTest, GifWithoutImageShowsTheCheckerboard)
{
    FrmGIF gif;
    gif.open();
    const QImage& s = gif.originalSurface();
    const QRgb base = s.pixel(0, 0);
    const QRgb shade = s.pixel(5, 0);
    EXPECT_NE(base, shade);
    // Row 0 starts at 5, row 1 at 0; 20 squares a row, 40 rows.
    EXPECT_EQ(s.pixel(195, 4), shade);
    EXPECT_EQ(s.pixel(190, 4), base);
    EXPECT_EQ(s.pixel(0, 5), shade);
    EXPECT_EQ(s.pixel(190, 199), shade);
    EXPECT_EQ(s.pixel(195, 199), base);
    // With no image, the preview equals the other surface pixel for pixel.
    EXPECT_EQ(gif.objectSurface(), s);
    gif.okButton()->click();
}

TEST_F(DialogTest, LabelsStayClearOfTheControlsBesideThem)
{
    FrmPage page;
    FrmGIF gif;
    for (QDialog* d : {static_cast<QDialog*>(&page), static_cast<QDialog*>(&gif)}) {
        // Only direct children are compared, each label against every slider and push button.
        d->open();
        for (const QLabel* label : d->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            for (const QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (qobject_cast<const CtlScroll*>(w) || qobject_cast<const QPushButton*>(w)) {
                    EXPECT_FALSE(label->geometry().intersects(w->geometry())) << qPrintable(label->text());
                }
        d->reject();
    }
}

// ---- FormIcon -------------------------------------------------------------------------

class FormIconTest : public DialogTest {
protected:
    // Each call writes a new file named with the next n, so a form can open a second file without
    // reusing the first one's path.
    QString file(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.ico").arg(++n));
        EXPECT_TRUE(iconfix::writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
    int n = 0;
};

TEST_F(FormIconTest, OkHandsBackTheSelectedFrame)
{
    using iconfix::frame32;
    FormIcon form;
    ASSERT_TRUE(form.OpenFile(file(iconfix::iconFile({frame32(16), frame32(32), frame32(48)}))));
    form.open();
    // The picker fills the top of the form at 289 x 113.
    EXPECT_EQ(form.iconLoad()->geometry(), QRect(0, 0, 289, 113));
    EXPECT_TRUE(form.okButton()->isEnabled());
    form.okButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel());
    // OK without a click hands back the first frame, 16 x 16, which is selected on load.
    EXPECT_EQ(form.SelectedImage.size(), QSize(16, 16));

    // Next use: a double click on the third cell chooses it and closes the dialog.
    ASSERT_TRUE(form.OpenFile(file(iconfix::iconFile({frame32(16), frame32(32), frame32(48)}))));
    form.open();
    // Cells are 100 wide, so x 250 falls in the third cell, the 48 x 48 frame.
    press(form.iconLoad()->strip(), QPoint(250, 20), true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(form.SelectedImage.size(), QSize(48, 48));
}

// Loaded before the dialog is shown (the caller's order), every frame keeps its cell: the
// 256 frame of a 16/32/48/256 icon can be scrolled to and chosen. Palette-only icons are
// offered too.
TEST_F(FormIconTest, EveryOfferedFrameCanBeChosen)
{
    using iconfix::frame32;
    FormIcon form;
    ASSERT_TRUE(form.OpenFile(file(iconfix::iconFile({frame32(16), frame32(32), frame32(48), frame32(256)}))));
    form.open();
    // Runs pending events so that the strip is measured as shown.
    QApplication::processEvents();
    ASSERT_EQ(form.iconLoad()->strip()->width(), 400);
    // Strip coordinate 350 is in the fourth cell, x 300 to 399, which holds the 256 frame.
    form.iconLoad()->scrollBar()->setValue(200);
    press(form.iconLoad()->strip(), QPoint(350, 20), true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(form.SelectedImage.size(), QSize(256, 256));

    const QByteArray eightBit = iconfix::bitmapFrame(iconfix::patternImage(8, 8), 8);
    shownMessages().clear();
    ASSERT_TRUE(form.OpenFile(file(iconfix::iconFile({{eightBit, 8, 8, 8}}))));
    // A file of 8-bit frames only opens without any message.
    EXPECT_TRUE(shownMessages().empty());
    form.open();
    form.okButton()->click();
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(form.SelectedImage.size(), QSize(8, 8));
}

TEST_F(FormIconTest, NoSelectionDisablesOkAndCancelKeepsTheImage)
{
    using iconfix::frame32;
    FormIcon form;
    form.SelectedImage = QImage();
    ASSERT_TRUE(form.OpenFile(file(iconfix::iconFile({frame32(16)}))));
    form.open();
    // Sized so that x 150 is inside the strip but right of the only cell, which spans x 0 to 99.
    form.iconLoad()->resize(289, 113);
    form.iconLoad()->strip()->resize(289, form.iconLoad()->strip()->height());
    press(form.iconLoad()->strip(), QPoint(150, 20));  // right of the only cell
    EXPECT_EQ(form.iconLoad()->selectedIndex(), -1);
    EXPECT_FALSE(form.okButton()->isEnabled());
    press(form.iconLoad()->strip(), QPoint(150, 20), true);  // a double click on nothing
    // Neither the double click on nothing nor accept() closes the form while nothing is selected.
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.SelectedImage.isNull());

    press(form.iconLoad()->strip(), QPoint(50, 20));
    EXPECT_TRUE(form.okButton()->isEnabled());
    // Cancel after a selection still leaves SelectedImage as it was, null.
    form.cancelButton()->click();
    EXPECT_TRUE(form.Cancel());
    EXPECT_TRUE(form.SelectedImage.isNull());

    ASSERT_TRUE(form.OpenFile(file(iconfix::iconFile({frame32(16)}))));
    form.open();
    form.close();
    EXPECT_TRUE(form.Cancel());
}

TEST_F(FormIconTest, FileWithoutUsableFrameIsInvalid)
{
    const QByteArray files[] = {
        iconfix::iconFile({iconfix::frame32(16)}, 0, 2),                   // cursor
        iconfix::iconFile({{iconfix::frame32(16).data.left(60), 16, 16}}),  // truncated
        iconfix::iconFile({{iconfix::frame32(16).data, 32, 32}}),          // not the size declared
    };
    for (const QByteArray& bytes : files) {
        shownMessages().clear();
        FormIcon form;
        form.SelectedImage = QImage();
        EXPECT_FALSE(form.OpenFile(file(bytes)));
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0].text, QStringLiteral("Invalid File"));
        EXPECT_EQ(shownMessages()[0].style, platform::MsgOkOnly);
        // After a failed OpenFile, open() leaves the form hidden, and it reports Cancel with no
        // image.
        form.open();
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.Cancel());
        EXPECT_TRUE(form.SelectedImage.isNull());
    }
}
