#!/usr/bin/env python3
"""Writes a small seed corpus of native documents for fuzz_mpvf into the given folder.

Covers: an empty document, one and three layers (RGBA, RGB and grey PNGs, 16-bit ones), a
hidden layer with the clip-path flag, a PNG smaller than its base size, and a few broken files
(truncated record, bad signature, a count beyond the data or short of it, with a record out
of range among those past it, the last zero byte missing, a PNG header declaring
2147483647 x 2147483647).
"""
import os
import struct
import sys
import zlib


def png(w, h, color_type=6, depth=8):
    channels = {6: 4, 2: 3, 0: 1}[color_type]
    raw = bytearray()
    for y in range(h):
        raw.append(y % 5)  # every row filter; any bytes are valid data for each
        for x in range(w):
            px = [x * 40 & 255, y * 60 & 255, (x + y) * 20 & 255, 255 if (x + y) % 3 else 5]
            for v in px[:channels]:
                raw += bytes([v, (v * 7 + x) & 255] if depth == 16 else [v])

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def record(data, base_w, base_h, left=0.0, top=0.0, visible=-1, clip=0, opacity=1.0):
    fields = struct.pack("<iiiii", 30, 60, 70, 20, base_h)
    fields += struct.pack("<fffff", opacity, left, top, float(base_w), float(base_h))
    fields += struct.pack("<i", base_w)
    fields += struct.pack("<ffff", left, top, float(base_w), float(base_h))
    fields += struct.pack("<ihhii", 0, visible, clip, 0, len(data))
    assert len(fields) == 76
    return fields + data + b"\x00"


def document(w, h, color, records):
    head = b"mpvf " + struct.pack("<h", 8) + b"Vellumcraft" + struct.pack("<iiIi", w, h, color, len(records))
    assert len(head) == 34
    return head + b"".join(records)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "empty.mpvf": document(16, 16, 0, []),
        "one.mpvf": document(8, 8, 0xFFFFFFFF, [record(png(4, 4), 4, 4, 2.0, 2.0)]),
        "three.mpvf": document(12, 10, 0x80102030, [
            record(png(3, 5, 2), 3, 5),
            record(png(6, 2, 0), 6, 2, -1.5, 3.25, visible=0, clip=-1, opacity=0.5),
            record(png(2, 2), 5, 4, 7.0, 1.0),  # PNG smaller than its base size
        ]),
    }
    # Many layers: the layer list and composition see long stacks.
    small = png(2, 2)
    for count in (64, 300):
        seeds["many-%d.mpvf" % count] = document(32, 32, 0, [
            record(small, 2, 2, float(i % 30), float(i // 30 % 30), visible=-1 if i % 7 else 0)
            for i in range(count)])
    one = seeds["one.mpvf"]
    seeds["truncated.mpvf"] = one[:34 + 50]
    seeds["signature.mpvf"] = b"MPVF " + one[5:]
    seeds["count.mpvf"] = one[:30] + struct.pack("<i", 5) + one[34:]
    # The header declares one layer, three whole records follow.
    three_recs = [record(png(3, 3), 3, 3, float(i), 0.0) for i in range(3)]
    seeds["count-short.mpvf"] = document(8, 8, 0, three_recs)[:30] + struct.pack("<i", 1) + b"".join(three_recs)
    # Past the declared count, a record out of range between sound ones.
    bad = bytearray(record(png(3, 3), 3, 3))
    bad[60:64] = struct.pack("<i", 1000)  # ScaleOffset
    seeds["count-short-bad.mpvf"] = (document(8, 8, 0, three_recs)[:30] + struct.pack("<i", 1) + three_recs[0]
                                     + bytes(bad) + three_recs[1] + three_recs[2])
    # 16-bit RGBA and RGB layers.
    seeds["sixteen-bit.mpvf"] = document(8, 8, 0, [record(png(5, 3, 6, 16), 5, 3), record(png(4, 4, 2, 16), 4, 4)])
    seeds["no-last-zero.mpvf"] = seeds["three.mpvf"][:-1]
    # 135 bytes: a PNG header declaring 2147483647 x 2147483647 and nothing else.
    huge = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", 0x7FFFFFFF, 0x7FFFFFFF)
    seeds["png-2147483647.mpvf"] = document(8, 8, 0, [record(huge, 4, 4)])
    assert len(seeds["png-2147483647.mpvf"]) == 135
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
