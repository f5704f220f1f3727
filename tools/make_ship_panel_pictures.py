#!/usr/bin/env python3
"""Draws the ship window's and the deck marks' pictures into data/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_ship_panel_pictures.py
The output is deterministic. Every picture is drawn here from circles, lines and boxes; they are
dedicated to the public domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  ShipPanel/ship_panel_background   the window's old background, 1489 x 1056, with the captain
                                    portrait in x 26..310, y 34..896 (from the bottom left)
  ShipPanel/default_profile         the photo shown before one is chosen, 128 x 112
  ShipPanel/support_gunner, support_fuse_boy, support_gun_loader   support page icons, 48 x 48
  ShipPanel/star_empty, star_full    a design card's favourite star, 48 x 48
  ShipPanel/skin_button              frame of a fixed design button, 24 x 24 (border 6)
  ShipPanel/fav_minimize, fav_lock_open, fav_lock_closed, fav_close   favourites panel header, 32 x 32
  Decks/ebony_deck, Decks/ivory_deck                 special deck icons over a ship, 64 x 64
  Decks/ebony_deck_support, Decks/ivory_deck_support the same decks on the support page, 48 x 48
  Decks/gold_deck, Decks/elite_deck                  the market's gold and elite deck offers, 64 x 64
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def background(x, y):
    # Dark planks, with the captain standing in the portrait rectangle.
    plank = (y // 48) % 2
    base = (34, 28, 22) if plank else (40, 33, 25)
    grain = 4 * math.sin(x * 0.045 + (y // 48) * 1.7)
    c = tuple(v + grain for v in base)
    if 26 <= x < 310 and 34 <= y < 896:
        px, py = x - 168, y - 34
        t = py / 862
        c = mix((24, 30, 44), (70, 82, 104), t)
        body = clamp01(1 - max(abs(px) - (70 + 30 * (1 - t)), 0) / 2) if py < 560 else 0
        head = clamp01(62.5 - math.hypot(px, py - 640))
        hat = clamp01(1 - max(abs(px) - 95, abs(py - 705) - 14, 0))
        brim = clamp01(1 - max(abs(px) - 50, abs(py - 740) - 26, 0))
        sil = max(body, head, hat, brim)
        if sil > 0:
            coat = (58, 36, 24) if py < 560 else (200, 160, 120)
            if hat > 0 or brim > 0:
                coat = (20, 18, 16)
            c = mix(c, coat, sil)
        if abs(px) < 6 and 150 < py < 540:
            c = mix(c, (222, 190, 112), 0.8)
    return (*c, 255)


def profile(x, y):
    px, py = x + 0.5 - 64, y + 0.5 - 56
    c = (46, 52, 64)
    head = clamp01(22.5 - math.hypot(px, py - 10))
    body = clamp01(40.5 - math.hypot(px, py + 50)) if py < -10 else 0
    c = mix(c, (150, 156, 168), max(head, body))
    return (*c, 255)


def badge(symbol, rim):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = clamp01(22.5 - math.hypot(px - 24, py - 24))
        if a <= 0:
            return (0, 0, 0, 0)
        d = math.hypot(px - 24, py - 24)
        c = lerp((24, 30, 44), (44, 56, 74), clamp01(py / 48))
        c = lerp(c, rim, clamp01(d - 19))
        s = symbol(px, py)
        c = lerp(c, (240, 226, 190), s)
        return (*c, 255 * a)
    return pixel


def gunner(px, py):  # a cannon barrel on a wheel
    barrel = segment(px, py, 12, 20, 34, 30, 4)
    wheel = clamp01(1 - abs(math.hypot(px - 18, py - 17) - 6))
    return max(barrel, wheel)


def fuse(px, py):  # a bomb with a burning fuse
    bomb = clamp01(10.5 - math.hypot(px - 21, py - 20))
    cord = segment(px, py, 27, 27, 33, 34, 1.5)
    spark = clamp01(3.5 - math.hypot(px - 35, py - 36))
    return max(bomb, cord, spark)


def loader(px, py):  # three stacked balls
    return max(clamp01(6.5 - math.hypot(px - cx, py - cy)) for cx, cy in ((17, 17), (31, 17), (24, 29)))


def deck(size, wood, trim):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        s = size / 64
        d = round_rect(px - 6 * s, py - 12 * s, 52 * s, 40 * s, 7 * s)
        a = clamp01(0.5 - d)
        if a <= 0:
            return (0, 0, 0, 0)
        c = wood
        if int((py - 12 * s) / (8 * s)) % 2 == 0:
            c = mix(c, (0, 0, 0), 0.12)
        c = mix(c, trim, clamp01(d + 3 * s))
        return (*c, 255 * a)
    return pixel


def star_distance(px, py, cx, cy, outer, inner):
    # Signed distance (approximate) to a five-pointed star: inside negative.
    ang = math.atan2(px - cx, py - cy)
    r = math.hypot(px - cx, py - cy)
    k = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
    t = abs(k - 0.5) * 2  # 1 at a point, 0 between
    edge = inner + (outer - inner) * t ** 1.6
    return r - edge


def star(filled):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = star_distance(px, py, 24, 23, 21, 9)
        rim = clamp01(1.6 - abs(d + 1))
        body = clamp01(0.5 - d)
        if filled:
            c = lerp((255, 196, 64), (255, 236, 150), clamp01(py / 48))
            c = lerp(c, (120, 74, 18), rim)
            return (*c, 255 * body)
        c = (250, 236, 200)
        return (*c, 255 * max(rim, body * 0.18))
    return pixel


def skin_button(x, y):
    d = round_rect(x + 0.5, y + 0.5, 24, 24, 5)
    a = clamp01(0.5 - d)
    rim = clamp01(1.5 - abs(d + 1.5))
    c = lerp(lerp((30, 28, 26), (52, 46, 38), clamp01((y + 0.5) / 24)), (222, 190, 112), rim)
    return (*c, 255 * a)


def header_icon(shape):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = shape(px, py)
        return (240, 226, 190, 255 * a)
    return pixel


def chevron(px, py):  # points up; turned over while minimised
    return max(segment(px, py, 8, 12, 16, 21, 2), segment(px, py, 16, 21, 24, 12, 2))


def lock_shape(closed):
    def shape(px, py):
        body = clamp01(0.5 - round_rect(px - 6, py - 4, 20, 15, 3))
        cx = 16 if closed else 22
        ring = clamp01(2.6 - abs(math.hypot(px - cx, py - 21) - 6)) if py >= 19 else 0
        legs = max(clamp01(2.6 - abs(abs(px - cx) - 6)) if 17 <= py < 21 else 0, 0)
        if not closed and px < cx:
            legs = 0
        return max(body, ring, legs)
    return shape


def cross(px, py):
    return max(segment(px, py, 9, 9, 23, 23, 2), segment(px, py, 9, 23, 23, 9, 2))


def main():
    write_png("ShipPanel/ship_panel_background", 1489, 1056, background)
    write_png("ShipPanel/default_profile", 128, 112, profile)
    write_png("ShipPanel/support_gunner", 48, 48, badge(gunner, (196, 156, 64)))
    write_png("ShipPanel/support_fuse_boy", 48, 48, badge(fuse, (210, 96, 54)))
    write_png("ShipPanel/support_gun_loader", 48, 48, badge(loader, (120, 160, 210)))
    write_png("ShipPanel/star_empty", 48, 48, star(False))
    write_png("ShipPanel/star_full", 48, 48, star(True))
    write_png("ShipPanel/skin_button", 24, 24, skin_button)
    write_png("ShipPanel/fav_minimize", 32, 32, header_icon(chevron))
    write_png("ShipPanel/fav_lock_open", 32, 32, header_icon(lock_shape(False)))
    write_png("ShipPanel/fav_lock_closed", 32, 32, header_icon(lock_shape(True)))
    write_png("ShipPanel/fav_close", 32, 32, header_icon(cross))
    for name, wood, trim in (("ebony", (38, 30, 34), (222, 190, 112)), ("ivory", (236, 228, 206), (150, 120, 60))):
        write_png(f"Decks/{name}_deck", 64, 64, deck(64, wood, trim))
        write_png(f"Decks/{name}_deck_support", 48, 48, deck(48, wood, trim))
    market_decks()


def market_decks():
    for name, wood, trim in (("gold", (150, 104, 52), (255, 214, 110)), ("elite", (52, 70, 118), (214, 226, 255))):
        write_png(f"Decks/{name}_deck", 64, 64, deck(64, wood, trim))


if __name__ == "__main__":
    main()
