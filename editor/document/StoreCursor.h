#pragma once
// One walk through a document file's bytes (the layout is in ClsStore.h): the header, then
// each record with its PNG's header, the PNG's bytes and the closing byte, and what follows
// the last record. The reader and Save's check both walk a file with it, so they agree on
// what a file holds. Widget-free.
#include "editor/document/ClsStore.h"

#include <QByteArray>
#include <QSize>
#include <cstdint>

class QIODevice;

class StoreCursor {
public:
    StoreCursor(QIODevice& in, const StoreLimits& limits);

    // NoDocument: too short or no signature; BadPage: a side below 1; TooLarge: a side beyond
    // the limit. The fields are filled whenever the header is whole.
    enum class Head { Ok, NoDocument, BadPage, TooLarge };
    struct Header {
        int32_t width = 0, height = 0, color = 0, count = 0;
    };
    Head ReadHeader(Header& h);

    struct Record {
        IconLayer layer;     // the record's fields, adjustment values neutral
        int32_t n = 0;       // its PNG's length
        qint64 pngAt = -1;   // where its PNG starts in the file
        QSize png;           // the size the PNG's header declares (valid once admitted)
        int64_t kept = 0;    // pixel bytes the layer keeps once decoded
        int64_t decode = 0;  // pixel bytes held while it is decoded (PngDecodeBytes and a cut copy)
        bool fieldsOk = false;
        int32_t consumed = 0;  // PNG bytes read so far
    };
    // Admitted: fields and PNG header within the limits for a layer of its own (what other
    // layers already hold is the caller's to judge); Refused: whole but not admitted
    // (fieldsOk tells which part); End: no further whole record (the file ends, or the PNG
    // length is negative or beyond the file).
    enum class Rec { Admitted, Refused, End };
    Rec Next(Record& r);
    // An admitted record's whole PNG again, from where it starts (random-access devices only);
    // the cursor is then at its end.
    bool ReadPngAgain(const Record& r, QByteArray& png);
    // Passes over the rest of a record's PNG; false when the file ends first.
    bool SkipPng(Record& r);
    // The byte after a PNG; -1 when the file ends.
    int ClosingByte();
    bool AtEnd() const;

private:
    QIODevice& m_in;
    StoreLimits m_limits;
    qint64 m_size;       // -1 for a sequential device
    static constexpr int kPngHead = 29;  // a PNG's signature and header chunk up to its interlace byte
};
