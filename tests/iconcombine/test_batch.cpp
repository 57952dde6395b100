// The combine and rewrite batches: output names, results read back, stops and refusals.
#include "ComboFixtures.h"
#include "controls/IconFileReader.h"
#include "platform/SafeWrite.h"
#include "tools/iconcombine/IconBatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace iconcombine;

namespace {

constexpr QRgb kBase = qRgb(200, 30, 30);
constexpr QRgb kElement = qRgb(250, 220, 0);

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("base"));
        QDir(dir.path()).mkpath(QStringLiteral("element"));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        element = put(QStringLiteral("element/add.ico"), combofix::elementIcon(kElement));
    }
    QString put(const QString& rel, const QByteArray& bytes)
    {
        const QString path = dir.filePath(rel);
        EXPECT_TRUE(iconfix::writeFile(path, bytes));
        return path;
    }
    QString base() const { return dir.filePath(QStringLiteral("base")); }
    QString out() const { return dir.filePath(QStringLiteral("out")); }
    QStringList outFiles() const { return QDir(out()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString element;
    IconComposer c;
};

}  // namespace

TEST(IconBatchNames, OutputNameTable)
{
    const struct {
        const char *base, *element, *out;
    } rows[] = {
        {"user.ico", "add.ico", "user_add.ico"},
        {"a.icon.ico", "b.ico", "an_b.ico"},
        {"Mail.ICO", "new.ico", "Mail.ICO_new.ico"},
        {"x.ico", "Y.ICO", "x_Y.ICO.ico"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(OutputName(QString::fromUtf8(r.base), QString::fromUtf8(r.element)), QString::fromUtf8(r.out));
}

TEST_F(BatchTest, CombinesEveryBaseIcon)
{
    // One base carries a 64-pixel frame and an 8-bit frame: neither reaches the output.
    std::vector<iconfix::Entry> extra{combofix::entry(combofix::solid(64, 64, kBase)),
                                      combofix::entry(combofix::solid(32, 32, kBase), 8)};
    put(QStringLiteral("base/a.ico"), combofix::baseIcon(kBase, std::move(extra)));
    put(QStringLiteral("base/b.ico"), combofix::baseIcon(kBase));
    put(QStringLiteral("base/c.ico"), combofix::baseIcon(kBase));
    const QStringList names{"a.ico", "b.ico", "c.ico"};

    const BatchResult r = CombineBatch(c, base(), names, element, out(), ModeFront, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.written.size(), 3);
    EXPECT_EQ(outFiles(), QStringList({"a_add.ico", "b_add.ico", "c_add.ico"}));
    for (const QString& f : outFiles()) {
        const auto icon = IconFileReader::ReadFile(QDir(out()).filePath(f));
        ASSERT_TRUE(icon.headerOk) << f.toStdString();
        EXPECT_EQ(icon.skipped, 0);
        std::vector<int> widths;
        for (const auto& fr : icon.frames) {
            EXPECT_GT(fr.bitCount, 8) << f.toStdString();
            EXPECT_EQ(fr.width, fr.height);
            widths.push_back(fr.width);
            // Base colour top-left, element colour in the bottom-right quarter.
            EXPECT_EQ(fr.image.pixel(0, 0), kBase) << f.toStdString() << " " << fr.width;
            EXPECT_EQ(fr.image.pixel(fr.width - 1, fr.width - 1), kElement) << f.toStdString() << " " << fr.width;
        }
        EXPECT_EQ(widths, std::vector<int>({256, 48, 32, 24, 16})) << f.toStdString();
    }

    // Round Background inverts both icons; the light effect box does not count there.
    ASSERT_TRUE(CombineBatch(c, base(), {"b.ico"}, element, out(), ModeRoundBackground, true).ok);
    const auto inv = IconFileReader::ReadFile(QDir(out()).filePath(QStringLiteral("b_add.ico")));
    ASSERT_EQ(inv.frames.size(), 5u);
    EXPECT_EQ(inv.frames[1].image.pixel(0, 0), qRgb(55, 225, 225));
    EXPECT_EQ(inv.frames[1].image.pixel(47, 47), qRgb(5, 35, 255));

    // Rewrite keeps each base's name, into the output folder.
    QDir(out()).removeRecursively();
    QDir().mkpath(out());
    const BatchResult rw = RewriteBatch(c, base(), names, element, out());
    ASSERT_TRUE(rw.ok) << rw.message.toStdString();
    EXPECT_EQ(outFiles(), names);
}

TEST_F(BatchTest, UnreadableIconStopsTheBatch)
{
    put(QStringLiteral("base/a.ico"), combofix::baseIcon(kBase));
    // b.ico: a directory entry pointing past the end of the file.
    std::vector<iconfix::Entry> broken{combofix::entry(combofix::solid(48, 48, kBase))};
    broken[0].offsetOverride = 4096;
    const QString bad = put(QStringLiteral("base/b.ico"), iconfix::iconFile(broken));
    put(QStringLiteral("base/c.ico"), combofix::baseIcon(kBase));

    const BatchResult r = CombineBatch(c, base(), {"a.ico", "b.ico", "c.ico"}, element, out(), ModeFront, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QDir::toNativeSeparators(bad) + QStringLiteral(" is not an icon file")))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("with 1 of 3 icons written")));
    EXPECT_EQ(outFiles(), QStringList({"a_add.ico"})) << "nothing after the bad icon";

    // A bad element icon: nothing combined with the element read before.
    const QString badElement = put(QStringLiteral("element/bad.ico"), QByteArray("not an icon"));
    QDir(out()).removeRecursively();
    QDir().mkpath(out());
    const BatchResult e = CombineBatch(c, base(), {"a.ico"}, badElement, out(), ModeFront, false);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.message.startsWith(QDir::toNativeSeparators(badElement) + QStringLiteral(" is not an icon file")))
        << e.message.toStdString();
    EXPECT_TRUE(e.message.contains(QStringLiteral("with 0 of 1 icon written."))) << e.message.toStdString();
    EXPECT_TRUE(outFiles().isEmpty());

    // Each cause named, with the file: no element selected, a file that cannot be read.
    const struct {
        QString elementPath;
        QString start;
    } causes[] = {
        {QString(), QStringLiteral("No element icon is selected.")},
        {dir.filePath(QStringLiteral("element")), QStringLiteral("No element icon is selected.")},
        {dir.filePath(QStringLiteral("element/gone.ico")),
         QStringLiteral("Could not read ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("element/gone.ico")))},
    };
    for (const auto& k : causes) {
        const BatchResult m = CombineBatch(c, base(), {"a.ico"}, k.elementPath, out(), ModeFront, false);
        EXPECT_FALSE(m.ok);
        EXPECT_TRUE(m.message.startsWith(k.start)) << m.message.toStdString();
        EXPECT_TRUE(outFiles().isEmpty());
    }

    const BatchResult rw = RewriteBatch(c, base(), {"a.ico", "b.ico", "c.ico"}, element, out());
    EXPECT_FALSE(rw.ok);
    EXPECT_EQ(outFiles(), QStringList({"a.ico"}));
}

TEST_F(BatchTest, RefusesBatchesThatWouldDestroyFiles)
{
    const QByteArray a = combofix::baseIcon(kBase);
    put(QStringLiteral("base/a.ico"), a);
    put(QStringLiteral("base/a.ico.ico"), a);

    // The base folder as output (also reached through another spelling of the path).
    const QString sameAsBase = base() + QStringLiteral("/../base/");
    BatchResult r = RewriteBatch(c, base(), {"a.ico"}, element, sameAsBase);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("base icon folder")));
    r = CombineBatch(c, base(), {"a.ico"}, element, base(), ModeFront, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(bytes(dir.filePath(QStringLiteral("base/a.ico"))), a);
    EXPECT_EQ(QDir(base()).entryList(QDir::Files).size(), 2);

    // a.ico.ico and a.ico would both be written as a_add.ico: reported, nothing written.
    r = CombineBatch(c, base(), {"a.ico", "a.ico.ico"}, element, out(), ModeFront, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("a_add.ico"))) << r.message.toStdString();
    EXPECT_TRUE(outFiles().isEmpty());

    // Output folder = element folder: a rewrite does not write over the element icon it holds.
    const QByteArray elementBefore = bytes(element);
    put(QStringLiteral("base/add.ico"), a);
    const QString elementFolder = dir.filePath(QStringLiteral("element"));
    r = RewriteBatch(c, base(), {"a.ico", "add.ico"}, element, elementFolder);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("would overwrite an icon this batch reads"))) << r.message.toStdString();
    EXPECT_TRUE(r.written.isEmpty());
    EXPECT_EQ(bytes(element), elementBefore);
    QFile::remove(dir.filePath(QStringLiteral("base/add.ico")));

    // A missing output folder.
    r = RewriteBatch(c, base(), {"a.ico"}, element, dir.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("nowhere"))).exists());

    // An output that cannot be written (a folder in its place) stops the batch with a message.
    QDir(out()).mkpath(QStringLiteral("a_add.ico"));
    r = CombineBatch(c, base(), {"a.ico"}, element, out(), ModeFront, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Could not write"))) << r.message.toStdString();
    EXPECT_TRUE(r.written.isEmpty());
}

// The disk fills while an icon is written: an older result of the same name stays as it was
// and the message gives the system's reason.
TEST_F(BatchTest, FullDiskKeepsTheOldResultAndSaysWhy)
{
    struct SeamOff {
        ~SeamOff() { platform::SetSafeWriteFailAfter(-1); }
    } off;
    put(QStringLiteral("base/a.ico"), combofix::baseIcon(kBase));
    const QByteArray old("an older result");
    const QString target = put(QStringLiteral("out/a_add.ico"), old);
    platform::SetSafeWriteFailAfter(100);
    const BatchResult r = CombineBatch(c, base(), {"a.ico"}, element, out(), ModeFront, true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(qt_error_string(ENOSPC))) << r.message.toStdString();
    EXPECT_EQ(bytes(target), old);
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("a_add.ico")});
}
