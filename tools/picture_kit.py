"""What the picture scripts in tools/ share: an RGBA PNG writer over a pixel function and the
colour steps of drawing with (r, g, b, a) colours in 0..1."""
import struct
import zlib


def png(path, w, h, px):
    """Writes a w x h RGBA picture; px(x, y) gives a pixel's four bytes, y with 0 at the top."""
    raw = b"".join(b"\x00" + b"".join(bytes(px(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def over(dst, src):
    """src over dst, both (r, g, b, a) in 0..1."""
    sa = src[3]
    oa = sa + dst[3] * (1 - sa)
    if oa <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * sa + dst[i] * dst[3] * (1 - sa)) / oa for i in range(3)) + (oa,)


def to_bytes(c):
    """A colour in 0..1 as its four bytes."""
    return tuple(int(round(clamp01(v) * 255)) for v in c)
