// The batch window: design, lists, offsets and the buttons driving real batches.
#include "ComboFixtures.h"
#include "TestSupport.h"
#include "tools/iconcombine/FolderLists.h"
#include "tools/iconcombine/FrmPNGcombine.h"
#include "tools/iconcombine/PNGread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The base and element icons are drawn in two distinct solid colours, so preview pixel checks can
// tell which icon a pixel came from.
constexpr QRgb kBase = qRgb(20, 160, 40);
constexpr QRgb kElement = qRgb(250, 220, 0);

// Builds a temporary tree with three base icons named in mixed case, a text file, two element
// icons and an empty output folder, then opens the window on the base, element and out folders in
// that order.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The out folder must exist before the window opens, because the combine test counts the
        // files written into it.
        for (const char* sub : {"base", "element", "out"}) QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        for (const char* name : {"b.ico", "A.ICO", "a2.ico"})
            iconfix::writeFile(dir.filePath(QStringLiteral("base/") + QLatin1String(name)), combofix::baseIcon(kBase));
        // The text file sits among the icons so the list checks can show that only icon files are
        // listed.
        iconfix::writeFile(dir.filePath(QStringLiteral("base/notes.txt")), "x");
        for (const char* name : {"add.ico", "new.ico"})
            iconfix::writeFile(dir.filePath(QStringLiteral("element/") + QLatin1String(name)),
                               combofix::elementIcon(kElement));
        // Messages recorded by earlier tests are cleared, so each test sees only those its own
        // clicks produce.
        testsupport::shownMessages().clear();
        w = std::make_unique<FrmPNGcombine>(dir.filePath("base"), dir.filePath("element"), dir.filePath("out"));
        // Showing the window gives the widgets real geometry, which the position, size and childAt
        // checks depend on.
        w->show();
    }
    template <typename T>
    T* get(const char* name) const
    {
        // Widgets are found by object name. A missing one records a failure naming it, but the
        // null pointer is still returned.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // QDir sorts by name ignoring case by default, and the expected output lists follow that
    // order.
    QStringList outFiles() const { return QDir(dir.filePath("out")).entryList(QDir::Files); }

    QTemporaryDir dir;
    // Declared after dir, so the window is destroyed before the temporary folder is removed.
    std::unique_ptr<FrmPNGcombine> w;
};

}  // namespace

TEST_F(WindowTest, DesignCaptionsAndLists)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(w->size(), QSize(1200, 477));
    // Captions are stored as UTF-8 and decoded with fromUtf8 before comparing.
    const struct {
        const char* name;
        const char* caption;  // UTF-8
    } buttons[] = {{"Command4", "预览"},     {"Command3", "Command3"}, {"Command7", "Command7"},
                   {"Command5", "复位"},     {"Command2", "优化图标"}, {"Command1", "组合图标"},
                   {"Command6", "自动组合"}};
    for (const auto& b : buttons) EXPECT_EQ(get<QPushButton>(b.name)->text(), QString::fromUtf8(b.caption)) << b.name;
    EXPECT_EQ(get<QCheckBox>("Check1")->text(), QString::fromUtf8("添加光效"));
    EXPECT_EQ(get<QRadioButton>("Option1_0")->text(), QStringLiteral("Front"));
    EXPECT_EQ(get<QRadioButton>("Option1_1")->text(), QStringLiteral("Round Background"));
    EXPECT_TRUE(get<QRadioButton>("Option1_0")->isChecked());
    // The option and check captions are shown whole, from their design corner, in the free
    // space beside them.
    const struct {
        const char* name;
        QPoint corner;
    } captions[] = {{"Option1_0", {496, 352}}, {"Option1_1", {496, 376}}, {"Check1", {504, 408}}};
    for (const auto& c : captions) {
        const auto* b = get<QAbstractButton>(c.name);
        EXPECT_EQ(b->pos(), c.corner) << c.name;
        // Each option and check button is at least as large as its size hint, so its caption is
        // not clipped.
        EXPECT_GE(b->width(), b->sizeHint().width()) << c.name;
        EXPECT_GE(b->height(), b->sizeHint().height()) << c.name;
    }
    // These bounds keep Option1_0 above Option1_1 (top 376), Option1_1 above Check1 (top 408), and
    // Option1_1 left of PNGread1, which starts at x 720.
    EXPECT_LE(get<QWidget>("Option1_0")->geometry().bottom(), 375);
    EXPECT_LE(get<QWidget>("Option1_1")->geometry().bottom(), 407);
    EXPECT_LT(get<QWidget>("Option1_1")->geometry().right(), 720);
    EXPECT_EQ(get<QLabel>("Label1")->text(), QString());
    EXPECT_EQ(get<QWidget>("PNGread1")->geometry(), QRect(720, 8, 472, 256));
    // Preview box 4's geometry is relative to PNGread1, not to the window.
    EXPECT_EQ(w->pngRead()->previewBox(4)->geometry(), QRect(288, 176, 16, 16));
    // The preview button covers Command3.
    EXPECT_EQ(w->childAt(get<QPushButton>("Command3")->geometry().center()), get<QPushButton>("Command4"));

    // Only *.ico (any case), by name ignoring case.
    EXPECT_EQ(get<FileList>("File1")->fileNames(), QStringList({"A.ICO", "a2.ico", "b.ico"}));
    EXPECT_EQ(get<FileList>("File2")->fileNames(), QStringList({"add.ico", "new.ico"}));
    // A folder that does not exist opens its nearest existing parent, however deep.
    auto* dir3 = get<DirList>("Dir3");
    for (const char* missing : {"out/x", "out/x/y/z"}) {
        dir3->setPath(dir.filePath(QString::fromLatin1(missing)));
        EXPECT_EQ(dir3->path(), dir.filePath("out")) << missing;
    }

    // Clicking each radio button switches CombineMode, checked in both directions.
    get<QRadioButton>("Option1_1")->click();
    EXPECT_EQ(w->CombineMode(), iconcombine::ModeRoundBackground);
    get<QRadioButton>("Option1_0")->click();
    EXPECT_EQ(w->CombineMode(), iconcombine::ModeFront);
}

TEST_F(WindowTest, ScrollBarsPreviewAndStep)
{
    auto* file1 = get<FileList>("File1");
    auto* file2 = get<FileList>("File2");
    file1->setCurrentRow(0);
    file2->setCurrentRow(0);
    // Bar value 15 gives the offset 5, shown in Label1 and stored as PosValueX.
    get<QScrollBar>("HScroll1")->setValue(15);
    EXPECT_EQ(get<QLabel>("Label1")->text(), QStringLiteral("5"));
    auto& m = w->pngRead()->model();
    EXPECT_EQ(m.PosValueX(), 5.f);
    // Value 0 on the element bar gives offset 256. After the reset below, value 256 gives 0.
    get<QScrollBar>("HScroll2")->setValue(0);
    EXPECT_EQ(m.ObjPosValueX(), 256.f);
    // The previews were read and drawn: base shifted 5 right in the 256 box, element out of it.
    const QImage& big = w->pngRead()->preview(0);
    // Column 4 is still white and column 5 is base colour. The base is shifted 5 right, and at
    // offset 256 the element is drawn wholly outside the 256-pixel box.
    EXPECT_EQ(big.pixel(4, 0), qRgb(255, 255, 255));
    EXPECT_EQ(big.pixel(5, 0), kBase);
    EXPECT_EQ(big.pixel(255, 255), kBase);

    // Command5 moves the element bar back to 256, so the element is drawn over the base's
    // bottom-right pixel.
    get<QPushButton>("Command5")->click();
    EXPECT_EQ(get<QScrollBar>("HScroll2")->value(), 256);
    EXPECT_EQ(m.ObjPosValueX(), 0.f);
    EXPECT_EQ(w->pngRead()->preview(0).pixel(255, 255), kElement);

    // A drag over a preview records the displacement on the frames but moves nothing.
    const QImage before = w->pngRead()->preview(1);
    QWidget* box = w->pngRead()->previewBox(1);
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(10, 10));
    // The move is built by hand so that its button state carries the right button held from the
    // press.
    QMouseEvent move(QEvent::MouseMove, QPointF(13, 8), box->mapToGlobal(QPointF(13, 8)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(13, 8));
    ASSERT_FALSE(m.Frames().empty());
    // Dragging from (10, 10) to (13, 8) records dx 3 and dy -2 on the first frame.
    EXPECT_EQ(m.Frames()[0].dragX, 3);
    EXPECT_EQ(m.Frames()[0].dragY, -2);
    EXPECT_EQ(w->pngRead()->preview(1), before);

    // Step: the element entry after the base entry's index.
    file1->setCurrentRow(0);
    get<QPushButton>("Command7")->click();
    EXPECT_EQ(file2->currentRow(), 1);
    file1->setCurrentRow(-1);
    get<QPushButton>("Command7")->click();
    EXPECT_EQ(file2->currentRow(), 0);
    file1->setCurrentRow(2);
    get<QPushButton>("Command7")->click();
    EXPECT_EQ(file2->currentRow(), -1);
}

TEST_F(WindowTest, CombineAndRewriteButtons)
{
    get<FileList>("File2")->setCurrentRow(1);
    QTest::mouseClick(get<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::shownMessages().empty());
    // The output name is the base name, an underscore, then the element name. A lowercase .ico is
    // dropped from the base name but A.ICO keeps its suffix.
    EXPECT_EQ(outFiles(), QStringList({"A.ICO_new.ico", "a2_new.ico", "b_new.ico"}));

    // With no element selected the batch stops at once with its message.
    QDir(dir.filePath("out")).removeRecursively();
    QDir().mkpath(dir.filePath("out"));
    get<FileList>("File2")->setCurrentRow(-1);
    QTest::mouseClick(get<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_TRUE(testsupport::shownMessages()[0].text.startsWith(QStringLiteral("No element icon is selected.")));
    EXPECT_EQ(testsupport::shownMessages()[0].title, QStringLiteral("Form1")) << "the tool's own title";
    EXPECT_TRUE(outFiles().isEmpty());

    // Command2 rewrites every base icon into out under its own name, even with no element
    // selected.
    QTest::mouseClick(get<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_EQ(outFiles(), QStringList({"A.ICO", "a2.ico", "b.ico"}));
}
