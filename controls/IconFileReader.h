#pragma once
// Reads the frames of an icon file (ICO). Widget-free, so the format chooser, the tests and
// the fuzzer share it. Every count, offset and size is checked against the data in 64-bit
// arithmetic. A directory entry is trusted for its offset and byte size only: a frame is read
// from its entry's own bytes, and an entry whose bytes lie past the file, overlap those of a
// frame read before, or whose frame is not the size the entry declares (0 meaning 256), or
// of a kind not understood, is skipped; the others are still read.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace IconFileReader {

// Caps: a frame side (the largest size a directory entry can declare), the decoded pixels
// of one file, and the size of a file read from disk.
constexpr int32_t kMaxFrameSide = 256;
constexpr int64_t kMaxDecodedBytes = 128ll * 1024 * 1024;
constexpr int64_t kMaxFileBytes = 64ll * 1024 * 1024;

struct IconFrame {
    int32_t width = 0;
    int32_t height = 0;     // rows of the colour image (half the header's height)
    int16_t bitCount = 0;   // 32 for a PNG-compressed frame
    bool png = false;
    QImage image;           // Format_ARGB32, straight alpha, top row first
};

struct IconFile {
    bool headerOk = false;  // reserved 0, type 0 or 1, count above 0, directory present
    int32_t count = 0;      // directory entries
    int32_t skipped = 0;    // entries whose frame could not be read
    std::vector<IconFrame> frames;  // the readable frames, in directory order
};

// A frame is offered to the user when it has more than 8 bits per pixel, or, in a file whose
// frames all have 8 bits or fewer (`deepFrames` false), whatever its depth.
inline bool isOffered(const IconFrame& f, bool deepFrames = true) { return !deepFrames || f.bitCount > 8; }
// Whether any frame has more than 8 bits per pixel.
inline bool hasDeepFrames(const std::vector<IconFrame>& frames)
{
    for (const IconFrame& f : frames)
        if (f.bitCount > 8) return true;
    return false;
}

IconFile Read(const QByteArray& data);
// Reads the file at `path` (at most kMaxFileBytes); an unreadable file gives an empty result.
IconFile ReadFile(const QString& path);

}  // namespace IconFileReader
