#!/usr/bin/env python3
"""Draws the death screen's frame picture into data/ (RGBA PNG).

Run once after changing it: python3 tools/make_death_pictures.py
The output is deterministic. The picture is drawn here from boxes and sine grain; it is dedicated
to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  DeathPanel/deathpanel_frame  the panel's frame, 1536 x 1024: a wooden rim with a gold inlay
                               around a dark sea-blue field, a title ribbon centred at (770, 249)
                               and two button beds centred at (512, 735) and (1024, 735), each
                               320 x 100 (pixel positions from the top left)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, write_png  # noqa: E402

W, H = 1536, 1024


def box(px, py, cx, cy, w, h, r):
    """Signed distance to a w x h box centred at (cx, cy) in top-left pixel coordinates."""
    return round_rect(px - cx + w / 2, py - cy + h / 2, w, h, r)


def frame(x, y):
    px, py = x + 0.5, (H - 1 - y) + 0.5  # top-left origin, as the layout's pixel positions
    d = round_rect(px, py, W, H, 64)
    a = clamp01(0.5 - d)
    if a <= 0:
        return (0, 0, 0, 0)
    # The wooden rim: 52 pixels of grain.
    grain = 0.5 + 0.5 * math.sin(px * 0.013 + math.sin(py * 0.05) * 2.4 + math.sin(px * 0.002) * 3)
    c = lerp((58, 36, 20), (92, 60, 32), grain)
    field = round_rect(px - 52, py - 52, W - 104, H - 104, 34)
    if field < 0:
        depth = clamp01(-field / 160)
        c = lerp((22, 30, 40), (12, 18, 28), depth * clamp01(py / H + 0.2))
        wave = 0.5 + 0.5 * math.sin(px * 0.02 + math.sin(py * 0.03) * 1.5)
        c = lerp(c, (26, 40, 54), 0.25 * wave * depth)
    # The gold inlay just inside the rim.
    c = lerp(c, (206, 166, 92), clamp01(1 - abs(field + 10) / 3.5))
    c = lerp(c, (30, 18, 8), clamp01(1 - abs(field) / 2.5) * 0.8)
    # The title ribbon.
    rib = box(px, py, 770, 249, 640, 76, 14)
    if rib < 0:
        c = lerp((96, 28, 20), (130, 40, 28), clamp01((py - 211) / 76))
    c = lerp(c, (214, 176, 100), clamp01(1 - abs(rib + 4) / 2.5))
    # A thin rule under the message line.
    rule = box(px, py, 768, 362, 720, 3, 1)
    c = lerp(c, (150, 120, 70), clamp01(0.5 - rule) * 0.7)
    # The two button beds.
    for bx in (512, 1024):
        bed = box(px, py, bx, 735, 336, 116, 22)
        if bed < 0:
            c = lerp(c, (8, 10, 14), 0.55)
        c = lerp(c, (170, 134, 74), clamp01(1 - abs(bed + 3) / 2.5))
    return (*c, 245 * a)


def main():
    write_png("DeathPanel/deathpanel_frame", W, H, frame)


if __name__ == "__main__":
    main()
