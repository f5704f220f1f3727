#!/usr/bin/env python3
"""Draws the four screen-frame pictures into data/ScreenFrames/.

Each picture is stretched over the whole screen; its transparent window must match the
camera viewport of its preset (fractions of the screen, lower-left corner, width, height),
so the game view shows exactly through it. Around the window: a desk-dark backdrop with a
soft vignette, and a monitor bezel with a stand, as if the game ran on a smaller screen.
Standard library only (zlib PNG writer), deterministic output.
"""
import os
import struct
import zlib

W, H = 960, 540
PRESETS = [
    ("frame_1024x768", 0.3563, 0.2963, 0.2973, 0.3972),
    ("frame_1280x1024", 0.3151, 0.2185, 0.3818, 0.5287),
    ("frame_1680x1050", 0.2594, 0.2074, 0.4875, 0.5426),
    ("frame_2475x1575", 0.1411, 0.0824, 0.7183, 0.8000),
]


def window_px(x, y, w, h):
    # Pixel columns/rows (rows counted from the bottom) inside the viewport, as the renderer
    # rounds it: [floor(x0), ceil(x1)) would be generous; use round() of both edges.
    x0, x1 = round(x * W), round((x + w) * W)
    y0, y1 = round(y * H), round((y + h) * H)
    return x0, y0, x1, y1


def lerp(a, b, t):
    return a + (b - a) * t


def pixel(px, py, win):
    """Colour (r, g, b, a) of the pixel in column px and row py (row 0 at the bottom)."""
    x0, y0, x1, y1 = win
    if x0 <= px < x1 and y0 <= py < y1:
        return (0, 0, 0, 0)
    bezel = max(6, round((x1 - x0) * 0.03))
    bx0, by0, bx1, by1 = x0 - bezel, y0 - bezel, x1 + bezel, y1 + bezel
    # Monitor bezel: dark grey with a lighter inner lip and a subtle top highlight.
    if bx0 <= px < bx1 and by0 <= py < by1:
        edge = min(px - bx0, bx1 - 1 - px, py - by0, by1 - 1 - py)
        # Distance in pixels from the window's edge (0 right next to it).
        inner = max(x0 - 1 - px, px - x1, y0 - 1 - py, py - y1)
        g = 34 + (py - by0) * 14 // max(1, by1 - by0)
        if inner <= 1:
            g = 70
        elif edge <= 1:
            g = 18
        return (g, g + 2, g + 6, 255)
    # Stand under the bezel: a neck and a foot.
    cx = (x0 + x1) // 2
    neck_w = max(8, (x1 - x0) // 10)
    foot_w = max(24, (x1 - x0) // 3)
    neck_h = max(6, (by0) // 3)
    if abs(px - cx) < neck_w // 2 and by0 - neck_h <= py < by0:
        return (28, 30, 34, 255)
    if abs(px - cx) < foot_w // 2 and by0 - neck_h - 6 <= py < by0 - neck_h:
        return (40, 42, 48, 255)
    # Backdrop: deep blue-grey with a vignette towards the corners.
    u, v = px / (W - 1), py / (H - 1)
    d = ((u - 0.5) ** 2 + (v - 0.55) ** 2) ** 0.5
    t = min(1.0, d / 0.75)
    r = round(lerp(38, 12, t))
    g = round(lerp(44, 14, t))
    b = round(lerp(56, 20, t))
    return (r, g, b, 255)


def write_png(path, rows):
    """rows: list of bytes objects, top row first, RGBA."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "ScreenFrames")
    os.makedirs(root, exist_ok=True)
    for name, x, y, w, h in PRESETS:
        win = window_px(x, y, w, h)
        rows = []
        for row in range(H - 1, -1, -1):  # PNG stores the top row first
            rows.append(bytes(c for px in range(W) for c in pixel(px, row, win)))
        write_png(os.path.join(root, name + ".png"), rows)
        print(name, win)


if __name__ == "__main__":
    main()
