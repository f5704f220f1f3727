#!/usr/bin/env python3
"""Draws the touch-control pictures and the HUD's orientation toggle into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_touch_pictures.py
The output is deterministic. Every picture is drawn here from circles, rings and lines; they
are dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  MobileUI/circle          128 x 128 white disc (masks, cooldown discs, drag handles)
  MobileUI/disc            128 x 128 dark wooden disc with a lighter rim (round buttons)
  MobileUI/ring_frame      128 x 128 brass ring, transparent inside (frame over a round button)
  MobileUI/joystick_base   256 x 256 translucent dark disc with a ring and four direction marks
  MobileUI/joystick_knob   128 x 128 brass knob with a soft highlight
  Hotbar/hud_orientation_toggle  52 x 26 two arrows turning a bar (row <-> column)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, segment, write_png  # noqa: E402


def disc_cover(x, y, cx, cy, r):
    """Coverage of pixel (x, y) by a disc, anti-aliased over one pixel."""
    return clamp01(r + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy))


def ring_cover(x, y, cx, cy, r_out, r_in):
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return clamp01(r_out + 0.5 - d) * clamp01(d - r_in + 0.5)


def circle(x, y):
    return (255, 255, 255, 255 * disc_cover(x, y, 64, 64, 63))


def disc(x, y):
    d = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
    a = disc_cover(x, y, 64, 64, 63)
    shade = 1 - 0.25 * (d / 64)
    rim = ring_cover(x, y, 64, 64, 63, 58)
    r = (46 * shade) * (1 - rim) + 120 * rim
    g = (34 * shade) * (1 - rim) + 90 * rim
    b = (24 * shade) * (1 - rim) + 52 * rim
    return (r, g, b, 235 * a)


def ring_frame(x, y):
    d = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
    a = ring_cover(x, y, 64, 64, 63, 55)
    t = clamp01((d - 55) / 8)
    light = 0.75 + 0.25 * math.sin(t * math.pi)
    return (224 * light, 176 * light, 82 * light, 255 * a)


def joystick_base(x, y):
    c = 128
    a = disc_cover(x, y, c, c, 126) * 0.55
    ring = ring_cover(x, y, c, c, 126, 119)
    marks = 0.0
    for ang in (0, 90, 180, 270):
        rad = math.radians(ang)
        tip = (c + math.cos(rad) * 108, c + math.sin(rad) * 108)
        for side in (-1, 1):
            back = math.radians(ang + side * 150)
            end = (tip[0] + math.cos(back) * 16, tip[1] + math.sin(back) * 16)
            marks = max(marks, segment(x + 0.5, y + 0.5, tip[0], tip[1], end[0], end[1], 2.5))
    r = 20 * (1 - ring) + 210 * ring
    g = 22 * (1 - ring) + 170 * ring
    b = 28 * (1 - ring) + 90 * ring
    r, g, b = (r * (1 - marks) + 235 * marks, g * (1 - marks) + 200 * marks, b * (1 - marks) + 120 * marks)
    return (r, g, b, 255 * max(a, ring, marks * 0.9))


def joystick_knob(x, y):
    a = disc_cover(x, y, 64, 64, 62)
    hl = clamp01(1 - math.hypot(x + 0.5 - 48, y + 0.5 - 80) / 52)
    rim = ring_cover(x, y, 64, 64, 62, 56)
    r = 176 + 60 * hl - 60 * rim
    g = 130 + 60 * hl - 50 * rim
    b = 60 + 40 * hl - 30 * rim
    return (r, g, b, 245 * a)


def orientation_toggle(x, y):
    w, h = 52, 26
    px, py = x + 0.5, y + 0.5
    bar = clamp01(1 - max(abs(px - 13) - 8, abs(py - 13) - 3, 0))
    col = clamp01(1 - max(abs(px - 39) - 3, abs(py - 13) - 8, 0))
    arrow = max(segment(px, py, 22, 18, 30, 18, 1.2), segment(px, py, 30, 18, 27, 21, 1.2),
                segment(px, py, 30, 18, 27, 15, 1.2), segment(px, py, 30, 8, 22, 8, 1.2),
                segment(px, py, 22, 8, 25, 11, 1.2), segment(px, py, 22, 8, 25, 5, 1.2))
    bg = clamp01(1 - max(abs(px - w / 2) - (w / 2 - 1), abs(py - h / 2) - (h / 2 - 1), 0))
    shape = max(bar, col, arrow)
    r = 40 * (1 - shape) + 250 * shape
    g = 30 * (1 - shape) + 210 * shape
    b = 20 * (1 - shape) + 120 * shape
    return (r, g, b, 255 * max(bg * 0.8, shape))


if __name__ == "__main__":
    write_png("MobileUI/circle", 128, 128, circle)
    write_png("MobileUI/disc", 128, 128, disc)
    write_png("MobileUI/ring_frame", 128, 128, ring_frame)
    write_png("MobileUI/joystick_base", 256, 256, joystick_base)
    write_png("MobileUI/joystick_knob", 128, 128, joystick_knob)
    write_png("Hotbar/hud_orientation_toggle", 52, 26, orientation_toggle)
