// The document limits at every way into the window: Open and a hand-off of damaged or
// oversized documents, Paste of oversized images (refused from the image header, without
// decoding), the resize slider, the commands that make or grow layers; and Paste following
// the clipboard whatever has the focus.
#include "editor/document/ClsStore.h"
#include "editor/document/LayerOps.h"
#include "editor/window/mForm.h"
#include "imaging/ClsFilters.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

namespace {

IconLayer Solid(int w, int h, unsigned argb)
{
    IconLayer l;
    l.Image = testsupport::solidImage(w, h, argb);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Width = float(w);
    l.Height = float(h);
    l.OldWidth = l.Width;
    l.OldHeight = l.Height;
    l.HitRegion = QRegion(0, 0, w, h);
    return l;
}

IconLayer At(IconLayer l, float left, float top)
{
    l.Left = l.OldLeft = left;
    l.Top = l.OldTop = top;
    return l;
}

// A hidden layer declaring w x h pixels while holding one: the limits count the sizes layers
// declare, as the reader does, so it brings a document near its pixel budget cheaply.
IconLayer Ballast(int w, int h)
{
    IconLayer l = Solid(1, 1, 0xFF808080u);
    l.BaseWidth = w;
    l.BaseHeight = h;
    l.Width = l.OldWidth = float(w);
    l.Height = l.OldHeight = float(h);
    l.Visible = 0;
    return l;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Encoded(const QImage& img, const char* format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

QByteArray Png(const QImage& img) { return Encoded(img, "PNG"); }

class DocLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearSettings();
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(platform::MsgResOk);
        f = std::make_unique<mForm>();
        f->PromptHook = [] { return 1; };
        f->resize(1000, 760);
        f->show();
        QApplication::processEvents();
        ModGdiPlus::setFileDialogHook([this](const QString&, bool open) {
            ++dialogs;
            return open ? openAnswer : QString();
        });
        f->Doc.DocumentOpen = -1;
        f->Doc.PageWidth = 40;
        f->Doc.PageHeight = 30;
        f->Doc.Layers = {Solid(40, 30, 0xFFFF0000u)};
        f->Doc.SelectedLayer = 0;
        f->ui.Scene->Tag = QStringLiteral("Exist");
        f->RenderDocument(5, true);
        f->ClearUndo();
        f->Doc.Modified = 0;
    }
    void TearDown() override
    {
        ModGdiPlus::setFileDialogHook({});
        f->close();
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(name);
        QFile file(p);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return p;
    }
    QStringList Messages()
    {
        QStringList m;
        for (const auto& s : testsupport::shownMessages()) m << s.text;
        testsupport::shownMessages().clear();
        return m;
    }
    void ExpectUnchanged(const char* name)
    {
        ASSERT_EQ(f->Doc.LayerCount(), 1) << name;
        EXPECT_EQ(f->Doc.Layers[0].BaseWidth, 40) << name;
        EXPECT_EQ(f->Doc.PageWidth, 40) << name;
        EXPECT_EQ(f->History.UndoPos(), 0) << name;
        EXPECT_EQ(f->Doc.Modified, 0) << name;
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
    QString openAnswer;
    int dialogs = 0;
};

}  // namespace

TEST_F(DocLimits, DamagedDocumentOpensWhatCanBeReadWithoutItsPath)
{
    std::vector<IconLayer> layers{Solid(8, 8, 0xFF00FF00u), Solid(9, 9, 0xFF0000FFu), Solid(10, 10, 0xFFFFFF00u)};
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(ClsStore().EncodeDocument(20, 20, 0, layers, 3, bytes, error));
    bytes.chop(40);  // the last layer's PNG is cut short
    const QString path = Write(QStringLiteral("cut.mpvf"), bytes);
    for (int handOff : {0, 1}) {
        SCOPED_TRACE(handOff ? "hand-off" : "File, Open");
        if (handOff) {
            int16_t cancel = 1;
            f->Form_LinkExecute(QLatin1Char('"') + path + QLatin1Char('"'), cancel);
        } else {
            openAnswer = path;
            f->m_Open_Click();
        }
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("1 of 3 layers could not be read.")});
        ASSERT_EQ(f->Doc.LayerCount(), 2);
        EXPECT_EQ(f->Doc.Layers[1].BaseWidth, 9);
        EXPECT_EQ(f->Doc.PageWidth, 20);
        EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
        EXPECT_EQ(f->Doc.Modified, -1);
        EXPECT_FALSE(f->windowTitle().contains(QStringLiteral("cut.mpvf")));
        // Save asks for a name and never writes over the damaged file.
        dialogs = 0;
        EXPECT_FALSE(f->m_Save_Click());
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(FileBytes(path), bytes);
    }
}

TEST_F(DocLimits, OversizedPageAndNonDocumentsChangeNothing)
{
    std::vector<IconLayer> layers{Solid(8, 8, 0xFF00FF00u)};
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(ClsStore().EncodeDocument(20, 20, 0, layers, 1, bytes, error));
    qToLittleEndian<int32_t>(8193, bytes.data() + 18);  // a page no save writes
    const std::pair<QString, QString> cases[] = {
        {Write(QStringLiteral("wide.mpvf"), bytes), QStringLiteral("The image is too large.")},
        {Write(QStringLiteral("text.mpvf"), QByteArray("mpvx not a document at all, long enough")),
         QStringLiteral("Invalid File")},
    };
    for (const auto& [path, message] : cases) {
        openAnswer = path;
        f->m_Open_Click();
        EXPECT_EQ(Messages(), QStringList{message}) << path.toStdString();
        ExpectUnchanged(qPrintable(path));
    }
}

TEST_F(DocLimits, PasteRefusesImagesOverTheLimitsWithoutDecodingThem)
{
    QClipboard* cb = QGuiApplication::clipboard();
    // A PNG whose header declares 20000 x 20000 but whose pixels are cut off: only a reader
    // that trusts the header's size before decoding can tell it is too large.
    QByteArray huge = Png(testsupport::solidImage(4, 4, 0xFF00FF00u)).left(33);
    qToBigEndian<uint32_t>(20000, huge.data() + 16);
    qToBigEndian<uint32_t>(20000, huge.data() + 20);
    // The same for JPEG (the frame header's height and width) and BMP (the info header's).
    QByteArray jpeg = Encoded(testsupport::solidImage(4, 4, 0xFF00FF00u), "JPEG");
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    qToBigEndian<uint16_t>(20000, jpeg.data() + sof + 5);
    qToBigEndian<uint16_t>(20000, jpeg.data() + sof + 7);
    QByteArray bmp = Encoded(testsupport::solidImage(4, 4, 0xFF00FF00u), "BMP").left(60);
    qToLittleEndian<int32_t>(20000, bmp.data() + 18);
    qToLittleEndian<int32_t>(20000, bmp.data() + 22);
    auto offer = [](const char* type, const QByteArray& bytes) {
        return [type, bytes] {
            auto* md = new QMimeData;
            md->setData(QString::fromLatin1(type), bytes);
            return md;
        };
    };
    struct Case {
        const char* name;
        std::function<QMimeData*()> make;
    };
    const Case cases[] = {
        {"jpeg header 20000 square", offer("image/jpeg", jpeg)},
        {"bmp header 20000 square", offer("image/bmp", bmp)},
        {"png header 20000 square", [&] {
             auto* md = new QMimeData;
             md->setData(QStringLiteral("image/png"), huge);
             return md;
         }},
        {"png 17000 x 50", [&] {
             auto* md = new QMimeData;
             md->setData(QStringLiteral("image/png"), Png(testsupport::solidImage(17000, 50, 0xFF00FF00u)));
             return md;
         }},
        {"image 8193 x 2", [&] {
             auto* md = new QMimeData;
             md->setImageData(testsupport::solidImage(8193, 2, 0xFF00FF00u));
             return md;
         }},
    };
    for (const Case& c : cases) {
        cb->setMimeData(c.make());
        f->m_Paste_Click();
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("The image is too large.")}) << c.name;
        ExpectUnchanged(c.name);
    }
    // Within the limits the PNG data pastes as it is.
    auto* md = new QMimeData;
    md->setData(QStringLiteral("image/png"), Png(testsupport::solidImage(8192, 3, 0xFF00FF00u)));
    cb->setMimeData(md);
    f->m_Paste_Click();
    EXPECT_TRUE(Messages().isEmpty());
    ASSERT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(f->Doc.Layers[1].Image.size(), QSize(8192, 3));
    EXPECT_EQ(f->History.UndoPos(), 1);
}

// A 16-bit PNG (Qt holds it at 8 bytes a pixel, 2.7 MiB here) imports and pastes whatever limit
// Qt's readers were left with, and neither changes that limit.
TEST_F(DocLimits, ImportAndPasteDecodeWhateverLimitQtWasLeftWith)
{
    QImage wide(600, 600, QImage::Format_RGBA64);
    wide.fill(QColor(10, 200, 30));
    const QByteArray png = Png(wide);
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    openAnswer = Write(QStringLiteral("wide.png"), png);
    f->m_Import_Click();
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
    auto* md = new QMimeData;
    md->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(md);
    f->m_Paste_Click();
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
    QImageReader::setAllocationLimit(before);
    EXPECT_TRUE(Messages().isEmpty());
    ASSERT_EQ(f->Doc.LayerCount(), 3);
    for (int i : {1, 2}) EXPECT_EQ(f->Doc.Layers[size_t(i)].Image.pixel(599, 599), qRgb(10, 200, 30)) << i;
}

TEST_F(DocLimits, ResizeSliderStopsAtTheLimits)
{
    f->Doc.Layers[0] = Solid(8170, 4, 0xFFFF0000u);
    const IconLayer before = f->Doc.Layers[0];
    // A step to redo: a refused resize keeps it, records nothing and leaves the document unmodified.
    f->FlipRotateLayer(layerops::FlipHorizontal, true);
    f->UndoStep();
    f->Doc.Modified = 0;
    ASSERT_EQ(f->History.RedoCount(), 1);
    f->ScaleScroll_MouseDown();
    f->ui.ScaleScroll->setValue(100);  // +50 pixels: 8220 wide
    f->ScaleScroll_Change();
    f->ScaleScroll_MouseUp();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("The image is too large.")});
    const IconLayer& l = f->Doc.Layers[0];
    EXPECT_EQ(l.BaseWidth, 8170);
    EXPECT_EQ(l.Width, before.Width);
    EXPECT_EQ(l.Height, before.Height);
    EXPECT_EQ(l.Image.cacheKey(), before.Image.cacheKey());
    EXPECT_EQ(f->History.UndoPos(), 0);
    EXPECT_EQ(f->History.RedoCount(), 1);
    EXPECT_TRUE(f->ui.m_Redo->isEnabled());
    EXPECT_EQ(f->Doc.Modified, 0);
    // Up to the limit it resizes, as one step that Undo takes back.
    f->ScaleScroll_MouseDown();
    f->ui.ScaleScroll->setValue(72);  // +22: 8192 wide
    f->ScaleScroll_Change();
    f->ScaleScroll_MouseUp();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(f->Doc.Layers[0].BaseWidth, 8192);
    EXPECT_EQ(f->History.UndoPos(), 1);
    EXPECT_NE(f->Doc.Modified, 0);
    f->UndoStep();
    EXPECT_EQ(f->Doc.Layers[0].BaseWidth, 8170);
    EXPECT_EQ(f->Doc.Layers[0].Width, 8170.f);
}

// The release checks the drawn size the file stores, not its rounded bitmap size: a layer
// drawn 8190.25 wide grows by 1 (8191.25, saved as it is) but not by 2 (8192.25, which the
// 8192 bitmap would hold but no document file does).
TEST_F(DocLimits, ResizeReleaseChecksTheExactDrawnSize)
{
    struct Case {
        int offset;
        bool fits;
    };
    for (const Case c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.offset);
        f->Doc.PageWidth = f->Doc.PageHeight = 256;
        IconLayer l = Solid(8190, 2, 0xFFFF0000u);
        l.Width = l.OldWidth = 8190.25f;
        f->Doc.Layers = {l};
        f->Doc.SelectedLayer = 0;
        f->ClearUndo();
        Messages();
        f->ScaleScroll_MouseDown();
        f->ui.ScaleScroll->setValue(50 + c.offset);
        f->ScaleScroll_Change();
        f->ScaleScroll_MouseUp();
        EXPECT_EQ(Messages().isEmpty(), c.fits);
        EXPECT_EQ(f->History.UndoPos(), c.fits ? 1 : 0);
        EXPECT_EQ(f->Doc.Layers[0].Width, c.fits ? 8191.25f : 8190.25f);
        QByteArray bytes;
        QString error;
        std::vector<IconLayer> layers = f->Doc.Layers;
        EXPECT_TRUE(ClsStore().EncodeDocument(256, 256, 0, layers, 1, bytes, error)) << error.toStdString();
    }
}

// Every command that makes or grows a layer: one whose result would take a layer's side, the
// document's pixels or its layer count over the limits says so and changes nothing; up to the
// limits it works.
TEST_F(DocLimits, LayerCommandsStayWithinTheLimits)
{
    const unsigned blue = 0xFF3060C0u;
    // 192 pixels short of the budget: 8192 x 8191 hidden and a shown 100 x 80 shape.
    const std::vector<IconLayer> nearBudget{Ballast(8192, 8191), At(Solid(100, 80, blue), 10, 10)};
    const std::vector<IconLayer> fullTable(size_t(doclimits::kMaxLayers), Solid(1, 1, blue));
    const auto apart = [&](float gap) {
        return std::vector<IconLayer>{Solid(4, 4, blue), At(Solid(4, 4, blue), gap, 0)};
    };
    const auto wide = [&](int w) { return std::vector<IconLayer>{Solid(w, 2, blue)}; };
    const auto drawn = [&](int w, float drawnW) {
        IconLayer l = Solid(w, 2, blue);
        l.Width = l.OldWidth = drawnW;
        return std::vector<IconLayer>{l};
    };
    const auto cut = [&] {
        f->Tools.Current = canvas::Move;
        f->Filter().CreateCrop();
        f->Filter().SetCropDatas(20, 20, 40, 40, 0, 1.0f);
        const canvas::PageView v = f->SceneView();
        ASSERT_TRUE(v.Usable());
        f->Scene_MouseDown(1, 0, float(v.x0 + 30.5 * v.zoom), float(v.y0 + 30.5 * v.zoom));
    };
    struct Case {
        const char* name;
        std::vector<IconLayer> layers;  // the top one selected, on a 128 x 128 page
        std::function<void()> run;
        bool fits;
    };
    const Case cases[] = {
        {"merge down 8194 wide", apart(8190), [&] { f->menu_Merge_Click(); }, false},
        {"merge down 8192 wide", apart(8188), [&] { f->menu_Merge_Click(); }, true},
        // Exactly at the budget: the merged 164 x 164 holds more than the two 64 x 64.
        {"merge down over the pixels",
         {Ballast(8192, 8191), Solid(64, 64, blue), At(Solid(64, 64, blue), 100, 100)},
         [&] { f->menu_Merge_Click(); }, false},
        {"new layer over the pixels", nearBudget, [&] { f->ToolBarvs4_MouseUp(1); }, false},
        {"new layer, table full", fullTable, [&] { f->ToolBarvs4_MouseUp(1); }, false},
        {"cut selection to a layer", nearBudget, cut, false},
        {"crystal", nearBudget, [&] { f->m_Crystal_Click(); }, false},
        {"vista", nearBudget, [&] { f->m_Vistastyle_Click(); }, false},
        {"origami", nearBudget, [&] { f->m_origamistylelevel_Click(1); }, false},
        {"reflection", nearBudget, [&] { f->m_Reflection_Click(); }, false},
        {"shade", nearBudget, [&] { f->m_Shade_Click(); }, false},
        {"round style", nearBudget, [&] { f->m_roundstyle_Click(); }, false},
        {"ios style", nearBudget, [&] { f->m_iosstyle_Click(); }, false},
        {"reflection, table full", fullTable, [&] { f->m_Reflection_Click(); }, false},
        {"drop shadow 8193 wide", wide(8191), [&] { f->m_Shadow_Click(); }, false},
        {"drop shadow 8192 wide", wide(8190), [&] { f->m_Shadow_Click(); }, true},
        // The drawn size counts as stored, not rounded to the bitmap's.
        // A merged layer is as wide as the page pixels the two show: 8188.25 shows from 8188.
        {"merge down of layers showing 8192 columns", apart(8188.25f), [&] { f->menu_Merge_Click(); }, true},
        {"merge down of layers showing 8193 columns", apart(8188.75f), [&] { f->menu_Merge_Click(); }, false},
        {"drop shadow drawn 8192.25 wide", drawn(8190, 8190.25f), [&] { f->m_Shadow_Click(); }, false},
        {"drop shadow drawn 8191.75 wide", drawn(8190, 8189.75f), [&] { f->m_Shadow_Click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->Doc.PageWidth = f->Doc.PageHeight = 128;
        f->Doc.Layers = c.layers;
        f->Doc.SelectedLayer = int16_t(c.layers.size() - 1);
        f->Filter().ClearCrop();
        f->ClearUndo();
        f->Doc.Modified = 0;
        Messages();
        const std::vector<IconLayer> before = f->Doc.Layers;
        c.run();
        if (c.fits) {
            EXPECT_TRUE(Messages().isEmpty());
            EXPECT_EQ(f->History.UndoPos(), 1);
            continue;
        }
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("The image is too large.")});
        EXPECT_EQ(f->History.UndoPos(), 0);
        EXPECT_EQ(f->Doc.Modified, 0);
        EXPECT_EQ(f->Doc.SelectedLayer, int16_t(before.size() - 1));
        EXPECT_EQ(f->Doc.Layers.size(), before.size());
        if (f->Doc.Layers.size() != before.size()) continue;
        for (size_t i = 0; i < before.size(); ++i) {
            const IconLayer &a = before[i], &b = f->Doc.Layers[i];
            EXPECT_EQ(b.Image.cacheKey(), a.Image.cacheKey()) << i;
            EXPECT_EQ(QRectF(b.Left, b.Top, b.Width, b.Height), QRectF(a.Left, a.Top, a.Width, a.Height)) << i;
            EXPECT_EQ(QSize(b.BaseWidth, b.BaseHeight), QSize(a.BaseWidth, a.BaseHeight)) << i;
        }
    }
}

// Another program puts an image on the clipboard while the Paste item is still disabled from
// before (a change is only noted); Ctrl+V pastes it at once although the canvas does not have
// the focus.
TEST_F(DocLimits, CtrlVFollowsTheClipboardWhateverHasTheFocus)
{
    QGuiApplication::clipboard()->clear();
    f->menu_Edit_Click();
    ASSERT_FALSE(f->ui.m_Paste->isEnabled());
    auto* md = new QMimeData;
    md->setData(QStringLiteral("image/png"), Png(testsupport::solidImage(7, 5, 0xFF00FF00u)));
    QGuiApplication::clipboard()->setMimeData(md);
    ASSERT_FALSE(f->ui.m_Paste->isEnabled());  // a change is not asked about until it is needed
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // A slider on screen holds the focus.
    for (CtlScroll2* s : f->findChildren<CtlScroll2*>()) {
        if (!s->isVisible() || !s->isEnabled()) continue;
        s->setFocus();
        break;
    }
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), static_cast<QWidget*>(f->ui.Scene));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_V,
                    Qt::ControlModifier);
    ASSERT_EQ(f->Doc.LayerCount(), 2);
    EXPECT_EQ(f->Doc.Layers[1].Image.size(), QSize(7, 5));
}
