#!/usr/bin/env python3
"""Draws the guild window's member-row pictures in data/GuildUI/: the online state, a green
dot with a light rim, and the offline state, a grey ring (32 x 32); the promote button, a gold
arrow up on a green pill, and the demote button, a pale arrow down on a red-brown pill
(48 x 48)."""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "data" / "GuildUI"


def png(path, w, h, px):
    raw = b"".join(b"\x00" + b"".join(bytes(px(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    path.write_bytes(data)


def online(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    if d <= 11:
        return (70, 200, 90, 255)
    if d <= 14:
        return (210, 245, 215, 255)
    return (0, 0, 0, 0)


def offline(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    if 8 <= d <= 13:
        return (150, 150, 150, 255)
    return (0, 0, 0, 0)


def pill(x, y, fill):
    # A rounded square with a dark rim.
    dx, dy = max(abs(x - 23.5) - 14, 0), max(abs(y - 23.5) - 14, 0)
    d = math.hypot(dx, dy)
    if d <= 7:
        return fill
    if d <= 9:
        return (30, 24, 18, 255)
    return None


def arrow(x, y, up):
    yy = y if up else 47 - y
    head = 10 <= yy <= 24 and abs(x - 23.5) <= (yy - 10) * 0.9 + 0.5
    shaft = 24 < yy <= 37 and abs(x - 23.5) <= 4
    return head or shaft


def promote(x, y):
    base = pill(x, y, (58, 110, 50, 255))
    if base is None:
        return (0, 0, 0, 0)
    return (250, 215, 90, 255) if arrow(x, y, True) else base


def demote(x, y):
    base = pill(x, y, (120, 48, 38, 255))
    if base is None:
        return (0, 0, 0, 0)
    return (240, 230, 215, 255) if arrow(x, y, False) else base


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "status_online.png", 32, 32, online)
    png(OUT / "status_offline.png", 32, 32, offline)
    png(OUT / "rank_promote.png", 48, 48, promote)
    png(OUT / "rank_demote.png", 48, 48, demote)
