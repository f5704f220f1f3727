#!/usr/bin/env python3
"""Draws the login screen's pictures into data/Login/ (RGBA PNG).

Run once after changing a picture: python3 tools/make_login_pictures.py
The output is deterministic. Every picture is drawn here from gradients, sine waves,
circles, lines and polygons; the social buttons carry plain generic symbols (a globe, a
speech bubble, two figures, a camera), no company's mark. They are dedicated to the public
domain (CC0 1.0), see data/PICTURES_LICENSE.txt.

  Login/background          960 x 540  the sea at dusk (the art panels' sepia fallback)
  Login/left_art            800 x 600  a ship under sail at sunset
  Login/right_art           800 x 600  a lighthouse on a rock under the moon
  Login/logo                262 x 252  a compass rose on a rope ring
  Login/social_<key>        120 x 114  website, discord, facebook, instagram
  Login/screenshot_<i>      480 x 270  the sea from above with islands and ships, i = 1..3
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_pictures import clamp01, lerp, round_rect, segment, write_png  # noqa: E402


def smooth(a, b, v):
    t = clamp01((v - a) / (b - a))
    return t * t * (3 - 2 * t)


def waves(x, y, k):
    return (math.sin(x * 0.045 + y * 0.11 + k) + 0.6 * math.sin(x * 0.13 - y * 0.07 + 2 * k) +
            0.3 * math.sin(x * 0.31 + y * 0.23 + 3 * k))


def inside_poly(px, py, pts):
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
            c = not c
    return c


def sky(v, low, high):
    return lerp(low, high, smooth(0, 1, v))


# --- the sea at dusk ---

def background(x, y):
    w, h = 960, 540
    horizon = 0.42 * h
    if y > horizon:
        v = (y - horizon) / (h - horizon)
        c = sky(v, (236, 150, 84), (44, 58, 96))
        sun = clamp01(1 - math.hypot(x - 600, y - horizon - 40) / 46)
        c = lerp(c, (255, 226, 160), smooth(0, 0.2, sun))
        isl = horizon + 26 * math.exp(-((x - 220) / 90) ** 2) + 14 * math.exp(-((x - 820) / 60) ** 2)
        if y < isl:
            c = lerp((40, 34, 44), c, 0.25)
        return (*c, 255)
    v = y / horizon
    c = lerp((16, 42, 70), (120, 96, 92), v ** 1.6)
    glint = clamp01(1 - abs(x - 600) / (60 + 240 * (1 - v))) * clamp01(waves(x, y * 3, 0.7) - 0.8)
    c = lerp(c, (255, 210, 150), glint * 0.8)
    c = lerp(c, (30, 60, 90), clamp01(waves(x, y * 2, 0.3) * 0.1 + 0.05))
    return (*c, 255)


# --- a ship under sail at sunset ---

def ship_art(x, y):
    w, h = 800, 600
    horizon = 0.34 * h
    if y > horizon:
        v = (y - horizon) / (h - horizon)
        c = sky(v, (250, 170, 90), (60, 52, 100))
        c = lerp(c, (255, 236, 180), smooth(0.6, 1, 1 - math.hypot(x - 240, y - horizon - 30) / 140))
        cloud = clamp01(math.sin(x * 0.012 + y * 0.04) * math.sin(x * 0.03 - 1) * 1.6 - 0.5) * smooth(0.3, 0.7, v)
        c = lerp(c, (120, 70, 90), cloud * 0.6)
    else:
        v = y / horizon
        c = lerp((20, 36, 60), (160, 100, 80), v ** 1.8)
        c = lerp(c, (250, 190, 120), clamp01(waves(x, y * 4, 1.1) - 1.0) * clamp01(1 - abs(x - 240) / 200))
    # hull: a dark curved body on the water line
    cx, wl = 470, horizon - 10
    hull = [(cx - 170, wl + 40), (cx + 190, wl + 48), (cx + 150, wl - 8), (cx - 130, wl - 12)]
    if inside_poly(x, y, hull):
        c = lerp((30, 20, 18), (60, 40, 30), clamp01((y - wl + 12) / 60))
    # masts and sails
    for mx, top, span in ((cx - 70, 250, 78), (cx + 40, 330, 96), (cx + 140, 230, 60)):
        if abs(x - mx) < 3 and wl + 40 < y < wl + 40 + top:
            c = (36, 26, 20)
        for k in range(3):
            y0 = wl + 70 + k * top / 3.4
            y1 = y0 + top / 4.2
            half = span * (1 - 0.18 * k)
            bulge = 10 * math.sin(clamp01((y - y0) / (y1 - y0)) * math.pi)
            if y0 < y < y1 and abs(x - mx - bulge * 0.4) < half - 4 * (y - y0) / (y1 - y0):
                shade = clamp01(0.6 + (x - mx) / (2 * half) * 0.5)
                c = lerp((170, 140, 110), (246, 226, 196), shade)
    if inside_poly(x, y, [(cx + 180, wl + 46), (cx + 300, wl + 120), (cx + 182, wl + 56)]):
        c = (36, 26, 20)
    return (*c, 255)


# --- a lighthouse on a rock under the moon ---

def light_art(x, y):
    w, h = 800, 600
    horizon = 0.3 * h
    if y > horizon:
        v = (y - horizon) / (h - horizon)
        c = sky(v, (40, 64, 104), (8, 14, 36))
        stars = 1 if ((x * 73856093) ^ (y * 19349663)) % 997 == 0 else 0
        c = lerp(c, (240, 240, 255), stars * 0.9)
        moon = clamp01(46 - math.hypot(x - 600, y - 470))
        c = lerp(c, (236, 232, 210), moon)
        halo = clamp01(1 - math.hypot(x - 600, y - 470) / 180)
        c = lerp(c, (90, 110, 150), halo * halo * 0.5)
    else:
        v = y / horizon
        c = lerp((6, 14, 30), (40, 60, 96), v)
        c = lerp(c, (220, 220, 200), clamp01(waves(x, y * 4, 2.3) - 1.1) * clamp01(1 - abs(x - 600) / 160))
    rock = horizon + 60 * math.exp(-((x - 260) / 130) ** 2) + 20 * math.sin(x * 0.05) * math.exp(-((x - 260) / 90) ** 2)
    if horizon - 12 < y < rock and abs(x - 260) < 240:
        c = lerp((14, 16, 22), (40, 40, 48), clamp01((y - horizon) / 60))
    # tower
    base_y, top_y = horizon + 60, horizon + 300
    if base_y < y < top_y:
        t = (y - base_y) / (top_y - base_y)
        half = 34 - 14 * t
        if abs(x - 260) < half:
            band = int((y - base_y) / 40) % 2
            c = (200, 60, 50) if band else (226, 222, 210)
            c = lerp(c, (30, 30, 40), clamp01((x - 260 + half) / (2 * half)) * 0.6)
    if top_y <= y < top_y + 34 and abs(x - 260) < 24:
        c = (255, 236, 150)
    if top_y + 34 <= y < top_y + 54 and abs(x - 260) < 30 - (y - top_y - 34):
        c = (30, 26, 30)
    beam = clamp01(1 - abs((y - top_y - 17) - (x - 260) * 0.18) / (8 + abs(x - 260) * 0.12))
    if x > 284:
        c = lerp(c, (255, 240, 180), beam * 0.35 * clamp01(1 - (x - 284) / 500))
    return (*c, 255)


# --- logo: a compass rose on a rope ring ---

def logo(x, y):
    px, py = x + 0.5 - 131, y + 0.5 - 126
    r = math.hypot(px, py)
    a = 0.0
    c = (0, 0, 0)
    if r < 118:
        ring = clamp01(1 - abs(r - 108) / 8)
        twist = 0.5 + 0.5 * math.sin(math.atan2(py, px) * 40 + r * 0.6)
        if ring > 0:
            c, a = lerp((90, 60, 20), (230, 190, 110), twist), ring
        if r < 98:
            c, a = lerp((18, 30, 44), (40, 66, 90), clamp01((py + 98) / 196)), clamp01(98 - r)
            ang = math.atan2(py, px)
            for k, (length, width) in enumerate(((88, 18), (60, 12))):
                for j in range(4):
                    th = j * math.pi / 2 + k * math.pi / 4
                    d = math.remainder(ang - th, 2 * math.pi)
                    if abs(d) < math.pi / 4 and r < length * (1 - abs(d) / (math.pi / 4)) ** 0.8:
                        light = (230, 196, 120) if d > 0 else (150, 110, 54)
                        c = light if k == 0 else lerp(light, (240, 236, 226), 0.5)
            if r < 10:
                c = (240, 220, 160)
    return (*c, a * 255)


# --- social buttons: a round wooden badge with a plain symbol ---

def badge(symbol):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cx, cy = 60, 57
        r = math.hypot(px - cx, py - cy)
        if r > 52:
            return (0, 0, 0, 0)
        a = clamp01(52 - r)
        c = lerp((60, 38, 18), (120, 82, 40), clamp01((py - px) / 200 + 0.6))
        if r > 46:
            c = (200, 160, 84)
        elif r > 44:
            c = (40, 26, 10)
        s = symbol(px - cx, py - cy)
        c = lerp(c, (240, 232, 214), s)
        return (*c, a * 255)
    return pixel


def globe(dx, dy):
    r = math.hypot(dx, dy)
    s = clamp01(1.8 - abs(r - 26))
    s = max(s, clamp01(1.6 - abs(dx)) * (r < 26), clamp01(1.6 - abs(dy)) * (r < 26))
    for k in (-13, 13):
        s = max(s, clamp01(1.6 - abs(dy - k)) * (abs(dx) < math.sqrt(max(0, 26 ** 2 - k * k))))
    e = math.hypot(dx / 0.5, dy)
    s = max(s, clamp01(1.8 - abs(e - 26)) * (r < 27))
    return s


def bubble(dx, dy):
    s = clamp01(0.5 - round_rect(dx + 28, dy + 18, 56, 40, 12) + 0.0) if abs(dx) < 30 and -20 < dy < 24 else 0
    s = max(s, 1.0 if inside_poly(dx, dy, [(-14, -16), (-22, -30), (-2, -16)]) else 0)
    dots = max(clamp01(4 - math.hypot(dx - k, dy - 2)) for k in (-14, 0, 14))
    return s * (1 - dots)


def figures(dx, dy):
    s = 0.0
    for ox, sc in ((-12, 0.8), (10, 1.0)):
        head = clamp01(9 * sc - math.hypot(dx - ox, dy - 10 * sc))
        body = clamp01(16 * sc - math.hypot((dx - ox) / 1.1, dy + 20 * sc)) if dy < -6 * sc else 0
        s = max(s, head, body)
    return s


def camera(dx, dy):
    s = clamp01(0.5 - round_rect(dx + 30, dy + 20, 60, 42, 10))
    s = max(s, clamp01(0.5 - round_rect(dx + 12, dy - 18, 24, 10, 3)))
    lens = math.hypot(dx, dy + 1)
    s *= 1 - clamp01(13 - lens) + clamp01(8 - lens)
    return clamp01(s)


# --- screenshots: the sea from above, islands and ships ---

def screenshot(seed):
    isles = [((seed * 97 + k * 131) % 440 + 20, (seed * 53 + k * 71) % 230 + 20, 24 + (seed * 7 + k * 13) % 30)
             for k in range(3)]
    ships = [((seed * 41 + k * 151) % 440 + 20, (seed * 29 + k * 83) % 230 + 20, (seed + k) * 0.9) for k in range(4)]

    def pixel(x, y):
        c = lerp((14, 60, 100), (26, 92, 130), clamp01(0.5 + 0.15 * waves(x * 2, y * 2, seed)))
        for ix, iy, ir in isles:
            d = math.hypot(x - ix, y - iy) - ir * (1 + 0.15 * math.sin(math.atan2(y - iy, x - ix) * 5 + seed))
            if d < 8:
                c = lerp(c, (120, 180, 190), clamp01((8 - d) / 8))
            if d < 0:
                c = (206, 186, 130)
            if d < -6:
                c = lerp((70, 130, 60), (40, 96, 44), clamp01(-d / ir))
        for sx, sy, heading in ships:
            u = (x - sx) * math.cos(heading) + (y - sy) * math.sin(heading)
            v = -(x - sx) * math.sin(heading) + (y - sy) * math.cos(heading)
            if abs(v) < 5 * (1 - (u / 16) ** 2) and abs(u) < 16:
                c = (96, 62, 34)
            if abs(u) < 2.5 and abs(v) < 9:
                c = (236, 226, 200)
            if -40 < u < -16 and abs(v) < 1.5 * (1 + (-u - 16) / 12):
                c = lerp(c, (200, 224, 236), 0.35)
        return (*c, 255)
    return pixel


def main():
    write_png("Login/background", 960, 540, background)
    write_png("Login/left_art", 800, 600, ship_art)
    write_png("Login/right_art", 800, 600, light_art)
    write_png("Login/logo", 262, 252, logo)
    for key, sym in (("website", globe), ("discord", bubble), ("facebook", figures), ("instagram", camera)):
        write_png(f"Login/social_{key}", 120, 114, badge(sym))
    for i in range(1, 4):
        write_png(f"Login/screenshot_{i}", 480, 270, screenshot(i))


if __name__ == "__main__":
    main()
