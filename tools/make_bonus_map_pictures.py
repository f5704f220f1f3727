#!/usr/bin/env python3
"""Draws the bonus maps' prize pictures into data/BonusMaps/ (RGBA PNG, 32 x 32).

Run once after changing a picture: python3 tools/make_bonus_map_pictures.py
The output is deterministic, so a re-run reproduces the committed files. Every picture is drawn
here from circles, lines and boxes; they are dedicated to the public domain (CC0 1.0), see
data/PICTURES_LICENSE.txt.

  BonusMaps/hull_<map>   the hull-prize slot of each map: a hull with a plus, rimmed in the map's colour
  BonusMaps/damage       the extra-damage prize slot: a crossed pair of blades
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_buff_pictures import icon  # noqa: E402
from make_ui_pictures import clamp01, segment, write_png  # noqa: E402

MAP_COLOURS = {
    "green": (90, 200, 110),
    "blue": (90, 150, 235),
    "red": (225, 80, 70),
    "gold": (235, 190, 70),
}


def hull(colour):
    def body(px, py):
        # A hull seen from the side (y = 0 is the bottom row): a flat deck and a rounded keel.
        inside = 0.0
        if 9 <= py <= 17:
            half = 10 - (17 - py) * 0.55
            inside = clamp01(half + 0.5 - abs(px - 16))
        plus = max(segment(px, py, 16, 19, 16, 27, 1.2), segment(px, py, 12, 23, 20, 23, 1.2))
        if plus > inside:
            return colour, plus
        return (205, 170, 120), inside
    return body


def blades(px, py):
    a = max(segment(px, py, 9, 8, 23, 24, 1.2), segment(px, py, 23, 8, 9, 24, 1.2))
    guard = max(segment(px, py, 9, 14, 14, 9, 1.0), segment(px, py, 18, 9, 23, 14, 1.0))
    if guard > a:
        return (180, 130, 70), guard
    d = math.hypot(px - 16, py - 16)
    return (230 - int(d * 2), 235 - int(d * 2), 245), a


def main():
    for name, colour in MAP_COLOURS.items():
        write_png(f"BonusMaps/hull_{name}", 32, 32, icon(hull(colour), colour))
    write_png("BonusMaps/damage", 32, 32, icon(blades, (220, 120, 80)))


if __name__ == "__main__":
    main()
