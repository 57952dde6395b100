#pragma once
// Reads one document file (the layout is in ClsStore.h) within the document's limits: the
// reader behind ClsStore::ReadDocument. Widget-free.
//
// It walks the file twice. The first walk reads every record's fields and its PNG's header,
// passing over the PNG bytes: it finds the whole records, and what is damaged between and
// after them, before any pixel is decoded. The second reads the PNGs of the records that may
// become layers, the smallest first, and decodes them a batch at a time on several threads.
// Records are walked and decoded in rounds of as many as the layer limit has room for, so
// only layers kept count against it: a damaged record lets the next whole one take its place.
// So damaged records, however many and wherever they sit, never cost a sound layer its place:
// a smaller layer is judged before a larger one, a PNG whose chunks are broken is refused
// before it is decoded, and a decode that fails is charged, as far as it went, to a bound of
// its own rather than to what the sound layers need.
#include "editor/document/ClsStore.h"
#include "editor/document/StoreCursor.h"

#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

class QIODevice;

class StoreReader {
public:
    StoreReader(QIODevice& in, const StoreLimits& limits);
    ClsStore::ReadResult Read(ClsStore::Document& doc);

private:
    // What one open may hold and decode: the layers kept (and those being decoded) fit the
    // document's pixel budget, their decodes kDecodeFactor times that, and the decodes that
    // fail kFailFactor times that, as far as they went.
    enum class Over { None, Pixels, Decode, Failed };
    struct Budget {
        int64_t used = 0;     // pixels of the layers kept so far and of those being decoded
        int64_t decoded = 0;  // pixels decoded for the layers kept and being decoded
        int64_t failed = 0;   // pixels the failed decodes went through
        int64_t failing = 0;  // pixels the decodes under way would go through if they failed
        int64_t maxUsed = 0, maxDecoded = 0, maxFailed = 0;
        Over Check(const StoreCursor::Record& r) const;
    };
    // A whole record that may become a layer, found by the first walk.
    struct Candidate {
        StoreCursor::Record rec;
        int32_t order = 0;     // the record's place in the file
        bool extra = false;    // found after the records the header declares
        bool resized = false;  // its PNG is another size than the record: cut or filled to it
    };
    // A record whose pixels wait to be decoded.
    struct Pending {
        Candidate c;
        QByteArray png;
        bool ok = false;
        int64_t work = 0;  // pixel bytes its decode went through
    };
    // How the first walk met a record: Candidate (whole and within the limits), Refused
    // (whole but not), or End (no further whole record).
    enum class Walk { Candidate, Refused, End };

    Walk WalkRecord(StoreCursor::Record& r);
    void WalkRecords(int32_t want);
    void DecodeCandidates();
    void Decode(Candidate& c);
    Over Admit(const StoreCursor::Record& r);
    void Flush();
    void Lose(const Candidate& c);
    void LeaveOut(const Candidate& c, Over why);

    QIODevice& m_in;
    StoreLimits m_limits;
    StoreCursor m_cursor;
    ClsStore::ReadResult m_res;
    Budget m_budget;
    int32_t m_count = 0;     // layers the header declares
    int32_t m_walked = 0;    // records walked so far
    qint64 m_walkAt = 0;     // where the first walk goes on
    bool m_walkEnded = false;
    std::vector<Candidate> m_candidates;
    std::vector<Candidate> m_retry;  // decodes that would hold more than their header showed
    bool m_retrying = false;
    std::vector<Pending> m_batch;
    int64_t m_batchBytes = 0, m_batchPixelBytes = 0;
    std::vector<std::pair<int32_t, IconLayer>> m_layers;  // the layers read whole, with their places
    int64_t m_regionRects = 0;
};
