#!/usr/bin/env python3
"""Draws the window icon: a 256 x 256 RGBA PNG of the letter Z in an electron orbit, in the brand colours on
a dark rounded square.

Usage: tools/draw_icon.py desktop/assets/icon.png
Shapes are drawn as signed distances with one pixel of antialiasing; the PNG is written with zlib alone.
"""
import math
import struct
import sys
import zlib

SIZE = 256
BACKGROUND = (0x1D, 0x1C, 0x25)
RIM = (0x30, 0x2E, 0x3B)
ACCENT = (0xFF, 0x5C, 0x93)
GLOW = (0xFF, 0xB3, 0xCD)


def rounded_square(x, y, half, radius):
    qx = abs(x) - (half - radius)
    qy = abs(y) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ellipse_ring(x, y, a, b, angle, width):
    c, s = math.cos(angle), math.sin(angle)
    u = c * x + s * y
    v = -s * x + c * y
    f = math.hypot(u / a, v / b)
    grad = math.hypot(u / (a * a), v / (b * b)) / max(f, 1e-9)
    distance = (f - 1.0) / max(grad, 1e-9)
    return abs(distance) - width / 2.0


def segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2.0


def coverage(distance):
    return min(max(0.5 - distance, 0.0), 1.0)


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def pixel(px, py):
    x = px + 0.5 - SIZE / 2.0
    y = py + 0.5 - SIZE / 2.0
    square = rounded_square(x, y, 120.0, 44.0)
    alpha = coverage(square)
    if alpha == 0.0:
        return (0, 0, 0, 0)
    colour = blend(RIM, BACKGROUND, coverage(square + 4.0))
    orbit = -math.pi / 6.0
    colour = blend(colour, GLOW, coverage(ellipse_ring(x, y, 104.0, 36.0, orbit, 6.0)))
    letter = min(segment(x, y, -46.0, -48.0, 46.0, -48.0, 20.0), segment(x, y, 46.0, -48.0, -46.0, 48.0, 20.0),
                 segment(x, y, -46.0, 48.0, 46.0, 48.0, 20.0))
    colour = blend(colour, ACCENT, coverage(letter))
    ex, ey = 104.0 * math.cos(orbit) * math.cos(0.6) , 104.0 * math.sin(orbit) * math.cos(0.6)
    ex, ey = ex - 36.0 * math.sin(0.6) * math.sin(orbit), ey + 36.0 * math.sin(0.6) * math.cos(orbit)
    colour = blend(colour, GLOW, coverage(math.hypot(x - ex, y - ey) - 11.0))
    return tuple(int(round(c)) for c in colour) + (int(round(alpha * 255)),)


def png(rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rows = [[pixel(px, py) for px in range(SIZE)] for py in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(rows))


if __name__ == "__main__":
    main()
