#pragma once
// Single-frame GIF89a encoder on giflib for 8-bit indexed images.
#include <QImage>
#include <QString>

class QIODevice;

namespace platform {

// Encodes `indexed` (Format_Indexed8, 1 to 65535 pixels a side) as a GIF with a 256-entry
// global colour table made from the image's colour table (missing entries black). The first
// table entry whose alpha is 0 becomes the transparent index; with none the GIF is opaque.
// Returns false (and writes nothing more) on a wrong image or a write error.
bool writeGif(const QImage& indexed, QIODevice& out);
// The same into a file, through SafeWrite: the target is replaced only when all was written;
// otherwise false with the reason in `error`.
bool writeGif(const QImage& indexed, const QString& path, QString* error = nullptr);

}  // namespace platform
