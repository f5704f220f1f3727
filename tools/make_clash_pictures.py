#!/usr/bin/env python3
"""Draws the clash swords' placeholder animations into data/ClashEvent/ (RGBA PNG).

  ClashEvent/Sword/sword_0 .. sword_5          a sword lying on the sea, a glint running up
                                                its blade, 64 x 64
  ClashEvent/SwordEffect/aura_0 .. aura_7      the holder's pulsing red-gold aura, 160 x 160

Run once after changing a picture: python3 tools/make_clash_pictures.py
The output is deterministic. Every picture is drawn here from lines and discs; they are
dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, segment, write_png  # noqa: E402


def sword(frame, frames=6):
    # The blade runs from the hilt (lower left) to the point (upper right).
    hx, hy, px_, py_ = 18, 18, 52, 52
    glint = frame / frames

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        blade = segment(px, py, hx, hy, px_, py_, 2.6)
        edge = segment(px, py, hx + 1, hy - 1, px_, py_, 0.8)
        guard = segment(px, py, 12, 24, 24, 12, 2.0)
        grip = segment(px, py, 9, 9, 17, 17, 2.0)
        pommel = clamp01(3.2 - math.hypot(px - 8, py - 8))
        a = max(blade, guard, grip, pommel)
        if a <= 0:
            # A faint glow on the water around the blade.
            g = segment(px, py, hx, hy, px_, py_, 6.0) * 0.3
            return (255, 214, 130, round(g * 255))
        t = clamp01(((px - hx) * 34 + (py - hy) * 34) / (2 * 34 * 34))
        c = lerp((170, 180, 196), (236, 242, 250), edge)
        shine = clamp01(1 - abs(t - glint) * 8) * blade
        c = lerp(c, (255, 255, 255), shine)
        if max(guard, grip, pommel) > blade:
            c = (200, 150, 50) if guard >= grip else (110, 60, 34)
            if pommel > max(guard, grip):
                c = (220, 60, 50)
        return (*[round(v) for v in c], round(a * 255))
    return pixel


def aura(frame, frames=8):
    pulse = 0.5 + 0.5 * math.sin(2 * math.pi * frame / frames)

    def pixel(x, y):
        dx, dy = (x + 0.5 - 80) / 80, (y + 0.5 - 80) / 80 / 0.7  # flattened like the sea view
        r = math.hypot(dx, dy)
        ring = clamp01(1 - abs(r - (0.62 + 0.06 * pulse)) / 0.12)
        glow = clamp01(1 - r) ** 1.5 * (0.35 + 0.2 * pulse)
        ang = math.atan2(dy, dx)
        rays = clamp01(math.cos(ang * 6 + frame * 0.8)) ** 6 * clamp01(1 - abs(r - 0.75) / 0.2) * 0.6
        a = clamp01(max(ring * 0.85, glow, rays))
        c = lerp((220, 40, 30), (255, 210, 90), clamp01(ring + rays))
        return (*[round(v) for v in c], round(a * 255))
    return pixel


def main():
    for f in range(6):
        write_png(f"ClashEvent/Sword/sword_{f}", 64, 64, sword(f))
    for f in range(8):
        write_png(f"ClashEvent/SwordEffect/aura_{f}", 160, 160, aura(f))


if __name__ == "__main__":
    main()
