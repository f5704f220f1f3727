#!/usr/bin/env python3
"""Draws the item effect pictures of data/Items/Effects (bloodlust trail frames, snowman facings)
from circles; run from the repository root."""
import zlib, struct, math
def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(px[y*w*4:(y+1)*w*4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
def draw(w, h, f):
    px = []
    for y in range(h):
        for x in range(w):
            px += f(x, y)
    return px
# Bloodlust: a red blot that swells and thins over 8 frames.
for i in range(8):
    k = i / 7
    def f(x, y, k=k):
        u, v = (x - 15.5) / 15.5, (y - 15.5) / 15.5
        r = math.hypot(u, v)
        wob = 0.55 + 0.3 * k + 0.08 * math.sin(5 * math.atan2(v, u) + 3 * k)
        a = max(0.0, min(1.0, (wob - r) * 6))
        return [170 + int(60 * (1 - r)), 10, 20, int(255 * a * (1 - 0.5 * k))]
    png(f'data/Items/Effects/bloodlust_{i}.png', 32, 32, draw(32, 32, f))
# Snowman: two white balls, a carrot nose toward its facing (225, 45, 135, 315 degrees).
for i, ang in enumerate([225, 45, 135, 315]):
    def f(x, y, ang=ang):
        yy = 47 - y  # rows are written top first
        body = math.hypot(x - 16, yy - 14) <= 11
        head = math.hypot(x - 16, yy - 32) <= 8
        nx = 16 + 9 * math.cos(math.radians(ang)); ny = 32 + 9 * math.sin(math.radians(ang))
        nose = math.hypot(x - nx, yy - ny) <= 2.2
        eye = (math.hypot(x - 13, yy - 34) <= 1.2 or math.hypot(x - 19, yy - 34) <= 1.2)
        if nose: return [240, 120, 20, 255]
        if eye and head: return [20, 20, 30, 255]
        if body or head: return [245, 248, 255, 255]
        return [0, 0, 0, 0]
    png(f'data/Items/Effects/snowman_{i}.png', 32, 48, draw(32, 48, f))
# Teleport book: a blue rune circle under the hull, its six marks turning over 6 frames.
for i in range(6):
    def f(x, y, i=i):
        u, v = (x - 31.5) / 31.5, (y - 31.5) / 31.5
        r = math.hypot(u, v)
        ang = math.atan2(v, u) + i * math.pi / 18
        ring = max(0.0, 1 - abs(r - 0.82) * 14) + 0.6 * max(0.0, 1 - abs(r - 0.55) * 18)
        marks = max(0.0, 1 - abs(r - 0.68) * 12) * max(0.0, math.cos(6 * ang)) ** 8
        glow = 0.25 * max(0.0, 1 - r) ** 2
        a = max(0.0, min(1.0, ring + marks + glow))
        return [90 + int(120 * marks), 170 + int(60 * ring / 1.6), 255, int(255 * a)]
    png(f'data/Items/Effects/teleport_book_{i}.png', 64, 64, draw(64, 64, f))
