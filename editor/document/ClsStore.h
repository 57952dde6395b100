#pragma once
// The native layered document (".mpvf"): page size and colour, then every layer record with
// its image as PNG bytes. Little-endian, no padding. Widget-free; the window shows messages.
//
//   header (34 bytes): "mpvf " | int16 version | "Vellumcraft" (11 bytes, no terminator)
//                      | int32 page width | int32 page height | uint32 page ARGB | int32 count
//   record (76 bytes): int32 Hue, Contrast, Brightness, Saturation, BaseHeight
//                      | float Opacity, OldLeft, OldTop, OldWidth, OldHeight | int32 BaseWidth
//                      | float Left, Top, Width, Height | int32 ScaleOffset | int16 Visible
//                      | int16 HasClipPath | int32 clip path (written as 0) | int32 n
//   then n bytes of PNG and one zero byte.
#include "editor/document/DocLimits.h"
#include "editor/document/IconLayer.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;

// What a reader admits: everything the program can make, nothing it cannot.
struct StoreLimits {
    int32_t maxSide = doclimits::kMaxSide;              // page and layer sides
    int64_t maxPixelBytes = doclimits::kMaxPixelBytes;  // all layer images of one document, 4 bytes a pixel
    int32_t maxLayers = doclimits::kMaxLayers;
};

class ClsStore {
public:
    static constexpr int kHeaderSize = 34;
    static constexpr int kRecordSize = 76;
    static constexpr int16_t kVersion = 8;  // the program's major version

    using Limits = StoreLimits;

    // A document as read: replaces the window's page fields and layers only when whole.
    struct Document {
        int32_t PageWidth = 0;
        int32_t PageHeight = 0;
        int32_t PageColor = 0;
        std::vector<IconLayer> Layers;
    };

    const QByteArray Signature = QByteArrayLiteral("mpvf ");
    const int16_t Version = kVersion;
    QByteArray ProductText = QByteArrayLiteral("Vellumcraft");

    // The whole file for the first `count` layers. Fails (with the reason in `error`) when a
    // layer image cannot be encoded or the file would be one the reader does not read whole
    // (CheckEncoded). On success every written layer's PngUpper holds its PNG's length and its
    // PngData is empty.
    bool EncodeDocument(int32_t pageWidth, int32_t pageHeight, int32_t pageColor, std::vector<IconLayer>& layers,
                        int32_t count, QByteArray& out, QString& error) const;
    // Writes the file in one go through a temporary file: on any failure the file at `path`
    // is left as it was and `error` tells why.
    bool SaveDocument(const QString& path, int32_t pageWidth, int32_t pageHeight, int32_t pageColor,
                      std::vector<IconLayer>& layers, int32_t count, QString& error) const;

    // How a read went. Invalid: no document header (or one the program never writes);
    // TooLarge: the page is beyond the limits. In both `doc` is untouched. Damaged: the page
    // is sound but the file disagrees with itself or holds more than one document may: `lost`
    // of the `count` layers could not be read (a record out of range, a PNG that does not
    // decode or is over the limits, the file ending early), `extra` whole layers follow the
    // declared ones and were read, `lostExtra` records follow them that could not be read,
    // `pastLimit` whole records follow the layers kept once they reached the layer limit and
    // were left out, `overPixels`, `overDecode` and `overFailed` records were left out as
    // their layer would pass the document's pixel budget, what one open decodes for the layers
    // it keeps, or what it spends on decodes that fail (`overExtra` of them follow the declared
    // ones), `resized` layers hold a PNG of another size than their record (cut or filled to
    // the record's size), `countOutOfRange`: the declared count is below 0 or beyond the layer
    // limit (every whole record is read; `lost` counts the refused ones), or `damagedEnd`:
    // bytes after the last record that are no whole layer, or the last record's closing zero
    // byte missing. `doc` holds the `kept` layers read whole, in their order.
    enum class ReadStatus { Whole, Damaged, TooLarge, Invalid };
    struct ReadResult {
        ReadStatus status = ReadStatus::Invalid;
        int32_t count = 0;  // layers the header declares
        int32_t kept = 0;
        int32_t lost = 0;
        int32_t extra = 0;
        int32_t lostExtra = 0;
        int32_t pastLimit = 0;
        int32_t overPixels = 0;
        int32_t overDecode = 0;
        int32_t overFailed = 0;
        int32_t overExtra = 0;
        int32_t resized = 0;
        bool countOutOfRange = false;
        bool damagedEnd = false;
    };
    // What to tell the user about a Damaged read (one line per kind of damage).
    static QString DamageMessage(const ReadResult& r);
    // Reads a document from `in` (a random-access device) in pieces (StoreReader): the header
    // and every record are checked before their pixels are read, each PNG's size is taken from
    // its own header, and no more PNG bytes and decoded pixels are held at once than the limits
    // allow. Only what a layer keeps is charged to the document, and what a record could not
    // keep is given back before the next is judged; smaller layers are judged before larger
    // ones and records whose PNG is another size than they are after all the others, and only
    // layers kept count against the layer limit. One open decodes at most twice the pixel
    // budget for the layers it keeps; decodes that fail are charged what they went through to
    // a bound of their own (four times the budget), so damaged records cost the sound layers
    // none of theirs and the open ends in bounded time. Adjustment values read back neutral,
    // hit regions are built at alpha level 10, no record keeps a clip path.
    static ReadResult ReadDocument(QIODevice& in, Document& doc, const Limits& limits = Limits());
    // The program's own entry: the file at `path`, read with ReadDocument.
    static ReadResult ReadDocumentFile(const QString& path, Document& doc, const Limits& limits = Limits());
    // Whole documents only: true when every layer was read; otherwise `doc` is untouched.
    static bool DecodeDocument(const QByteArray& bytes, Document& doc, const Limits& limits = Limits());
    static bool OpenDocument(const QString& path, Document& doc, const Limits& limits = Limits());
    // Why the reader would not read `bytes` (an encoded document) whole; empty when it would.
    // Looks at the header, the records and each PNG's header, decodes no pixels.
    static QString CheckEncoded(const QByteArray& bytes, const Limits& limits = Limits());
    // A record's fields as the program makes them: sizes within the limits, opacity 0..1,
    // finite placement, a drawn size of at least a pixel, ScaleOffset within the resize
    // slider's range (anything else is refused, not clamped).
    static bool RecordOk(const IconLayer& l, const Limits& limits = Limits());
    // The pixel size a PNG's header (its IHDR chunk) declares; invalid when there is none.
    static QSize PngHeaderSize(const char* data, qsizetype size);
    // Pixel bytes a PNG's decode holds, from its first 29 bytes: 4 a pixel, and for a 16-bit
    // PNG that Qt's decoder takes (interlaced, or grey) 12: its 16-bit image and the copy.
    // -1 without a header.
    static int64_t PngDecodeBytes(const char* data, qsizetype size);

    // PNG bytes of the top-left BaseWidth x BaseHeight pixels of the layer image.
    static bool ImageToPngBytes(const IconLayer& layer, QByteArray& bytes);
    // A width x height ARGB32 image from PNG bytes (transparent where the PNG has no pixels).
    // `work`, when given, receives the pixel bytes the decode went through (of the PNG's own
    // image, 4 a pixel): all of them on success, as far as it got on failure. A PNG that only
    // Qt's decoder takes and whose decode would hold more than `allowance` pixel bytes is not
    // decoded: false, and `work` receives minus what it would hold.
    static bool PngBytesToImage(const QByteArray& bytes, int32_t width, int32_t height, QImage& image,
                                const Limits& limits = Limits(), int64_t* work = nullptr,
                                int64_t allowance = INT64_MAX);
    // Whether a PNG's chunks lie whole in its bytes up to its IEND chunk and each critical
    // chunk's CRC holds: a check of its bytes alone, before anything is decoded.
    static bool PngChunksIntact(const QByteArray& png);
    // How DecodePlainPng ended: Other (not such a PNG: the caller decodes it another way),
    // Refused (damaged: its pixel data is short, runs past the image or is corrupt) or Decoded.
    enum class PlainPng { Other, Refused, Decoded };
    // Decodes the PNGs the program writes itself, and any alike: 8- or 16-bit RGBA, or RGB
    // without tRNS, not interlaced, whose other chunks change no pixel (pHYs, text, tIME), into
    // a Format_ARGB32 image: the same image and dots per metre Qt's decoder gives, converted to
    // ARGB32. 8-bit RGBA data is inflated whole (libdeflate) into the image's memory and
    // unfiltered there; other data is inflated row by row (16-bit rows narrowed as they come),
    // and so is 8-bit RGBA data a second time when its stream breaks off where the whole
    // inflate does not tell, to tell how far it goes. The caller checks the declared size
    // against its limits.
    // `rows`, when given, receives the rows decoded (as far as it got when Refused).
    static PlainPng DecodePlainPng(const QByteArray& png, QImage& image, int* rows = nullptr);

    // A native document is told by its first five bytes, whatever its name.
    static bool IsDocumentFile(const QString& path);

    // Whether a layer of w x h pixels still fits a document whose layers hold `usedBytes`.
    static bool FitsLimits(int64_t w, int64_t h, int64_t usedBytes, const Limits& limits = Limits());
    static int64_t LayerBytes(const std::vector<IconLayer>& layers);
};
