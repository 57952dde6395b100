#include "editor/document/StoreCursor.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Reads fields from bytes whose length was checked beforehand.
class Fields {
public:
    explicit Fields(const char* p) : m_p(p) {}
    int16_t i16() { return int16_t(qFromLittleEndian<uint16_t>(take(2))); }
    int32_t i32() { return int32_t(qFromLittleEndian<uint32_t>(take(4))); }
    float f32()
    {
        const uint32_t u = qFromLittleEndian<uint32_t>(take(4));
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }

private:
    const char* take(int n)
    {
        const char* p = m_p;
        m_p += n;
        return p;
    }
    const char* m_p;
};

bool ReadExactly(QIODevice& in, char* to, qint64 n) { return n == 0 || in.read(to, n) == n; }

// The most bytes a PNG of w x h pixels can take: its rows stored uncompressed at up to 8
// bytes a pixel, with room for the deflate blocks' headers and the other chunks.
int64_t MaxPngBytes(int64_t w, int64_t h)
{
    const int64_t raw = h * (1 + w * 8);
    return raw + raw / 64 + (int64_t(1) << 20);
}

// The fields of a record, with neutral adjustment values and no clip path; `n` is its PNG
// length.
IconLayer ParseRecord(const char* rec, int32_t& n)
{
    Fields r(rec);
    IconLayer l;
    r.i32();  // the stored adjustment values are not used: the image already holds them
    r.i32();
    r.i32();
    r.i32();
    l.Hue = 0;
    l.Contrast = 50;
    l.Brightness = 50;
    l.Saturation = 40;
    l.BaseHeight = r.i32();
    l.Opacity = r.f32();
    l.OldLeft = r.f32();
    l.OldTop = r.f32();
    l.OldWidth = r.f32();
    l.OldHeight = r.f32();
    l.BaseWidth = r.i32();
    l.Left = r.f32();
    l.Top = r.f32();
    l.Width = r.f32();
    l.Height = r.f32();
    l.ScaleOffset = r.i32();
    l.Visible = r.i16() ? -1 : 0;  // the program writes -1 or 0
    l.HasClipPath = r.i16() ? -1 : 0;
    r.i32();  // clip path: dropped
    n = r.i32();
    return l;
}

}  // namespace

StoreCursor::StoreCursor(QIODevice& in, const StoreLimits& limits)
    : m_in(in), m_limits(limits), m_size(in.isSequential() ? -1 : in.size())
{
}

StoreCursor::Head StoreCursor::ReadHeader(Header& h)
{
    char head[ClsStore::kHeaderSize];
    if (!ReadExactly(m_in, head, ClsStore::kHeaderSize) || std::memcmp(head, "mpvf ", 5) != 0)
        return Head::NoDocument;
    Fields page(head + 18);
    h.width = page.i32();
    h.height = page.i32();
    h.color = page.i32();
    h.count = page.i32();
    if (h.width < 1 || h.height < 1) return Head::BadPage;
    if (h.width > m_limits.maxSide || h.height > m_limits.maxSide) return Head::TooLarge;
    return Head::Ok;
}

StoreCursor::Rec StoreCursor::Next(Record& r)
{
    r = Record();
    char rec[ClsStore::kRecordSize];
    if (!ReadExactly(m_in, rec, ClsStore::kRecordSize)) return Rec::End;
    r.layer = ParseRecord(rec, r.n);
    // A length the rest of the file cannot hold ends the readable part.
    if (r.n < 0 || (m_size >= 0 && int64_t(r.n) > m_size - m_in.pos())) return Rec::End;
    r.fieldsOk = ClsStore::RecordOk(r.layer, m_limits);
    if (!r.fieldsOk || r.n < kPngHead) return Rec::Refused;
    r.pngAt = m_in.pos();
    char pngHead[kPngHead];
    if (!ReadExactly(m_in, pngHead, kPngHead)) return Rec::End;
    r.consumed = kPngHead;
    r.png = ClsStore::PngHeaderSize(pngHead, kPngHead);
    // The sides are checked before any size is computed from them.
    const QSize& p = r.png;
    if (!p.isValid() || p.width() > m_limits.maxSide || p.height() > m_limits.maxSide ||
        r.n > MaxPngBytes(p.width(), p.height()) ||
        doclimits::ImageBytes(p.width(), p.height()) > m_limits.maxPixelBytes)
        return Rec::Refused;
    const QSize base(r.layer.BaseWidth, r.layer.BaseHeight);
    r.kept = doclimits::ImageBytes(base.width(), base.height());
    r.decode = ClsStore::PngDecodeBytes(pngHead, kPngHead) + (p != base ? r.kept : 0);
    r.layer.PngUpper = r.n;
    return Rec::Admitted;
}

bool StoreCursor::ReadPngAgain(const Record& r, QByteArray& png)
{
    if (m_size < 0 || r.pngAt < 0 || !m_in.seek(r.pngAt)) return false;
    png.resize(r.n);
    return ReadExactly(m_in, png.data(), r.n);
}

bool StoreCursor::SkipPng(Record& r)
{
    const int64_t rest = int64_t(r.n) - r.consumed;
    if (rest > 0 && m_in.skip(rest) != rest) return false;
    r.consumed = r.n;
    return true;
}

int StoreCursor::ClosingByte()
{
    char c;
    return ReadExactly(m_in, &c, 1) ? int(uchar(c)) : -1;
}

bool StoreCursor::AtEnd() const { return m_in.atEnd(); }
