#!/usr/bin/env python3
"""Draws the quest pictures in data/Quests/: the coordinate goal's marker at sea, a gold flag
on a pole inside a pale ring (64 x 64); the quest list's icon, a rolled parchment (64 x 64);
the quest-experience reward, a blue star (64 x 64); and the reward tile's own picture for a
reward without one, a small iron-bound crate (64 x 64)."""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "data" / "Quests"


def png(path, w, h, px):
    raw = b"".join(b"\x00" + b"".join(bytes(px(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    path.write_bytes(data)


def marker(x, y):
    c = 31.5
    d = math.hypot(x - c, y - c)
    if 27 <= d <= 31:
        return (255, 236, 150, 230)
    if 29 <= x <= 31 and 12 <= y <= 50:
        return (70, 45, 25, 255)
    if 32 <= x <= 50 and 12 <= y <= 28 and (y - 12) <= (50 - x) * 0.9 + 2:
        return (245, 190, 40, 255)
    if d <= 8 and y > 44:
        return (40, 110, 170, 160)
    return (0, 0, 0, 0)


def scroll(x, y):
    if 14 <= x <= 50 and 12 <= y <= 52:
        if y in (12, 13, 51, 52) or x in (14, 15, 49, 50):
            return (120, 80, 40, 255)
        if 20 <= x <= 44 and y % 7 == 0 and 18 <= y <= 46:
            return (150, 110, 60, 255)
        return (236, 214, 160, 255)
    for cy in (10, 54):
        if math.hypot(x - 32, (y - cy) * 3) <= 22 and abs(y - cy) <= 4:
            return (170, 120, 60, 255)
    return (0, 0, 0, 0)


def star(x, y):
    cx, cy = 31.5, 32.5
    a = math.atan2(y - cy, x - cx)
    d = math.hypot(x - cx, y - cy)
    k = (math.cos(5 * (a + math.pi / 2)) + 1) / 2
    r = 13 + 15 * k
    if d <= r - 2:
        t = d / 30
        return (int(90 + 80 * (1 - t)), int(170 + 60 * (1 - t)), 255, 255)
    if d <= r:
        return (30, 60, 140, 255)
    return (0, 0, 0, 0)


def crate(x, y):
    if 12 <= x <= 52 and 16 <= y <= 50:
        if x in (12, 13, 51, 52) or y in (16, 17, 49, 50) or 31 <= x <= 33 or 31 <= y <= 33:
            return (70, 70, 78, 255)
        shade = 150 + (x * 7 + y * 3) % 20
        return (shade, int(shade * 0.62), 48, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "coord_marker.png", 64, 64, marker)
    png(OUT / "quest_icon.png", 64, 64, scroll)
    png(OUT / "reward_xp.png", 64, 64, star)
    png(OUT / "reward_box.png", 64, 64, crate)
