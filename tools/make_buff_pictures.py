#!/usr/bin/env python3
"""Draws the pictures of the ship's buffs and status effects into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_buff_pictures.py
The output is deterministic, so a re-run reproduces the committed files. Every picture is drawn
here from circles, lines and boxes; they are dedicated to the public domain (CC0 1.0), see
data/PICTURES_LICENSE.txt.

  BuffIcons/frost_debuff, BuffIcons/chestboost_xp, BuffIcons/chestboost_elite   HUD icons, 32 x 32
  WinterBuffs/<id>_small                                                       HUD icons, 32 x 32
  WinterLight/winter_light                                                     HUD icon, 32 x 32
  Effects/Ice/ice_0 .. ice_7        the ice overlay growing over a ship, 96 x 72
  Effects/Dizzy/star_0 .. star_3    a turning star over a dizzy ship, 16 x 16
  Effects/Invisible/shimmer_0 .. 5  the owner's invisibility shimmer, 96 x 72
  Effects/crystal_blessing, Effects/mojo_deck, Effects/repair, Effects/repair_status,
  Effects/low_hp_warning            ship effect objects and status icons
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def disc(px, py, cx, cy, r):
    return clamp01(r + 0.5 - math.hypot(px - cx, py - cy))


def icon(body, rim):
    """A round badge with a rim and a symbol drawn by body(px, py) -> (rgb, alpha)."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = disc(px, py, 16, 16, 14.5)
        if a <= 0:
            return (0, 0, 0, 0)
        d = math.hypot(px - 16, py - 16)
        base = lerp((24, 30, 44), (40, 52, 70), clamp01(py / 32))
        c = lerp(base, rim, clamp01(d - 12.5))
        sym, sa = body(px, py)
        c = lerp(c, sym, sa)
        return (*c, a * 255)
    return pixel


def snowflake(px, py):
    a = 0.0
    for k in range(3):
        ang = k * math.pi / 3
        dx, dy = math.cos(ang) * 10, math.sin(ang) * 10
        a = max(a, segment(px, py, 16 - dx, 16 - dy, 16 + dx, 16 + dy, 1.1))
    return (200, 235, 255), a


def winter_light(px, py):
    """A lantern's warm light: a bright core with four long rays and four short ones."""
    a = disc(px, py, 16, 16, 4.5)
    for k in range(4):
        ang = k * math.pi / 2
        a = max(a, segment(px, py, 16, 16, 16 + math.cos(ang) * 11, 16 + math.sin(ang) * 11, 1.0))
        ang += math.pi / 4
        a = max(a, 0.7 * segment(px, py, 16, 16, 16 + math.cos(ang) * 7, 16 + math.sin(ang) * 7, 0.8))
    d = math.hypot(px - 16, py - 16)
    return lerp((255, 200, 90), (255, 250, 220), clamp01(1 - d / 6)), a


def arrow_up(color):
    def body(px, py):
        a = max(segment(px, py, 16, 7, 16, 24, 1.6), segment(px, py, 16, 25, 10, 18, 1.4),
                segment(px, py, 16, 25, 22, 18, 1.4))
        return color, a
    return body


def muzzle(px, py):
    barrel = clamp01(0.5 - round_rect(px - 6, py - 13, 18, 6, 2))
    flash = disc(px, py, 25, 16, 3.5)
    c = (240, 200, 90) if flash > barrel else (200, 210, 225)
    return c, max(barrel, flash)


def barricade(px, py):
    a = 0.0
    for i in range(4):
        a = max(a, clamp01(0.5 - round_rect(px - (7 + i * 5), py - 8, 3.5, 16, 1)))
    a = max(a, segment(px, py, 6, 12, 26, 12, 1.0), segment(px, py, 6, 20, 26, 20, 1.0))
    return (176, 128, 78), a


def fog(px, py):
    a = 0.0
    for i, y in enumerate((11, 16, 21)):
        a = max(a, 0.85 * segment(px, py, 8 + (i % 2) * 3, y, 24 - (i % 2) * 2, y, 1.7))
    return (220, 228, 236), a


def ice(frame, frames=8):
    """A bluish block of ice that grows over the ship frame by frame."""
    grow = (frame + 1) / frames
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        w, h = 96 * 0.51 * grow + 4, 72 * 0.6 * grow + 4
        d = round_rect(px - (48 - w / 2), py - (36 - h / 2), w, h, min(w, h) * 0.3)
        a = clamp01(0.5 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        glint = clamp01(1 - abs((px - py * 0.7) - 30 - frame * 2) / 3)
        c = lerp((120, 190, 235), (235, 248, 255), max(glint, clamp01(-d / 12) * 0.3))
        return (*c, a * (150 + 60 * grow))
    return pixel


def star(frame):
    def pixel(x, y):
        px, py = x + 0.5 - 8, y + 0.5 - 8
        ang = math.atan2(py, px) + frame * math.pi / 10
        r = math.hypot(px, py)
        edge = 4 + 3 * (0.5 + 0.5 * math.cos(5 * ang))
        a = clamp01(edge + 0.5 - r)
        return (255, 226, 90, a * 255)
    return pixel


def shimmer(frame, frames=6):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot((px - 48) / 40, (py - 36) / 28)
        ring = clamp01(1 - abs(d - 0.8 - 0.03 * frame) * 10)
        wave = 0.5 + 0.5 * math.sin(px * 0.4 + frame * 2 * math.pi / frames)
        a = ring * (0.35 + 0.4 * wave)
        return (190, 220, 255, a * 255)
    return pixel


def glow(color, size, inner):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - size / 2, py - size / 2) / (size / 2)
        a = clamp01(1 - d) ** 1.5
        sparkle = clamp01(1 - abs(px - py) / 2) * clamp01(1 - d * 1.5) + clamp01(1 - abs(px + py - size) / 2) * clamp01(1 - d * 1.5)
        c = lerp(color, inner, clamp01(sparkle))
        return (*c, max(a, sparkle) * 220)
    return pixel


def wrench(px, py):
    a = max(segment(px, py, 9, 9, 21, 21, 2.2), disc(px, py, 22.5, 22.5, 4.5))
    notch = disc(px, py, 25, 25, 2.2)
    return (210, 214, 222), a * (1 - notch)


def warning(x, y):
    px, py = x + 0.5, y + 0.5
    # A triangle with an exclamation mark.
    inside = py >= 4 and abs(px - 16) <= (27 - py) * 0.62 and py <= 27
    a = 1.0 if inside else 0.0
    mark = max(segment(px, py, 16, 12, 16, 21, 1.5), disc(px, py, 16, 8, 1.7))
    c = lerp((230, 60, 40), (255, 245, 230), mark)
    return (*c, a * 255)


def main():
    write_png("BuffIcons/frost_debuff", 32, 32, icon(snowflake, (120, 190, 235)))
    write_png("BuffIcons/chestboost_xp", 32, 32, icon(arrow_up((120, 220, 120)), (90, 170, 90)))
    write_png("BuffIcons/chestboost_elite", 32, 32, icon(arrow_up((240, 200, 90)), (200, 160, 60)))
    write_png("WinterBuffs/polished_muzzles_small", 32, 32, icon(muzzle, (150, 170, 200)))
    write_png("WinterBuffs/barricaded_deck_small", 32, 32, icon(barricade, (150, 110, 70)))
    write_png("WinterBuffs/fog_wall_small", 32, 32, icon(fog, (170, 180, 190)))
    write_png("WinterLight/winter_light", 32, 32, icon(winter_light, (230, 180, 80)))
    for f in range(8):
        write_png(f"Effects/Ice/ice_{f}", 96, 72, ice(f))
    for f in range(4):
        write_png(f"Effects/Dizzy/star_{f}", 16, 16, star(f))
    for f in range(6):
        write_png(f"Effects/Invisible/shimmer_{f}", 96, 72, shimmer(f))
    write_png("Effects/crystal_blessing", 48, 48, glow((140, 200, 255), 48, (255, 255, 255)))
    write_png("Effects/mojo_deck", 64, 32, glow((170, 90, 220), 64, (255, 220, 255)))
    write_png("Effects/repair", 48, 48, glow((110, 220, 140), 48, (240, 255, 240)))
    write_png("Effects/repair_status", 32, 32, icon(wrench, (110, 220, 140)))
    write_png("Effects/low_hp_warning", 32, 32, warning)


if __name__ == "__main__":
    main()
