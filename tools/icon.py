#!/usr/bin/env python3
"""The game's icon (desktop/embercity.png, 256 x 256): a flame over the city's roofs at
night, drawn here shape by shape, each edge smoothed by 4 x 4 samples a pixel.

    python3 tools/icon.py

Needs only the standard library; `cmake --install` puts the picture in place."""

import math
import os
import struct
import zlib

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(REPOSITORY, "desktop", "embercity.png")
SIZE = 256
SAMPLES = 4  # a side

SKY_TOP, SKY_BOTTOM = (0x1b, 0x1f, 0x27), (0x6a, 0x2e, 0x10)
FLAME_BASE, FLAME_TIP = (0xe6, 0x6e, 0x12), (0xf9, 0xd2, 0x3c)
CORE = (0xff, 0xf3, 0xc4)
ROOFS = (0x14, 0x17, 0x1d)
WINDOW = (0xf5, 0xc0, 0x60)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_square(margin, radius, steps=16):
    """The outline of the icon's tile, clockwise from the top left."""
    lo, hi = margin, SIZE - margin
    corners = [(lo + radius, lo + radius, 180), (hi - radius, lo + radius, 270),
               (hi - radius, hi - radius, 0), (lo + radius, hi - radius, 90)]
    points = []
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points


def flame(cx, base, height, width, lean, steps=64):
    """A flame from its base upwards: round at the bottom, narrowing to a tip bent by
    `lean`, y growing downwards as in the picture."""
    left, right = [], []
    for i in range(steps + 1):
        v = i / steps  # 0 at the base, 1 at the tip
        half = width * math.sin(math.pi * (0.15 + 0.85 * v) ** 0.8) * (1 - v) ** 0.35
        if v < 0.15:
            half = width * math.sqrt(max(0.0, 1 - ((0.15 - v) / 0.15) ** 2)) * 0.96
        x = cx + lean * math.sin(math.pi * v) * v
        y = base - height * v
        left.append((x - half, y))
        right.append((x + half, y))
    return left + right[::-1]


def skyline():
    """The roofs along the bottom, one outline: (x, height) of each building from the left."""
    buildings = [(0, 52), (30, 84), (58, 62), (80, 100), (104, 56), (150, 90), (172, 70),
                 (196, 108), (222, 76), (256, 0)]
    points = [(0, SIZE)]
    for (x, h), (nx, _) in zip(buildings, buildings[1:]):
        points += [(x, SIZE - h), (nx, SIZE - h)]
    points.append((SIZE, SIZE))
    return points


def coverage(polygon):
    """For each pixel, the share of its samples inside the polygon (even-odd rule)."""
    cover = [[0.0] * SIZE for _ in range(SIZE)]
    step = 1.0 / SAMPLES
    edges = list(zip(polygon, polygon[1:] + polygon[:1]))
    for row in range(SIZE * SAMPLES):
        y = (row + 0.5) * step
        xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                    for (x0, y0), (x1, y1) in edges if (y0 <= y < y1) or (y1 <= y < y0))
        line = cover[row // SAMPLES]
        for a, b in zip(xs[::2], xs[1::2]):
            for s in range(max(0, math.ceil(a / step - 0.5)), min(SIZE * SAMPLES, math.ceil(b / step - 0.5))):
                line[s // SAMPLES] += 1.0 / (SAMPLES * SAMPLES)
    return cover


def paint(picture, polygon, colour_at, clip=None):
    """Lays the polygon over the picture; colour_at(x, y) gives its colour at a pixel."""
    cover = coverage(polygon)
    for y in range(SIZE):
        for x in range(SIZE):
            c = cover[y][x] * (clip[y][x] if clip else 1)
            if c > 0:
                picture[y][x] = mix(picture[y][x], colour_at(x, y), min(1.0, c))


def draw():
    picture = [[(0, 0, 0)] * SIZE for _ in range(SIZE)]
    tile = rounded_square(8, 44)
    tile_cover = coverage(tile)
    paint(picture, tile, lambda x, y: mix(SKY_TOP, SKY_BOTTOM, y / SIZE))
    outer = flame(128, 220, 196, 64, 18)
    paint(picture, outer, lambda x, y: mix(FLAME_BASE, FLAME_TIP, (220 - y) / 196))
    paint(picture, flame(126, 214, 110, 32, 10), lambda x, y: CORE)
    paint(picture, skyline(), lambda x, y: ROOFS, tile_cover)
    for x, y in [(38, 190), (92, 172), (160, 184), (204, 162), (230, 196)]:
        paint(picture, [(x, y), (x + 8, y), (x + 8, y + 11), (x, y + 11)], lambda *_: WINDOW)
    alpha = [[min(1.0, c) for c in row] for row in tile_cover]
    return picture, alpha


def png(picture, alpha):
    rows = b"".join(
        b"\0" + bytes(v for x in range(SIZE) for v in
                      (*(round(c) for c in picture[y][x]), round(255 * alpha[y][x])))
        for y in range(SIZE))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    picture, alpha = draw()
    # Outside the tile the picture is see-through; its colour there is the tile's edge.
    with open(OUT, "wb") as f:
        f.write(png(picture, alpha))
    print(OUT)


if __name__ == "__main__":
    main()
