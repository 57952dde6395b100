// Reading icons into frame sets, the previews and the images a save writes.
#include "ComboFixtures.h"
#include "controls/IconFileReader.h"
#include "platform/RegularFile.h"
#include "tools/iconcombine/IconComposer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "FifoGuard.h"

#include <sys/stat.h>
#endif

using namespace iconcombine;
using combofix::corner;
using combofix::entry;
using combofix::solid;

namespace {

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kClear = qRgba(0, 0, 0, 0);

class ComposerTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(iconfix::writeFile(path, bytes));
        return path;
    }
    // An icon of one frame per given image.
    QString icon(const std::vector<QImage>& frames, const QString& name)
    {
        std::vector<iconfix::Entry> entries;
        for (const QImage& f : frames) entries.push_back(entry(f));
        return write(iconfix::iconFile(entries), name);
    }
    QTemporaryDir dir;
    IconComposer c;
};

}  // namespace

TEST(IconCombineGeometry, OffsetsPerSlot)
{
    struct Row {
        float value;
        int base[kSlots];     // base x in the written images
        int element[kSlots];  // element x or y in the written images
    };
    const Row rows[] = {
        {10, {10, 2, 1, 1, 1}, {10, 1, 1, 0, 0}},
        {-10, {-10, -2, -1, -1, -1}, {-10, -2, -2, -1, -1}},
        {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows)
        for (int k = 0; k < kSlots; ++k) {
            EXPECT_EQ(BaseXInFile(r.value, k), r.base[k]) << r.value << " slot " << k;
            EXPECT_EQ(ElementCoordInFile(r.value, k), r.element[k]) << r.value << " slot " << k;
        }
    // The previews keep the fractions.
    EXPECT_DOUBLE_EQ(BasePosInPreview(10, 1).x(), 10 * 0.18);
    EXPECT_DOUBLE_EQ(BasePosInPreview(10, 3).x(), 10 * 0.09);
    EXPECT_DOUBLE_EQ(ElementPosInPreview(-10, 5, 4).x(), -10 * 0.06);
    EXPECT_DOUBLE_EQ(ElementPosInPreview(-10, 5, 4).y(), 5 * 0.06);
    EXPECT_EQ(SlotOfWidth(24), 3);
    EXPECT_EQ(SlotOfWidth(64), -1);
}

TEST_F(ComposerTest, ReadsAllOrNothing)
{
    const QString good = icon({solid(48, 48, kBlue), solid(32, 32, kBlue)}, QStringLiteral("good.ico"));
    ASSERT_TRUE(c.LoadImageFromFile(good, true, IconComposer::StyleNone));
    ASSERT_EQ(c.ObjFrames().size(), 2u);

    // A frame that points past the end of the file: the whole read fails and would otherwise
    // shift the element frames into the wrong slots.
    std::vector<iconfix::Entry> entries{entry(solid(48, 48, kRed)), entry(solid(32, 32, kRed))};
    entries[0].offsetOverride = 1 << 20;
    const QString broken = write(iconfix::iconFile(entries), QStringLiteral("broken.ico"));
    const QByteArray frame = iconfix::bitmapFrame(solid(16, 16, kRed));
    const struct {
        QString path;
        const char* what;
    } bad[] = {
        {broken, "skipped frame"},
        {write(iconfix::iconFile({entry(solid(16, 16, kRed))}, 1), QStringLiteral("reserved.ico")), "reserved"},
        {write(iconfix::iconFile({entry(solid(16, 16, kRed))}, 0, 2), QStringLiteral("cursor.cur")), "cursor"},
        {write(iconfix::iconFile({}, 0, 1, 0), QStringLiteral("empty.ico")), "no images"},
        {dir.filePath(QStringLiteral("missing.ico")), "missing"},
        {dir.path(), "a folder"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(c.LoadImageFromFile(b.path, true, IconComposer::StyleNone)) << b.what;
        EXPECT_TRUE(c.Frames().empty()) << b.what;
        EXPECT_FALSE(c.Loaded()) << b.what;
        ASSERT_EQ(c.ObjFrames().size(), 2u) << b.what << ": the element set is kept";
        EXPECT_EQ(c.ObjFrames()[0].image.pixel(0, 0), kBlue) << b.what;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.ico")))) << "reading creates no file";

    // Type 0 is read; a PNG-compressed frame is decoded.
    EXPECT_TRUE(c.LoadImageFromFile(write(iconfix::iconFile({entry(solid(16, 16, kRed))}, 0, 0), "t0.ico"), false, 2));
    const QString png = write(iconfix::iconFile({{iconfix::pngFrame(solid(256, 256, kRed)), 0, 0, 32}}), "png.ico");
    ASSERT_TRUE(c.LoadImageFromFile(png, false, IconComposer::StyleNone));
    EXPECT_EQ(c.Frames()[0].width, 256);

    // Of each directory entry only the offset counts: sizes and byte counts that disagree
    // with the frame's own header are not looked at.
    std::vector<iconfix::Entry> lying{entry(solid(48, 48, kRed)), entry(solid(32, 32, kRed)),
                                      {iconfix::pngFrame(solid(24, 24, kRed)), 24, 24, 32}};
    lying[0].dirWidth = 16;
    lying[0].dirHeight = 99;
    lying[0].sizeOverride = 7;
    lying[1].sizeOverride = 1 << 20;
    lying[2].dirWidth = 0;
    lying[2].sizeOverride = 3;
    ASSERT_TRUE(c.LoadImageFromFile(write(iconfix::iconFile(lying), "lying.ico"), false, IconComposer::StyleNone));
    ASSERT_EQ(c.Frames().size(), 3u);
    EXPECT_EQ(c.Frames()[0].width, 48);
    EXPECT_EQ(c.Frames()[0].height, 48);
    EXPECT_EQ(c.Frames()[1].width, 32);
    EXPECT_EQ(c.Frames()[2].width, 24);
    EXPECT_EQ(c.Frames()[2].image.pixel(5, 5), kRed);
    EXPECT_EQ(c.LastReadError(), IconComposer::ReadError::None);

    // Why a read failed: a file that cannot be read, or one that is not an icon.
    EXPECT_FALSE(c.LoadImageFromFile(dir.filePath(QStringLiteral("missing.ico")), false, 2));
    EXPECT_EQ(c.LastReadError(), IconComposer::ReadError::CannotRead);
    EXPECT_FALSE(c.LastReadReason().isEmpty());
    EXPECT_FALSE(c.LoadImageFromFile(broken, false, 2));
    EXPECT_EQ(c.LastReadError(), IconComposer::ReadError::NotAnIcon);
}

TEST_F(ComposerTest, TreatmentsAndSets)
{
    // Six frames: the light effect reaches every one of them.
    std::vector<QImage> six;
    for (int s : {256, 48, 32, 24, 16, 20}) six.push_back(solid(s, s, qRgb(100, 100, 100)));
    const QString path = icon(six, QStringLiteral("six.ico"));
    ASSERT_TRUE(c.LoadImageFromFile(path, false, IconComposer::StyleLight));
    ASSERT_EQ(c.Frames().size(), 6u);
    for (const IconFrame& f : c.Frames())
        EXPECT_GT(qRed(f.image.pixel(f.width / 3, f.width / 3)), 100) << "frame " << f.width << " brightened";

    ASSERT_TRUE(c.LoadImageFromFile(path, false, IconComposer::StyleInvert));
    EXPECT_EQ(c.Frames()[5].image.pixel(0, 0), qRgb(155, 155, 155));
    ASSERT_TRUE(c.LoadImageFromFile(path, false, IconComposer::StyleNone));
    EXPECT_EQ(c.Frames()[5].image.pixel(0, 0), qRgb(100, 100, 100));

    // Element set from the read with mObj, frame set from the one after it.
    const QString element = icon({solid(256, 256, kRed)}, QStringLiteral("e.ico"));
    ASSERT_TRUE(c.LoadImageFromFile(element, true, IconComposer::StyleNone));
    ASSERT_TRUE(c.LoadImageFromFile(path, false, IconComposer::StyleNone));
    ASSERT_EQ(c.ObjFrames().size(), 1u);
    EXPECT_EQ(c.ObjFrames()[0].image.pixel(0, 0), kRed);
    EXPECT_EQ(c.Frames().size(), 6u);
}

TEST_F(ComposerTest, SavePlacesFramesPerSlot)
{
    // Element: opaque blue frames, the second only 32 wide (stretched to 48 in the file).
    ASSERT_TRUE(c.LoadImageFromFile(
        icon({solid(256, 256, kBlue), solid(32, 32, kBlue), solid(32, 32, kBlue), solid(24, 24, kBlue),
              solid(16, 16, kBlue)},
             QStringLiteral("element.ico")),
        true, IconComposer::StyleNone));
    // Base: red frames, plus a 64-pixel frame and an 8-bit 24-pixel frame that are neither
    // drawn nor written.
    std::vector<iconfix::Entry> base{entry(solid(256, 256, kRed)), entry(solid(48, 48, kRed)),
                                     entry(solid(32, 32, kRed)), entry(solid(64, 64, kRed)),
                                     entry(solid(24, 24, kRed), 8), entry(solid(16, 16, kRed))};
    ASSERT_TRUE(c.LoadImageFromFile(write(iconfix::iconFile(base), "base.ico"), false, IconComposer::StyleNone));
    ASSERT_EQ(c.Frames().size(), 6u);

    c.setPosValueX(10);
    c.setObjPosValueX(-10);
    c.setObjPosValueY(200);  // the element leaves the top rows free
    const auto saved = c.RenderSave();
    EXPECT_TRUE(saved[3].isNull()) << "the 24-pixel frame has 8 bits";
    // 256: base at x 10, element at (-10, 200) at its own size.
    EXPECT_EQ(saved[0].pixel(9, 0), kClear);
    EXPECT_EQ(saved[0].pixel(10, 0), kRed);
    EXPECT_EQ(saved[0].pixel(245, 199), kRed);
    EXPECT_EQ(saved[0].pixel(245, 200), kBlue);
    EXPECT_EQ(saved[0].pixel(246, 200), kRed) << "the element ends at 245";
    // 48: base at x 2 (1.8 to even), element 32 stretched to 48 at (-2, 36).
    EXPECT_EQ(saved[1].pixel(1, 0), kClear);
    EXPECT_EQ(saved[1].pixel(2, 0), kRed);
    EXPECT_EQ(saved[1].pixel(45, 36), kBlue);
    EXPECT_EQ(saved[1].pixel(46, 47), kRed) << "the element ends at 45";
    // 16: base at x 1 (0.6), element at (-1, 12).
    EXPECT_EQ(saved[4].pixel(0, 0), kClear);
    EXPECT_EQ(saved[4].pixel(1, 0), kRed);
    EXPECT_EQ(saved[4].pixel(14, 12), kBlue);
    EXPECT_EQ(saved[4].pixel(15, 12), kRed);

    // Previews: white boxes; the 32-wide element frame is drawn at its own size in the 48 box.
    const auto boxes = c.DrawPreviews();
    EXPECT_EQ(boxes[1].size(), QSize(48, 48));
    EXPECT_EQ(boxes[1].pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(boxes[1].pixel(20, 47), kBlue);
    EXPECT_EQ(boxes[1].pixel(40, 47), kRed) << "32 wide, not stretched";
    EXPECT_EQ(boxes[3].pixel(12, 12), qRgb(255, 255, 255)) << "8-bit frame not previewed";
    // The base starts at 1.8 in the 48 preview: column 1 is partly white, column 2 red.
    const QRgb edge = boxes[1].pixel(1, 0);
    EXPECT_EQ(qRed(edge), 255);
    EXPECT_GT(qGreen(edge), 0);
    EXPECT_LT(qGreen(edge), 255);
    EXPECT_EQ(boxes[1].pixel(2, 0), kRed);
}

TEST_F(ComposerTest, SaveWritesOnlyThisSavesImages)
{
    const QString target = dir.filePath(QStringLiteral("out.ico"));
    ASSERT_TRUE(c.LoadImageFromFile(icon({solid(256, 256, kRed), solid(48, 48, kRed), solid(24, 24, kRed)},
                                         QStringLiteral("three.ico")),
                                    false, IconComposer::StyleNone));
    ASSERT_EQ(c.Save(target), IconComposer::SaveResult::Written);
    EXPECT_EQ(IconFileReader::ReadFile(target).frames.size(), 3u);

    // A base without a 24-pixel frame: no stale 24-pixel image from the save before.
    ASSERT_TRUE(c.LoadImageFromFile(icon({solid(48, 48, kBlue), solid(16, 16, kBlue)}, QStringLiteral("two.ico")),
                                    false, IconComposer::StyleNone));
    ASSERT_EQ(c.Save(target), IconComposer::SaveResult::Written);
    const auto back = IconFileReader::ReadFile(target);
    ASSERT_EQ(back.frames.size(), 2u);
    EXPECT_EQ(back.frames[0].width, 48);
    EXPECT_EQ(back.frames[1].width, 16);
    EXPECT_EQ(back.frames[0].image.pixel(0, 0), kBlue);

    // Nothing to write after a failed read: the earlier file stays as it was.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_FALSE(c.LoadImageFromFile(dir.filePath(QStringLiteral("none.ico")), false, IconComposer::StyleNone));
    EXPECT_EQ(c.Save(target), IconComposer::SaveResult::NothingToWrite);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

#ifdef Q_OS_UNIX
// A FIFO or a device among the icons is refused at once, never waited on.
TEST_F(ComposerTest, FifosAndDevicesAreRefusedAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.ico"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.ico"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifo, zero}) {
        testsupport::FifoGuard guard(fifo);
        EXPECT_FALSE(c.LoadImageFromFile(path, true, IconComposer::StyleNone));
        EXPECT_TRUE(guard.Done()) << "waited on " << path.toStdString();
        EXPECT_EQ(c.LastReadError(), IconComposer::ReadError::CannotRead);
        EXPECT_EQ(c.LastReadReason(), platform::NotRegularReason());
        EXPECT_TRUE(IconFileReader::ReadFile(path).frames.empty());
    }
}
#endif
