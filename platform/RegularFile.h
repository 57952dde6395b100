#pragma once
// Only regular files are opened as files: a FIFO would block the opener until someone writes
// to it and a device may never end. Every way a path gets opened (Open, Import, the command
// line, a hand-off, the icon reader, the icon combining tool) goes through these.
#include <QString>

class QFile;

namespace platform {

// True when `path`, after following links, names a regular file.
bool IsRegularFile(const QString& path);

// Opens `file` (its file name set) for reading when it names a regular file, without
// blocking on anything else. False otherwise, with the file closed and, in `reason` when
// given, the system's reason or NotRegularReason().
bool OpenRegularFile(QFile& file, QString* reason = nullptr);

// True when anything is at `path` itself: a file, a folder, or a link, even one that leads
// nowhere or to itself (the link is not followed). What the overwrite question asks about.
bool PathExists(const QString& path);

// The reason given for a path that names something else than a regular file.
QString NotRegularReason();

}  // namespace platform
