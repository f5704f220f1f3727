#!/usr/bin/env python3
"""Draws the sea pictures into data/Sea/.

water_sea: the open sea, tiled over every map. Its waves are sums of sines whose
frequencies are whole numbers of periods across the picture, so opposite edges meet
without a seam.
water_minimap: the small sea picture of the world map, one flat tone with a faint swell.
Standard library only (zlib PNG writer), deterministic output.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Sea")

# (x periods, y periods, phase, weight): whole periods keep the picture tileable.
WAVES = [(3, 1, 0.4, 0.35), (1, 4, 1.9, 0.30), (5, 3, 2.7, 0.18), (7, -2, 0.9, 0.12), (11, 9, 4.1, 0.05)]


def png(path, w, h, rows):
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def swell(x, y, w, h):
    s = 0.0
    for fx, fy, ph, k in WAVES:
        s += k * math.sin(2 * math.pi * (fx * x / w + fy * y / h) + ph)
    return s  # about -1..1


def sea_pixel(x, y, w, h):
    s = swell(x, y, w, h)
    # Deep blue with lighter crests; a thin bright line where a crest peaks.
    base = (22, 84, 140)
    lift = 26 * s
    crest = max(0.0, s - 0.62) * 140
    r = base[0] + lift * 0.6 + crest
    g = base[1] + lift + crest
    b = base[2] + lift * 1.2 + crest * 0.8
    return tuple(max(0, min(255, round(v))) for v in (r, g, b)) + (255,)


def minimap_pixel(x, y, w, h):
    s = swell(x, y, w, h)
    return tuple(max(0, min(255, round(v))) for v in (30 + 6 * s, 96 + 8 * s, 150 + 10 * s)) + (255,)


def draw(name, w, h, f):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            row.extend(f(x, y, w, h))
        rows.append(row)
    png(os.path.join(OUT, name + ".png"), w, h, rows)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    draw("water_sea", 512, 512, sea_pixel)
    draw("water_minimap", 128, 128, minimap_pixel)
