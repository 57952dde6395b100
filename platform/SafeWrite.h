#pragma once
// The one way user files are written: a temporary file beside the target receives every byte
// (each write checked), is synced to disk and only then replaces the target. On any failure
// the target stays exactly as it was and the caller gets the system's reason.
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Writes `bytes` as the whole file `path`. False on failure, with the reason (the system's
// own text, e.g. "No space left on device") in `error` when given. A target that exists
// (after following links) and is not a regular file, such as a device or a FIFO, is refused
// and left alone. A file written over keeps its mode and, where the system allows, its owner
// and group.
bool SafeWrite(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Test seam: from now on every file written by SafeWrite fails like a full disk (ENOSPC)
// once `bytes` bytes of it have reached the disk; a negative value ends this.
void SetSafeWriteFailAfter(qint64 bytes);

// Test seam: runs right before the new file replaces the target (after every byte is written
// and synced); an empty function ends this.
void SetSafeWriteBeforeCommit(std::function<void()> hook);

}  // namespace platform
