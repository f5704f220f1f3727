#!/usr/bin/env python3
"""Draws the depot icons of the sail and pirate tables into data/Loadout (RGBA PNG, 32 x 32).

Run once after changing an icon: python3 tools/make_loadout_icons.py
The output is deterministic, so a re-run reproduces the committed files. Every icon is drawn
here from circles, lines and boxes; they are dedicated to the public domain (CC0 1.0), see
data/PICTURES_LICENSE.txt.

  Loadout/Sails/<sailId>      a mast with a square sail, cloth colour and patching by kind
  Loadout/Pirates/<pirateId>  a head with a bandana, bandana colour and extras by kind
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def over(base, top, a):
    return lerp(base, top, clamp01(a))


# --- sails: a mast and yard with a bellied square sail; stripes and a trim mark the grade ---

def sail(cloth, trim, stripes=0, patches=False):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        mast = segment(px, py, 16, 2, 16, 30, 1.1)
        yard = segment(px, py, 6, 26, 26, 26, 1.0)
        # The sail bellies to the right: its right edge bows out with the height.
        t = clamp01((26 - py) / 19)
        bow = 3.2 * math.sin(t * math.pi)
        inside = 7 <= px <= 25 + bow and 7 <= py <= 25.5
        edge = 0.0
        if inside:
            edge = clamp01(1.2 - min(px - 7, 25 + bow - px, py - 7, 25.5 - py))
        a = max(mast, yard, 1.0 if inside else 0.0)
        if a <= 0:
            return (0, 0, 0, 0)
        shade = 0.75 + 0.25 * clamp01((px - 7) / 20)
        c = tuple(v * shade for v in cloth) if inside else (92, 58, 30)
        if inside and stripes:
            band = math.floor((py - 7) / (18.5 / (2 * stripes + 1)))
            if band % 2 == 1:
                c = over(c, trim, 0.85)
        if inside and patches:
            patch = max(clamp01(0.5 - round_rect(px - 10, py - 10, 5, 4, 1)),
                        clamp01(0.5 - round_rect(px - 17, py - 17, 4, 5, 1)))
            c = over(c, (150, 124, 84), patch)
        c = over(c, trim, edge)
        c = over(c, (92, 58, 30), max(mast, yard) if not inside else 0)
        return (*c, a * 255)
    return pixel


SAILS = [
    ("sail_patched", (196, 178, 140), (120, 96, 64), 0, True),
    ("sail_canvas", (226, 214, 184), (150, 120, 78), 0, False),
    ("sail_linen", (240, 236, 222), (96, 120, 150), 1, False),
    ("sail_silk", (236, 222, 236), (150, 60, 120), 1, False),
    ("sail_storm", (120, 136, 156), (230, 230, 236), 2, False),
    ("sail_royal", (150, 30, 40), (232, 190, 80), 2, False),
]


# --- pirates: a face with a bandana; the strong kinds wear a scar, a hat or a gold earring ---

def pirate(bandana, skin=(222, 176, 132), scar=False, hat=False, earring=False, patch=False):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        face = clamp01(9.5 + 0.5 - math.hypot(px - 16, py - 14))
        cloth = clamp01(0.5 - round_rect(px - 6, py - 15, 20, 8, 4)) if py > 15 else 0
        knot = max(segment(px, py, 24, 19, 28.5, 22, 1.3), segment(px, py, 24, 19, 29, 16.5, 1.3))
        brim = clamp01(0.5 - round_rect(px - 3, py - 20, 26, 3, 1.5)) if hat else 0
        crown = clamp01(0.5 - round_rect(px - 8, py - 21, 16, 9, 3)) if hat else 0
        a = max(face, cloth, knot, brim, crown)
        if a <= 0:
            return (0, 0, 0, 0)
        c = lerp(tuple(v * 0.8 for v in skin), skin, clamp01((py - 4) / 20))
        eyes = max(clamp01(1.5 - math.hypot(px - 12.5, py - 14)), clamp01(1.5 - math.hypot(px - 19.5, py - 14)))
        c = over(c, (30, 20, 16), eyes)
        if patch:
            c = over(c, (24, 20, 18), max(clamp01(3.2 - math.hypot(px - 19.5, py - 14)),
                                          segment(px, py, 10, 19, 23, 11, 0.6)))
        mouth = segment(px, py, 13, 9, 19, 9, 0.7)
        c = over(c, (110, 50, 40), mouth)
        if scar:
            c = over(c, (170, 70, 70), segment(px, py, 9.5, 17, 13, 10, 0.6))
        if earring:
            c = over(c, (240, 200, 70), clamp01(1.2 - abs(math.hypot(px - 7, py - 10) - 1.6)))
        c = over(c, bandana, max(cloth, knot))
        if hat:
            c = over(c, (40, 32, 28), max(brim, crown))
            c = over(c, (232, 216, 180), clamp01(1.6 - math.hypot(px - 16, py - 25.5)))
        return (*c, a * 255)
    return pixel


PIRATES = [
    ("pirate_deckhand", dict(bandana=(170, 40, 40))),
    ("pirate_swabbie", dict(bandana=(50, 90, 160), skin=(196, 146, 104))),
    ("pirate_cutlass", dict(bandana=(40, 120, 70), scar=True)),
    ("pirate_veteran", dict(bandana=(120, 70, 140), patch=True, earring=True)),
    ("pirate_boardmaster", dict(bandana=(30, 30, 30), hat=True, scar=True, earring=True)),
]


def main():
    for sail_id, cloth, trim, stripes, patches in SAILS:
        write_png(f"Loadout/Sails/{sail_id}", 32, 32, sail(cloth, trim, stripes, patches))
    for pirate_id, look in PIRATES:
        write_png(f"Loadout/Pirates/{pirate_id}", 32, 32, pirate(**look))


if __name__ == "__main__":
    main()
