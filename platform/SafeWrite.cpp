#include "platform/SafeWrite.h"

#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {
namespace {

std::atomic<qint64> g_failAfter{-1};

// One write(2) of at most `n` bytes; under the test seam the disk "fills" at the chosen size.
qint64 WriteSome(int fd, const char* data, qint64 n, qint64 written)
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

bool SafeWrite(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // Unbuffered, and every byte goes through write(2) on the descriptor below: nothing waits
    // in a buffer whose failed flush could go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Fail(error, file.errorString());
    const int fd = file.handle();
    if (fd < 0) {
        file.cancelWriting();
        return Fail(error, QStringLiteral("The file could not be opened for writing."));
    }
    const char* data = bytes.constData();
    const qint64 total = bytes.size();
    qint64 done = 0;
    while (done < total) {
        const qint64 n = WriteSome(fd, data + done, total - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;  // a write that takes nothing: the disk is full
            file.cancelWriting();
            return Fail(error, qt_error_string(err));
        }
        done += n;
    }
    if (SyncToDisk(fd) != 0) {
        const int err = errno;
        file.cancelWriting();
        return Fail(error, qt_error_string(err));
    }
    if (!file.commit()) return Fail(error, file.errorString());
    return true;
}

}  // namespace platform
