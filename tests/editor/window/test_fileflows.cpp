// The file commands of the main window driven through its handlers: the save-changes
// question before New, Open, a handed-over path and closing; Open, Import, Save and Save As.
#include "editor/document/ClsStore.h"
#include "editor/window/mForm.h"
#include "controls/dialogs/FormIcon.h"
#include "controls/dialogs/FrmPage.h"
#include "controls/dialogs/FrmGIF.h"
#include "editor/commands/Exporter.h"
#include "imaging/ModGdiPlus.h"
#include "imaging/ModvxReg.h"
#include "platform/MessageBox.h"
#include "platform/SafeWrite.h"
#include "TestSupport.h"
#include "../../controls/IconFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presses OK in the next modal dialog of type D once it is up.
template <class D> void AcceptNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) d->okButton()->click();
    });
}

class FileFlows : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearSettings();
        ModvxReg::SaveDWord(QStringLiteral("Width"), 48);  // the page dialog's last size
        ModvxReg::SaveDWord(QStringLiteral("Height"), 48);
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(platform::MsgResOk);
        f = std::make_unique<mForm>();
        f->resize(1000, 760);
        f->show();
        QApplication::processEvents();
        // Save dialogs answer saveAnswer, open dialogs openAnswer.
        ModGdiPlus::setFileDialogHook([this](const QString&, bool open) {
            ++dialogs;
            return open ? openAnswer : saveAnswer;
        });
        other = dir.filePath(QStringLiteral("other.mpvf"));
        std::vector<IconLayer> layers(2);
        for (IconLayer& l : layers) {
            l.Image = testsupport::solidImage(10, 10, 0xFF336699);
            l.BaseWidth = l.BaseHeight = 10;
            l.Width = l.Height = 10;
        }
        QString error;
        ASSERT_TRUE(ClsStore().SaveDocument(other, 20, 20, 0, layers, 2, error));
    }
    void TearDown() override
    {
        ModGdiPlus::setFileDialogHook({});
        f->PromptHook = [] { return 1; };
        f->close();
    }
    // A modified untitled document with one layer.
    void Modified()
    {
        AcceptNextDialog<FrmPage>();
        f->m_New_Click();
        ASSERT_EQ(f->Doc.LayerCount(), 1);
        ASSERT_EQ(f->Doc.Modified, -1);
    }
    QString Write(const QString& name, const QImage& img, const char* format)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(img.save(p, format));
        return p;
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
    QString other, saveAnswer, openAnswer;
    int dialogs = 0;
};

}  // namespace

TEST_F(FileFlows, SaveChangesQuestionStopsOrGoesOn)
{
    enum Command { New, Open, HandOff, Close };
    enum Answer { YesSaved, YesCancelled, No, Cancel };
    for (Command c : {New, Open, HandOff, Close}) {
        for (Answer a : {YesSaved, YesCancelled, No, Cancel}) {
            SCOPED_TRACE(testing::Message() << "command " << c << " answer " << a);
            if (f->isHidden()) {
                f = std::make_unique<mForm>();
                f->show();
            }
            Modified();
            const QString savedTo = dir.filePath(QStringLiteral("saved%1%2.mpvf").arg(c).arg(a));
            saveAnswer = a == YesSaved ? savedTo : QString();
            openAnswer = other;
            f->PromptHook = [a] { return a == Cancel ? 0 : a == No ? 1 : 2; };
            bool went = false;
            switch (c) {
            case New:
                AcceptNextDialog<FrmPage>();
                f->Doc.Layers[0].Left = 99;  // told apart from the new blank layer
                f->m_New_Click();
                went = f->Doc.Layers[0].Left == 0;
                break;
            case Open:
                f->m_Open_Click();
                went = f->Doc.DocumentPath == other;
                break;
            case HandOff:
                f->ShellOpenFile(QLatin1Char('"') + other + QLatin1Char('"'));
                went = f->Doc.DocumentPath == other;
                break;
            case Close:
                went = f->close();
                break;
            }
            const bool shouldGo = a == YesSaved || a == No;
            EXPECT_EQ(went, shouldGo);
            EXPECT_EQ(QFile::exists(savedTo), a == YesSaved);
            if (!shouldGo) {
                EXPECT_EQ(f->Doc.Modified, -1);  // the work is still there, still unsaved
            }
            if (c == Open || c == HandOff) {
                EXPECT_EQ(f->Doc.Modified, shouldGo ? 0 : -1);
            }
        }
    }
}

TEST_F(FileFlows, FailedOpenTouchesNothing)
{
    Modified();
    f->Doc.Layers[0].Left = 5;
    const QString bad = dir.filePath(QStringLiteral("bad.mpvf"));
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray("mpvf \x08\x00Vellumcraft truncated", 29));
    b.close();
    f->PromptHook = [] { return 1; };
    const QString title = f->windowTitle();
    const size_t undo = size_t(f->History.UndoPos());
    const QString notPng = dir.filePath(QStringLiteral("x.png"));
    QFile n(notPng);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write("\x89PNG broken");
    n.close();
    for (const QString& path : {bad, QString() /* cancel */, notPng}) {
        openAnswer = path.isEmpty() ? QString() : path;
        f->m_Open_Click();
    }
    int16_t cancel = 1;
    f->Form_LinkExecute(QLatin1Char('"') + bad + QLatin1Char('"'), cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->Doc.Layers[0].Left, 5);
    EXPECT_EQ(f->Doc.Modified, -1);  // Cancel in the open dialog no longer counts the work as saved
    EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
    EXPECT_EQ(f->windowTitle(), title);
    EXPECT_EQ(size_t(f->History.UndoPos()), undo);
    EXPECT_EQ(f->ui.Scene->Tag, QStringLiteral("Exist"));
    // A later Save asks for a name instead of overwriting the unreadable file.
    saveAnswer.clear();
    dialogs = 0;
    EXPECT_FALSE(f->m_Save_Click());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(FileBytes(bad).size(), 29);
}

TEST_F(FileFlows, OpenDocumentAndImageFiles)
{
    // A document saved without an extension is still a document; extensions ignore case.
    const QString plain = dir.filePath(QStringLiteral("My Doc"));
    ASSERT_TRUE(QFile::copy(other, plain));
    for (const QString& p : {plain, dir.filePath(QStringLiteral("UPPER.MPVF"))}) {
        if (!QFile::exists(p)) {
            ASSERT_TRUE(QFile::copy(other, p));
        }
        openAnswer = p;
        f->m_Open_Click();
        EXPECT_EQ(f->Doc.DocumentPath, p);
        EXPECT_EQ(f->Doc.LayerCount(), 2);
        EXPECT_EQ(f->Doc.SelectedLayer, 1);
        EXPECT_EQ(f->Doc.PageWidth, 20);
        EXPECT_EQ(f->Doc.Modified, 0);
        EXPECT_TRUE((f->History.UndoPos() == 0));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Marwenly Vellumcraft - ") + QFileInfo(p).fileName());
    }
    // An image opens as an untitled document of its size.
    openAnswer = Write(QStringLiteral("pic.PNG"), testsupport::solidImage(600, 400, 0x80FF0000), "PNG");
    f->m_Open_Click();
    EXPECT_EQ(f->Doc.PageWidth, 600);
    EXPECT_EQ(f->Doc.LayerCount(), 1);
    EXPECT_EQ(f->Doc.Layers[0].Left, 0);
    EXPECT_EQ(f->Doc.Modified, 0);
    EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Marwenly Vellumcraft - Project *"));
    EXPECT_EQ(f->Doc.Layers[0].Image.pixel(3, 3), 0x80FF0000u);
}

// A document opened over one whose page needed the scroll bars lands where a fresh start puts
// it, not at the canvas's left or top edge.
TEST_F(FileFlows, OpenOverAScrolledPageCentresTheSmallPage)
{
    auto document = [&](int w, int h) {
        const QString p = dir.filePath(QStringLiteral("%1x%2.mpvf").arg(w).arg(h));
        std::vector<IconLayer> layers(1);
        layers[0].Image = testsupport::solidImage(w, h, 0xFF336699);
        layers[0].BaseWidth = layers[0].Width = w;
        layers[0].BaseHeight = layers[0].Height = h;
        QString error;
        EXPECT_TRUE(ClsStore().SaveDocument(p, w, h, 0, layers, 1, error));
        return p;
    };
    auto open = [&](const QString& p) {
        openAnswer = p;
        f->m_Open_Click();
        f->Timer4.stop();  // the zoom animation's end
        f->Zoom.Factor = 1.0;
    };
    auto origin = [&] { return QPoint(f->SceneView().x0, f->SceneView().y0); };
    const QString small = document(100, 100);
    open(small);
    const QPoint fresh = origin();
    const QPoint middle((f->ui.Scene->width() - 100) / 2, (f->ui.Scene->height() - 100) / 2);
    ASSERT_LE((fresh - middle).manhattanLength(), 2) << fresh.x() << "," << fresh.y();
    const struct { int w, h; } before[] = {{1200, 1200}, {1200, 100}, {100, 1200}};
    for (auto b : before) {
        open(document(b.w, b.h));
        ASSERT_EQ(f->ui.Hs1->isEnabled(), b.w == 1200);
        ASSERT_EQ(f->ui.Vs1->isEnabled(), b.h == 1200);
        open(small);
        EXPECT_EQ(origin(), fresh) << b.w << "x" << b.h;
        EXPECT_FALSE(f->ui.Hs1->isEnabled() || f->ui.Vs1->isEnabled());
    }
}

TEST_F(FileFlows, ImportPlacesCentresAndRefusesBadImages)
{
    AcceptNextDialog<FrmPage>();
    f->m_New_Click();  // 48 x 48 by default; make it 256 x 256
    f->NewDocument(256, 256, false);
    struct Case {
        int w, h;
        float left, top;
    };
    for (Case c : {Case{601, 401, -172, -72}, Case{31, 31, 112, 112}, Case{600, 400, -172, -72}}) {
        openAnswer = Write(QStringLiteral("i%1.png").arg(c.w), testsupport::solidImage(c.w, c.h, 0xFF00FF00), "PNG");
        f->ui.Scene->Tag = QStringLiteral("Exist");
        f->m_Import_Click();
        const IconLayer* l = f->Doc.Selected();
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Left, c.left) << c.w;
        EXPECT_EQ(l->Top, c.top) << c.h;
        EXPECT_EQ(l->OldLeft, c.left);
        EXPECT_EQ(l->HasClipPath, 0);
        EXPECT_TRUE(l->HitRegion.contains(QPoint(c.w - 1, 0)));
    }
    // Bottom selected in three layers: the new layer becomes index 1.
    f->Doc.Layers[0].HasClipPath = -1;
    f->Doc.Layers[0].ClipPath.addRect(0, 0, 4, 4);
    f->Doc.SelectedLayer = 0;
    openAnswer = Write(QStringLiteral("j.bmp"), testsupport::solidImage(8, 8, 0xFF0000FF), "BMP");
    const size_t undo = size_t(f->History.UndoPos());
    f->m_Import_Click();
    EXPECT_EQ(f->Doc.SelectedLayer, 1);
    EXPECT_EQ(f->Doc.LayerCount(), 4);
    EXPECT_EQ(f->Doc.Layers[1].Image.size(), QSize(8, 8));
    EXPECT_EQ(f->Doc.Layers[1].HasClipPath, 0);
    EXPECT_TRUE(f->Doc.Layers[1].ClipPath.isEmpty());
    EXPECT_EQ(size_t(f->History.UndoPos()), undo + 1);
    EXPECT_EQ(f->Doc.Modified, -1);

    // An undecodable file: "Invalid File", no step, no layer.
    const QString junk = dir.filePath(QStringLiteral("junk.gif"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("GIF89a not really");
    j.close();
    openAnswer = junk;
    testsupport::shownMessages().clear();
    f->m_Import_Click();
    EXPECT_EQ(f->Doc.LayerCount(), 4);
    EXPECT_EQ(size_t(f->History.UndoPos()), undo + 1);
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(testsupport::shownMessages()[0].text, QStringLiteral("Invalid File"));

    // An icon through the format chooser.
    openAnswer = dir.filePath(QStringLiteral("a.ICO"));
    ASSERT_TRUE(iconfix::writeFile(openAnswer, iconfix::iconFile({iconfix::frame32(16), iconfix::frame32(32)})));
    AcceptNextDialog<FormIcon>();
    f->m_Import_Click();
    EXPECT_EQ(f->Doc.LayerCount(), 5);
    EXPECT_EQ(f->Doc.Selected()->Image.size(), QSize(16, 16));
    EXPECT_EQ(f->Doc.Selected()->Image.format(), QImage::Format_ARGB32);
}

TEST_F(FileFlows, SaveAndSaveAs)
{
    Modified();
    // No extension is added; the overwrite question guards an existing file.
    saveAnswer = dir.filePath(QStringLiteral("Plain Name"));
    EXPECT_TRUE(f->m_Save_Click());
    EXPECT_TRUE(QFile::exists(saveAnswer));
    EXPECT_EQ(f->Doc.Modified, 0);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Marwenly Vellumcraft - Plain Name"));
    dialogs = 0;
    f->Doc.Modified = -1;
    EXPECT_TRUE(f->m_Save_Click());  // has a path: no dialog, no question
    EXPECT_EQ(dialogs, 0);
    testsupport::shownMessages().clear();
    testsupport::setMessageAnswer(platform::MsgResCancel);
    saveAnswer = other;
    f->Doc.Modified = -1;
    EXPECT_FALSE(f->menu_SaveAs_Click());
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(testsupport::shownMessages()[0].text, QStringLiteral("Image already exists, overwrite it?"));
    EXPECT_EQ(testsupport::shownMessages()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(testsupport::shownMessages()[0].style,
              platform::MsgOkCancel | platform::MsgInformation | platform::MsgDefaultButton2);
    EXPECT_EQ(f->Doc.DocumentPath, dir.filePath(QStringLiteral("Plain Name")));
    EXPECT_EQ(f->Doc.Modified, -1);

    // A failed write: message, still modified, path and old file unchanged.
    testsupport::setMessageAnswer(platform::MsgResOk);
    const QByteArray before = FileBytes(f->Doc.DocumentPath);
    f->Doc.Layers[0].BaseWidth = 0;
    testsupport::shownMessages().clear();
    EXPECT_FALSE(f->m_Save_Click());
    EXPECT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(f->Doc.Modified, -1);
    EXPECT_EQ(FileBytes(f->Doc.DocumentPath), before);
    saveAnswer = dir.filePath(QStringLiteral("new.mpvf"));
    EXPECT_FALSE(f->menu_SaveAs_Click());
    EXPECT_EQ(f->Doc.DocumentPath, dir.filePath(QStringLiteral("Plain Name")));
    EXPECT_FALSE(QFile::exists(saveAnswer));
    // Nor is a layer written that Open would refuse: the message names it.
    f->Doc.Layers[0].BaseWidth = 48;
    f->Doc.Layers[0].Width = 0;
    testsupport::shownMessages().clear();
    EXPECT_FALSE(f->m_Save_Click());
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_TRUE(testsupport::shownMessages()[0].text.contains(QStringLiteral("Layer 1 cannot be stored")))
        << testsupport::shownMessages()[0].text.toStdString();
    EXPECT_EQ(f->Doc.Modified, -1);
    EXPECT_EQ(FileBytes(f->Doc.DocumentPath), before);

    // The File menu enables Save, Save As and Export only with layers.
    f->Doc.Layers.clear();
    f->menu_File_Click();
    EXPECT_FALSE(f->ui.m_Save->isEnabled());
    EXPECT_FALSE(f->ui.menu_SaveAs->isEnabled());
    EXPECT_FALSE(f->ui.m_Export->isEnabled());
}

#ifdef Q_OS_UNIX
// Save As and Export ask before replacing a link, also one that leads nowhere or to itself.
TEST_F(FileFlows, OverwriteQuestionSeesTheLinkItself)
{
    Modified();
    const QString dangling = dir.filePath(QStringLiteral("dangling.mpvf"));
    const QString loop = dir.filePath(QStringLiteral("loop.png"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
    ASSERT_TRUE(QFile::link(loop, loop));
    testsupport::setMessageAnswer(platform::MsgResCancel);
    for (const QString& link : {dangling, loop}) {
        SCOPED_TRACE(link.toStdString());
        testsupport::shownMessages().clear();
        saveAnswer = link;
        EXPECT_FALSE(f->menu_SaveAs_Click());
        f->ExportImage(link, Exporter::FormatPNG);
        ASSERT_EQ(testsupport::shownMessages().size(), 2u);
        for (const auto& m : testsupport::shownMessages())
            EXPECT_EQ(m.text, QStringLiteral("Image already exists, overwrite it?"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nowhere"))));
        EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
    }
}
#endif

TEST_F(FileFlows, OpenRequestsWaitForModalDialogs)
{
    bool during = false;
    f->PromptHook = [&] {
        // A request arriving while a modal question is up waits for it.
        f->QueueOpenRequest(QLatin1Char('"') + other + QLatin1Char('"'));
        QApplication::processEvents();
        during = f->Doc.DocumentPath == other;
        return 1;
    };
    Modified();
    QDialog modal(f.get());
    modal.setModal(true);
    modal.show();
    f->QueueOpenRequest(QLatin1Char('"') + other + QLatin1Char('"'));
    QApplication::processEvents();
    EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
    modal.hide();
    for (int i = 0; i < 1000 && f->Doc.DocumentPath != other; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(f->Doc.DocumentPath, other);
    EXPECT_FALSE(during);

    // A request that comes in while the GIF optimizer is up waits for the whole export, even
    // though the export lets the window repaint after that dialog has closed.
    const QString second = dir.filePath(QStringLiteral("second.mpvf"));
    ASSERT_TRUE(QFile::copy(other, second));
    ASSERT_TRUE(Exporter::GifHasTransparency(f->Doc.PageColor));
    bool optimizer = false;
    QTimer::singleShot(0, [&] {
        if (auto* g = qobject_cast<FrmGIF*>(QApplication::activeModalWidget())) {
            optimizer = true;
            f->QueueOpenRequest(QLatin1Char('"') + second + QLatin1Char('"'));
            QApplication::processEvents();  // put off by the dialog: it asks again shortly
            QThread::msleep(250);           // and is due when the dialog closes
            g->okButton()->click();
        }
    });
    f->ExportImage(dir.filePath(QStringLiteral("page.gif")), Exporter::FormatGIF);
    EXPECT_TRUE(optimizer);
    EXPECT_EQ(f->Doc.DocumentPath, other);
    for (int i = 0; i < 1000 && f->Doc.DocumentPath != second; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(f->Doc.DocumentPath, second);
}

TEST_F(FileFlows, OpenRequestsWaitForACanvasDrag)
{
    f->PromptHook = [] { return 1; };  // the untitled document is not saved
    Modified();
    f->Tools.Current = canvas::Line;
    for (int i = 0; i < 1000 && f->Zoom.Factor != 1.0; ++i) {  // the zoom animation of a new page
        QApplication::processEvents();
        QThread::msleep(10);
    }
    const canvas::PageView v = f->SceneView();
    const QPointF a(v.x0 + 2, v.y0 + 2), b(v.x0 + v.zw - 3, v.y0 + v.zh - 3);
    f->Scene_MouseDown(1, 0, float(a.x()), float(a.y()));
    ASSERT_TRUE(f->Dragging());
    f->QueueOpenRequest(QLatin1Char('"') + other + QLatin1Char('"'));
    for (int i = 0; i < 30; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());  // held while the button is down
    f->Scene_MouseMove(1, 0, float(b.x()), float(b.y()));
    f->Scene_MouseUp(1, 0, float(b.x()), float(b.y()));
    for (int i = 0; i < 1000 && f->Doc.DocumentPath != other; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_EQ(f->Doc.DocumentPath, other);
    // The opened document is as it was stored: the line went into the old one.
    for (const IconLayer& l : f->Doc.Layers) EXPECT_EQ(l.Image, testsupport::solidImage(10, 10, 0xFF336699));
    EXPECT_EQ(f->Doc.Modified, 0);
}

TEST_F(FileFlows, ControlsAfterNewOpenAndImport)
{
    auto tb1 = [&](int b) { return f->ui.ToolBarvs1->GetButtonEnable(int16_t(b)); };
    auto tb4 = [&](int b) { return f->ui.ToolBarvs4->GetButtonEnable(int16_t(b)); };
    auto sliders = [&] {
        std::vector<bool> v;
        for (CtlScroll2* s : {f->ui.CtlScroll21, f->ui.HUEscroll, f->ui.BrightnessScroll, f->ui.SaturationScroll,
                              f->ui.ContrastScroll, f->ui.ScaleScroll})
            v.push_back(s->isEnabled());
        return v;
    };
    f->Timer7.start();
    Modified();  // File, New: one blank layer
    EXPECT_FALSE(f->Timer7.isActive());
    EXPECT_TRUE(f->Timer4.isActive());
    EXPECT_TRUE(tb1(3));
    EXPECT_FALSE(tb1(4));
    EXPECT_TRUE(tb1(6));  // the blank layer's undo step
    EXPECT_FALSE(tb1(7));
    EXPECT_TRUE(tb1(9) && tb1(10) && tb1(11));
    EXPECT_TRUE(f->ui.ToolBarvs1->GetButtonPressState(11));
    EXPECT_TRUE(tb4(1));
    EXPECT_TRUE(tb4(2));  // the only layer can be removed, as with Edit, Delete
    EXPECT_TRUE(tb4(3));
    EXPECT_EQ(sliders(), std::vector<bool>(6, true));
    EXPECT_FALSE(f->ui.Hs1->isEnabled());
    EXPECT_FALSE(f->ui.Vs1->isEnabled());
    EXPECT_TRUE(f->ui.m_Import->isEnabled() && f->ui.m_Save->isEnabled() && f->ui.m_Export->isEnabled());
    EXPECT_TRUE(f->ui.m_Undo->isEnabled());
    EXPECT_FALSE(f->ui.m_Redo->isEnabled());
    EXPECT_EQ(f->ui.LayerPanel->rowCount(), 1);

    // Import into it.
    openAnswer = Write(QStringLiteral("c.png"), testsupport::solidImage(8, 8, 0xFF00FF00), "PNG");
    f->m_Import_Click();
    EXPECT_TRUE(tb1(4));
    EXPECT_TRUE(tb1(6));
    EXPECT_TRUE(tb4(2) && tb4(3) && tb4(5) && tb4(6));
    EXPECT_TRUE(f->ui.ToolBarvs4->GetButtonPressState(3));
    EXPECT_EQ(sliders(), std::vector<bool>(6, true));
    EXPECT_TRUE(f->ui.m_Blur->isEnabled() && f->ui.m_Sharpen->isEnabled());
    EXPECT_EQ(f->ui.CtlScroll21->Value(), 100);
    EXPECT_EQ(f->ui.LayerPanel->rowCount(), 2);

    // Open of a document of two layers: no history, every layer control on.
    f->PromptHook = [] { return 1; };
    f->Timer4.stop();
    openAnswer = other;
    f->m_Open_Click();
    EXPECT_TRUE(f->Timer4.isActive());
    EXPECT_TRUE(tb1(3) && tb1(4));
    EXPECT_FALSE(tb1(6));
    EXPECT_FALSE(tb1(7));
    EXPECT_TRUE(tb4(1) && tb4(2) && tb4(3) && tb4(5) && tb4(6));
    EXPECT_EQ(sliders(), std::vector<bool>(6, true));
    EXPECT_FALSE(f->ui.m_Undo->isEnabled());
    EXPECT_EQ(f->ui.LayerPanel->rowCount(), 2);
    EXPECT_EQ(f->ui.ScaleScroll->Value(), 50);
}

// After Open the resize box shows the slider's value, whatever the layer shown before had.
TEST_F(FileFlows, OpenShowsTheResizeSlidersValue)
{
    const QString scaled = dir.filePath(QStringLiteral("scaled.mpvf"));
    std::vector<IconLayer> layers(1);
    layers[0].Image = testsupport::solidImage(10, 10, 0xFF336699);
    layers[0].BaseWidth = layers[0].BaseHeight = 10;
    layers[0].Width = layers[0].Height = 10;
    layers[0].ScaleOffset = 10;
    QString error;
    ASSERT_TRUE(ClsStore().SaveDocument(scaled, 20, 20, 0, layers, 1, error));
    ASSERT_TRUE(f->LoadDocumentFrom(scaled));
    f->ui.LayerPanel->setSelectedIndex(0);
    f->LayerPanel_MouseDown();
    ASSERT_EQ(f->ui.ScaleValue->text(), QStringLiteral("10"));
    ASSERT_TRUE(f->LoadDocumentFrom(other));
    EXPECT_EQ(f->ui.ScaleScroll->Value(), 50);
    EXPECT_EQ(f->ui.ScaleValue->text(), QStringLiteral("0"));
}

// The disk fills during Save, Save As and Export: every old file stays as it was, the document
// stays modified under its old path and caption (so closing still asks), and each message
// names the file and the system's reason.
TEST_F(FileFlows, FullDiskKeepsTheWorkAndSaysWhy)
{
    struct SeamOff {
        ~SeamOff() { platform::SetSafeWriteFailAfter(-1); }
    } off;
    const QString diskFull = qt_error_string(ENOSPC);
    openAnswer = other;
    f->m_Open_Click();
    ASSERT_EQ(f->Doc.DocumentPath, other);
    const QString caption = f->windowTitle();
    const QByteArray before = FileBytes(other);
    ASSERT_LT(before.size(), 16 * 1024);  // the size a buffered writer would hold back
    const QString png = Write(QStringLiteral("old.png"), testsupport::solidImage(4, 4, 0xFF00FF00), "png");
    const QByteArray oldPng = FileBytes(png);
    saveAnswer = dir.filePath(QStringLiteral("new.mpvf"));

    enum Command { Save, SaveAsExisting, SaveAsNew, ExportPng };
    for (const qint64 failAfter : {qint64(0), qint64(40)}) {
        for (Command c : {Save, SaveAsExisting, SaveAsNew, ExportPng}) {
            SCOPED_TRACE(testing::Message() << "command " << c << " fails after " << failAfter);
            f->Doc.Layers.pop_back();  // a change worth saving
            f->Doc.Layers.push_back(f->Doc.Layers.back());
            f->Doc.Modified = -1;
            testsupport::shownMessages().clear();
            platform::SetSafeWriteFailAfter(failAfter);
            QString target;
            switch (c) {
            case Save:
                target = other;
                EXPECT_FALSE(f->m_Save_Click());
                break;
            case SaveAsExisting:
                target = saveAnswer = other;  // OK at the overwrite question
                EXPECT_FALSE(f->menu_SaveAs_Click());
                break;
            case SaveAsNew:
                target = saveAnswer = dir.filePath(QStringLiteral("new.mpvf"));
                EXPECT_FALSE(f->menu_SaveAs_Click());
                break;
            case ExportPng:
                target = png;
                f->ExportImage(png, 6);
                break;
            }
            platform::SetSafeWriteFailAfter(-1);
            ASSERT_FALSE(testsupport::shownMessages().empty());
            const QString text = testsupport::shownMessages().back().text;
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(target))) << text.toStdString();
            EXPECT_TRUE(text.contains(diskFull)) << text.toStdString();
            EXPECT_EQ(FileBytes(other), before);
            EXPECT_EQ(FileBytes(png), oldPng);
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.mpvf"))));
            EXPECT_EQ(f->Doc.Modified, -1);
            EXPECT_EQ(f->Doc.DocumentPath, other);
            EXPECT_EQ(f->windowTitle(), caption);
        }
    }
    int asked = 0;
    f->PromptHook = [&asked] {
        ++asked;
        return 0;
    };
    EXPECT_FALSE(f->close());
    EXPECT_EQ(asked, 1);
}
