#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

std::atomic<qint64> g_failAfter{-1};
std::function<void()> g_beforeCommit;

// One write of at most `n` bytes, straight to the system: write(2) on the descriptor, or the
// unbuffered file where there is none. Under the test seam the disk "fills" at the chosen size.
qint64 WriteSome(QSaveFile& file, int fd, const char* data, qint64 n, qint64 written)
{
    const qint64 limit = g_failAfter.load();
    if (limit >= 0) {
        if (written >= limit) {
            errno = ENOSPC;
            return -1;
        }
        n = std::min(n, limit - written);
    }
    constexpr qint64 kChunk = qint64(1) << 30;
    n = std::min(n, kChunk);
    if (fd < 0) return file.write(data, n);
#ifdef Q_OS_WIN
    return _write(fd, data, static_cast<unsigned>(n));
#else
    return ::write(fd, data, static_cast<size_t>(n));
#endif
}

int SyncToDisk(int fd)
{
#ifdef Q_OS_WIN
    return _commit(fd);
#else
    return ::fsync(fd);
#endif
}

bool Fail(QString* error, const QString& reason)
{
    if (error) *error = reason;
    return false;
}

}  // namespace

void SetSafeWriteFailAfter(qint64 bytes) { g_failAfter = bytes < 0 ? -1 : bytes; }
void SetSafeWriteBeforeCommit(std::function<void()> hook) { g_beforeCommit = std::move(hook); }

bool SafeWrite(const QString& path, const QByteArray& bytes, QString* error)
{
    // The file a link leads to is the one replaced: it must be a regular file or nothing yet.
    // A device node or a FIFO would otherwise be swapped for a regular file.
    const auto notRegular = [&] {
        return Fail(error, QStringLiteral("%1 is not a regular file.")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath())));
    };
#ifdef Q_OS_WIN
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) return notRegular();
#else
    struct stat old;
    const bool existed = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return notRegular();
#endif
    QSaveFile file(path);
    // Unbuffered, every byte written and checked below: nothing waits in a buffer whose failed
    // flush could go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Fail(error, file.errorString());
    const int fd = file.handle();
    const char* data = bytes.constData();
    const qint64 total = bytes.size();
    qint64 done = 0;
    while (done < total) {
        errno = 0;
        const qint64 n = WriteSome(file, fd, data + done, total - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = errno != 0 ? errno : ENOSPC;  // a write that takes nothing: the disk is full
            const QString reason = fd < 0 && errno != ENOSPC ? file.errorString() : qt_error_string(err);
            file.cancelWriting();
            return Fail(error, reason);
        }
        done += n;
    }
#ifndef Q_OS_WIN
    // The new file takes the old one's owner and group where the system lets us (as root, or
    // a group this user is in), then its mode, bit for bit: QSaveFile copies the permissions
    // as seen by this user, which adds the owner's write bit to a read-only file root writes.
    if (existed && fd >= 0) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), old.st_gid);
        }
        (void)!::fchmod(fd, old.st_mode & 07777);
    }
#endif
    if (fd >= 0 && SyncToDisk(fd) != 0) {
        const int err = errno;
        file.cancelWriting();
        return Fail(error, qt_error_string(err));
    }
    if (g_beforeCommit) g_beforeCommit();
    if (!file.commit()) return Fail(error, file.errorString());
    return true;
}

}  // namespace platform
