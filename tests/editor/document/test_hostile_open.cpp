// Opening hostile documents stays within bounded memory and leaves the window answering:
// each file of a generated table is opened with File, Open by a child process (this test
// program again), whose peak memory the parent reads from the system when it ends.
#include "editor/document/ClsStore.h"
#include "editor/window/mForm.h"
#include "imaging/ModGdiPlus.h"
#include "platform/MessageBox.h"
#include "PngBuild.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

// The parent copies its environment from here into each child's, leaving out VC_HOSTILE_
// variables.
extern char** environ;

namespace {

// Compared with ru_maxrss, which the code treats as kilobytes (as Linux reports it), so 1 << 20 is
// 1 GiB. A case may set its own lower limit.
constexpr int64_t kMaxPeakKb = int64_t(1) << 20;  // 1 GiB
// Milliseconds allowed from the last message box, or from the end of a silent open, until the
// canvas has been grabbed.
constexpr qint64 kMaxAnswerMs = 2000;

using RowFill = std::function<void(int y, uchar* rgba)>;

using pngbuild::Chunk;
using pngbuild::RowFill;

// An RGBA PNG of w x h whose rows `fill` gives.
QByteArray Png(int w, int h, const RowFill& fill, int level = 1) { return pngbuild::Png(w, h, fill, 8, -1, level); }

const RowFill kClear = [](int, uchar*) {};  // rows come zeroed

// One layer record for Document: the PNG bytes, and the base size the record declares, which need
// not match the PNG's own header. It also holds an optional length that may claim more or fewer
// bytes than follow.
struct Rec {
    QByteArray png;
    int32_t baseW, baseH;
    int32_t n = -1;  // stored PNG length; -1: the PNG's own
};

// Writes the fixed header, the page size, a zero, the layer count and then each record. Integers
// are little-endian and floats go in as their bit pattern. A count given here is written as is, so
// a file can claim records it does not hold.
QByteArray Document(int32_t pageW, int32_t pageH, const std::vector<Rec>& recs, int32_t count = -1)
{
    // The length is passed because the header holds a zero byte, and without it the array would
    // stop there.
    QByteArray b("mpvf \x08\x00Vellumcraft", 18);
    auto i32 = [&b](int32_t v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto f32 = [&i32](float v) {
        int32_t u;
        std::memcpy(&u, &v, 4);
        i32(u);
    };
    i32(pageW);
    i32(pageH);
    i32(0);
    i32(count < 0 ? int32_t(recs.size()) : count);
    for (const Rec& r : recs) {
        for (int v : {0, 50, 50, 40}) i32(v);
        i32(r.baseH);
        // Both float groups and the integer after them come from the record's declared base size,
        // not from the PNG, so a record can contradict its image.
        for (float v : {1.0f, 0.0f, 0.0f, float(r.baseW), float(r.baseH)}) f32(v);
        i32(r.baseW);
        for (float v : {0.0f, 0.0f, float(r.baseW), float(r.baseH)}) f32(v);
        i32(0);  // ScaleOffset
        b.append("\xff\xff\0\0", 4);
        i32(0);
        // The sparse-file case writes 0x7FFFFFF0 here, although only a 4 x 4 PNG follows.
        i32(r.n < 0 ? int32_t(r.png.size()) : r.n);
        b += r.png;
        b.append('\0');
    }
    return b;
}

// Encoded once, on the first call, and shared by several cases and by adlerBroken. Its raw pixels
// are 8192 x 8192 x 4 = 256 MiB.
const QByteArray& ClearPng8192()
{
    static const QByteArray png = Png(8192, 8192, kClear);
    return png;
}

}  // namespace

// Runs only as the child of HostileOpen.PeakMemoryAndAnswer: opens one file and reports how
// long after its message the window answered.
TEST(HostileOpen, Child)
{
    // The parent passes the file through the environment. In a plain run of the test program the
    // variable is unset, and this test skips.
    const QString path = qEnvironmentVariable("VC_HOSTILE_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "child process only";
    auto f = std::make_unique<mForm>();
    // Fixed answers replace the prompt, the file dialog and the message box, so the open runs
    // without a user.
    f->PromptHook = [] { return 1; };
    f->resize(1000, 760);
    f->show();
    QApplication::processEvents();
    // Whatever the dialog is asked, it returns the hostile file, so m_Open_Click opens that path.
    ModGdiPlus::setFileDialogHook([path](const QString&, bool) { return path; });
    QElapsedTimer sinceMessage;
    // start() restarts the timer, so with several messages the time counts from the last one.
    platform::setMsgBoxHook([&](const QString&, int, const QString&) {
        sinceMessage.start();
        return int(platform::MsgResOk);
    });
    QElapsedTimer open;
    open.start();
    f->m_Open_Click();
    const qint64 openMs = open.elapsed();
    if (!sinceMessage.isValid()) sinceMessage.start();  // a whole document: no message
    // Events are processed and the canvas is grabbed before the timer is read, so both count
    // toward ms.
    QApplication::processEvents();
    const QImage shown = f->ui.Scene->grab().toImage();  // the canvas paints again
    const qint64 ms = sinceMessage.elapsed();
    std::printf("opened in %lld ms, answered %lld ms after the message, %d layers\n",
                static_cast<long long>(openMs), static_cast<long long>(ms), int(f->Doc.LayerCount()));
    EXPECT_FALSE(shown.isNull());
    EXPECT_LT(ms, kMaxAnswerMs);
    const QByteArray layers = qgetenv("VC_HOSTILE_LAYERS");
    if (!layers.isEmpty()) {
        EXPECT_EQ(f->Doc.LayerCount(), layers.toInt());
    }
    f->close();
}

TEST(HostileOpen, PeakMemoryAndAnswer)
{
    QTemporaryDir dir;
    // Each 4-pixel RGBA row is 16 bytes, so the memset makes every pixel opaque white.
    const QByteArray tinyPng = Png(4, 4, [](int, uchar* p) { std::memset(p, 0xFF, 16); });
    // A PNG header that declares a size its few bytes never hold.
    auto declared = [&](int w, int h) {
        QByteArray p = tinyPng;
        qToBigEndian<uint32_t>(uint32_t(w), p.data() + 16);
        qToBigEndian<uint32_t>(uint32_t(h), p.data() + 20);
        return p;
    };
    const QByteArray checker = Png(8192, 8192, [](int y, uchar* p) {
        for (int x = y & 1; x < 8192; x += 2) p[x * 4 + 3] = 255;
    });
    const QByteArray sound32 = Png(32, 32, [](int y, uchar* p) {
        for (int x = 0; x < 32; ++x) p[x * 4 + 1] = uchar(x * 8), p[x * 4 + 2] = uchar(y * 8), p[x * 4 + 3] = 255;
    });
    const std::vector<Rec> threeSound(3, {sound32, 32, 32});
    // Takes the damaged records by value and appends the three sound ones after them.
    auto before = [&](std::vector<Rec> damaged) {
        damaged.insert(damaged.end(), threeSound.begin(), threeSound.end());
        return damaged;
    };
    // A 1 x 1 PNG whose pixel data goes on for 256 MiB more once inflated (about 260 KB).
    const QByteArray packed = Png(8192, 8192, kClear, 9);
    // These are the 13 IHDR data bytes. Width and height become 1, while depth, colour type and
    // the rest are kept.
    QByteArray onePixelIhdr = packed.mid(16, 13);
    qToBigEndian<uint32_t>(1, onePixelIhdr.data());
    qToBigEndian<uint32_t>(1, onePixelIhdr.data() + 4);
    // packed.mid(33) starts after the IHDR chunk (8 + 4 + 4 + 13 + 4 bytes), so the 8192 square
    // image data follows a 1 x 1 header.
    const QByteArray longPixel = packed.left(8) + Chunk("IHDR", onePixelIhdr) + packed.mid(33);
    std::vector<Rec> many;
    for (int i = 0; i < doclimits::kMaxLayers; ++i) many.push_back({tinyPng, 4, 4});
    // 16-bit layers: a plain one is inflated row by row into its 8-bit layer.
    const auto png16 = [](int w, int h, int rows = -1) {
        return pngbuild::Png(w, h, [](int y, uchar* p) { p[1] = uchar(y), p[6] = 0xFF, p[7] = 0xFF; }, 16, rows);
    };
    // png16(8192, 1) holds one row's data, and its IHDR height, at offset 4 in the data, is set to
    // 8192.
    const QByteArray oneRow16 = [&] {
        QByteArray png = png16(8192, 1);
        QByteArray ihdr = png.mid(16, 13);
        qToBigEndian<uint32_t>(8192, ihdr.data() + 4);
        return png.left(8) + Chunk("IHDR", ihdr) + png.mid(33);
    }();
    // An 8192 square PNG that fails only at its end: its stream's Adler-32 is broken, its
    // chunks' CRCs hold.
    const QByteArray adlerBroken = [&] {
        const QByteArray& png = ClearPng8192();
        // n is the first IDAT's length, read at byte 33 just after the IHDR chunk. Its data starts
        // 8 bytes later, past the length and type.
        const uint32_t n = qFromBigEndian<uint32_t>(png.constData() + 33);
        QByteArray data = png.mid(33 + 8, n);
        // The stream's last byte belongs to the Adler-32 that closes a zlib stream, so one flipped
        // bit breaks only that check.
        data[n - 1] = char(data[n - 1] ^ 0x01);
        // 33 + 12 + n skips the old IDAT's length, type, data and CRC, that is 4 + 4 + n + 4
        // bytes.
        return png.left(33) + Chunk("IDAT", data) + png.mid(33 + 12 + qsizetype(n));
    }();
    struct Case {
        const char* name;
        std::function<void(QFile&)> write;
        int layers = -1;  // the layers the window holds afterwards; -1: not checked
        int64_t maxPeakKb = kMaxPeakKb;
    };
    const Case cases[] = {
        {"16384 square layer on a 64 page",
         [&](QFile& f) { f.write(Document(64, 64, {{declared(16384, 16384), 16384, 16384}})); }},
        {"16384 square layer on a 16384 page",
         [&](QFile& f) { f.write(Document(16384, 16384, {{declared(16384, 16384), 16384, 16384}})); }},
        {"four 8192 square layers on a 64 page", [&](QFile& f) {
             // Four layers of 8192 x 8192 x 4 bytes would be 1 GiB if all were held decoded.
             f.write(Document(64, 64, std::vector<Rec>(4, {ClearPng8192(), 8192, 8192})));
         }},
        {"four 8192 square layers on an 8192 page", [&](QFile& f) {
             f.write(Document(8192, 8192, std::vector<Rec>(4, {ClearPng8192(), 8192, 8192})));
         }},
        {"8192 square pngs in 4 x 4 records", [&](QFile& f) {
             f.write(Document(64, 64, std::vector<Rec>(6, {ClearPng8192(), 4, 4})));
         }},
        {"sixteen 2048 square pngs in 2047 x 2048 records", [&](QFile& f) {
             f.write(Document(64, 64, std::vector<Rec>(16, {Png(2048, 2048, kClear), 2047, 2048})));
         }},
        {"checkerboard alpha 8192 square", [&](QFile& f) { f.write(Document(256, 256, {{checker, 8192, 8192}})); }},
        {"2 GiB png length in a sparse file", [&](QFile& f) {
             f.write(Document(64, 64, {{tinyPng, 4, 4, 0x7FFFFFF0}}));
             // resize extends the file past the claimed length without writing those bytes, so the
             // length field stays within the file.
             f.resize(int64_t(0x7FFFFFF0) + 200);
         }},
        {"layer count 32767 of one-pixel layers", [&](QFile& f) {
             f.write(Document(64, 64, std::vector<Rec>(32767, {Png(1, 1, kClear), 1, 1})));
         }},
        {"the layer limit of 4 x 4 layers, cut short", [&](QFile& f) {
             f.write(Document(64, 64, many).chopped(10));
         }},
        // Damage first costs the sound layers after it nothing, and the open ends in bounded time.
        {"three sound layers, the first record 8192 square", [&](QFile& f) {
             std::vector<Rec> recs = threeSound;
             // The first record declares 8192 square over a 32 x 32 PNG. The two sound records
             // after it are the two layers expected.
             recs[0].baseW = recs[0].baseH = 8192;
             f.write(Document(64, 64, recs));
         }, 2},
        {"8192 square png cut short, then three sound layers", [&](QFile& f) {
             const QByteArray cut = ClearPng8192().left(ClearPng8192().size() * 9 / 10);
             f.write(Document(64, 64, before({{cut, 8192, 8192}})));
         }, 3},
        {"fifty 8192 square pngs in 1 x 1 records, then three sound layers", [&](QFile& f) {
             f.write(Document(64, 64, before(std::vector<Rec>(50, {ClearPng8192(), 1, 1}))));
         }, 4},
        // The most one open decodes: a layer filling the budget but for a row, then a record of
        // that row whose PNG is 8192 square.
        {"8192 x 8191 layer, then an 8192 square png in an 8192 x 1 record", [&](QFile& f) {
             // The first layer alone is 8192 x 8191 x 4 = 268,402,688 bytes.
             f.write(Document(64, 64, {{Png(8192, 8191, kClear), 8192, 8191}, {ClearPng8192(), 8192, 1}}));
         }, 2},
        {"forty 1 x 1 pngs inflating 256 MiB each, then three sound layers", [&](QFile& f) {
             // Forty such PNGs would inflate to about 40 x 256 MiB = 10 GiB if each were inflated
             // to its end.
             f.write(Document(64, 64, before(std::vector<Rec>(40, {longPixel, 1, 1}))));
         }, 3},
        {"16-bit 8192 square layer", [&](QFile& f) { f.write(Document(64, 64, {{png16(8192, 8192), 8192, 8192}})); },
         1},
        {"two 16-bit 8192 x 4096 layers", [&](QFile& f) {
             const QByteArray half = png16(8192, 4096);
             // 512 << 10 kilobytes is 512 MiB. Two 8-bit layers of 8192 x 4096 x 4 = 128 MiB each
             // fit within it.
             f.write(Document(64, 64, {{half, 8192, 4096}, {half, 8192, 4096}}));
         }, 2, int64_t(512) << 10},
        {"two 8192 square pngs failing at their Adler-32, then a sound one", [&](QFile& f) {
             f.write(Document(64, 64, {{adlerBroken, 8192, 8192}, {adlerBroken, 8192, 8192}, {ClearPng8192(), 8192, 8192}}));
         }, 1},
        {"six 16-bit 8192 square pngs of one row, then three sound layers", [&](QFile& f) {
             f.write(Document(64, 64, before(std::vector<Rec>(6, {oneRow16, 8192, 8192}))));
         }, 3},
    };
    const QByteArray exe = QFile::encodeName(QCoreApplication::applicationFilePath());
    for (const auto& [name, write, layers, maxPeakKb] : cases) {
        const QString path = dir.filePath(QStringLiteral("hostile.mpvf"));
        QFile::remove(path);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            write(f);
        }
        // QT_QPA_PLATFORM=offscreen lets the child show its window without a display. An empty
        // VC_HOSTILE_LAYERS tells it not to check the count.
        std::vector<std::string> env{"VC_HOSTILE_FILE=" + path.toStdString(), "QT_QPA_PLATFORM=offscreen",
                                     "VC_HOSTILE_LAYERS=" + (layers < 0 ? std::string() : std::to_string(layers))};
        // Inherited VC_HOSTILE_ entries are left out, so the ones set above are the only ones. 11
        // is the length of that prefix.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "VC_HOSTILE_", 11) != 0) env.emplace_back(*e);
        // envp points into env's strings, so env must outlive the spawn.
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=HostileOpen.Child";
        char* argv[] = {const_cast<char*>(exe.constData()), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.constData(), nullptr, nullptr, argv, envp.data()), 0) << name;
        int status = 0;
        rusage ru{};
        // wait4 blocks until this child ends and fills ru with its usage, including the peak
        // resident size.
        ASSERT_EQ(wait4(pid, &status, 0, &ru), pid) << name;
        std::printf("%-50s peak %5ld MiB\n", name, ru.ru_maxrss / 1024);
        // A signal, or a failed expectation that makes gtest exit non-zero, fails the case here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        EXPECT_LT(ru.ru_maxrss, maxPeakKb) << name;
    }
}
