#pragma once
// Reads one document file (the layout is in ClsStore.h) within the document's limits: the
// reader behind ClsStore::ReadDocument. Widget-free.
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
    // document's pixel budget; all it decodes fits kDecodeFactor times that.
    struct Budget {
        int64_t used = 0;     // pixels of the layers kept so far and of those being decoded
        int64_t decoded = 0;  // pixels this open has decoded or is decoding
        int64_t maxUsed = 0, maxDecoded = 0;
        bool Fits(const StoreCursor::Record& r) const
        {
            return r.kept <= maxUsed - used && r.decode <= maxDecoded - decoded;
        }
    };
    // A record whose pixels wait to be decoded.
    struct Pending {
        IconLayer layer;
        QByteArray png;
        int32_t order = 0;     // the record's place in the file
        bool ok = false;
        bool extra = false;    // found after the records the header declares
        bool resized = false;  // its PNG is another size than the record: cut or filled to it
        int64_t kept = 0;      // charged to the document until its decode fails
    };
    // A record whose PNG is another size than the record itself, met in the first pass.
    struct Deferred {
        StoreCursor::Record rec;
        int32_t order = 0;
        bool extra = false;
    };
    // One record: Taken (its pixels wait in the batch, or it waits for the second pass),
    // Skipped (whole but refused) or End (the file holds no further whole record).
    enum class Rec { Taken, Skipped, End };

    Rec ReadRecord(bool extra, int32_t order);
    bool Admit(const StoreCursor::Record& r);
    void MakeRoom(const StoreCursor::Record& r);
    void Queue(StoreCursor::Record& r, QByteArray&& png, int32_t order, bool extra);
    void Flush();
    void Lose(bool extra);

    QIODevice& m_in;
    StoreLimits m_limits;
    StoreCursor m_cursor;
    ClsStore::ReadResult m_res;
    Budget m_budget;
    std::vector<Pending> m_batch;
    int64_t m_batchBytes = 0, m_batchPixelBytes = 0;
    std::vector<Deferred> m_deferred;
    std::vector<std::pair<int32_t, IconLayer>> m_layers;  // the layers read whole, with their places
    int64_t m_regionRects = 0;
    int32_t m_damagedExtra = 0;  // records after the declared ones that did not decode
};
