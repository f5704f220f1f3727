#!/usr/bin/env python3
"""Writes the expected bytes of the wake's 64 x 64 foam texture ("WakeFoamBlob") from the
formula alone, independently of the game's code: RGBA, rows bottom first.

Every step is rounded to single precision, as the game computes it, so the two agree to
the bit. Usage: tools/make_wake_foam_golden.py [output] (default:
tests/game/maps/golden/WakeFoamBlob.rgba)."""
import math
import os
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def i32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


def hash2(x, y):
    h = i32(x * 374761393 + y * 668265263)
    h = i32(h ^ (h >> 13))
    h = i32(h * 1274126177)
    h = i32(h ^ (h >> 16))
    return f32((h & 0x7FFFFFFF) / 2147483648.0)


def value_noise(x, y, period):
    fx0, fy0 = float(math.floor(x)), float(math.floor(y))
    x0, y0 = int(fx0), int(fy0)
    x1, y1 = x0 + 1, y0 + 1
    if period > 0:
        x0 %= period
        x1 %= period
    tx, ty = f32(x - fx0), f32(y - fy0)
    sx = f32(f32(tx * tx) * f32(3.0 - f32(2.0 * tx)))
    sy = f32(f32(ty * ty) * f32(3.0 - f32(2.0 * ty)))
    a, b, c, d = hash2(x0, y0), hash2(x1, y0), hash2(x0, y1), hash2(x1, y1)
    ab = f32(a + f32(f32(b - a) * sx))
    cd = f32(c + f32(f32(d - c) * sx))
    return f32(ab + f32(f32(cd - ab) * sy))


def fbm(x, y, period=0):
    total_sum, amp, total = 0.0, 0.5, 0.0
    for _ in range(4):
        total_sum = f32(total_sum + f32(value_noise(x, y, period) * amp))
        total = f32(total + amp)
        x, y = f32(x * 2.0), f32(y * 2.0)
        if period > 0:
            period *= 2
        amp = f32(amp * 0.5)
    return f32(total_sum / total)


def clamp01(v):
    return min(max(v, 0.0), 1.0)


def blob():
    out = bytearray()
    for y in range(64):
        for x in range(64):
            u = f32(f32(f32(f32(x + 0.5) / 64.0) * 2.0) - 1.0)
            v = f32(f32(f32(f32(y + 0.5) / 64.0) * 2.0) - 1.0)
            f1 = fbm(f32(f32(u * f32(2.2)) + f32(7.3)), f32(f32(v * f32(2.2)) + f32(3.1)))
            f2 = fbm(f32(f32(u * 6.0) + 11.0), f32(f32(v * 6.0) + 5.0))
            dist = f32(math.sqrt(f32(f32(u * u) + f32(v * v))))
            r = clamp01(f32(1.0 - f32(dist / f32(f32(f32(0.3) * f1) + f32(0.62)))))
            edge = f32(f32(r * r) * f32(3.0 - f32(2.0 * r)))
            g = f32(f32(f2 - f32(0.38)) * f32(2.6))
            detail = f32(0.35) if g < 0 else f32(f32(0.35) + f32(f32(0.65) * min(g, 1.0)))
            alpha = int(math.floor(f32(clamp01(f32(detail * edge)) * 255.0)))
            out += bytes((255, 255, 255, alpha))
    return bytes(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests/game/maps/golden/WakeFoamBlob.rgba")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(blob())
    print(path)


if __name__ == "__main__":
    main()
