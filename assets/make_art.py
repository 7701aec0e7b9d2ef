#!/usr/bin/env python3
"""Draws every built-in picture of Vantis and writes it next to this script.

The build embeds each *.png and *.ico of this directory as a byte array named
after the file, so the file names here are the array names in the program.
The desktop's icons of the program and of catalogue files go to icons/, one
directory per size, for installation; `make_art.py --icons` draws only them.
Only the standard library is used and nothing is random or time-stamped:
running the script again rewrites the very same bytes.

Shapes are described by signed distance functions (negative inside). A pixel
whose centre lies well inside or outside a shape is decided at once; pixels on
an edge are supersampled, which gives smooth round shapes and transparent
corners without blurring the inside of small icons. The gallery's pictures
are rendered as photographs in three dimensions: see the gallery section.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

SUPERSAMPLE = 6          # samples per axis on edge pixels
EDGE = 0.75              # beyond this distance a pixel is surely in or out


# ---------------------------------------------------------------- numbers

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def mix(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def rgb(hex_text):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, 1.0)


def hash01(x, y, seed):
    """Deterministic pseudo-random value in [0, 1) for an integer lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def value_noise(x, y, seed):
    """Smooth noise in [0, 1): bilinear blend of lattice values."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash01(ix, iy, seed)
    b = hash01(ix + 1, iy, seed)
    c = hash01(ix, iy + 1, seed)
    d = hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def fbm(x, y, seed, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += value_noise(x, y, seed + o * 101) * amp
        norm += amp
        x, y, amp = x * 2.03, y * 2.03, amp * 0.5
    return total / norm


# ---------------------------------------------------------------- shapes

class Shape:
    """A signed distance function with a pixel bounding box (x0, y0, x1, y1)."""

    def __init__(self, sdf, bbox):
        self.sdf = sdf
        self.bbox = bbox

    def __or__(self, other):
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: min(a(x, y), b(x, y)),
                     (min(self.bbox[0], other.bbox[0]), min(self.bbox[1], other.bbox[1]),
                      max(self.bbox[2], other.bbox[2]), max(self.bbox[3], other.bbox[3])))

    def __and__(self, other):
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: max(a(x, y), b(x, y)),
                     (max(self.bbox[0], other.bbox[0]), max(self.bbox[1], other.bbox[1]),
                      min(self.bbox[2], other.bbox[2]), min(self.bbox[3], other.bbox[3])))

    def __sub__(self, other):
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.bbox)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r,
                 (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))


def ring(cx, cy, r, width):
    h = width / 2.0
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - h,
                 (cx - r - h - 1, cy - r - h - 1, cx + r + h + 1, cy + r + h + 1))


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return Shape(lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m,
                 (cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1))


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return Shape(sdf, (x0 - 1, y0 - 1, x1 + 1, y1 + 1))


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp(((x - ax) * dx + (y - ay) * dy) / length2)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def stroke(points, width):
    """A polyline drawn with a round pen."""
    h = width / 2.0
    segments = list(zip(points, points[1:])) or [(points[0], points[0])]

    def sdf(x, y):
        return min(_segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in segments) - h
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(sdf, (min(xs) - h - 1, min(ys) - h - 1, max(xs) + h + 1, max(ys) + h + 1))


def polygon(points):
    n = len(points)

    def sdf(x, y):
        inside = False
        best = float("inf")
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            best = min(best, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(sdf, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))


def arc(cx, cy, rx, ry, a0, a1, steps=None):
    """Points along an elliptic arc; angles in degrees, counter-clockwise on screen."""
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 6))
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


# ---------------------------------------------------------------- paints

def solid(colour):
    return lambda x, y: colour


def linear(x0, y0, x1, y1, stops):
    """Colour ramp along the line from (x0, y0) to (x1, y1); stops are (t, colour)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def paint(x, y):
        return ramp(stops, ((x - x0) * dx + (y - y0) * dy) / length2)
    return paint


def radial(cx, cy, r, stops):
    return lambda x, y: ramp(stops, math.hypot(x - cx, y - cy) / r)


def ramp(stops, t):
    t = clamp(t)
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, 0.0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


# ---------------------------------------------------------------- canvas

class Canvas:
    """Premultiplied floating-point RGBA pixels; colour channels 0..255, alpha 0..1."""

    def __init__(self, width, height, background=(0, 0, 0, 0.0)):
        self.width, self.height = width, height
        r, g, b, a = background
        self.px = [[r * a, g * a, b * a, a] for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        r, g, b, a = colour
        a *= coverage
        if a <= 0.0:
            return
        p = self.px[y * self.width + x]
        k = 1.0 - a
        p[0] = r * a + p[0] * k
        p[1] = g * a + p[1] * k
        p[2] = b * a + p[2] * k
        p[3] = a + p[3] * k

    def fill(self, shape, paint, opacity=1.0):
        if isinstance(paint, tuple):
            paint = solid(paint)
        x0, y0, x1, y1 = shape.bbox
        sdf = shape.sdf
        n = SUPERSAMPLE
        offsets = [(i + 0.5) / n for i in range(n)]
        for y in range(max(0, int(math.floor(y0))), min(self.height, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(math.floor(x0))), min(self.width, int(math.ceil(x1)) + 1)):
                d = sdf(x + 0.5, y + 0.5)
                if d >= EDGE:
                    continue
                if d <= -EDGE:
                    coverage = 1.0
                else:
                    hits = sum(1 for sy in offsets for sx in offsets if sdf(x + sx, y + sy) < 0.0)
                    coverage = hits / (n * n)
                if coverage > 0.0:
                    self.blend(x, y, paint(x + 0.5, y + 0.5), coverage * opacity)

    def shade(self, paint):
        """Paints every pixel from a function of its centre (backgrounds)."""
        for y in range(self.height):
            for x in range(self.width):
                self.blend(x, y, paint(x + 0.5, y + 0.5), 1.0)

    def rgba8(self, matte=None):
        """Rows of straight (not premultiplied) 8-bit RGBA.

        Without a matte, a translucent edge pixel keeps the shape's own
        colour. The toolkit's icons show every pixel that is not fully
        transparent at full strength, so a colour blended with some assumed
        background would leave a fringe wherever the real one differs, on
        selected rows for instance. With a matte (a function of the row),
        colour is composited over the matte while alpha is kept: see the
        banner logo for why.
        """
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                pr, pg, pb, a = self.px[y * self.width + x]
                a8 = int(round(clamp(a) * 255))
                if matte is not None:
                    mr, mg, mb = matte(y)
                    k = 1.0 - a
                    colour = (pr + mr * k, pg + mg * k, pb + mb * k)
                elif a8 == 0:
                    colour = (0, 0, 0)
                else:
                    colour = (pr / a, pg / a, pb / a)
                row.append(tuple(int(round(clamp(c, 0.0, 255.0))) for c in colour) + (a8,))
            rows.append(row)
        return rows


# ---------------------------------------------------------------- file formats

def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(rows, bpp):
    """Per row, the PNG filter with the smallest sum of absolute residuals."""
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        candidates = []
        for kind in range(5):
            f = bytearray(len(row))
            for i, v in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                pred = (0, a, b, (a + b) // 2, _paeth(a, b, c))[kind]
                f[i] = (v - pred) & 255
            cost = sum(v if v < 128 else 256 - v for v in f)
            candidates.append((cost, kind, f))
        cost, kind, f = min(candidates, key=lambda c: (c[0], c[1]))
        out.append(kind)
        out += f
        prev = row
    return bytes(out)


def png_bytes(pixels, mode):
    """Encodes rows of RGBA tuples as 8-bit PNG: mode 'rgba', 'rgb' or 'palette'."""
    height, width = len(pixels), len(pixels[0])
    if mode == "rgba":
        colour_type, bpp = 6, 4
        rows = [bytes(v for p in row for v in p) for row in pixels]
        extra = b""
    elif mode == "rgb":
        if any(p[3] != 255 for row in pixels for p in row):
            raise ValueError("an RGB picture must be opaque")
        colour_type, bpp = 2, 3
        rows = [bytes(v for p in row for v in p[:3]) for row in pixels]
        extra = b""
    elif mode == "palette":
        colour_type, bpp = 3, 1
        first_seen = {}
        for row in pixels:
            for p in row:
                first_seen.setdefault(p, len(first_seen))
        if len(first_seen) > 256:
            raise ValueError("more than 256 colours for a palette picture")
        # Translucent entries first, so that the tRNS chunk can stop at the last of them.
        palette = sorted(first_seen, key=lambda p: (p[3] == 255, first_seen[p]))
        index = {p: i for i, p in enumerate(palette)}
        rows = [bytes(index[p] for p in row) for row in pixels]
        extra = _chunk(b"PLTE", bytes(v for p in palette for v in p[:3]))
        alphas = bytes(p[3] for p in palette if p[3] != 255)
        if alphas:
            extra += _chunk(b"tRNS", alphas)
    else:
        raise ValueError(mode)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = zlib.compress(_filter_rows(rows, bpp), 9)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + extra
            + _chunk(b"IDAT", data) + _chunk(b"IEND", b""))


def ico_bytes(pixels):
    """One 8-bit image with a 256-colour palette and a 1-bit AND mask.

    Pixels with alpha below one half are masked out and stored as palette
    entry 0 (black), so that the XOR part leaves the screen as it is there.
    """
    height, width = len(pixels), len(pixels[0])
    palette = [(0, 0, 0)]
    for row in pixels:
        for p in row:
            if p[3] >= 128 and p[:3] not in palette:
                palette.append(p[:3])
    if len(palette) > 256:
        raise ValueError("more than 256 colours for the icon")
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {c: i for i, c in reversed(list(enumerate(palette)))}
    xor_rows, and_rows = [], []
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(pixels):                   # bitmaps are stored bottom-up
        xor = bytearray(index[p[:3]] if p[3] >= 128 else 0 for p in row)
        xor += bytes((-len(xor)) % 4)
        mask = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                mask[x >> 3] |= 0x80 >> (x & 7)
        xor_rows.append(bytes(xor))
        and_rows.append(bytes(mask))
    bitmap = b"".join(xor_rows) + b"".join(and_rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 8, 0, len(bitmap), 0, 0, 256, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    image = info + colours + bitmap
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width & 255, height & 255, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- lettering

def _glyph_arc(cx, cy, rx, ry, a0, a1, steps=24):
    """Points along an arc of a glyph, y up, angles in degrees."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# The "Vantis" wordmark as pen strokes, in units of the x-height with y up from
# the baseline: a geometric sans-serif drawn with a round pen.
WORDMARK_GLYPHS = {
    "V": (1.12, [[(0.0, 1.45), (0.56, 0.0), (1.12, 1.45)]]),
    "a": (0.86, [_glyph_arc(0.43, 0.5, 0.43, 0.5, 0, 360, 48), [(0.86, 1.0), (0.86, 0.0)]]),
    "n": (0.80, [[(0.0, 0.0), (0.0, 1.0)],
                 [(0.0, 0.55)] + _glyph_arc(0.40, 0.55, 0.40, 0.45, 180, 0) + [(0.80, 0.0)]]),
    "t": (0.62, [[(0.20, 1.38)] + _glyph_arc(0.48, 0.28, 0.28, 0.28, 180, 270, 12) + [(0.62, 0.0)],
                 [(0.0, 1.0), (0.58, 1.0)]]),
    "i": (0.0, [[(0.0, 0.0), (0.0, 1.0)], [(0.0, 1.38), (0.0, 1.38)]]),
    "s": (0.62, [_glyph_arc(0.32, 0.75, 0.30, 0.25, 35, 270, 20)
                 + _glyph_arc(0.32, 0.25, 0.30, 0.25, 90, -145, 20)[1:]]),
}


def wordmark(text, left, baseline, x_height, pen):
    """The wordmark's shape with its ink starting at left; returns (shape, ink width)."""
    gap = 0.36 + pen / x_height
    shape, x = None, left + pen / 2.0
    for ch in text:
        advance, strokes = WORDMARK_GLYPHS[ch]
        for s in strokes:
            part = stroke([(x + gx * x_height, baseline - gy * x_height) for gx, gy in s], pen)
            shape = part if shape is None else shape | part
        x += (advance + gap) * x_height
    return shape, x - gap * x_height + pen / 2.0 - left


# A 5x7 pixel font for the small caption lines; rows from top to bottom.
PIXEL_FONT = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "I": ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# ##..# #.#.# #..## #...# #...# #...#",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": "####. ....# ....# .###. ....# ....# ####.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "6": ".###. #.... #.... ####. #...# #...# .###.",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ....# .###.",
    ".": "..... ..... ..... ..... ..... .##.. .##..",
    " ": "..... ..... ..... ..... ..... ..... .....",
}


# Lithuanian capitals are a letter of PIXEL_FONT with a mark above or below
# it: (row relative to the letter's top, pattern) per row of the mark.
PIXEL_ACCENTS = {
    "Ė": ("E", [(-2, "..#..")]),
    "Š": ("S", [(-3, ".#.#."), (-2, "..#..")]),
    "Ų": ("U", [(7, "...#."), (8, "....#")]),
}


def pixel_text(canvas, text, left, top, colour, spacing=1):
    x = left
    for ch in text:
        base, marks = PIXEL_ACCENTS.get(ch, (ch, []))
        rows = list(enumerate(PIXEL_FONT[base].split())) + marks
        for dy, row in rows:
            for dx, bit in enumerate(row):
                if bit == "#":
                    canvas.blend(x + dx, top + dy, colour, 1.0)
        x += 5 + spacing


def pixel_text_width(text, spacing=1):
    return len(text) * (5 + spacing) - spacing


# ---------------------------------------------------------------- small icons

def badge(fill_top, fill_bottom, rim):
    """A round badge with a white check mark: the three directory mark states."""
    c = Canvas(16, 16)
    c.fill(circle(8, 8, 7.5), rim)
    c.fill(circle(8, 8, 6.5), linear(0, 2, 0, 14, [(0, fill_top), (1, fill_bottom)]))
    c.fill(ellipse(8, 5.2, 4.6, 2.6), (255, 255, 255, 0.28))
    c.fill(stroke([(4.6, 8.2), (7.0, 10.6), (11.4, 5.6)], 2.1), (255, 255, 255, 1.0))
    return c


def page(c):
    """A sheet of paper with its top right corner folded down."""
    outline = rgb("#7d8590")
    body = polygon([(2.5, 0.5), (10.0, 0.5), (13.5, 4.0), (13.5, 15.5), (2.5, 15.5)])
    c.fill(body, outline)
    inner = polygon([(3.5, 1.5), (9.5, 1.5), (12.5, 4.5), (12.5, 14.5), (3.5, 14.5)])
    c.fill(inner, linear(0, 1, 0, 15, [(0, rgb("#ffffff")), (1, rgb("#eef1f5"))]))
    c.fill(polygon([(9.5, 0.5), (9.5, 4.5), (13.5, 4.5)]), outline)
    c.fill(polygon([(10.3, 1.8), (10.3, 3.7), (12.2, 3.7)]), rgb("#dfe4ea"))


def file_icon():
    c = Canvas(16, 16)
    page(c)
    return c


def marked_file_icon():
    c = Canvas(16, 16)
    page(c)
    cx, cy, r = 8.2, 9.9, 3.8
    c.fill(circle(cx, cy, r + 0.7), rgb("#1d5a73"))
    c.fill(circle(cx, cy, r), radial(cx - 1.5, cy - 1.8, 6.5, [(0, rgb("#7fd3f0")), (1, rgb("#1f7fae"))]))
    globe = circle(cx, cy, r)
    land = (ellipse(cx - 1.4, cy - 1.2, 1.9, 1.4) | ellipse(cx + 1.7, cy + 1.5, 1.6, 1.9)
            | ellipse(cx + 2.0, cy - 2.4, 1.0, 0.7)) & globe
    c.fill(land, rgb("#3fae4a"))
    c.fill(ring(cx, cy, r, 0.0) | stroke(arc(cx, cy, r * 0.45, r, 90, 270, 12), 0.5), (255, 255, 255, 0.35))
    return c


def triangle_icon(up):
    c = Canvas(16, 16)
    pts = [(8.0, 2.5), (14.8, 13.0), (1.2, 13.0)]
    if not up:
        pts = [(x, 16.0 - y) for x, y in pts]
    top, bottom = (2.5, 13.0) if up else (3.0, 13.5)
    c.fill(polygon(pts), rgb("#237a2b"))
    inner = [(8.0, 4.6), (13.0, 12.1), (3.0, 12.1)]
    if not up:
        inner = [(x, 16.0 - y) for x, y in inner]
    c.fill(polygon(inner), linear(0, top, 0, bottom, [(0, rgb("#8be07a")), (1, rgb("#34a53a"))]))
    return c


def folder_icon():
    c = Canvas(16, 16)
    outline = rgb("#9a6a07")
    back = polygon([(0.5, 2.5), (5.5, 2.5), (7.0, 4.0), (14.5, 4.0), (14.5, 14.5), (0.5, 14.5)])
    c.fill(back, outline)
    c.fill(polygon([(1.5, 3.5), (5.1, 3.5), (6.6, 5.0), (13.5, 5.0), (13.5, 13.5), (1.5, 13.5)]),
           linear(0, 3, 0, 14, [(0, rgb("#f3c74f")), (1, rgb("#d99a14"))]))
    c.fill(box(2.5, 6.0, 12.5, 9.0), rgb("#fbfbf6"))
    flap = polygon([(3.2, 7.5), (15.8, 7.5), (13.6, 14.5), (0.4, 14.5)])
    c.fill(flap, outline)
    c.fill(polygon([(3.9, 8.5), (14.4, 8.5), (12.8, 13.5), (1.9, 13.5)]),
           linear(0, 8, 0, 14, [(0, rgb("#ffe58a")), (1, rgb("#f5bf2a"))]))
    return c


def window_icon():
    c = Canvas(16, 16)
    c.fill(box(0, 0, 16, 16, 2.0), linear(0, 0, 0, 16, [(0, rgb("#1f4f93")), (1, rgb("#0b2556"))]))
    c.fill(ring(8, 8, 5.0, 2.2), rgb("#dce9ff"))
    c.fill(circle(8, 8, 1.3), rgb("#dce9ff"))
    return c


def blue_arrow():
    c = Canvas(12, 12)
    shape = polygon([(0.8, 4.3), (6.0, 4.3), (6.0, 1.2), (11.4, 6.0), (6.0, 10.8), (6.0, 7.7), (0.8, 7.7)])
    c.fill(shape, rgb("#164c9c"))
    inner = polygon([(1.8, 5.2), (7.0, 5.2), (7.0, 3.4), (9.9, 6.0), (7.0, 8.6), (7.0, 6.8), (1.8, 6.8)])
    c.fill(inner, linear(0, 3, 0, 9, [(0, rgb("#79b4ff")), (1, rgb("#2e78e0"))]))
    return c


def green_check():
    c = Canvas(12, 12)
    c.fill(stroke([(1.6, 6.4), (4.6, 9.4), (10.4, 2.6)], 3.0), rgb("#1d7f26"))
    c.fill(stroke([(1.6, 6.4), (4.6, 9.4), (10.4, 2.6)], 1.6), rgb("#4cc457"))
    return c


# The progress dialog draws its 12x12 icons on its own base colour; a picture
# without alpha therefore carries that colour as its background.
DIALOG_BASE = (239, 239, 239, 1.0)


def error_mark():
    c = Canvas(12, 12, DIALOG_BASE)
    c.fill(circle(6, 6, 5.6), rgb("#a31515"))
    c.fill(circle(6, 6, 4.6), radial(4.6, 4.2, 6.0, [(0, rgb("#ff6b5e")), (1, rgb("#d42a1e"))]))
    c.fill(stroke([(4.0, 4.0), (8.0, 8.0)], 1.9) | stroke([(8.0, 4.0), (4.0, 8.0)], 1.9), rgb("#ffffff"))
    return c


# ---------------------------------------------------------------- banner and logo

BANNER_TOP = (28, 74, 138)
BANNER_BOTTOM = (8, 30, 72)
BANNER_HEIGHT = 42
LOGO_SIZE = (89, 27)


def banner_colour(y):
    """The banner tile's colour in row y (0 at the top)."""
    t = (y + 0.5) / BANNER_HEIGHT
    r, g, b, _ = mix(BANNER_TOP + (1.0,), BANNER_BOTTOM + (1.0,), t * t * (3 - 2 * t) * 0.8 + t * 0.2)
    if y == 0:
        return (r + 40, g + 40, b + 40)     # a light edge under the menu bar
    if y == BANNER_HEIGHT - 1:
        return (4, 14, 36)                  # and a dark one above the tree
    return (r, g, b)


def banner_tile():
    c = Canvas(6, BANNER_HEIGHT)
    for y in range(BANNER_HEIGHT):
        for x in range(6):
            c.blend(x, y, banner_colour(y) + (1.0,), 1.0)
    return c


def emblem(c, cx, cy, r):
    """The maker's mark: a disc with its hole, lit from above."""
    k = r / 12.0
    disc = circle(cx, cy, r) - circle(cx, cy, r * 0.3)
    c.fill(disc, linear(0, cy - r, 0, cy + r, [(0, rgb("#f4f8ff")), (1, rgb("#7fa9e6"))]))
    c.fill(ring(cx, cy, r * 0.62, 0.8 * k) & disc, (30, 70, 140, 0.35))
    c.fill(stroke(arc(cx, cy, r * 0.8, r * 0.8, 100, 170, 10), 1.2 * k), (255, 255, 255, 0.9))


def logo():
    w, h = LOGO_SIZE
    c = Canvas(w, h)
    x_height, pen = 8.2, 2.4
    _, ink = wordmark("Vantis", 0, 0, x_height, pen)
    left = w - 0.5 - ink
    mark, _ = wordmark("Vantis", left, 19.5, x_height, pen)
    r = min(12.0, (left - 4.0) / 2.0)
    emblem(c, 0.5 + r, h / 2.0, r)
    c.fill(mark, rgb("#ffffff"))
    return c


def logo_matte(y):
    """The banner colour behind logo row y.

    The toolkit draws an image without its alpha channel, in the banner and
    when the About gallery stamps the logo; the colour under the transparent
    pixels is therefore the banner's own, so the logo sits seamlessly on it.
    """
    top = BANNER_HEIGHT // 2 - LOGO_SIZE[1] // 2
    return banner_colour(top + y)


# ---------------------------------------------------------------- splash

def splash():
    w, h = 309, 150
    c = Canvas(w, h)
    radius, x_height, pen, baseline = 30.0, 24.0, 5.2, 79.0
    _, ink = wordmark("Vantis", 0, 0, x_height, pen)
    cx = (w - (2 * radius + 18 + ink)) / 2.0 + radius
    cy = h / 2.0 - 5
    text_left = cx + radius + 18
    c.shade(lambda x, y: mix(mix(rgb("#123a78"), rgb("#061a3d"), y / h), rgb("#1d4f9a"),
                             0.35 * (1.0 - smoothstep(0, 190, math.hypot(x - cx, y - cy)))))
    # Faint concentric tracks around the mark, as on a platter.
    for i, r in enumerate((44, 58, 72, 86)):
        c.fill(ring(cx, cy, r, 1.0), (120, 170, 255, 0.10 - i * 0.02))
    emblem(c, cx, cy, radius)
    mark, _ = wordmark("Vantis", text_left, baseline, x_height, pen)
    c.fill(mark, rgb("#ffffff"))
    pixel_text(c, "DISKO KATALOGŲ NARŠYKLĖ", int(text_left), int(baseline + 12), rgb("#9dbbe8"))
    version = "1.0"
    pixel_text(c, version, w - 12 - pixel_text_width(version), h - 16, rgb("#6f8fc2"))
    c.fill(box(3, 3, w - 3, h - 3) - box(4, 4, w - 4, h - 4), rgb("#c6d8f5"))
    return c


# ---------------------------------------------------------------- gallery: photographs

# The gallery's pictures are product photographs rendered by a small ray
# marcher: objects are signed distance functions in millimetres (y up, the
# table top at y = 0), lit by a soft key light that casts shadows and by a
# studio that glossy surfaces reflect; the camera adds a shallow depth of
# field, its tone curve, vignetting and grain. Colours are linear inside the
# renderer and sRGB in the file.

PW, PH = 300, 133


def lin(hex_text):
    """An sRGB colour as linear light, 0..1 per channel."""
    r, g, b, _ = rgb(hex_text)
    return ((r / 255.0) ** 2.2, (g / 255.0) ** 2.2, (b / 255.0) ** 2.2)


def lmix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def norm3(x, y, z):
    k = 1.0 / math.sqrt(x * x + y * y + z * z)
    return x * k, y * k, z * k


# Signed distances of shapes in their own frame.

def sd_box(x, y, z, hx, hy, hz, r=0.0):
    qx, qy, qz = abs(x) - hx + r, abs(y) - hy + r, abs(z) - hz + r
    out = math.sqrt(max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2 + max(qz, 0.0) ** 2)
    return out + min(max(qx, qy, qz), 0.0) - r


def sd_cyl(x, y, z, r, hy, rr=0.0):
    """A cylinder about the y axis, half height hy, edges rounded by rr."""
    dx = math.sqrt(x * x + z * z) - r + rr
    dy = abs(y) - hy + rr
    return min(max(dx, dy), 0.0) + math.sqrt(max(dx, 0.0) ** 2 + max(dy, 0.0) ** 2) - rr


def sd_slab_segment(x, y, z, ax, az, bx, bz, r, hy):
    """A flat bar with round ends from (ax, az) to (bx, bz), half height hy."""
    d2 = _segment_distance(x, z, ax, az, bx, bz) - r
    dy = abs(y) - hy
    return min(max(d2, dy), 0.0) + math.sqrt(max(d2, 0.0) ** 2 + max(dy, 0.0) ** 2)


class Material:
    """How a surface answers light: linear albedo, gloss and metal.

    roughness 0 is a mirror, 1 a matte surface; specular is the strength of
    reflections at normal incidence (dielectrics about 0.04, metals 1).
    """

    def __init__(self, albedo, roughness=0.6, specular=0.04, metal=False, grating=None):
        self.albedo, self.roughness, self.specular, self.metal = albedo, roughness, specular, metal
        self.grating = grating      # the grooves' direction, for the colours of a disc


def rainbow(h):
    return tuple((0.5 + 0.5 * math.cos(2 * math.pi * (h - k / 3.0))) ** 2 for k in range(3))


class Thing:
    """One object on the table: a shape in its own frame, turned by yaw
    degrees about the vertical and placed at pos; surface(x, y, z, nx, ny, nz)
    gives its Material at a point, in the object's frame."""

    def __init__(self, shape, pos, yaw, radius, surface):
        self.shape, self.surface, self.radius = shape, surface, radius
        self.px, self.py, self.pz = pos
        a = math.radians(yaw)
        self.c, self.s = math.cos(a), math.sin(a)

    def local(self, x, y, z):
        dx, dz = x - self.px, z - self.pz
        return self.c * dx + self.s * dz, y - self.py, -self.s * dx + self.c * dz

    def to_world_dir(self, x, y, z):
        return self.c * x - self.s * z, y, self.s * x + self.c * z

    def to_local_dir(self, x, y, z):
        return self.c * x + self.s * z, y, -self.s * x + self.c * z

    def dist(self, x, y, z):
        lx, ly, lz = self.local(x, y, z)
        return self.shape(lx, ly, lz)


def sphere_span(thing, ox, oy, oz, dx, dy, dz):
    """Where a ray enters and leaves the object's bounding sphere, or None."""
    cx, cy, cz = ox - thing.px, oy - thing.py, oz - thing.pz
    b = cx * dx + cy * dy + cz * dz
    c = cx * cx + cy * cy + cz * cz - thing.radius ** 2
    h = b * b - c
    if h < 0:
        return None
    h = math.sqrt(h)
    return -b - h, -b + h


class Studio:
    """The light of the room: what reflections and the sky term see."""

    def __init__(self, wall, ceiling, floor, boxes):
        self.wall, self.ceiling, self.floor, self.boxes = wall, ceiling, floor, boxes

    def look(self, dx, dy, dz, roughness):
        if dy >= 0:
            col = lmix(self.wall, self.ceiling, smoothstep(0.0, 0.9, dy))
        else:
            col = lmix(self.wall, self.floor, smoothstep(0.0, 0.5, -dy))
        soft = 0.04 + roughness * 0.6
        for (cx, cy, cz), (ux, uy, uz), (vx, vy, vz), a, b, power in self.boxes:
            w = dx * cx + dy * cy + dz * cz
            if w <= 0.05:
                continue
            u = (dx * ux + dy * uy + dz * uz) / w
            v = (dx * vx + dy * vy + dz * vz) / w
            k = (1.0 - smoothstep(a - soft, a + soft, abs(u))) * (1.0 - smoothstep(b - soft, b + soft, abs(v)))
            if k > 0:
                col = lmix(col, power, k * (1.0 - 0.5 * roughness))
        return col


def softbox(direction, up, a, b, power):
    cx, cy, cz = norm3(*direction)
    ux, uy, uz = norm3(up[1] * cz - up[2] * cy, up[2] * cx - up[0] * cz, up[0] * cy - up[1] * cx)
    vx, vy, vz = cy * uz - cz * uy, cz * ux - cx * uz, cx * uy - cy * ux
    return (cx, cy, cz), (ux, uy, uz), (vx, vy, vz), a, b, power


class Scene:
    def __init__(self, things, table, camera, target, fov, light, studio, focus=None, aperture=1.0,
                 exposure=1.0, seed=1, backdrop=None):
        self.things, self.table = things, table
        self.cam = camera
        self.fov = fov
        fx, fy, fz = norm3(target[0] - camera[0], target[1] - camera[1], target[2] - camera[2])
        rx, ry, rz = norm3(fz, 0.0, -fx)
        ux, uy, uz = fy * rz - fz * ry, fz * rx - fx * rz, fx * ry - fy * rx
        self.fwd, self.right, self.up = (fx, fy, fz), (rx, ry, rz), (-ux, -uy, -uz)
        self.light = norm3(*light)
        self.studio = studio
        dx, dy, dz = target[0] - camera[0], target[1] - camera[1], target[2] - camera[2]
        self.focus = focus or math.sqrt(dx * dx + dy * dy + dz * dz)
        self.aperture, self.exposure, self.seed = aperture, exposure, seed
        self.backdrop = backdrop or (lin("#d8d8d8"), lin("#9a9a9a"))

    # -- geometry

    def ray(self, sx, sy):
        k = math.tan(math.radians(self.fov) / 2.0)
        u = (sx / PW * 2.0 - 1.0) * k * PW / PH
        v = (sy / PH * 2.0 - 1.0) * k
        f, r, up = self.fwd, self.right, self.up
        return norm3(f[0] + r[0] * u + up[0] * v, f[1] + r[1] * u + up[1] * v, f[2] + r[2] * u + up[2] * v)

    def dist(self, x, y, z, things):
        best, which = 1e9, None
        for th in things:
            d = th.dist(x, y, z)
            if d < best:
                best, which = d, th
        return best, which

    def near(self, x, y, z, reach):
        return [th for th in self.things
                if (x - th.px) ** 2 + (y - th.py) ** 2 + (z - th.pz) ** 2 < (th.radius + reach) ** 2]

    def march(self, ox, oy, oz, dx, dy, dz):
        """(t, thing) of the first surface the ray meets; thing None is the table."""
        t_table = -oy / dy if dy < -1e-9 else 1e9
        spans = []
        for th in self.things:
            s = sphere_span(th, ox, oy, oz, dx, dy, dz)
            if s and s[1] > 0 and s[0] < t_table:
                spans.append((max(s[0], 0.0), s[1], th))
        if spans:
            t = min(s[0] for s in spans)
            end = min(t_table, max(s[1] for s in spans))
            cand = [s[2] for s in spans]
            for _ in range(160):
                if t > end:
                    break
                d, th = self.dist(ox + dx * t, oy + dy * t, oz + dz * t, cand)
                if d < 0.0003 * t + 0.002:
                    return t, th
                t += max(d, 0.01)
        return (t_table, None) if t_table < 1e9 else (1e9, None)

    def normal(self, th, x, y, z):
        e = 0.02
        a = th.dist(x + e, y - e, z - e)
        b = th.dist(x - e, y - e, z + e)
        c = th.dist(x - e, y + e, z - e)
        d = th.dist(x + e, y + e, z + e)
        return norm3(a - b - c + d, -a - b + c + d, -a + b - c + d)

    def shadow(self, x, y, z):
        lx, ly, lz = self.light
        cand = []
        for th in self.things:
            s = sphere_span(th, x, y, z, lx, ly, lz)
            if s and s[1] > 0:
                cand.append(th)
        if not cand:
            return 1.0
        res, t = 1.0, 0.05
        for _ in range(48):
            d, _ = self.dist(x + lx * t, y + ly * t, z + lz * t, cand)
            if d < 0.001:
                return 0.0
            res = min(res, 10.0 * d / t)
            t += min(max(d, 0.05), 8.0)
            if t > 250:
                break
        return clamp(res)

    def occlusion(self, x, y, z, nx, ny, nz):
        cand = self.near(x, y, z, 12.0)
        occ = 0.0
        for i in range(1, 6):
            h = 1.6 * i
            px, py, pz = x + nx * h, y + ny * h, z + nz * h
            d = py
            if cand:
                d = min(d, self.dist(px, py, pz, cand)[0])
            occ += (h - d) / (2.0 ** i) / 1.6
        return clamp(1.0 - 0.55 * occ)

    # -- light

    def shade(self, x, y, z, nx, ny, nz, mat, vx, vy, vz):
        """Linear colour seen from direction (vx, vy, vz) (towards the eye)."""
        lx, ly, lz = self.light
        sh = self.shadow(x + nx * 0.05, y + ny * 0.05, z + nz * 0.05)
        ao = self.occlusion(x, y, z, nx, ny, nz)
        diff = max(0.0, nx * lx + ny * ly + nz * lz) * sh
        sky = self.studio.look(nx, max(ny, 0.0), nz, 1.0)
        al = mat.albedo
        kd = 0.0 if mat.metal else 1.0
        col = [al[i] * kd * (diff * 2.4 + sky[i] * 0.9 * ao) for i in range(3)]
        # Reflection of the studio, stronger at grazing angles.
        ndv = max(0.0, nx * vx + ny * vy + nz * vz)
        rx, ry, rz = 2 * ndv * nx - vx, 2 * ndv * ny - vy, 2 * ndv * nz - vz
        env = self.studio.look(rx, ry, rz, mat.roughness)
        if ry < 0:
            env = lmix(env, lmix(env, (0.0, 0.0, 0.0), 0.7), min(1.0, -ry * 3))
        f0 = mat.specular
        fres = f0 + (1.0 - f0) * (1.0 - ndv) ** 5 * (1.0 - mat.roughness * 0.8)
        tint = al if mat.metal else (1.0, 1.0, 1.0)
        refl_ao = ao if mat.roughness > 0.2 else 0.5 + 0.5 * ao
        for i in range(3):
            col[i] += env[i] * fres * tint[i] * refl_ao
        # The key light's highlight.
        hx, hy, hz = norm3(lx + vx, ly + vy, lz + vz)
        shine = 2.0 / max(mat.roughness, 0.02) ** 2
        highlight = max(0.0, nx * hx + ny * hy + nz * hz) ** shine * sh * (shine + 2) / 8.0
        for i in range(3):
            col[i] += highlight * fres * tint[i] * 1.5
        if mat.grating:
            # A disc's grooves split the light into its colours, by the angle
            # between the grooves and the half-way vector.
            tx, ty, tz = mat.grating
            for (ax, ay, az), power in (((lx, ly, lz), 1.0 * sh), ((0.15, 0.5, 1.0), 0.7)):
                bx, by, bz = norm3(ax + vx, ay + vy, az + vz)
                along = abs(bx * tx + by * ty + bz * tz)
                glint = max(0.0, nx * bx + ny * by + nz * bz) ** 6
                band = rainbow(along * 2.2 + 0.1)
                for i in range(3):
                    col[i] += band[i] * power * glint * smoothstep(0.02, 0.25, along) * 0.9
        return col

    def sample(self, sx, sy):
        """(linear colour, depth, object id) for the ray through image point (sx, sy)."""
        ox, oy, oz = self.cam
        dx, dy, dz = self.ray(sx, sy)
        t, th = self.march(ox, oy, oz, dx, dy, dz)
        if t >= 1e9:
            top, bottom = self.backdrop
            return lmix(bottom, top, clamp(dy * 4 + 0.5)), 1e5, -1
        x, y, z = ox + dx * t, oy + dy * t, oz + dz * t
        if th is None:
            mat = self.table(x, z)
            col = self.shade(x, y, z, 0.0, 1.0, 0.0, mat, -dx, -dy, -dz)
            # Far parts of the table fade into the backdrop, as the light falls off.
            fade = smoothstep(self.focus * 1.35, self.focus * 3.2, t)
            col = lmix(col, self.backdrop[1], fade)
            return col, t, 0
        nx, ny, nz = self.normal(th, x, y, z)
        lx, ly, lz = th.local(x, y, z)
        mat = th.surface(lx, ly, lz, *th.to_local_dir(nx, ny, nz))
        if mat.grating:
            mat.grating = th.to_world_dir(*mat.grating)
        return self.shade(x, y, z, nx, ny, nz, mat, -dx, -dy, -dz), t, id(th)

    def render(self):
        colours, depth, ids = [], [], []
        for j in range(PH):
            for i in range(PW):
                c, t, k = self.sample(i + 0.5, j + 0.5)
                colours.append(c)
                depth.append(t)
                ids.append(k)
        # Edges of objects and of their prints are sampled again at four
        # points of the pixel.
        def luma(c):
            return 0.3 * c[0] + 0.6 * c[1] + 0.1 * c[2]
        first = list(colours)
        for j in range(PH):
            for i in range(PW):
                k = ids[j * PW + i]
                y0 = luma(first[j * PW + i])
                edge = any(0 <= i + a < PW and 0 <= j + b < PH and
                           (ids[(j + b) * PW + i + a] != k or abs(luma(first[(j + b) * PW + i + a]) - y0) > 0.08)
                           for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if not edge:
                    continue
                acc = list(colours[j * PW + i])
                for a, b in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                    c, _, _ = self.sample(i + a, j + b)
                    for n in range(3):
                        acc[n] += c[n]
                colours[j * PW + i] = tuple(v / 5.0 for v in acc)
        return self.develop(self.blur(colours, depth))

    def blur(self, colours, depth):
        """Depth of field: each pixel gathers the neighbours whose blur reaches it."""
        coc = [min(4.0, max(0.0, self.aperture * 14.0 * abs(1.0 / self.focus - 1.0 / t) * self.focus - 0.9))
               for t in depth]
        out = []
        for j in range(PH):
            for i in range(PW):
                r = coc[j * PW + i]
                if r < 0.5:
                    out.append(colours[j * PW + i])
                    continue
                ri = int(math.ceil(r))
                acc, wsum = [0.0, 0.0, 0.0], 0.0
                for b in range(-ri, ri + 1):
                    for a in range(-ri, ri + 1):
                        x, y = i + a, j + b
                        if not (0 <= x < PW and 0 <= y < PH):
                            continue
                        dd = math.sqrt(a * a + b * b)
                        rn = coc[y * PW + x]
                        if dd > min(r, rn) + 0.5:
                            continue
                        c = colours[y * PW + x]
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        wsum += 1.0
                out.append(tuple(v / wsum for v in acc))
        return out

    def develop(self, colours):
        """The camera: exposure, a filmic curve, vignetting, sRGB and grain."""
        c = Canvas(PW, PH)
        for j in range(PH):
            for i in range(PW):
                col = colours[j * PW + i]
                off_centre = math.hypot((i - PW / 2) / (PW / 2), (j - PH / 2) / (PH / 1.6))
                vig = 1.0 - 0.28 * smoothstep(0.35, 1.05, off_centre)
                px = c.px[j * PW + i]
                g = (hash01(i, j, self.seed) - 0.5) * 0.018
                for n in range(3):
                    x = col[n] * self.exposure * vig
                    x = (x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14)
                    x = clamp(x + g) ** (1 / 2.2)
                    px[n] = x * 255.0
                px[3] = 1.0
        return c


# ---------------------------------------------------------------- gallery: the seven photographs

def studio_light(warm=False, window=(0.15, 0.55, 1.0), window_size=(0.55, 0.5)):
    key = lin("#fff4e6") if warm else lin("#f4f8ff")
    return Studio(wall=lin("#7d838b"), ceiling=lin("#e2e6ec"), floor=lin("#8a847c"),
                  boxes=[softbox((-0.55, 0.75, -0.35), (0, 1, 0), 0.55, 0.35, tuple(v * 3.2 for v in key)),
                         softbox((0.9, 0.35, 0.2), (0, 1, 0), 0.12, 0.5, (1.6, 1.6, 1.7)),
                         softbox(window, (0, 1, 0), window_size[0], window_size[1], tuple(v * 2.2 for v in key))])


def oak_table(x, z):
    """Light oak boards with their grain running left to right."""
    board = math.floor(z / 38.0)
    zz = z + hash01(board, 3, 5) * 40
    grain = fbm(x / 90.0 + board * 7.3, zz / 3.5, 21, 3)
    rings = 0.5 + 0.5 * math.sin(zz * 0.9 + grain * 9.0)
    col = lmix(lin("#d9b98e"), lin("#b48a5a"), 0.55 * rings * grain + 0.1 * hash01(board, 4, 5))
    return Material(col, roughness=0.45, specular=0.035)


def paper_table(tint):
    def table(x, z):
        n = fbm(x / 6.0, z / 6.0, 33, 2)
        return Material(lmix(tint, lmix(tint, (1.0, 1.0, 1.0), 0.3), n), roughness=0.9, specular=0.02)
    return table


def linen_table(tint):
    def table(x, z):
        weave = 0.5 + 0.25 * math.sin(x * 3.1) + 0.25 * math.sin(z * 3.1 + math.sin(x * 0.2))
        n = fbm(x / 20.0, z / 20.0, 41, 2)
        return Material(lmix(tint, lmix(tint, (0.0, 0.0, 0.0), 0.25), 0.35 * weave + 0.3 * n), roughness=0.95,
                        specular=0.02)
    return table


def concrete_table(x, z):
    n = fbm(x / 25.0, z / 25.0, 51, 4)
    speck = hash01(int(x * 2), int(z * 2), 52)
    col = lmix(lin("#c9c5bd"), lin("#9f9a92"), 0.6 * n + (0.25 if speck > 0.97 else 0.0))
    return Material(col, roughness=0.85, specular=0.03)


def hard_disk():
    """A 3.5-inch drive with its lid off: platter, hub and head arm."""
    body_hx, body_hy, body_hz = 51.0, 6.5, 73.0
    px, pz, pr = 0.0, 18.0, 44.0            # platter centre and radius
    pivot = (33.0, -46.0)
    head = (-6.0, 14.0)

    def shape(x, y, z):
        body = sd_box(x, y - body_hy, z, body_hx, body_hy, body_hz, 2.5)
        well = min(sd_cyl(x - px, y - 10.0, z - pz, pr + 2.5, 6.0),
                   sd_box(x - 30, y - 10.0, z + 44, 18.0, 6.0, 26.0, 3.0))
        d = max(body, -well)
        d = min(d, sd_cyl(x - px, y - 8.0, z - pz, pr, 0.6, 0.3))
        d = min(d, sd_cyl(x - px, y - 9.5, z - pz, 12.0, 1.6, 0.8))
        d = min(d, sd_cyl(x - pivot[0], y - 10.0, z - pivot[1], 7.0, 2.4, 1.0))
        d = min(d, sd_slab_segment(x, y - 10.8, z, pivot[0], pivot[1], head[0], head[1], 3.2, 0.7))
        d = min(d, sd_box(x - 36, y - 9.5, z + 58, 12.0, 1.6, 8.0, 1.2))
        return d

    steel = Material(lin("#d8dce2"), roughness=0.18, specular=0.9, metal=True)
    cast = Material(lin("#b9bec5"), roughness=0.45, specular=0.6, metal=True)
    dark = Material(lin("#2a2d31"), roughness=0.5, specular=0.05)

    def surface(x, y, z, nx, ny, nz):
        rr = math.hypot(x - px, z - pz)
        if y > 8.3 and rr < 12.5:
            k = 0.75 + 0.25 * math.sin(math.atan2(z - pz, x - px) * 6)
            if rr < 2.5 or (abs(rr - 7.0) < 1.1 and k > 0.98):
                return dark
            return steel
        if 7.0 < y < 9.3 and rr < pr + 0.3:
            return Material(lin("#e9ecf0"), roughness=0.04, specular=0.95, metal=True)
        if y > 7.5 and _segment_distance(x, z, pivot[0], pivot[1], head[0], head[1]) < 3.6:
            return Material(lin("#c3c8cf"), roughness=0.3, specular=0.8, metal=True)
        if y > 7.5 and math.hypot(x - pivot[0], z - pivot[1]) < 7.5:
            return steel
        if y > 7.5 and abs(x - 36) < 12.5 and abs(z + 58) < 8.5:
            return Material(lin("#3b3e43"), roughness=0.35, specular=0.3)
        if ny > 0.9 and y > 12.5:
            for sx, sz in ((-46, -68), (46, -68), (-46, 68), (46, 68), (46, 0), (-46, 0)):
                if math.hypot(x - sx, z - sz) < 2.2:
                    return Material(lin("#7d838b"), roughness=0.25, specular=0.8, metal=True)
            brushed = 0.92 + 0.08 * hash01(int(x * 3), 0, 61)
            return Material(tuple(v * brushed for v in lin("#c9cdd3")), roughness=0.35, specular=0.7, metal=True)
        if y < 12.0 and ny > 0.5:
            return Material(lin("#4b4f55"), roughness=0.6, specular=0.1)
        return cast

    drive = Thing(shape, (22.0, 0.0, 6.0), -28.0, 95.0, surface)
    return Scene([drive], oak_table, camera=(-20.0, 210.0, -265.0), target=(16.0, 0.0, 4.0), fov=19.5,
                 light=(-0.55, 0.8, -0.3), studio=studio_light(True, (-0.12, 0.6, 1.0), (0.16, 0.7)),
                 aperture=1.0, exposure=0.62, seed=201,
                 backdrop=(lin("#e7dccd"), lin("#b99f80")))


def ink(text, u, v, spacing=1):
    """Whether point (u, v) of a line of pixel-font text is inked; units are
    font pixels from the top left of the first letter."""
    if v < 0 or v >= 7 or u < 0:
        return False
    k, cu = divmod(int(u), 5 + spacing)
    if k >= len(text) or cu >= 5:
        return False
    return PIXEL_FONT[text[k]].split()[int(v)][cu] == "#"


def label_text(text, x, z, left, top, size):
    """Ink of text laid on a top face: letters size mm tall, first one's top left at (left, top), z up the face."""
    px = size / 7.0
    return ink(text, (x - left) / px, (top - z) / px)


def optical_discs():
    def disc_shape(x, y, z):
        return max(sd_cyl(x, y - 0.6, z, 60.0, 0.6, 0.3), -sd_cyl(x, y - 0.6, z, 7.5, 2.0))

    def data_side(x, y, z, nx, ny, nz):
        r = math.hypot(x, z)
        if ny < 0.8 or r < 16.5:
            if r < 16.5 and ny > 0.8:
                return Material(lin("#cfd6df"), roughness=0.35, specular=0.05)
            return Material(lin("#b8bcc4"), roughness=0.3, specular=0.3, metal=True)
        if r > 58.5:
            return Material(lin("#c8ccd4"), roughness=0.2, specular=0.5, metal=True)
        return Material(lin("#c9ced8"), roughness=0.06, specular=0.85, metal=True, grating=(-z / r, 0.0, x / r))

    def label_side(x, y, z, nx, ny, nz):
        r = math.hypot(x, z)
        if ny < 0.8 or r < 16.5:
            return Material(lin("#d7dce3"), roughness=0.35, specular=0.05)
        a = math.atan2(z, x)
        col = lin("#f3f1ea")
        if 24 < r < 50 and -0.9 < a < 0.6:
            col = lmix(lin("#1d4f9a"), lin("#3aa0d8"), (r - 24) / 26)
        if label_text("DATA", x, z, -28, 38, 9):
            col = lin("#1d3f7a")
        if abs(r - 52) < 0.5:
            col = lin("#9aa6b8")
        return Material(col, roughness=0.55, specular=0.05)

    under = Thing(disc_shape, (58.0, 0.0, 38.0), 30.0, 62.0, label_side)
    top = Thing(disc_shape, (-4.0, 1.2, -4.0), 0.0, 62.0, data_side)
    return Scene([top, under], paper_table(lin("#e8e6e1")), camera=(-30.0, 230.0, -230.0), target=(14.0, 0.0, 8.0),
                 fov=22.4, light=(-0.5, 0.85, -0.25), studio=studio_light(), aperture=0.9, exposure=0.6, seed=202,
                 backdrop=(lin("#dfe3ea"), lin("#aab1bc")))


def floppy_disks():
    def shape(x, y, z):
        d = sd_box(x, y - 1.65, z, 45.0, 1.65, 47.0, 0.5)
        d = max(d, (x + z - 88.0) * 0.7071)
        return min(d, sd_box(x - 4.0, y - 3.35, z - 33.0, 25.0, 0.12, 14.5, 0.1))

    def maker(body, label_ink, writing):
        def surface(x, y, z, nx, ny, nz):
            if ny > 0.9 and y > 3.3 and abs(x - 4.0) < 25.2 and z > 18.3:
                if abs(x - 12.0) < 5.5 and 23 < z < 44:
                    return Material(lin("#14161a"), roughness=0.5, specular=0.04)
                brushed = 0.9 + 0.1 * hash01(0, int(z * 4), 71)
                return Material(tuple(v * brushed for v in lin("#d5d9df")), roughness=0.3, specular=0.9, metal=True)
            if ny > 0.9 and abs(x) < 38.0 and -45.5 < z < 12.0:
                col = lin("#f6f4ee")
                if z > 6.0:
                    col = label_ink
                elif any(abs(z - zz) < 0.25 for zz in (-2, -10, -18, -26, -34)) and abs(x) < 35:
                    col = lin("#9db3d6")
                if writing(x, z):
                    col = lin("#20307a")
                return Material(col, roughness=0.8, specular=0.03)
            if ny > 0.9 and (abs(x + 39) < 2.2 and abs(z + 41) < 3.0):
                return Material(lin("#050506"), roughness=0.9, specular=0.0)
            speck = 0.95 + 0.05 * hash01(int(x * 3), int(z * 3), 72)
            return Material(tuple(v * speck for v in body), roughness=0.42, specular=0.045)
        return surface

    def scribble(x, z):
        return (-30 < x < 20 and abs(z - (-4.0 + 1.6 * math.sin(x * 0.55) + 0.7 * math.sin(x * 1.7))) < 0.45) or \
            (-30 < x < -2 and abs(z - (-12.5 + 1.2 * math.sin(x * 0.8 + 1))) < 0.45)

    def no_writing(x, z):
        return label_text("BACKUP 1", x, z, -30, -14, 5)

    lower = Thing(shape, (54.0, 0.0, 26.0), 22.0, 68.0, maker(lin("#1b1e24"), lin("#d8412f"), no_writing))
    upper = Thing(shape, (-8.0, 3.3, -6.0), -12.0, 68.0, maker(lin("#1f3f86"), lin("#f0b429"), scribble))
    return Scene([upper, lower], linen_table(lin("#d9d3c7")), camera=(-30.0, 215.0, -235.0),
                 target=(16.0, 0.0, 10.0), fov=22.4, light=(-0.55, 0.8, -0.3), studio=studio_light(True),
                 aperture=0.9, exposure=0.6, seed=203, backdrop=(lin("#e5dfd3"), lin("#b3aa99")))


def usb_sticks():
    def stick(x, y, z):
        body = sd_box(x, y - 4.5, z, 27.0, 4.5, 9.5, 3.4)
        body = max(body, -sd_cyl(x + 21.5, y, z, 2.6, 8.0))
        plug = sd_box(x - 33.0, y - 4.5, z, 6.5, 2.3, 6.1, 0.3)
        return min(body, plug)

    def stick_surface(colour, text):
        def surface(x, y, z, nx, ny, nz):
            if x > 26.6:
                if ny > 0.9 and (abs(x - 35.5) < 1.4 or abs(x - 30.5) < 1.4) and abs(abs(z) - 2.8) < 1.3:
                    return Material(lin("#101114"), roughness=0.6, specular=0.02)
                return Material(lin("#dfe2e6"), roughness=0.16, specular=0.95, metal=True)
            if ny > 0.9 and label_text(text, x, z, -15, 3.8, 7.5):
                return Material(lin("#f5f5f5"), roughness=0.3, specular=0.05)
            if ny > 0.9 and math.hypot(x - 22.0, z + 5.5) < 0.9:
                return Material(lin("#7dff9a"), roughness=0.2, specular=0.1)
            return Material(colour, roughness=0.14, specular=0.05)
        return surface

    def cap(x, y, z):
        return max(sd_box(x, y - 5.0, z, 9.0, 5.0, 10.4, 3.2), -sd_box(x + 9.5, y - 5.0, z, 6.0, 2.6, 6.4, 0.3))

    red = Thing(stick, (-6.0, 0.0, 4.0), -18.0, 45.0, stick_surface(lin("#c4142f"), "64GB"))
    black = Thing(stick, (34.0, 0.0, 42.0), 14.0, 45.0, stick_surface(lin("#1c1d21"), "32GB"))
    red_cap = Thing(cap, (52.0, 0.0, -4.0), 70.0, 16.0,
                    lambda x, y, z, nx, ny, nz: Material(lin("#c4142f"), roughness=0.14, specular=0.05))
    return Scene([red, black, red_cap], concrete_table, camera=(-20.0, 150.0, -170.0), target=(22.0, 0.0, 14.0),
                 fov=21.0, light=(-0.5, 0.85, -0.3), studio=studio_light(), aperture=1.0, exposure=0.62, seed=204,
                 backdrop=(lin("#d9d8d4"), lin("#a3a09a")))


def cassette():
    def shape(x, y, z):
        d = sd_box(x, y - 6.25, z, 50.0, 6.25, 31.75, 1.4)
        lip = sd_box(x, y - 12.6, z + 25.0, 28.0, 0.5, 6.0, 0.4)
        return min(d, max(lip, (abs(x) - 34.0 + (z + 31.0) * 0.6) * 0.86))

    def surface(x, y, z, nx, ny, nz):
        shell = Material(lin("#1e1f22"), roughness=0.3, specular=0.05)
        if ny < 0.9 or y < 12.2:
            return shell
        for sx, sz in ((-46, 27.5), (46, 27.5), (-46, -27.5), (46, -27.5), (0, -27.0)):
            if math.hypot(x - sx, z - sz) < 1.6:
                return Material(lin("#8f959c"), roughness=0.3, specular=0.8, metal=True)
        if abs(x) < 44.0 and -12.0 < z < 28.0:
            if abs(x) < 24.0 and abs(z - 6.0) < 8.5:
                for cx, tape in ((-21.0, 13.0), (21.0, 8.5)):
                    r = math.hypot(x - cx, z - 6.0)
                    if r < 4.3:
                        a = math.atan2(z - 6.0, x - cx)
                        tooth = r > 3.2 and math.cos(a * 6) > 0.6
                        return Material(lin("#101010") if r < 2.6 or tooth else lin("#fbfbfb"), roughness=0.4,
                                        specular=0.04)
                    if r < tape:
                        return Material(lin("#3a2416"), roughness=0.3, specular=0.08)
                return Material(lin("#2b2a29"), roughness=0.05, specular=0.06)
            col = lin("#f4ecd8")
            if 18.0 < z < 24.0:
                col = lin("#e06a2c")
            elif 15.5 < z < 18.0:
                col = lin("#2b6cb3")
            if label_text("C90", x, z, -40, 26.6, 5.0) or label_text("A", x, z, 36, -3, 6.0):
                col = lin("#1b1b1b")
            for zz in (-6.0, -9.5):
                if abs(z - zz) < 0.2 and abs(x) < 40:
                    col = lin("#9e9a90")
            return Material(col, roughness=0.75, specular=0.03)
        if y > 12.9 and abs(x) < 30:
            for hx in (-14.0, 14.0):
                if math.hypot(x - hx, z + 25.5) < 2.0:
                    return Material(lin("#2a2a2a"), roughness=0.6, specular=0.02)
        return shell

    tape = Thing(shape, (6.0, 0.0, 8.0), -10.0, 62.0, surface)
    return Scene([tape], oak_table, camera=(-20.0, 165.0, -185.0), target=(14.0, 0.0, 10.0), fov=22.4,
                 light=(-0.55, 0.8, -0.3), studio=studio_light(True), aperture=1.0, exposure=0.6, seed=205,
                 backdrop=(lin("#e7dccd"), lin("#b99f80")))


def memory_cards():
    def shape(x, y, z):
        d = sd_box(x, y - 1.05, z, 12.0, 1.05, 16.0, 0.35)
        return max(d, (x + z - 23.5) * 0.7071)

    def card(body, label, text, size):
        def surface(x, y, z, nx, ny, nz):
            if ny > 0.9 and abs(x) < 10.8 and -14.8 < z < 9.5:
                col = label
                if -9.0 < z < -5.5:
                    col = lin("#f5f5f5")
                if label_text("SD", x, z, -8.5, 7.5, 5.0) or label_text(size, x, z, -8.5, -0.5, 4.0):
                    col = lin("#ffffff")
                if label_text(text, x, z, -7.0, -6.0, 2.4):
                    col = lin("#333333")
                return Material(col, roughness=0.5, specular=0.04)
            if ny > 0.9 and z > 10.0:
                ridge = 0.85 + 0.15 * math.sin(z * 4.0)
                return Material(tuple(v * ridge for v in body), roughness=0.45, specular=0.04)
            return Material(body, roughness=0.4, specular=0.04)
        return surface

    cards = [
        Thing(shape, (-34.0, 0.0, -2.0), 14.0, 21.0, card(lin("#202226"), lin("#1f6fc4"), "CLASS", "64GB")),
        Thing(shape, (4.0, 2.1, 6.0), -8.0, 21.0, card(lin("#1c1c1e"), lin("#d63a2f"), "ULTRA", "128")),
        Thing(shape, (26.0, 0.0, 20.0), -30.0, 21.0, card(lin("#26282c"), lin("#e6b422"), "PRO", "32GB")),
        Thing(shape, (40.0, 0.0, -8.0), 62.0, 21.0, card(lin("#1f2124"), lin("#2f9d5b"), "HC", "16GB")),
    ]
    return Scene(cards, paper_table(lin("#e4e6ea")), camera=(-15.0, 105.0, -110.0), target=(6.0, 0.0, 8.0),
                 fov=25.8, light=(-0.5, 0.85, -0.3), studio=studio_light(), aperture=1.1, exposure=0.62, seed=206,
                 backdrop=(lin("#dfe3ea"), lin("#a9b0bb")))


def solid_state_drive():
    def case(x, y, z):
        return sd_box(x, y - 3.5, z, 50.0, 3.5, 35.0, 1.2)

    def case_surface(x, y, z, nx, ny, nz):
        if nx > 0.9 and abs(z) < 20.0:
            if abs(z + 6.0) < 9.0 and abs(y - 3.5) < 1.6:
                pin = (z * 2.0) % 1.0 < 0.5
                return Material(lin("#c9a24a") if pin and abs(y - 3.5) < 0.5 else lin("#111214"), roughness=0.4,
                                specular=0.3 if pin else 0.03, metal=pin)
            if abs(z - 12.0) < 5.0 and abs(y - 3.5) < 1.6:
                return Material(lin("#111214"), roughness=0.6, specular=0.03)
        if ny > 0.9 and abs(x) < 41.0 and abs(z) < 27.0:
            col = lin("#17181b")
            if z > 14.0:
                col = lin("#d2272e")
            if label_text("SSD", x, z, -34.0, 8.0, 13.0):
                col = lin("#f2f2f2")
            if label_text("1TB", x, z, 10.0, 8.0, 8.0):
                col = lin("#bfc3c8")
            for zz in (-14.0, -17.0, -20.0):
                if abs(z - zz) < 0.45 and -34 < x < 12 - (zz + 14) * 3:
                    col = lin("#8b8f96")
            return Material(col, roughness=0.5, specular=0.04)
        brushed = 0.9 + 0.1 * hash01(0, int(z * 5), 81)
        return Material(tuple(v * brushed for v in lin("#8d939b")), roughness=0.32, specular=0.8, metal=True)

    def m2(x, y, z):
        board = sd_box(x, y - 0.4, z, 40.0, 0.4, 11.0, 0.2)
        board = max(board, -sd_cyl(x + 40.0, y, z, 2.0, 2.0))
        for cx, hx in ((-18.0, 10.0), (6.0, 9.0), (26.0, 5.0)):
            board = min(board, sd_box(x - cx, y - 1.4, z, hx, 0.7, 8.5, 0.3))
        return board

    def m2_surface(x, y, z, nx, ny, nz):
        if y > 1.0:
            if ny > 0.9 and label_text("NVME", x, z, -26.0, 3.0, 3.0):
                return Material(lin("#c7c9cc"), roughness=0.4, specular=0.04)
            return Material(lin("#141416"), roughness=0.25, specular=0.05)
        if x > 35.0 and ny > 0.9 and (x * 1.6) % 1.0 < 0.6 and abs(z) < 10:
            return Material(lin("#d9ae52"), roughness=0.2, specular=0.9, metal=True)
        return Material(lin("#0f3b25"), roughness=0.35, specular=0.05)

    drive = Thing(case, (8.0, 0.0, 16.0), -24.0, 62.0, case_surface)
    stick = Thing(m2, (70.0, 0.0, -30.0), 35.0, 42.0, m2_surface)
    return Scene([drive, stick], concrete_table, camera=(-20.0, 170.0, -200.0), target=(20.0, 0.0, 6.0),
                 fov=23.1, light=(-0.55, 0.8, -0.3), studio=studio_light(), aperture=1.0, exposure=0.6, seed=207,
                 backdrop=(lin("#d9d8d4"), lin("#a3a09a")))


# ---------------------------------------------------------------- desktop icons

# The application's icon and the catalogue files' icon in the desktop's icon
# theme. Each is drawn as a short list of vector elements on a grid of 256
# units, so one drawing gives every pixel size through the renderer above and
# the scalable version as SVG. The small sizes leave out detail that would
# only blur and keep their outlines one pixel wide.

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_GRID = 256.0
ICON_DIR = os.path.join(HERE, "icons")
APP_ICON = "org.example.vantis"
DOCUMENT_ICON = "application-x-vantis"


class Gradient:
    """A linear colour ramp from (x0, y0) to (x1, y1) in grid units; stops are (t, colour)."""

    def __init__(self, x0, y0, x1, y1, stops):
        self.line = (x0, y0, x1, y1)
        self.stops = stops


class Vec:
    """One vector element: kind, its geometry in grid units and its paint.

    circle (cx, cy, r); ring (cx, cy, r, width), a circle's outline; box (x0,
    y0, x1, y1, radius); polygon [points]; pen (points, width), a polyline
    drawn with a round pen. The paint is a colour or a Gradient.
    """

    def __init__(self, kind, geometry, paint):
        self.kind, self.geometry, self.paint = kind, geometry, paint

    def shape(self, k):
        """The element as a Shape in pixels, k pixels per grid unit."""
        g = self.geometry
        if self.kind == "circle":
            return circle(g[0] * k, g[1] * k, g[2] * k)
        if self.kind == "ring":
            return ring(g[0] * k, g[1] * k, g[2] * k, g[3] * k)
        if self.kind == "box":
            return box(*(v * k for v in g))
        if self.kind == "polygon":
            return polygon([(x * k, y * k) for x, y in g])
        return stroke([(x * k, y * k) for x, y in g[0]], g[1] * k)

    def raster_paint(self, k):
        if isinstance(self.paint, Gradient):
            x0, y0, x1, y1 = self.paint.line
            return linear(x0 * k, y0 * k, x1 * k, y1 * k, self.paint.stops)
        return self.paint

    def svg(self, gradient_id):
        """The SVG element and, for a gradient, its definition (or '')."""
        g = self.geometry
        paint, definition = svg_paint(self.paint, gradient_id)
        if self.kind == "circle":
            element = '<circle cx="%s" cy="%s" r="%s" %s/>' % (num(g[0]), num(g[1]), num(g[2]), paint("fill"))
        elif self.kind == "ring":
            element = ('<circle cx="%s" cy="%s" r="%s" fill="none" %s stroke-width="%s"/>'
                       % (num(g[0]), num(g[1]), num(g[2]), paint("stroke"), num(g[3])))
        elif self.kind == "box":
            x0, y0, x1, y1, radius = g
            element = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
                       % (num(x0), num(y0), num(x1 - x0), num(y1 - y0), num(radius), paint("fill")))
        elif self.kind == "polygon":
            element = '<polygon points="%s" %s/>' % (svg_points(g), paint("fill"))
        else:
            element = ('<polyline points="%s" fill="none" %s stroke-width="%s" '
                       'stroke-linecap="round" stroke-linejoin="round"/>' % (svg_points(g[0]), paint("stroke"), num(g[1])))
        return element, definition


def num(v):
    """A coordinate for SVG: at most three decimals, no trailing zeros."""
    text = "%.3f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def svg_points(points):
    return " ".join("%s,%s" % (num(x), num(y)) for x, y in points)


def svg_colour(colour):
    r, g, b = (int(round(clamp(c, 0.0, 255.0))) for c in colour[:3])
    return "#%02x%02x%02x" % (r, g, b)


def svg_paint(paint, gradient_id):
    """(attributes for "fill" or "stroke", gradient definition or '') of a colour or a Gradient."""
    if not isinstance(paint, Gradient):
        colour = svg_colour(paint)
        if paint[3] >= 1.0:
            return (lambda role: '%s="%s"' % (role, colour)), ""
        return (lambda role: '%s="%s" %s-opacity="%s"' % (role, colour, role, num(paint[3]))), ""
    x0, y0, x1, y1 = paint.line
    stops = "".join('<stop offset="%s" stop-color="%s"%s/>'
                    % (num(t), svg_colour(c), "" if c[3] >= 1.0 else ' stop-opacity="%s"' % num(c[3]))
                    for t, c in paint.stops)
    definition = ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                  '</linearGradient>' % (gradient_id, num(x0), num(y0), num(x1), num(y1), stops))
    return (lambda role: '%s="url(#%s)"' % (role, gradient_id)), definition


def raster_icon(elements, size):
    c = Canvas(size, size)
    k = size / ICON_GRID
    for e in elements:
        c.fill(e.shape(k), e.raster_paint(k))
    return c


def svg_icon(elements):
    defs, body = [], []
    for i, e in enumerate(elements):
        element, definition = e.svg("g%d" % i)
        body.append(element)
        if definition:
            defs.append(definition)
    grid = num(ICON_GRID)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
             % (grid, grid, grid, grid)]
    if defs:
        lines += ["<defs>"] + defs + ["</defs>"]
    lines += body + ["</svg>", ""]
    return "\n".join(lines).encode("ascii")


def emblem_elements(cx, cy, r, top, bottom, px):
    """The maker's disc with its hole, its groove and a highlight, as vectors."""
    hole = r * 0.3
    out = [Vec("ring", (cx, cy, (r + hole) / 2.0, r - hole), Gradient(0, cy - r, 0, cy + r, [(0, top), (1, bottom)]))]
    if r >= 10 * px:
        out.append(Vec("ring", (cx, cy, r * 0.62, max(px, r * 0.07)), (30, 70, 140, 0.35)))
        out.append(Vec("pen", (arc(cx, cy, r * 0.8, r * 0.8, 100, 170, 10), max(px, r * 0.1)), (255, 255, 255, 0.9)))
    return out


def list_rows(x0, x1, y0, y1, px, ink, bullets):
    """Lines of a listing inside (x0, y0)-(x1, y1): as many as the size lets be told apart."""
    pen = max(1.5 * px, (y1 - y0) * 0.09)
    count = max(1, min(4, int((y1 - y0) / (3.2 * pen))))
    step = (y1 - y0) / count
    out = []
    for i in range(count):
        y = y0 + step * (i + 0.5)
        left = x0
        if bullets:
            out.append(Vec("box", (x0, y - pen * 0.9, x0 + pen * 1.8, y + pen * 0.9, pen * 0.3),
                           rgb("#f0b429") if i == 0 else rgb("#8a9bb3")))
            left = x0 + pen * 3.0
        right = x1 - (x1 - left) * (0.25 if i % 2 else 0.0)
        out.append(Vec("pen", ([(left + pen / 2, y), (right - pen / 2, y)], pen), ink))
    return out


def app_icon_elements(size):
    """The application: the maker's disc on a blue tile, with a card of the listing once there is room."""
    px = ICON_GRID / size
    margin = 0.0 if size < 32 else 12.0
    tile = Vec("box", (margin, margin, ICON_GRID - margin, ICON_GRID - margin, max(2 * px, 40.0)),
               Gradient(0, margin, 0, ICON_GRID - margin, [(0, rgb("#3a74c4")), (1, rgb("#0b2556"))]))
    elements = [tile]
    light, shade = rgb("#f4f8ff"), rgb("#7fa9e6")
    if size < 32:
        return elements + emblem_elements(128, 128, 90, light, shade, px)
    elements += emblem_elements(112, 112, 80, light, shade, px)
    x0, y0, x1, y1 = 132.0, 128.0, 226.0, 226.0
    elements.append(Vec("box", (x0 + 3, y0 + 6, x1 + 3, y1 + 6, 12), (0, 10, 30, 0.35)))
    elements.append(Vec("box", (x0, y0, x1, y1, 12), Gradient(0, y0, 0, y1, [(0, rgb("#ffffff")), (1, rgb("#dbe5f3"))])))
    inset = 14.0
    return elements + list_rows(x0 + inset, x1 - inset, y0 + inset, y1 - inset, px, rgb("#4d6a94"), size >= 64)


def document_icon_elements(size):
    """A catalogue file: a sheet with its corner folded, the maker's disc and the listing."""
    px = ICON_GRID / size
    line = max(px, 3.0)
    x0, y0, x1, y1 = 40.0, 8.0, 216.0, 248.0
    fold = 52.0
    outline = rgb("#7d8590")
    elements = [
        Vec("polygon", [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], outline),
        Vec("polygon", [(x0 + line, y0 + line), (x1 - fold - line * 0.4, y0 + line), (x1 - line, y0 + fold + line * 0.4),
                        (x1 - line, y1 - line), (x0 + line, y1 - line)],
            Gradient(0, y0, 0, y1, [(0, rgb("#ffffff")), (1, rgb("#eef1f5"))])),
        Vec("polygon", [(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], outline),
        Vec("polygon", [(x1 - fold + line, y0 + line * 2.4), (x1 - fold + line, y0 + fold - line),
                        (x1 - line * 2.4, y0 + fold - line)], rgb("#dfe4ea")),
    ]
    top, bottom = rgb("#6f9be0"), rgb("#1f4f93")
    if size < 32:
        return elements + emblem_elements(128, 150, 60, top, bottom, px)
    elements += emblem_elements(118, 104, 52, top, bottom, px)
    return elements + list_rows(x0 + 28, x1 - 28, 172, y1 - 24, px, rgb("#9aa7b8"), False)


def desktop_icons():
    """(path below icons/, bytes) of every size of both desktop icons."""
    out = []
    for name, draw in ((APP_ICON, app_icon_elements), (DOCUMENT_ICON, document_icon_elements)):
        for size in ICON_SIZES:
            pixels = raster_icon(draw(size), size).rgba8()
            out.append(("%dx%d/%s.png" % (size, size, name), png_bytes(pixels, "rgba")))
        out.append(("scalable/%s.svg" % name, svg_icon(draw(int(ICON_GRID)))))
    return out


def write_desktop_icons():
    for path, data in desktop_icons():
        full = os.path.join(ICON_DIR, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


# ---------------------------------------------------------------- all pictures

def pictures():
    """(file name, format, canvas, matte) of every picture, in a fixed order."""
    grey = badge(rgb("#c9cdd2"), rgb("#8c939b"), rgb("#6b7178"))
    yellow = badge(rgb("#ffe27a"), rgb("#e9a908"), rgb("#a97a00"))
    green = badge(rgb("#8fe38a"), rgb("#2f9e35"), rgb("#1e7324"))
    return [
        ("icon_dir.png", "palette", grey, None),
        ("icon_partial_dir.png", "rgba", yellow, None),
        ("icon_full_dir.png", "rgba", green, None),
        ("icon_file.png", "rgba", file_icon(), None),
        ("icon_check2.png", "rgba", marked_file_icon(), None),
        ("icon_arrow_up.png", "rgba", triangle_icon(True), None),
        ("icon_arrow_down.png", "rgba", triangle_icon(False), None),
        ("g_folder_icon.png", "palette", folder_icon(), None),
        ("icon_splash.png", "rgba", splash(), None),
        ("g_window_icon.ico", "ico", window_icon(), None),
        ("raw_blue_arrow.png", "rgba", blue_arrow(), None),
        ("raw_check_icon.png", "palette", green_check(), None),
        ("raw_error_icon.png", "rgb", error_mark(), None),
        ("raw_background_image.png", "rgba", banner_tile(), None),
        ("raw_logo_image.png", "rgba", logo(), logo_matte),
        ("img_1.png", "rgba", hard_disk().render(), None),
        ("img_2.png", "rgba", optical_discs().render(), None),
        ("img_3.png", "rgba", floppy_disks().render(), None),
        ("img_4.png", "rgba", usb_sticks().render(), None),
        ("img_5.png", "rgba", cassette().render(), None),
        ("img_6.png", "rgba", memory_cards().render(), None),
        ("img_7.png", "rgba", solid_state_drive().render(), None),
    ]


def main(argv):
    """Without arguments, draws everything; with --icons, only the desktop icons.

    The gallery's photographs take minutes to render; the desktop icons alone
    take seconds.
    """
    if argv not in ([], ["--icons"]):
        sys.stderr.write("usage: make_art.py [--icons]\n")
        return 2
    if not argv:
        for name, kind, canvas, matte in pictures():
            pixels = canvas.rgba8(matte)
            write(name, ico_bytes(pixels) if kind == "ico" else png_bytes(pixels, kind))
    write_desktop_icons()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
