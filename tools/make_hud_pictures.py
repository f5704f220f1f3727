#!/usr/bin/env python3
"""Draws the pictures of the head-up display's bottom bar and buff strip into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_hud_pictures.py
The output is deterministic. Every picture is drawn here from circles, lines and boxes; they are
dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  Hotbar/hotbar9_bg      the nine-cell bar plate, 1962 x 239 (cells at a pitch of 213.9 from 124.5)
  Hotbar/maps_button     the maps bag's button, 128 x 128
  Hotbar/hotbar_toggle   the bar's fold tab, 48 x 96
  BuffPanel/buff_resize  the buff strip's column handle, 36 x 36
  BuffIcons/25_icon      the snowman's buff badge, 32 x 32
  BuffIcons/premium, pearl_event, island_discount, slow, hunt_counter, hunt_admiral
                         the strip's fixed slots, 32 x 32
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402

CELL_X0, CELL_PITCH, CELL = 124.5, 213.9, 186


def plate(x, y):
    px, py = x + 0.5, y + 0.5
    d = round_rect(px, py, 1962, 239, 34)
    a = clamp01(0.5 - d)
    if a <= 0:
        return (0, 0, 0, 0)
    grain = 0.5 + 0.5 * math.sin(px * 0.021 + math.sin(py * 0.09) * 2.0)
    c = lerp((46, 32, 20), (70, 50, 30), grain * clamp01(py / 239))
    rim = clamp01(1 - abs(d + 5) / 4)
    c = lerp(c, (196, 154, 86), rim)
    i = min(8, max(0, int(round((px - CELL_X0) / CELL_PITCH))))
    cx = CELL_X0 + CELL_PITCH * i
    cd = round_rect(px - cx + CELL / 2, py - 239 / 2 + CELL / 2, CELL, CELL, 18)
    if cd < 0:
        c = lerp((18, 14, 10), (30, 24, 18), clamp01(-cd / 40))
    c = lerp(c, (150, 116, 64), clamp01(1 - abs(cd + 2) / 3))
    return (*c, 235 * a)


def maps_button(x, y):
    px, py = x + 0.5, y + 0.5
    d = round_rect(px - 14, py - 24, 100, 80, 10)
    a = clamp01(0.5 - d)
    if a <= 0:
        return (0, 0, 0, 0)
    c = lerp((214, 190, 140), (238, 220, 176), clamp01(py / 128))
    fold = clamp01(1 - abs(((px - 14) % 33.3) - 16.6) / 16.6)
    c = lerp(c, (180, 150, 100), 0.35 * (1 - fold))
    route = 0.0
    pts = [(30, 40), (52, 78), (76, 58), (100, 90)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        route = max(route, segment(px, py, ax, ay, bx, by, 2.2))
    c = lerp(c, (170, 40, 30), route)
    cross = max(segment(px, py, 94, 84, 106, 96, 2.4), segment(px, py, 94, 96, 106, 84, 2.4))
    c = lerp(c, (150, 20, 20), cross)
    c = lerp(c, (110, 80, 40), clamp01(1 - abs(d + 2) / 2.5))
    return (*c, 255 * a)


def toggle(x, y):
    px, py = x + 0.5, y + 0.5
    d = round_rect(px, py, 48, 96, 12)
    a = clamp01(0.5 - d)
    if a <= 0:
        return (0, 0, 0, 0)
    c = lerp((52, 38, 24), (80, 58, 36), clamp01(py / 96))
    c = lerp(c, (196, 154, 86), clamp01(1 - abs(d + 3) / 2.5))
    arrow = max(segment(px, py, 16, 48, 30, 62, 3), segment(px, py, 16, 48, 30, 34, 3))
    c = lerp(c, (240, 214, 150), arrow)
    return (*c, 240 * a)


def resize_handle(x, y):
    px, py = x + 0.5, y + 0.5
    d = round_rect(px, py, 36, 36, 7)
    a = clamp01(0.5 - d)
    if a <= 0:
        return (0, 0, 0, 0)
    c = lerp((60, 44, 26), (86, 64, 38), clamp01(py / 36))
    c = lerp(c, (222, 190, 112), clamp01(1 - abs(d + 2) / 2))
    arrows = max(segment(px, py, 9, 18, 27, 18, 1.8), segment(px, py, 9, 18, 14, 23, 1.6),
                 segment(px, py, 9, 18, 14, 13, 1.6), segment(px, py, 27, 18, 22, 23, 1.6),
                 segment(px, py, 27, 18, 22, 13, 1.6))
    c = lerp(c, (250, 232, 180), arrows)
    return (*c, 245 * a)


def snowman_badge(x, y):
    px, py = x + 0.5, y + 0.5
    a = clamp01(15 - math.hypot(px - 16, py - 16))
    if a <= 0:
        return (0, 0, 0, 0)
    c = lerp((24, 30, 44), (40, 52, 70), clamp01(py / 32))
    c = lerp(c, (120, 200, 255), clamp01(math.hypot(px - 16, py - 16) - 12.5))
    body = max(clamp01(6.5 - math.hypot(px - 16, py - 11)), clamp01(4.5 - math.hypot(px - 16, py - 20.5)))
    c = lerp(c, (240, 246, 255), body)
    nose = segment(px, py, 16, 20.5, 20, 20, 0.9)
    c = lerp(c, (240, 130, 40), nose)
    return (*c, 255 * a)


def badge(rim, symbol):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        r = math.hypot(px - 16, py - 16)
        a = clamp01(15 - r)
        if a <= 0:
            return (0, 0, 0, 0)
        c = lerp((24, 30, 44), (40, 52, 70), clamp01(py / 32))
        c = lerp(c, rim, clamp01(r - 12.5))
        col, sa = symbol(px, py)
        c = lerp(c, col, sa)
        return (*c, 255 * a)
    return pixel


def crown(px, py):
    a = max(segment(px, py, 8, 11, 24, 11, 1.6), segment(px, py, 8, 11, 8, 21, 1.4),
            segment(px, py, 24, 11, 24, 21, 1.4), segment(px, py, 8, 21, 12, 15, 1.3),
            segment(px, py, 12, 15, 16, 23, 1.3), segment(px, py, 16, 23, 20, 15, 1.3),
            segment(px, py, 20, 15, 24, 21, 1.3))
    return (250, 210, 80), a


def pearl(px, py):
    a = clamp01(7 - math.hypot(px - 16, py - 16))
    shine = clamp01(2.2 - math.hypot(px - 13.5, py - 18.5))
    return lerp((220, 225, 240), (255, 255, 255), shine), a


def percent(px, py):
    a = max(segment(px, py, 10, 9, 22, 23, 1.4), clamp01(2.8 - abs(math.hypot(px - 11, py - 21) - 1.2)),
            clamp01(2.8 - abs(math.hypot(px - 21, py - 11) - 1.2)))
    return (120, 230, 140), a


def slow(px, py):
    a = max(segment(px, py, 16, 24, 16, 8, 1.6), segment(px, py, 16, 7, 10, 14, 1.4),
            segment(px, py, 16, 7, 22, 14, 1.4))
    return (150, 200, 255), a


def crosshair(px, py):
    r = math.hypot(px - 16, py - 16)
    a = max(clamp01(1.4 - abs(r - 7)), segment(px, py, 16, 5, 16, 11, 1.2), segment(px, py, 16, 21, 16, 27, 1.2),
            segment(px, py, 5, 16, 11, 16, 1.2), segment(px, py, 21, 16, 27, 16, 1.2))
    return (255, 120, 90), a


def star(px, py):
    ang = math.atan2(py - 16, px - 16)
    r = math.hypot(px - 16, py - 16)
    edge = 4.5 + 5 * (0.5 + 0.5 * math.cos(5 * (ang - math.pi / 2)))
    return (255, 200, 60), clamp01(edge - r + 0.5)


def main():
    write_png("Hotbar/hotbar9_bg", 1962, 239, plate)
    write_png("Hotbar/maps_button", 128, 128, maps_button)
    write_png("Hotbar/hotbar_toggle", 48, 96, toggle)
    write_png("BuffPanel/buff_resize", 36, 36, resize_handle)
    write_png("BuffIcons/25_icon", 32, 32, snowman_badge)
    write_png("BuffIcons/premium", 32, 32, badge((230, 180, 60), crown))
    write_png("BuffIcons/pearl_event", 32, 32, badge((170, 190, 255), pearl))
    write_png("BuffIcons/island_discount", 32, 32, badge((90, 200, 120), percent))
    write_png("BuffIcons/slow", 32, 32, badge((100, 150, 230), slow))
    write_png("BuffIcons/hunt_counter", 32, 32, badge((220, 90, 70), crosshair))
    write_png("BuffIcons/hunt_admiral", 32, 32, badge((240, 190, 60), star))


if __name__ == "__main__":
    main()
