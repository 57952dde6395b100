#pragma once
// Windows icon file writer: one image per input, in the order given. An image 256 pixels on a
// side is stored as PNG (directory width/height 0); smaller ones as 32-bit BGRA bitmaps,
// bottom-up, followed by their 1-bit AND mask (bit set where alpha is 0).
#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace platform {

// Reads up to seven PNG files and writes the icon `target` holding one image for each, at the
// size of its file. Empty paths, missing or unreadable files and images wider or higher than
// 256 pixels are skipped. Written through SafeWrite: false, the target untouched and the reason
// in `error`, when no image remained or the file could not be written.
bool png2ico(const std::array<QString, 7>& pngPaths, const QString& target, QString* error = nullptr);
// The same from images held in memory (any format; converted to 32-bit ARGB).
bool png2ico(const QList<QImage>& images, const QString& target, QString* error = nullptr);

}  // namespace platform
