#!/usr/bin/env python3
"""The pictures of the developer's other apps (assets/promotions/<name>.png): the house ads
that both ad networks show without a server, drawn here from plain shapes, 512 x 256.

    python3 tools/promotions.py

Standard library only; the same run always writes the same bytes."""

import math
import os
import struct
import zlib

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(REPOSITORY, "assets", "promotions")
W, H = 512, 256


def hex_colour(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


class Picture:
    def __init__(self, top, bottom):
        self.px = []
        a, b = hex_colour(top), hex_colour(bottom)
        for y in range(H):
            t = y / (H - 1)
            row = tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))
            self.px.append([row] * W)

    def rect(self, x, y, w, h, colour, radius=0):
        c = hex_colour(colour)
        for j in range(max(0, y), min(H, y + h)):
            for i in range(max(0, x), min(W, x + w)):
                if radius:
                    dx = max(x + radius - i, i - (x + w - 1 - radius), 0)
                    dy = max(y + radius - j, j - (y + h - 1 - radius), 0)
                    if dx * dx + dy * dy > radius * radius:
                        continue
                self.px[j][i] = c

    def disc(self, cx, cy, r, colour):
        c = hex_colour(colour)
        for j in range(max(0, int(cy - r)), min(H, int(cy + r) + 1)):
            for i in range(max(0, int(cx - r)), min(W, int(cx + r) + 1)):
                if (i - cx) ** 2 + (j - cy) ** 2 <= r * r:
                    self.px[j][i] = c

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def turbo_lane():
    p = Picture("#1f5f99", "#0d2a45")
    p.rect(0, 150, W, 106, "#2c2f36")
    for x in range(10, W, 90):
        p.rect(x, 198, 50, 10, "#f5d142")
    p.rect(0, 146, W, 6, "#e8e8e8")
    # A red racing car heading right, its wheels dark.
    p.rect(150, 150, 190, 36, "#d63a2f", radius=10)
    p.rect(195, 124, 100, 34, "#b52d24", radius=12)
    p.rect(210, 130, 70, 22, "#9fd3f7", radius=6)
    for cx in (190, 300):
        p.disc(cx, 190, 20, "#15171b")
        p.disc(cx, 190, 8, "#8a8f99")
    for i, y in enumerate((160, 172, 184)):
        p.rect(60 - i * 12, y, 70, 4, "#cfe6ff")
    return p


def tile_pop():
    p = Picture("#2ecc71", "#136b3a")
    colours = ["#e74c3c", "#f1c40f", "#3498db", "#9b59b6", "#e67e22", "#1abc9c"]
    for row in range(4):
        for col in range(8):
            colour = colours[(row * 5 + col * 3) % len(colours)]
            if (row, col) in ((1, 3), (2, 5)):
                continue  # two popped tiles
            p.rect(36 + col * 56, 26 + row * 52, 46, 42, colour, radius=8)
    for cx, cy, r in ((226, 100, 9), (342, 150, 12), (360, 136, 6)):
        p.disc(cx, cy, r, "#fdfefe")
    return p


def sky_hop():
    p = Picture("#8e44ad", "#f39c6b")
    for cx, cy, r in ((90, 60, 26), (120, 52, 32), (150, 62, 24), (380, 40, 20), (405, 34, 26),
                      (430, 44, 18)):
        p.disc(cx, cy, r, "#f4ecf7")
    # Platforms rising to the right and a round hopper in mid-air over the second.
    for x, y in ((40, 210), (170, 176), (300, 142), (420, 108)):
        p.rect(x, y, 90, 16, "#5b2c6f", radius=6)
    p.disc(225, 120, 24, "#f7dc6f")
    p.disc(233, 112, 5, "#2c3e50")
    for i in range(5):
        a = math.radians(200 + i * 14)
        p.disc(225 + math.cos(a) * 44, 120 - math.sin(a) * 44, 4, "#fdebd0")
    return p


PICTURES = {"turbo-lane": turbo_lane, "tile-pop": tile_pop, "sky-hop": sky_hop}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in PICTURES.items():
        path = os.path.join(OUT, name + ".png")
        with open(path, "wb") as f:
            f.write(draw().png())
        print(path)


if __name__ == "__main__":
    main()
