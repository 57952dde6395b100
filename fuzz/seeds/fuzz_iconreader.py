#!/usr/bin/env python3
"""Writes a small seed corpus of icon files for fuzz_iconreader into the given folder.

Covers: 32-bit frames with alpha, a 32-bit frame with zero alpha and an AND mask,
24-, 16-, 8-, 4- and 1-bit frames, a PNG-compressed frame, a 256-pixel frame whose
directory bytes are 0, and a few broken files (bad offset, truncated rows).
"""
import os
import struct
import sys
import zlib


def bmp_frame(w, h, bits, alpha=True, palette_size=None):
    stride = (w * bits + 31) // 32 * 4
    mask_stride = (w + 31) // 32 * 4
    pal = b""
    if bits <= 8:
        n = palette_size or (1 << bits)
        pal = b"".join(struct.pack("<BBBB", (i * 37) & 255, (i * 91) & 255, (i * 13) & 255, 0) for i in range(n))
    rows = bytearray()
    for y in range(h):
        row = bytearray()
        if bits == 32:
            for x in range(w):
                row += bytes([x * 7 & 255, y * 5 & 255, (x + y) & 255, (255 if alpha and x != y else 0)])
        elif bits == 24:
            for x in range(w):
                row += bytes([x & 255, y & 255, 128])
        elif bits == 16:
            for x in range(w):
                row += struct.pack("<H", ((x & 31) << 10) | ((y & 31) << 5) | 7)
        else:
            per = 8 // bits
            acc = bytearray((w + per - 1) // per)
            for x in range(w):
                acc[x // per] |= ((x + y) % (1 << bits)) << (8 - bits - (x % per) * bits)
            row += acc
        row += b"\0" * (stride - len(row))
        rows += row
    mask = bytearray()
    for y in range(h):
        row = bytearray(mask_stride)
        for x in range(w):
            if x == 0 or y == 0:
                row[x >> 3] |= 0x80 >> (x & 7)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, len(rows) + len(mask), 0, 0, 0, 0)
    return header + pal + bytes(rows) + bytes(mask)


def png_frame(w, h):
    raw = b"".join(b"\0" + b"".join(bytes([x & 255, y & 255, 200, 255 if (x + y) % 3 else 0]) for x in range(w))
                   for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(frames, kind=1):
    """frames: list of (dir_width, dir_height, bits, data)."""
    out = bytearray(struct.pack("<HHh", 0, kind, len(frames)))
    offset = 6 + 16 * len(frames)
    for w, h, bits, data in frames:
        colours = (1 << bits) & 255 if bits <= 8 else 0
        out += struct.pack("<BBBBHHII", w & 255, h & 255, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    for *_, data in frames:
        out += data
    return bytes(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "sizes_16_32_48.ico": ico([(s, s, 32, bmp_frame(s, s, 32)) for s in (16, 32, 48)]),
        "zero_alpha_mask.ico": ico([(16, 16, 32, bmp_frame(16, 16, 32, alpha=False))]),
        "depths.ico": ico([(8, 8, b, bmp_frame(8, 8, b)) for b in (24, 16, 8, 4, 1)]),
        "small_palette.ico": ico([(5, 3, 4, bmp_frame(5, 3, 4, palette_size=3))]),
        "png_frame.ico": ico([(0, 0, 32, png_frame(40, 20)), (16, 16, 32, bmp_frame(16, 16, 32))]),
        "frame_256.ico": ico([(0, 0, 32, bmp_frame(256, 256, 32))]),
    }
    good = seeds["sizes_16_32_48.ico"]
    seeds["offset_past_end.ico"] = good[:18] + struct.pack("<I", 0x7FFFFFF0) + good[22:]
    seeds["truncated_rows.ico"] = good[:len(good) // 2]
    seeds["cursor_type.ico"] = good[:2] + b"\x02\x00" + good[4:]
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "corpus")
