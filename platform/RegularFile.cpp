/*
 * Checks and opens paths so that only regular files get read as files. On Unix it uses stat,
 * lstat, and a non-blocking open that is checked with fstat on the descriptor itself. Elsewhere it
 * uses QFileInfo and checks the path before opening it.
 */
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

bool IsRegularFile(const QString& path)
{
    if (path.isEmpty()) return false;
#ifdef Q_OS_UNIX
    struct stat st;
    // stat follows links, so a link to a regular file counts as one.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    const QFileInfo fi(path);
    return fi.isFile();
#endif
}

bool PathExists(const QString& path)
{
    if (path.isEmpty()) return false;
#ifdef Q_OS_UNIX
    struct stat st;
    // lstat does not follow the link, so a dangling or looping link still counts as existing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
#else
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
#endif
}

QString NotRegularReason() { return QStringLiteral("Invalid File: it is not a regular file."); }

bool OpenRegularFile(QFile& file, QString* reason)
{
    // The file is closed first, so every failing return below leaves it closed.
    file.close();
    if (reason) reason->clear();
#ifdef Q_OS_UNIX
    // Opened without waiting (a FIFO with no writer would hold a blocking open), then checked
    // on the descriptor itself, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = qt_error_string(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (reason) *reason = NotRegularReason();
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored before QFile takes over the descriptor, so later reads wait
    // normally.
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The reason is read from errno before close can change it.
        if (reason) *reason = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    return true;
#else
    if (!IsRegularFile(file.fileName())) {
        // An existing path that is not a regular file gets a different reason from a missing one.
        if (reason) *reason = QFileInfo::exists(file.fileName()) ? NotRegularReason() : QStringLiteral("No such file");
        return false;
    }
    if (file.open(QIODevice::ReadOnly)) return true;
    if (reason) *reason = file.errorString();
    return false;
#endif
}

}  // namespace platform
