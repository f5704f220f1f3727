#!/usr/bin/env python3
"""Draws the chest and glitter frames of data/tables/loot.json into data/Loot (RGBA PNG).

Run once after changing a picture: python3 tools/make_loot_pictures.py
The output is deterministic. Chests are boxes with a lid that rises over the opening frames;
glitter is a small token with a twinkle that turns from frame to frame. They are drawn from
circles, lines and boxes and dedicated to the public domain (CC0 1.0), see
data/PICTURES_LICENSE.txt.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402

CHESTS = {
    "wooden": ((142, 92, 48), (88, 54, 26), (214, 178, 92)),
    "iron": ((120, 128, 140), (64, 70, 82), (210, 214, 222)),
    "golden": ((222, 172, 56), (150, 104, 24), (255, 240, 170)),
}


def chest(body, dark, band, lid_lift, glow):
    w, h = 40, 36

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # box: 30 x 16 from y 4; lid: 30 x 9 above it, raised by lid_lift
        box = round_rect(px - 5, py - 4, 30, 16, 2)
        lid = round_rect(px - 5, py - 20 - lid_lift, 30, 9, 3)
        c, a = None, 0.0
        if lid_lift > 0 and glow > 0:
            g = clamp01(1.0 - math.hypot((px - 20) / 13, (py - 20 - lid_lift * 0.5) / (4 + lid_lift)))
            if g > 0:
                c, a = (255, 236, 150), g * glow
        for shape, fill in ((box, body), (lid, lerp(body, (255, 255, 255), 0.12))):
            cover = clamp01(0.5 - shape)
            if cover <= 0:
                continue
            col = lerp(fill, dark, clamp01(shape + 1.5))  # dark rim
            if abs(px - 20) < 2.2 or abs(py - 10) < 1.2:
                col = band
            col = lerp(col, dark, 0.25 * clamp01((8 - py) / 8))
            c = col if c is None else lerp(c, col, cover)
            a = max(a, cover)
        lock = clamp01(2.2 - math.hypot(px - 20, py - 14))
        if lock > 0 and lid_lift == 0:
            c = lerp(c or band, (40, 30, 20), lock)
            a = max(a, lock)
        if c is None:
            return (0, 0, 0, 0)
        return (*c, a * 255)
    return w, h, pixel


GLITTERS = {
    "pearl_shell": ((236, 232, 246), (160, 150, 200)),
    "gold_coin": ((246, 200, 64), (170, 120, 20)),
    "amber": ((238, 140, 40), (150, 70, 10)),
}


def glitter(fill, rim, frame):
    w = h = 20
    angle = frame * math.pi / 6

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 10, py - 10)
        a = clamp01(6.5 - d)
        c = lerp(fill, rim, clamp01(d - 4))
        # a four-pointed twinkle over the token, turning per frame
        tw = 0.0
        for k in range(2):
            t = angle + k * math.pi / 2
            dx, dy = math.cos(t) * 9, math.sin(t) * 9
            tw = max(tw, segment(px, py, 10 - dx, 10 - dy, 10 + dx, 10 + dy, 0.9) * clamp01(1 - d / 10))
        c = lerp(c, (255, 255, 255), clamp01(tw))
        a = max(a, clamp01(tw))
        return (*c, a * 255)
    return w, h, pixel


def main():
    for name, (body, dark, band) in CHESTS.items():
        for i, lift in enumerate((0, 1)):
            w, h, p = chest(body, dark, band, 0, 0) if i == 0 else chest(
                lerp(body, (255, 255, 255), 0.06), dark, band, 0, 0)
            write_png(f"Loot/chest_{name}_idle_{i + 1}", w, h, p)
        for i, lift in enumerate((2, 4, 6, 8)):
            w, h, p = chest(body, dark, band, lift, 0.25 * (i + 1))
            write_png(f"Loot/chest_{name}_open_{i + 1}", w, h, p)
    for name, (fill, rim) in GLITTERS.items():
        for i in range(3):
            w, h, p = glitter(fill, rim, i)
            write_png(f"Loot/glitter_{name}_{i + 1}", w, h, p)


if __name__ == "__main__":
    main()
