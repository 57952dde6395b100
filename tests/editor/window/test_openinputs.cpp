// What the window does with paths that are no document it can read whole: a FIFO or a
// device is refused at once on every way in; a damaged document keeps what is whole.
#include "editor/document/ClsStore.h"
#include "editor/window/mForm.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#ifdef Q_OS_UNIX
#include "FifoGuard.h"

#include <sys/stat.h>
#endif

namespace {

// Fixture: each test gets a freshly shown window with cleared settings and messages, message boxes
// answered OK, and the file dialog answering with `answer`.
class OpenInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearSettings();
        // Cleared so that Messages() reports only what this test caused.
        testsupport::shownMessages().clear();
        testsupport::setMessageAnswer(platform::MsgResOk);
        f = std::make_unique<mForm>();
        f->resize(900, 700);
        f->show();
        // Lets the shown window process its pending events before a test calls into it.
        QApplication::processEvents();
        f->PromptHook = [] { return 1; };
        // The hook returns `answer` for every dialog, so a test picks the file for Open or Import
        // by setting `answer` first. The lambda captures `this`, so TearDown must clear the hook.
        ModGdiPlus::setFileDialogHook([this](const QString&, bool) { return answer; });
    }
    void TearDown() override
    {
        // Cleared before the fixture, and so `answer`, goes away.
        ModGdiPlus::setFileDialogHook({});
        f->close();
    }
    QStringList Messages() const
    {
        QStringList m;
        // Only the texts, in the order they were shown.
        for (const auto& s : testsupport::shownMessages()) m << s.text;
        return m;
    }

    std::unique_ptr<mForm> f;
    QTemporaryDir dir;
    QString answer;
};

}  // namespace

// A header that declares fewer layers than follow, or a file one byte short of its end: every
// whole layer is opened, the damage is told, and the document has no path, so Save asks for
// a name instead of writing the shorter document over the file.
TEST_F(OpenInputs, DamagedDocumentsKeepEveryWholeLayer)
{
    std::vector<IconLayer> layers;
    for (int i = 0; i < 6; ++i) {
        IconLayer l;
        l.Image = testsupport::solidImage(10 + i, 8, 0xFF000000u | unsigned(0x203040 * (i + 1)));
        l.BaseWidth = l.Width = 10 + i;
        l.BaseHeight = l.Height = 8;
        layers.push_back(l);
    }
    QByteArray five, six;
    QString error;
    // The same layers encoded with 5 and with 6; each buffer is the base of the damaged variants.
    ASSERT_TRUE(ClsStore().EncodeDocument(30, 20, 0, layers, 5, five, error));
    ASSERT_TRUE(ClsStore().EncodeDocument(30, 20, 0, layers, 6, six, error));
    QByteArray negative = five, cropped = five;
    qToLittleEndian<int32_t>(1, five.data() + 30);  // the header says 1
    six.chop(1);                                     // the zero byte after the last PNG is missing
    qToLittleEndian<int32_t>(-1, negative.data() + 30);
    // Makes the first record declare a smaller size than its 10 x 8 PNG; the reader must cut the
    // image to the record's size.
    qToLittleEndian<int32_t>(5, cropped.data() + 34 + 40);  // the first record: 5 x 4 of its 10 x 8 PNG
    qToLittleEndian<int32_t>(4, cropped.data() + 34 + 16);
    struct Case {
        const char* name;
        QByteArray bytes;
        int layers;
        QString message;
    };
    const Case cases[] = {
        {"count1.mpvf", five, 5,
         QStringLiteral("The file is damaged: 4 more layers follow the 1 it declares. They were read as well.")},
        {"short.mpvf", six, 6, QStringLiteral("The file is damaged at its end. The layers before it were read.")},
        {"negative.mpvf", negative, 5,
         QStringLiteral("The file is damaged: it declares -1 layers. The whole layers it holds were read.")},
        {"cropped.mpvf", cropped, 5,
         QStringLiteral("The file is damaged: the image of one layer is not the size its record declares. It was cut "
                        "or filled to that size.")},
    };
    int dialogs = 0;
    // Open dialogs get the path. Save dialogs are counted and get an empty string, so Save gets no
    // name and m_Save_Click returns false.
    ModGdiPlus::setFileDialogHook([&](const QString&, bool open) {
        if (open) return answer;
        ++dialogs;
        return QString();
    });
    for (const Case& c : cases) {
        // Each damaged file goes both ways in: a quoted path handed to Form_LinkExecute, and File,
        // Open through the dialog.
        for (bool handOff : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (handOff ? " hand-off" : " File, Open"));
            const QString path = dir.filePath(QString::fromLatin1(c.name));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.bytes);
            out.close();
            // Cleared after writing, so only the messages from this open are checked.
            testsupport::shownMessages().clear();
            if (handOff) {
                int16_t cancel = 1;
                f->Form_LinkExecute(QLatin1Char('"') + path + QLatin1Char('"'), cancel);
            } else {
                answer = path;
                f->m_Open_Click();
            }
            EXPECT_EQ(Messages(), QStringList{c.message});
            ASSERT_EQ(f->Doc.LayerCount(), c.layers);
            for (int i = 0; i < c.layers; ++i) {
                const IconLayer& l = f->Doc.Layers[size_t(i)];
                // The expected image is the source cut to the record's size; for the cases other
                // than `cropped.mpvf` that is the whole image.
                EXPECT_EQ(l.Image, layers[size_t(i)].Image.copy(0, 0, l.BaseWidth, l.BaseHeight)) << i;
            }
            // With no path and Modified at -1, Save has to ask for a name.
            EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
            EXPECT_EQ(f->Doc.Modified, -1);
            // Reset so that only the dialogs raised by Save are counted.
            dialogs = 0;
            EXPECT_FALSE(f->m_Save_Click());
            EXPECT_EQ(dialogs, 1);
            QFile in(path);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            // The file on disk must still hold the damaged bytes, so the shorter document was not
            // written over it.
            EXPECT_EQ(in.readAll(), c.bytes);
            // The next case then opens over an unmodified document.
            f->Doc.Modified = 0;
        }
    }
}

#ifdef Q_OS_UNIX
TEST_F(OpenInputs, FifosAndDevicesAreInvalidAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("x.mpvf"));
    // The FIFO has no writer, so a window that opened it for reading could wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Links named as a PNG and an icon lead to the FIFO, and others lead to /dev/zero, whose reads
    // never end. The name alone must not lead the window to read the target.
    for (const char* name : {"x.png", "x.ico"}) ASSERT_TRUE(QFile::link(fifo, dir.filePath(QString::fromLatin1(name))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.mpvf"))));

    enum Way { Open, Import, HandOff };
    struct Case {
        Way way;
        const char* name;
    };
    const Case cases[] = {{Open, "x.mpvf"},   {Open, "x.png"},      {Open, "x.ico"},     {Open, "zero.png"},
                          {Import, "x.png"},  {Import, "x.ico"},    {Import, "x.mpvf"},  {HandOff, "x.mpvf"},
                          {HandOff, "zero.mpvf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " way " + std::to_string(int(c.way)));
        testsupport::shownMessages().clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        testsupport::FifoGuard guard(fifo);
        if (c.way == HandOff) {
            int16_t cancel = 1;
            f->Form_LinkExecute(QLatin1Char('"') + path + QLatin1Char('"'), cancel);
            // The hand-off leaves `cancel` at 1.
            EXPECT_EQ(cancel, 1);
        } else {
            answer = path;
            if (c.way == Open) f->m_Open_Click();
            else f->m_Import_Click();
        }
        EXPECT_TRUE(guard.Done()) << "the window waited on the FIFO";
        // Each way in shows exactly one "Invalid File" and leaves no path and no layers.
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("Invalid File")});
        EXPECT_TRUE(f->Doc.DocumentPath.isEmpty());
        EXPECT_EQ(f->Doc.LayerCount(), 0);
    }
}
#endif
