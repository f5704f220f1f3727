#!/usr/bin/env python3
"""Draws the default ship's four diagonal hull sprites (our own simple pictures) into
data/Ships/: Default_topright.png, Default_topleft.png, Default_bottomright.png and
Default_bottomleft.png, 128 x 128 pixels each (1.28 world units at 100 pixels per unit).

The hull is a pointed wooden boat seen from above at the sea view's slant, with a darker
side strake, a deck, a mast and one square sail set across the heading.
Usage: tools/make_ship_sprites.py [output folder]"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SUPER = 3  # samples per pixel side
VERTICAL = 0.7  # the view's vertical squash


def png(path, width, height, rgba_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def ship_layers(hx, hy):
    """Polygons in pixel space (y up, centre 64, 64) for a ship heading (hx, hy) on screen."""
    n = math.hypot(hx, hy)
    hx, hy = hx / n, hy / n
    sx, sy = -hy, hx  # across the hull

    def at(along, across, lift=0.0):
        return (64 + hx * along + sx * across, 58 + hy * along + sy * across + lift)

    hull = [at(56, 0), at(22, 16), at(-30, 15), at(-38, 12), at(-38, -12), at(-30, -15), at(22, -16)]
    strake = [(x, y - 7) for (x, y) in hull]
    deck = [at(46, 0, 3), at(20, 11, 3), at(-26, 11, 3), at(-32, 8, 3), at(-32, -8, 3), at(-26, -11, 3), at(20, -11, 3)]
    mast = [at(4, -1.6, 3), at(4, 1.6, 3), (at(4, 1.6)[0], at(4, 1.6)[1] + 52), (at(4, -1.6)[0], at(4, -1.6)[1] + 52)]
    # A square sail on a yard across the hull; in the slanted view it shows nearly face on,
    # its lower edge pushed a little towards the bow by the wind.
    mx, my = at(4, 0, 3)
    bx = 5 * (1 if hx >= 0 else -1)
    sail = [(mx - 20, my + 48), (mx + 20, my + 48 - 6 * (1 if hx >= 0 else -1)), (mx + 18 + bx, my + 16), (mx - 18 + bx, my + 18)]
    flag = [(mast[2][0], mast[2][1]), (mast[2][0] + 12 * (1 if hx >= 0 else -1), mast[2][1] - 3), (mast[2][0], mast[2][1] - 7)]
    facing_viewer = hy < 0  # bow towards the bottom of the screen: the sail's front shows
    sail_colour = (244, 238, 222, 255) if facing_viewer else (214, 206, 188, 255)
    layers = [
        (strake, (74, 44, 26, 255)),
        (hull, (120, 76, 42, 255)),
        (deck, (178, 132, 82, 255)),
    ]
    mast_layer = (mast, (66, 40, 22, 255))
    sail_layer = (sail, sail_colour)
    # Seen from behind the sail covers the mast; seen from the front the mast stands before it.
    layers += [mast_layer, sail_layer] if not facing_viewer else [sail_layer, mast_layer]
    layers.append((flag, (196, 40, 36, 255)))
    return layers


def render(hx, hy):
    layers = ship_layers(hx, hy)
    rows = []
    for py in range(SIZE):
        y_up = SIZE - 1 - py
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = px + (sx + 0.5) / SUPER
                    y = y_up + (sy + 0.5) / SUPER
                    colour = None
                    for poly, c in layers:
                        if inside(poly, x, y):
                            colour = c
                    if colour:
                        a = colour[3] / 255.0
                        for k in range(3):
                            acc[k] += colour[k] * a
                        acc[3] += a
            n = SUPER * SUPER
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "Ships")
    os.makedirs(out, exist_ok=True)
    for name, (hx, hy) in {
        "topright": (1, VERTICAL),
        "topleft": (-1, VERTICAL),
        "bottomright": (1, -VERTICAL),
        "bottomleft": (-1, -VERTICAL),
    }.items():
        path = os.path.join(out, "Default_%s.png" % name)
        png(path, SIZE, SIZE, render(hx, hy))
        print(path)


if __name__ == "__main__":
    main()
