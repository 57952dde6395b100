#pragma once
// The combining tool reads an icon by the image offsets of its directory alone: each frame's
// size is taken from the frame's own header.
#include <QByteArray>

namespace iconcombine {

// The icon file with each directory entry's width, height and byte count replaced by those of
// the frame at the entry's offset (a bitmap header with its palette, colour and mask rows, cut
// at the end of the file, or a PNG up to its IEND chunk). Entries whose offset holds no frame
// header are left as they are.
QByteArray SizesFromFrames(QByteArray data);

}  // namespace iconcombine
