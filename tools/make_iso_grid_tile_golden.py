#!/usr/bin/env python3
"""Writes the expected bytes of the lattice overlay's 128 x 128 tile ("IsoGridTile") from the
formula alone, independently of the game's code: RGBA, rows bottom first.

Every step is rounded to single precision, as the game computes it. Usage:
tools/make_iso_grid_tile_golden.py [output] (default: tests/game/maps/golden/IsoGridTile.rgba)."""
import math
import os
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "game", "maps", "golden", "IsoGridTile.rgba")
    n = 128
    color = [f32(0.62), f32(0.82), f32(1.0), f32(0.13)]
    h = f32(float(n))
    s = f32(h / n)
    g = f32(math.sqrt(f32(f32(s * s) + 1.0)))
    rgb = [int(f32(c * 255.0)) for c in color[:3]]
    data = bytearray()
    for y in range(n):
        for x in range(n):
            o = f32(y + 0.5)
            t = f32(s * f32(x + 0.5))
            d = math.inf
            for k in (-h, 0.0, h):
                d = min(d, f32(abs(f32(f32(o - t) - k)) / g))
                d = min(d, f32(abs(f32(f32(f32(o + t) - h) - k)) / g))
            a = min(1.0, max(0.0, f32(f32(1.35) - d)))
            alpha = int(f32(f32(a * color[3]) * 255.0))
            data += bytes(rgb + [alpha])
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
