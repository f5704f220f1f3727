#!/usr/bin/env python3
"""Synthesises the game's own sound clips into data/Sounds/ (16-bit mono WAV).

Run once after changing a recipe: python3 tools/make_sounds.py
The output is deterministic (fixed seeds), so a re-run reproduces the committed files.
Everything here is made from noise and sine waves by this script; the clips are dedicated
to the public domain (CC0 1.0), see data/Sounds/LICENSE.txt.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Sounds")


def write_wav(name, samples):
    path = os.path.join(OUT, name + ".wav")
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.85 * 32767 / peak  # normalise with a little headroom
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"{path}: {len(samples) / RATE:.2f} s")


def circular_lowpass(x, alpha, passes=1):
    """One-pole low-pass run round the buffer twice, so its end flows into its start."""
    for _ in range(passes):
        y = 0.0
        out = [0.0] * len(x)
        for lap in range(2):
            for i, v in enumerate(x):
                y += alpha * (v - y)
                if lap == 1:
                    out[i] = y
        x = out
    return x


def sea_loop(seed, seconds, swells):
    """Surf: deep rumble plus a hiss that rises with each wave; every modulation has a whole
    number of cycles per loop, so the clip loops without a seam."""
    rng = random.Random(seed)
    n = int(RATE * seconds)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    rumble = circular_lowpass(noise, 0.02, passes=2)
    hiss_src = circular_lowpass(noise, 0.35)
    hiss = [h - r for h, r in zip(hiss_src, rumble)]  # a band above the rumble
    phases = [rng.uniform(0, 2 * math.pi) for _ in swells]
    out = []
    for i in range(n):
        t = i / n
        wave_env = 0.0
        for (cycles, weight), ph in zip(swells, phases):
            wave_env += weight * (0.5 + 0.5 * math.sin(2 * math.pi * cycles * t + ph))
        wave_env /= sum(w for _, w in swells)
        crest = wave_env ** 3
        out.append(rumble[i] * (2.5 + 1.5 * wave_env) + hiss[i] * (0.08 + 0.9 * crest))
    return out


def tone(seconds, f0, f1, attack, decay, harmonics=((1, 1.0), (2, 0.25))):
    n = int(RATE * seconds)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (i / n)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(env * sum(w * math.sin(k * phase) for k, w in harmonics))
    return out


def click():
    rng = random.Random(7)
    n = int(RATE * 0.045)
    out = []
    for i in range(n):
        t = i / RATE
        body = math.sin(2 * math.pi * 1900 * t) * math.exp(-t / 0.008)
        tick = rng.uniform(-1, 1) * math.exp(-t / 0.0015)
        out.append(0.8 * body + 0.5 * tick)
    return out


def two_notes(first, second, gap=0.055):
    a = tone(0.16, first, first * 1.01, 0.004, 0.05)
    b = tone(0.2, second, second * 1.01, 0.004, 0.06)
    start = int(RATE * gap)
    out = [0.0] * (start + len(b))
    for i, v in enumerate(a):
        out[i] += v
    for i, v in enumerate(b):
        out[start + i] += 0.9 * v
    return out


def repair_knock():
    """Two short hammer knocks on wood with a metallic ring."""
    out = []
    for start in (0.0, 0.14):
        knock = tone(0.12, 640, 600, 0.002, 0.03, ((1, 1.0), (2.7, 0.35), (5.1, 0.15)))
        pad = int(RATE * start) - len(out)
        out.extend([0.0] * max(0, pad))
        for i, v in enumerate(knock):
            if int(RATE * start) + i < len(out):
                out[int(RATE * start) + i] += v
            else:
                out.append(v)
    return out


def cannon_shot(seed=5, seconds=0.55):
    """A low boom: a thump of falling pitch under a burst of filtered noise."""
    rng = random.Random(seed)
    n = int(RATE * seconds)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    y = 0.0
    out = []
    for i, v in enumerate(noise):
        t = i / RATE
        y += 0.18 * (v - y)
        env = math.exp(-t * 9) * min(1.0, t / 0.004)
        thump = math.sin(2 * math.pi * (70 * t - 25 * t * t)) * math.exp(-t * 7)
        out.append(env * y * 1.6 + thump * 0.9)
    return out


def heartbreaker_fire():
    """The heart shot: a boom with a bright falling chime over it."""
    boom = cannon_shot(seed=9, seconds=0.6)
    chime = tone(0.6, 1318.5, 659.25, 0.005, 0.25)
    return [b + 0.35 * c for b, c in zip(boom, chime)]


def boom(seed, seconds, cutoff, decay, crack=0.0):
    """A low noise burst: cannon report, hull impact or explosion, by cutoff and decay."""
    rng = random.Random(seed)
    n = int(RATE * seconds)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    low = circular_lowpass(noise, cutoff, passes=2)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.003) * math.exp(-t / decay)
        out.append(env * (low[i] + crack * noise[i] * math.exp(-t / 0.01)))
    return out


def npc_horn():
    """A low ship's horn with a second, lower note: a computer ship comes into view."""
    first = tone(0.45, 146.8, 144.0, 0.06, 0.5, ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.1)))
    second = tone(0.6, 110.0, 108.0, 0.06, 0.45, ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.1)))
    return first + [0.0] * int(RATE * 0.04) + second


def main():
    os.makedirs(OUT, exist_ok=True)
    write_wav("cannon_shot", cannon_shot())
    write_wav("heartbreaker_fire", heartbreaker_fire())
    write_wav("sea_ambience_1", sea_loop(11, 8.0, [(1, 1.0), (3, 0.6), (5, 0.3)]))
    write_wav("sea_ambience_2", sea_loop(23, 8.0, [(2, 1.0), (3, 0.5), (7, 0.25)]))
    write_wav("menu_open", two_notes(523.25, 783.99))   # rising fifth
    write_wav("menu_close", two_notes(783.99, 523.25))  # falling fifth
    write_wav("button_click", click())
    write_wav("repair", repair_knock())
    write_wav("cannon_fire", boom(31, 0.45, 0.08, 0.09, crack=0.4))
    write_wav("cannon_impact", boom(37, 0.3, 0.15, 0.05, crack=0.6))
    write_wav("ship_explosion", boom(41, 1.0, 0.03, 0.3, crack=0.2))
    write_wav("npc_appear", npc_horn())


if __name__ == "__main__":
    main()
