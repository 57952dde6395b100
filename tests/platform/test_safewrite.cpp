// The one writer of user files: every failure on the way to the disk is reported with the
// system's reason and leaves the old file as it was. A full disk is made by the write seam
// and, where the test may mount one, by a real 64 KiB filesystem.
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <tuple>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using platform::SafeWrite;

namespace {

QByteArray Pattern(qsizetype n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) b[i] = char(seed + i * 7);
    return b;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList FilesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

const QString kDiskFull = qt_error_string(ENOSPC);

struct SeamOff {
    ~SeamOff()
    {
        platform::SetSafeWriteFailAfter(-1);
        platform::SetSafeWriteBeforeCommit({});
    }
};

}  // namespace

TEST(SafeWrite, WritesTheWholeFileAndReplacesTheOld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    for (const qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(5000), qsizetype(3) << 20}) {
        const QByteArray bytes = Pattern(n, char(n));
        QString error = QStringLiteral("untouched");
        ASSERT_TRUE(SafeWrite(path, bytes, &error)) << n;
        EXPECT_EQ(FileBytes(path), bytes) << n;
    }
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("a.bin")});
}

// The disk fills at a chosen byte of the new file: small files (which a buffered writer would
// only flush at the end) and large ones, failing at once, midway and at the last byte.
TEST(SafeWrite, FullDiskLeavesTheOldFileAndGivesTheReason)
{
    SeamOff off;
    struct Case {
        qsizetype size;
        qint64 failAfter;
    };
    const Case cases[] = {{4000, 0}, {4000, 1000}, {4000, 3999}, {300000, 0}, {300000, 65536}, {300000, 299999}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.mpvf"));
        const QByteArray old = Pattern(2000, 'x');
        ASSERT_TRUE(Put(path, old));
        platform::SetSafeWriteFailAfter(c.failAfter);
        QString error;
        EXPECT_FALSE(SafeWrite(path, Pattern(c.size, 'n'), &error)) << c.size << " " << c.failAfter;
        EXPECT_EQ(error.toStdString(), kDiskFull.toStdString());
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("doc.mpvf")});  // no temporary left
        // A new name: nothing appears.
        const QString fresh = dir.filePath(QStringLiteral("new.mpvf"));
        EXPECT_FALSE(SafeWrite(fresh, Pattern(c.size, 'n'), &error));
        EXPECT_FALSE(QFile::exists(fresh));
        platform::SetSafeWriteFailAfter(-1);
    }
}

TEST(SafeWrite, UnwritableTargetsGiveTheReason)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(SafeWrite(dir.filePath(QStringLiteral("no/such/folder/x.png")), "abc", &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(SafeWrite(dir.path(), "abc", &error));  // a folder
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

#ifdef Q_OS_LINUX
// A real 64 KiB filesystem filled up: the kernel's own "No space left on device" for a file
// under 16 KiB and for a large one.
TEST(SafeWrite, RealFullFilesystem)
{
    QTemporaryDir dir;
    const QString mnt = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mnt));
    if (geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(mnt).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small filesystem can be mounted here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mnt)};

    const QString small = mnt + QStringLiteral("/small.mpvf");
    const QString large = mnt + QStringLiteral("/large.png");
    const QByteArray oldSmall = Pattern(6000, 's');
    const QByteArray oldLarge = Pattern(20000, 'l');
    ASSERT_TRUE(Put(small, oldSmall));
    ASSERT_TRUE(Put(large, oldLarge));
    // Fill the rest of the filesystem.
    {
        QFile filler(mnt + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    for (const auto& [path, old, size] : {std::tuple{small, oldSmall, qsizetype(5000)},
                                          std::tuple{large, oldLarge, qsizetype(200000)}}) {
        QString error;
        EXPECT_FALSE(SafeWrite(path, Pattern(size, 'n'), &error)) << path.toStdString();
        EXPECT_EQ(error.toStdString(), kDiskFull.toStdString());
        EXPECT_EQ(FileBytes(path), old);
    }
    EXPECT_EQ(FilesIn(mnt).size(), 3);
}
#endif

#ifdef Q_OS_LINUX
namespace {
struct stat StatOf(const QString& path, bool follow = true)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if ((follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) != 0) st.st_mode = 0;
    return st;
}
}  // namespace

// Saving through a link to a FIFO or a device node leaves the node (and the link) as they
// were and names the node; a device node needs root to be made.
TEST(SafeWrite, TargetsThatAreNoRegularFileAreRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList nodes{fifo};
    const QString dev = dir.filePath(QStringLiteral("fulldev"));
    if (::geteuid() == 0 && ::mknod(QFile::encodeName(dev).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        nodes << dev;
    else
        std::cout << "[ note ] no device node made: not root" << std::endl;
    for (const QString& node : nodes) {
        SCOPED_TRACE(node.toStdString());
        const QString link = dir.filePath(QStringLiteral("full.mpvf"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(node, link));
        const mode_t type = StatOf(node).st_mode & S_IFMT;
        const QStringList before = FilesIn(dir.path());
        for (const QString& target : {link, node}) {
            QString error;
            EXPECT_FALSE(SafeWrite(target, Pattern(3000, 'd'), &error));
            EXPECT_EQ(error, QStringLiteral("%1 is not a regular file.").arg(node));
            EXPECT_EQ(StatOf(node).st_mode & S_IFMT, type);
            EXPECT_TRUE(S_ISLNK(StatOf(link, false).st_mode));
            EXPECT_EQ(FilesIn(dir.path()), before);
        }
    }
}

// Written over, a file of another user keeps its owner, group and mode (needs root).
TEST(SafeWrite, OwnerGroupAndModeOfTheOldFileAreKept)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theirs.mpvf"));
    ASSERT_TRUE(Put(path, Pattern(100, 'o')));
    const QByteArray p = QFile::encodeName(path);
    ASSERT_EQ(::chown(p.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(p.constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(SafeWrite(path, Pattern(5000, 'n'), &error)) << error.toStdString();
    EXPECT_EQ(FileBytes(path), Pattern(5000, 'n'));
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Written over, a file keeps its mode exactly, read-only ones included (only root may write
// those; for others the cases without the owner's write bit are passed over).
TEST(SafeWrite, ModeOfTheFileWrittenOverIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mode.mpvf"));
    const QByteArray p = QFile::encodeName(path);
    for (mode_t mode : {0444, 0400, 0555, 0600, 0640, 0755, 0604}) {
        if (::geteuid() != 0 && !(mode & S_IWUSR)) continue;
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        QFile::remove(path);
        ASSERT_TRUE(Put(path, Pattern(100, 'o')));
        ASSERT_EQ(::chmod(p.constData(), mode), 0);
        QString error;
        ASSERT_TRUE(SafeWrite(path, Pattern(700, 'm'), &error)) << error.toStdString();
        EXPECT_EQ(FileBytes(path), Pattern(700, 'm'));
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
    }
}

// Every byte is written and synced, then the final rename fails (the folder stopped letting
// this user change it): the old file stays and the reason comes back.
TEST(SafeWrite, FailedFinalRenameKeepsTheOldFileAndGivesTheReason)
{
    SeamOff off;
    QTemporaryDir dir;
    const QString sub = dir.filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + QStringLiteral("/doc.mpvf");
    const QByteArray old = Pattern(2000, 'x');
    ASSERT_TRUE(Put(path, old));
    const QByteArray folder = QFile::encodeName(sub);
    const bool root = ::geteuid() == 0;
    bool ran = false;
    // Root passes over folder modes: it acts as another user for the rename.
    platform::SetSafeWriteBeforeCommit([&] {
        ran = true;
        ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
        if (root) ::setfsuid(65534);
    });
    QString error;
    const bool ok = SafeWrite(path, Pattern(300000, 'n'), &error);
    if (root) ::setfsuid(0);
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.toStdString(), qt_error_string(EACCES).toStdString());
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FilesIn(sub), QStringList{QStringLiteral("doc.mpvf")});
}
#endif
