#!/usr/bin/env python3
"""Draws the targeting pictures in data/Targeting/: the target's selection circle, the own
ship's ring and the two cursors (16 x 16, hotspot at the top-left pixel)."""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "data" / "Targeting"


def png(path, w, h, px):
    raw = b"".join(b"\x00" + b"".join(bytes(px(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    path.write_bytes(data)


def ring(col, size=64, r0=26, r1=31):
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c)
        return (col[0], col[1], col[2], 255 if r0 <= d <= r1 else 0)

    return px


def arrow(x, y):
    inside = x <= y and x + y // 2 <= 12 and y <= 14
    edge = inside and (x == 0 or x == y or x + y // 2 >= 11 or y == 14)
    if edge:
        return (20, 20, 20, 255)
    return (245, 245, 245, 255) if inside else (0, 0, 0, 0)


def cross(x, y):
    c = 7.5
    d = math.hypot(x - c, y - c)
    if 5 <= d <= 7 or (abs(x - c) < 1 and d < 4) or (abs(y - c) < 1 and d < 4):
        return (230, 50, 40, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "selection_circle.png", 64, 64, ring((230, 60, 50)))
    png(OUT / "local_ring.png", 64, 64, ring((80, 220, 120)))
    png(OUT / "cursor_normal.png", 16, 16, arrow)
    png(OUT / "cursor_target.png", 16, 16, cross)
