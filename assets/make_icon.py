#!/usr/bin/env python3
"""Draws the window icon: a ship's bow on waves against a dark-blue ground.

The picture is a handful of shapes on a 32 x 32 grid, each filled with one
colour of the standard 16-colour palette. icon.ico and icon-32.png sample
every pixel once at its centre, so they hold palette colours only; the
other sizes of the icon theme (16, 22, 24, 48, 64, 128 and 256 pixels) are
the same picture averaged over several samples per pixel, and icon.svg
draws the same shapes as vector paths.

Usage: make_icon.py OUTPUT_DIR
"""
import math
import struct
import sys
import zlib

# The standard 16-colour palette, in the order Windows uses for 4-bit icons.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, NAVY, SILVER, GREY, RED, YELLOW, BLUE, AQUA, WHITE = 0, 1, 4, 7, 8, 9, 11, 12, 14, 15


def inside(poly, x, y):
    """Even-odd test of a point against a polygon."""
    result = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
    return result


def below_line(p, q, x, y):
    """True when (x, y) lies below the line through p and q (y grows down)."""
    (x1, y1), (x2, y2) = p, q
    return y > y1 + (x - x1) * (y2 - y1) / (x2 - x1)


# Hull of the forepart, bow to the right and lifting on a wave.
HULL = [(-2, 17.5), (27.5, 8.5), (23.5, 21.5), (-2, 24.5)]
# The flare of the bow, turned a little away from the light.
FLARE = [(27.5, 8.5), (25.2, 9.2), (21.8, 21.7), (23.5, 21.5)]
# Upper edge of the red boot-top band.
BOOT = ((-2, 20.6), (23.5, 17.6))
MAST = [(8.6, 15.4), (10.0, 15.0), (9.6, 5.5), (8.6, 5.5)]


# Two rows of waves: (mean top, swell height, wavelength, phase).
WAVES = [(27.2, 1.3, 10.0, -2.0), (22.6, 1.6, 12.0, 5.0)]


def sea(x, y):
    """Colour of the sea at (x, y), or None above the water. The nearer row
    of waves hides the farther one; each crest has a light band with a white
    cap on its top."""
    for mean, swell, length, phase in WAVES:
        rise = math.cos(2 * math.pi * (x - phase) / length)
        top = mean - swell * rise
        if y >= top:
            depth = y - top
            if depth < 1.3 and rise > 0.45:
                return WHITE
            if depth < 2.2:
                return AQUA
            return BLUE
    return None


def spray(x, y):
    for cx, cy, r in ((24.8, 20.4, 2.0), (27.6, 20.0, 1.6)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return True
    return False


def colour_at(x, y):
    """Palette index of the picture at the point (x, y) of the 32 x 32 grid."""
    water = sea(x, y)
    if water is not None:
        return water
    if spray(x, y):
        return WHITE
    # Masthead light.
    if (x - 9.2) ** 2 + (y - 4.8) ** 2 <= 1.5 ** 2:
        return YELLOW
    if inside(MAST, x, y):
        return SILVER
    if inside(HULL, x, y):
        # Hawse pipe for the anchor cable, near the stem.
        if (x - 21.5) ** 2 + (y - 12.6) ** 2 <= 0.8 ** 2:
            return BLACK
        if below_line(*BOOT, x, y):
            return MAROON if inside(FLARE, x, y) else RED
        return SILVER if inside(FLARE, x, y) else WHITE
    return NAVY


def draw(size, samples):
    """Rows of RGB tuples, size x size, each pixel averaged over samples^2 points."""
    scale = 32.0 / size
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0, 0, 0]
            for sj in range(samples):
                for si in range(samples):
                    x = (i + (si + 0.5) / samples) * scale
                    y = (j + (sj + 0.5) / samples) * scale
                    c = PALETTE[colour_at(x, y)]
                    for k in range(3):
                        acc[k] += c[k]
            n = samples * samples
            row.append(tuple((v + n // 2) // n for v in acc))
        rows.append(row)
    return rows


def indices(size=32):
    return [[colour_at(i + 0.5, j + 0.5) for i in range(size)] for j in range(size)]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png_rgb(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(png_chunk(b"IEND", b""))


def write_png_indexed(path, idx):
    h, w = len(idx), len(idx[0])
    raw = b""
    for row in idx:
        raw += b"\0" + bytes((row[i] << 4) | row[i + 1] for i in range(0, w, 2))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 4, 3, 0, 0, 0)))
        f.write(png_chunk(b"PLTE", bytes(c for rgb in PALETTE for c in rgb)))
        f.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(png_chunk(b"IEND", b""))


def write_ico(path, idx):
    """One 32 x 32 image, 4 bits per pixel, the 16-colour palette, no transparency."""
    h, w = len(idx), len(idx[0])
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    pixels = b""
    for row in reversed(idx):  # bottom-up
        line = bytes((row[i] << 4) | row[i + 1] for i in range(0, w, 2))
        pixels += line + b"\0" * (-len(line) % 4)
    mask_line = (w + 31) // 32 * 4
    mask = b"\0" * (mask_line * h)  # every pixel opaque
    image = header + palette + pixels + mask
    entry = struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + image)


# The averaged sizes and their samples per pixel edge: at least two samples
# per unit of the grid, and 4 x 4 per pixel from 48 up.
SMOOTH_SIZES = {16: 8, 22: 8, 24: 8, 48: 4, 64: 4, 128: 4, 256: 4}


# ------------------------------------------------------------ the SVG icon
# The same shapes in the order colour_at lets them hide one another: the
# ground, the hull with its flare, boot-top and hawse pipe, the mast and its
# light, the spray, then the farther and the nearer row of waves. Only
# plain paths, polygons and circles, which every icon renderer draws.

def clip_below(poly, line):
    """The part of a convex polygon below the line (y grows down)."""
    (x1, y1), (x2, y2) = line
    def depth(p):
        return p[1] - (y1 + (p[0] - x1) * (y2 - y1) / (x2 - x1))
    result = []
    for i, p in enumerate(poly):
        q = poly[(i + 1) % len(poly)]
        dp, dq = depth(p), depth(q)
        if dp >= 0:
            result.append(p)
        if (dp >= 0) != (dq >= 0):
            t = dp / (dp - dq)
            result.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return result


def hex_colour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def number(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def points(poly):
    return " ".join(f"{number(x)},{number(y)}" for x, y in poly)


def wave_top(wave, x):
    mean, swell, length, phase = wave
    return mean - swell * math.cos(2 * math.pi * (x - phase) / length)


WAVE_STEP = 0.25  # along x; the chord strays under 0.01 of a grid unit


def wave_region(wave, x0, x1, depth0, depth1=None):
    """The band from depth0 under the wave's top to depth1 (None: the bottom
    edge), between x0 and x1."""
    n = max(1, math.ceil((x1 - x0) / WAVE_STEP))
    xs = [x0 + (x1 - x0) * i / n for i in range(n + 1)]
    upper = [(x, wave_top(wave, x) + depth0) for x in xs]
    lower = [(x, 33.0) for x in (x1, x0)] if depth1 is None else \
        [(x, wave_top(wave, x) + depth1) for x in reversed(xs)]
    return upper + lower


def caps(wave):
    """The white caps: the crest's light band where the crest rises high enough."""
    mean, swell, length, phase = wave
    half = length * math.acos(0.45) / (2 * math.pi)
    k = math.floor((-1 - phase) / length)
    while phase + k * length - half < 33:
        centre = phase + k * length
        yield wave_region(wave, centre - half, centre + half, 0, 1.3)
        k += 1


def svg_path(poly, colour):
    return (f'  <path fill="{hex_colour(colour)}" d="M{points(poly[:1])} L'
            + points(poly[1:]) + ' Z"/>')


def svg_polygon(poly, colour):
    return f'  <polygon fill="{hex_colour(colour)}" points="{points(poly)}"/>'


def svg_circle(cx, cy, r, colour):
    return f'  <circle fill="{hex_colour(colour)}" cx="{number(cx)}" cy="{number(cy)}" r="{number(r)}"/>'


def svg():
    shapes = [f'  <rect fill="{hex_colour(NAVY)}" width="32" height="32"/>',
              svg_polygon(HULL, WHITE),
              svg_polygon(FLARE, SILVER),
              svg_polygon(clip_below(HULL, BOOT), RED),
              svg_polygon(clip_below(FLARE, BOOT), MAROON),
              svg_circle(21.5, 12.6, 0.8, BLACK),
              svg_polygon(MAST, SILVER),
              svg_circle(9.2, 4.8, 1.5, YELLOW)]
    shapes += [svg_circle(cx, cy, r, WHITE) for cx, cy, r in ((24.8, 20.4, 2.0), (27.6, 20.0, 1.6))]
    for wave in reversed(WAVES):  # the nearer row last, on top
        shapes.append(svg_path(wave_region(wave, -1, 33, 0), AQUA))
        shapes += [svg_path(cap, WHITE) for cap in caps(wave)]
        shapes.append(svg_path(wave_region(wave, -1, 33, 2.2), BLUE))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- The GMDSS trainer\'s icon, drawn by assets/make_icon.py. -->\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
            'width="256" height="256" viewBox="0 0 32 32">\n'
            + "\n".join(shapes) + "\n</svg>\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    idx = indices()
    write_ico(f"{out}/icon.ico", idx)
    write_png_indexed(f"{out}/icon-32.png", idx)
    for size, samples in SMOOTH_SIZES.items():
        write_png_rgb(f"{out}/icon-{size}.png", draw(size, samples))
    with open(f"{out}/icon.svg", "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
