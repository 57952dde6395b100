"""Small .mpvf documents and PNG images for the end-to-end scripts, built byte by byte."""
import struct
import zlib


def png(w, h, rgba):
    """A w x h PNG of one straight RGBA colour."""
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def record(data, w, h, left=0, top=0):
    """One layer record: opacity 1, visible, sliders at rest, the PNG `data` and its closing zero."""
    f = struct.pack("<iiiii", 0, 50, 50, 40, h) + struct.pack("<fffff", 1.0, left, top, w, h)
    f += struct.pack("<i", w) + struct.pack("<ffff", left, top, w, h) + struct.pack("<ihhii", 0, -1, 0, 0, len(data))
    return f + data + b"\x00"


def document(path, w, h, records, count=None):
    """Writes a w x h page holding `records`; `count` is the layer count the header declares."""
    head = b"mpvf " + struct.pack("<h", 8) + b"Vellumcraft"
    head += struct.pack("<iiIi", w, h, 0, len(records) if count is None else count)
    with open(path, "wb") as out:
        out.write(head + b"".join(records))
