#!/usr/bin/env python3
"""Makes the page's home-screen icons: the loop on the grass with the white ball on it, drawn at
4x4 samples a pixel so the edges are smooth.

    tools/webicon/webicon.py app/web      writes icon-192.png and icon-512.png there
"""
import math
import struct
import sys
import zlib

GRASS = (0x7c, 0xc5, 0x5a)
ROAD = (0x4a, 0x4f, 0x57)
LINE = (0xf2, 0xf2, 0xf2)
BALL = (0xff, 0xff, 0xff)
SHADE = (0xd6, 0xdc, 0xe6)


def colour_at(u, v):
    """The colour at (u, v) in 0..1 from the top left; None outside the rounded square."""
    x, y = u - 0.5, v - 0.5
    # A rounded square (corner radius 0.18) that home screens may crop further.
    cx, cy = max(abs(x) - 0.32, 0), max(abs(y) - 0.32, 0)
    if math.hypot(cx, cy) > 0.18:
        return None
    r = math.hypot(x, y)
    colour = GRASS
    if 0.25 < r < 0.37:
        colour = ROAD
        if abs(r - 0.31) < 0.008:
            colour = LINE
    # The ball on the loop, up and to the right, lit from the top left.
    bx, by = 0.5 + 0.31 * math.cos(math.radians(-50)), 0.5 + 0.31 * math.sin(math.radians(-50))
    d = math.hypot(u - bx, v - by)
    if d < 0.1:
        lit = max(0.0, 1 - math.hypot(u - bx + 0.035, v - by + 0.035) / 0.16)
        colour = tuple(int(s + (b - s) * lit) for s, b in zip(SHADE, BALL))
    return colour


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc, covered = [0, 0, 0], 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c:
                        covered += 1
                        acc = [a + b for a, b in zip(acc, c)]
            n = samples * samples
            rgb = [a // covered for a in acc] if covered else [0, 0, 0]
            row += bytes(rgb + [255 * covered // n])
        rows.append(bytes(row))
    return b''.join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(pixels, 9)) + chunk(b'IEND', b'')


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'app/web'
    for size in (192, 512):
        with open(f'{out}/icon-{size}.png', 'wb') as f:
            f.write(png(size, render(size)))
