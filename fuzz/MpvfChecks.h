#pragma once
// What every document fuzz target asserts of a read: a refused file leaves the document
// untouched, an accepted one holds only what the program itself can make.
#include "editor/document/ClsStore.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>

namespace fuzzcheck {

constexpr int32_t kUntouched = -7;  // PageWidth before the read

// False when the read refused the file; aborts on any broken promise. `pixels` receives the
// number of layer pixels read.
inline bool CheckRead(const ClsStore::ReadResult& r, const ClsStore::Document& doc, const ClsStore::Limits& limits,
                      int64_t& pixels)
{
    pixels = 0;
    if (r.status == ClsStore::ReadStatus::Invalid || r.status == ClsStore::ReadStatus::TooLarge) {
        if (doc.PageWidth != kUntouched || !doc.Layers.empty()) std::abort();
        return false;
    }
    if (doc.PageWidth < 1 || doc.PageWidth > limits.maxSide || doc.PageHeight < 1 || doc.PageHeight > limits.maxSide)
        std::abort();
    // Every declared record was read, could not be read, or was left out for a limit; a count
    // out of range says nothing: the records read are all there is.
    const int64_t leftOut = int64_t(r.overPixels) + r.overDecode + r.overFailed;
    const int64_t accounted = int64_t(doc.Layers.size()) + r.lost + leftOut - r.overExtra;
    const int64_t declared = r.countOutOfRange ? accounted : int64_t(r.count);
    if (r.lost < 0 || r.extra < 0 || r.lostExtra < 0 || r.pastLimit < 0 || r.resized < 0 || r.overPixels < 0 ||
        r.overDecode < 0 || r.overFailed < 0 || r.overExtra < 0 || r.overExtra > leftOut ||
        r.resized > int64_t(doc.Layers.size()) || r.kept != int64_t(doc.Layers.size()) ||
        r.countOutOfRange != (r.count < 0 || r.count > limits.maxLayers) || accounted != declared + r.extra ||
        int64_t(doc.Layers.size()) > limits.maxLayers || (r.pastLimit > 0 && r.kept != limits.maxLayers))
        std::abort();
    if ((r.status == ClsStore::ReadStatus::Whole) !=
        (r.lost == 0 && r.extra == 0 && r.lostExtra == 0 && r.pastLimit == 0 && r.resized == 0 && leftOut == 0 &&
         !r.countOutOfRange && !r.damagedEnd))
        std::abort();
    for (const IconLayer& l : doc.Layers) {
        if (l.Image.format() != QImage::Format_ARGB32 || l.Image.width() != l.BaseWidth ||
            l.Image.height() != l.BaseHeight || !ClsStore::RecordOk(l, limits) || l.Hue != 0 || l.Contrast != 50 ||
            l.Brightness != 50 || l.Saturation != 40 || !l.ClipPath.isEmpty() || (l.Visible != 0 && l.Visible != -1))
            std::abort();
        if (l.ScaleOffset + 50 < 0 || l.ScaleOffset + 50 > 100) std::abort();  // the resize slider's range
        pixels += int64_t(l.BaseWidth) * l.BaseHeight;
    }
    if (pixels * 4 > limits.maxPixelBytes) std::abort();
    return true;
}

// A file read whole whose closing bytes are all zero passes Save's check: the two walk a file
// alike (the reader does not look at a closing byte's value).
inline void CheckWholeIsStorable(const ClsStore::ReadResult& r, const QByteArray& bytes, const ClsStore::Limits& limits)
{
    if (r.status != ClsStore::ReadStatus::Whole) return;
    qsizetype at = ClsStore::kHeaderSize;
    for (int32_t i = 0; i < r.count; ++i) {
        if (bytes.size() - at < ClsStore::kRecordSize) std::abort();  // a whole read holds every record
        const int32_t n = qFromLittleEndian<int32_t>(bytes.constData() + at + ClsStore::kRecordSize - 4);
        at += ClsStore::kRecordSize + qsizetype(n);
        if (n < 0 || at >= bytes.size()) std::abort();
        if (bytes[at] != 0) return;
        ++at;
    }
    if (at != bytes.size() || !ClsStore::CheckEncoded(bytes, limits).isEmpty()) std::abort();
}

// A document that was read writes back and reads again to the same layers.
inline void CheckRoundTrip(ClsStore::Document& doc, const ClsStore::Limits& limits)
{
    QByteArray again;
    QString error;
    if (!ClsStore().EncodeDocument(doc.PageWidth, doc.PageHeight, doc.PageColor, doc.Layers,
                                   int32_t(doc.Layers.size()), again, error))
        std::abort();
    ClsStore::Document back;
    if (!ClsStore::DecodeDocument(again, back, limits) || back.Layers.size() != doc.Layers.size()) std::abort();
    for (size_t i = 0; i < back.Layers.size(); ++i)
        if (back.Layers[i].Image != doc.Layers[i].Image) std::abort();
}

}  // namespace fuzzcheck
