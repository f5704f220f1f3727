#!/usr/bin/env python3
"""Draws the harpoon icons and flight frames (data/Combat/Harpoons) and the sea-monster
facings, damaged twins and hit flash (data/Monsters) as RGBA PNG.

Run once after changing a picture: python3 tools/make_monster_pictures.py
The output is deterministic. Harpoons are a shaft with a barbed head; a monster is a body
with a fin, an eye and a tail, mirrored per facing; the damaged twin is darker with scars.
They are drawn from circles, lines and boxes and dedicated to the public domain (CC0 1.0),
see data/PICTURES_LICENSE.txt.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, segment, write_png  # noqa: E402

HARPOONS = {
    "harpoon_basic": ((150, 104, 60), (170, 170, 176)),
    "harpoon_iron": ((120, 84, 50), (110, 116, 128)),
    "harpoon_steel": ((96, 70, 44), (200, 214, 230)),
    "harpoon_gold": ((110, 60, 30), (246, 200, 64)),
}

MONSTERS = {
    "serpent": ((48, 140, 112), (20, 70, 60)),
    "crab": ((196, 72, 52), (110, 30, 20)),
    "squid": ((150, 90, 170), (70, 36, 90)),
    "leviathan": ((60, 80, 150), (24, 30, 80)),
}


def harpoon(shaft, head, size, angle):
    w = h = size
    c = (size - 1) / 2
    dx, dy = math.cos(angle), math.sin(angle)
    length = size * 0.42

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        ax, ay = c - dx * length, c - dy * length
        bx, by = c + dx * length * 0.55, c + dy * length * 0.55
        col, a = None, 0.0
        s = segment(px, py, ax, ay, bx, by, size / 28)
        if s > 0:
            col, a = shaft, s
        # the head: a triangle made of two barbs and the tip
        tx, ty = c + dx * length, c + dy * length
        nx, ny = -dy, dx
        for side in (-1, 1):
            bxx, byy = bx + nx * side * size * 0.1, by + ny * side * size * 0.1
            hs = segment(px, py, tx, ty, bxx, byy, size / 30)
            if hs > 0:
                col = head if col is None else lerp(col, head, hs)
                a = max(a, hs)
        tip = segment(px, py, bx, by, tx, ty, size / 24)
        if tip > 0:
            col = head if col is None else lerp(col, head, tip)
            a = max(a, tip)
        if col is None:
            return (0, 0, 0, 0)
        return (*col, a * 255)
    return w, h, pixel


def monster(body, dark, right, top, damaged):
    w, h = 64, 48
    sx = 1 if right else -1

    def pixel(x, y):
        px = (x + 0.5 - 32) * sx + 32
        py = y + 0.5
        cy = 22 if top else 20
        d = math.hypot((px - 30) / 20, (py - cy) / 12)
        col, a = None, 0.0
        cover = clamp01((1 - d) * 12)
        if cover > 0:
            col = lerp(body, dark, clamp01((cy - py) / 14 + 0.2))
            a = cover
        # tail on the back side, fin on top
        tail = segment(px, py, 12, cy, 3, cy + (8 if top else -6), 3)
        fin = segment(px, py, 28, cy + 10, 34, cy + 17, 2.5)
        for s in (tail, fin):
            if s > 0:
                col = dark if col is None else lerp(col, dark, s)
                a = max(a, s)
        eye = clamp01(2.6 - math.hypot(px - 42, py - (cy + (4 if top else 2))))
        if eye > 0:
            col = lerp(col or body, (250, 240, 120), eye)
        pupil = clamp01(1.2 - math.hypot(px - 43, py - (cy + (4 if top else 2))))
        if pupil > 0:
            col = lerp(col, (10, 10, 10), pupil)
        if damaged and col is not None:
            col = lerp(col, (40, 20, 20), 0.3)
            for k in range(3):
                sc = segment(px, py, 22 + k * 6, cy - 6, 26 + k * 6, cy + 4, 0.6)
                col = lerp(col, (120, 10, 10), sc)
        if col is None:
            return (0, 0, 0, 0)
        return (*col, a * 255)
    return w, h, pixel


def hit_flash(frame):
    w = h = 48
    r = 8 + frame * 6

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
        ring = clamp01(2.5 - abs(d - r)) * (1 - frame / 3.5)
        core = clamp01((10 - frame * 3 - d) / 4)
        a = max(ring, core)
        return (255, 250, 220 - frame * 30, a * 255)
    return w, h, pixel


def main():
    for name, (shaft, head) in HARPOONS.items():
        write_png(f"Combat/Harpoons/{name}", *harpoon(shaft, head, 48, math.pi / 4))
        for i in range(2):
            write_png(f"Combat/Harpoons/{name}_fly_{i + 1}", *harpoon(shaft, lerp(head, (255, 255, 255), 0.2 * i), 32, 0))
    for name, (body, dark) in MONSTERS.items():
        for facing, right, top in (("topright", True, True), ("topleft", False, True),
                                   ("bottomright", True, False), ("bottomleft", False, False)):
            write_png(f"Monsters/{name}_{facing}", *monster(body, dark, right, top, False))
            write_png(f"Monsters/{name}_{facing}_damaged", *monster(body, dark, right, top, True))
    for i in range(3):
        write_png(f"Monsters/hit_{i + 1}", *hit_flash(i))


if __name__ == "__main__":
    main()
