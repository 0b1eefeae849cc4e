#!/usr/bin/env python3
"""Draws the program's icon (a play mark over a timeline bar on a rounded tile) and writes it as an RGBA
PNG. Only the standard library: shapes are sampled 4 x 4 per pixel for smooth edges.

    python3 tools/app-icon/make_app_icon.py app/resources/ornik.png
"""
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4


def inside_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def colour_at(x, y):
    """Straight RGBA of the icon at a point in 0..SIZE coordinates, or None for transparent."""
    if not inside_rounded_rect(x, y, 4, 4, SIZE - 4, SIZE - 4, 26):
        return None
    if inside_triangle(x, y, (46, 28), (46, 84), (94, 56)):
        return (255, 255, 255, 255)
    if inside_rounded_rect(x, y, 24, 96, 104, 106, 5):
        return (255, 160, 64, 255) if x < 60 else (255, 255, 255, 110)
    t = y / SIZE
    return (int(28 + 40 * t), int(110 - 60 * t), int(170 + 40 * t), 255)


def pixel(px, py):
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if c is None:
                continue
            w = c[3] / 255.0
            r, g, b, a = r + c[0] * w, g + c[1] * w, b + c[2] * w, a + w
    n = SAMPLES * SAMPLES
    if a == 0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / n))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(out_path):
    rows = bytearray()
    for py in range(SIZE):
        rows.append(0)
        for px in range(SIZE):
            rows.extend(pixel(px, py))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out_path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ornik.png")
