#!/usr/bin/env python3
"""Draws every built-in picture of Vantis and writes it next to this script.

The build embeds each *.png and *.ico of this directory as a byte array named
after the file, so the file names here are the array names in the program.
Only the standard library is used and nothing is random or time-stamped:
running the script again rewrites the very same bytes.

Shapes are described by signed distance functions (negative inside). A pixel
whose centre lies well inside or outside a shape is decided at once; pixels on
an edge are supersampled, which gives smooth round shapes and transparent
corners without blurring the inside of small icons.
"""

import math
import os
import struct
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


def offset(shape, dx, dy):
    f = shape.sdf
    x0, y0, x1, y1 = shape.bbox
    return Shape(lambda x, y: f(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def rotated(shape, degrees, cx, cy):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    f = shape.sdf

    def sdf(x, y):
        dx, dy = x - cx, y - cy
        return f(cx + dx * c + dy * s, cy - dx * s + dy * c)
    x0, y0, x1, y1 = shape.bbox
    corners = [(x0, y0), (x1, y0), (x0, y1), (x1, y1)]
    xs = [cx + (px - cx) * c - (py - cy) * s for px, py in corners]
    ys = [cy + (px - cx) * s + (py - cy) * c for px, py in corners]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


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

    def glow(self, shape, colour, softness):
        """A soft-edged fill: full strength inside, fading out over softness pixels."""
        x0, y0, x1, y1 = shape.bbox
        for y in range(max(0, int(y0 - softness)), min(self.height, int(y1 + softness) + 1)):
            for x in range(max(0, int(x0 - softness)), min(self.width, int(x1 + softness) + 1)):
                d = shape.sdf(x + 0.5, y + 0.5)
                self.blend(x, y, colour, 1.0 - smoothstep(-softness, softness, d))

    def shade(self, paint):
        """Paints every pixel from a function of its centre (backgrounds)."""
        for y in range(self.height):
            for x in range(self.width):
                self.blend(x, y, paint(x + 0.5, y + 0.5), 1.0)

    def grain(self, amount, seed):
        """Film-like grain so that the gallery pictures do not look flat."""
        for y in range(self.height):
            for x in range(self.width):
                p = self.px[y * self.width + x]
                d = (hash01(x, y, seed) - 0.5) * 2.0 * amount * p[3]
                for c in range(3):
                    p[c] = clamp(p[c] + d, 0.0, 255.0 * p[3])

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
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    ".": "..... ..... ..... ..... ..... .##.. .##..",
    " ": "..... ..... ..... ..... ..... ..... .....",
}


def pixel_text(canvas, text, left, top, colour, spacing=1):
    x = left
    for ch in text:
        for dy, row in enumerate(PIXEL_FONT[ch].split()):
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


def emblem(c, cx, cy, r, colour):
    """The maker's mark: a ring around a hub, as on a disc."""
    c.fill(ring(cx, cy, r * 0.78, r * 0.44), colour)
    c.fill(circle(cx, cy, r * 0.2), colour)


def logo():
    w, h = LOGO_SIZE
    c = Canvas(w, h)
    x_height, pen = 9.0, 2.0
    _, ink = wordmark("Vantis", 0, 0, x_height, pen)
    left = w - 0.5 - ink
    mark, _ = wordmark("Vantis", left, 20.0, x_height, pen)
    r = min(12.0, (left - 4.0) / 2.0)
    emblem(c, 0.5 + r, h / 2.0, r, rgb("#bcd6ff"))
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
    emblem(c, cx, cy, radius, rgb("#cfe1ff"))
    mark, _ = wordmark("Vantis", text_left, baseline, x_height, pen)
    c.fill(mark, rgb("#ffffff"))
    pixel_text(c, "DISK CATALOGUE VIEWER", int(text_left), int(baseline + 12), rgb("#9dbbe8"))
    version = "1.0"
    pixel_text(c, version, w - 12 - pixel_text_width(version), h - 16, rgb("#6f8fc2"))
    c.fill(box(3, 3, w - 3, h - 3) - box(4, 4, w - 4, h - 4), rgb("#c6d8f5"))
    return c


# ---------------------------------------------------------------- gallery

W, H = 300, 133


def studio(top, bottom, floor_top, floor_bottom, horizon, seed):
    """A photographer's backdrop: a wall, a table top and a soft vignette."""
    c = Canvas(W, H)

    def paint(x, y):
        if y < horizon:
            col = mix(top, bottom, y / horizon)
        else:
            col = mix(floor_top, floor_bottom, (y - horizon) / (H - horizon))
        mottle = (fbm(x / 40.0, y / 40.0, seed) - 0.5) * 18
        v = 1.0 - 0.35 * smoothstep(90, 200, math.hypot((x - 120) * 0.9, (y - 60) * 1.6))
        return (clamp((col[0] + mottle) * v, 0, 255), clamp((col[1] + mottle) * v, 0, 255),
                clamp((col[2] + mottle) * v, 0, 255), 1.0)
    c.shade(paint)
    return c


def shadow(c, cx, cy, rx, ry, strength=0.45):
    """A soft contact shadow on the table, darkest under the middle of the object."""
    for y in range(max(0, int(cy - ry)), min(c.height, int(cy + ry) + 1)):
        for x in range(max(0, int(cx - rx)), min(c.width, int(cx + rx) + 1)):
            k = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
            c.blend(x, y, (0, 0, 0, strength), 1.0 - smoothstep(0.2, 1.0, k))


def metal(y0, y1, light="#eef1f5", dark="#8a9099"):
    return linear(0, y0, 0, y1, [(0, rgb(light)), (0.45, rgb(dark)), (0.55, rgb(dark)), (1, rgb(light))])


def screw(c, x, y):
    c.fill(circle(x, y, 2.6), rgb("#5b616b"))
    c.fill(circle(x, y, 1.9), rgb("#c3c8cf"))
    c.fill(stroke([(x - 1.3, y - 1.3), (x + 1.3, y + 1.3)], 0.7), rgb("#5b616b"))


def photo_hard_disk():
    c = studio(rgb("#f6d2a8"), rgb("#e9955f"), rgb("#c9764a"), rgb("#8e4a2b"), 96, 11)
    shadow(c, 128, 119, 84, 10)
    case = box(58, 10, 196, 118, 7)
    c.fill(case, rgb("#6c727c"))
    c.fill(box(60, 12, 194, 116, 6), linear(60, 12, 194, 116, [(0, rgb("#e5e8ec")), (1, rgb("#a3a9b2"))]))
    c.fill(box(66, 18, 188, 110, 5), rgb("#7a8089"))
    cx, cy, r = 114, 62, 42

    def platter(x, y):
        a = math.atan2(y - cy, x - cx)
        t = 0.5 + 0.5 * math.cos(2 * a - 0.6)
        d = math.hypot(x - cx, y - cy) / r
        return mix(mix(rgb("#59616e"), rgb("#f4f6fa"), t ** 1.5), rgb("#c9d3e0"), 0.25 * d)
    c.fill(circle(cx, cy, r), platter)
    for rr in (18, 26, 34):
        c.fill(ring(cx, cy, rr, 0.6), (255, 255, 255, 0.12))
    c.fill(circle(cx, cy, 12), rgb("#5e646d"))
    c.fill(circle(cx, cy, 10.5), metal(52, 72))
    for i in range(6):
        a = math.radians(i * 60 + 15)
        c.fill(circle(cx + 6.5 * math.cos(a), cy + 6.5 * math.sin(a), 1.1), rgb("#4c525a"))
    c.fill(circle(cx, cy, 2.2), rgb("#3e434a"))
    arm = stroke([(172, 96), (148, 72), (128, 44)], 5.5)
    c.fill(offset(arm, 2, 2), (0, 0, 0, 0.3))
    c.fill(arm, linear(120, 40, 180, 100, [(0, rgb("#d9dde3")), (1, rgb("#8b929c"))]))
    c.fill(stroke([(128, 44), (124, 38)], 3.0), rgb("#3a3f46"))
    c.fill(circle(172, 96, 9), rgb("#4a5059"))
    c.fill(circle(172, 96, 6.5), metal(89, 103))
    for x, y in ((64, 16), (190, 16), (64, 112), (190, 112)):
        screw(c, x, y)
    c.grain(5, 101)
    return c


def photo_optical_disc():
    c = studio(rgb("#1c2f6e"), rgb("#0a1436"), rgb("#121d45"), rgb("#050a1f"), 100, 12)
    for i in range(26):
        x, y = hash01(i, 1, 7) * W, hash01(i, 2, 7) * 80
        c.fill(circle(x, y, 0.5 + hash01(i, 3, 7) * 0.8), (255, 255, 255, 0.35 + 0.5 * hash01(i, 4, 7)))
    cx, cy, r = 110, 64, 54
    shadow(c, cx + 6, 122, 60, 7, 0.6)

    def iridescent(x, y):
        a = math.atan2(y - cy, x - cx)
        d = math.hypot(x - cx, y - cy) / r
        hue = (a / (2 * math.pi) * 2 + d * 0.7) % 1.0
        k = (0.5 + 0.5 * math.cos(hue * 2 * math.pi),
             0.5 + 0.5 * math.cos((hue - 1 / 3) * 2 * math.pi),
             0.5 + 0.5 * math.cos((hue - 2 / 3) * 2 * math.pi))
        silver = 0.55 + 0.45 * math.cos(2 * a + 1.0)
        base = 150 + 90 * silver
        return (base * 0.55 + 255 * k[0] * 0.45, base * 0.55 + 255 * k[1] * 0.45,
                base * 0.55 + 255 * k[2] * 0.45, 1.0)
    disc = circle(cx, cy, r) - circle(cx, cy, 7.5)
    c.fill(circle(cx, cy, r + 0.8), (210, 220, 240, 0.8))
    c.fill(disc, iridescent)
    c.fill(circle(cx, cy, 17) - circle(cx, cy, 7.5), (200, 215, 235, 0.85))
    c.fill(ring(cx, cy, 12.5, 1.0), (255, 255, 255, 0.6))
    c.fill(ring(cx, cy, r - 1.5, 1.0), (255, 255, 255, 0.35))
    c.fill(polygon([(cx - 10, cy - 50), (cx + 4, cy - 52), (cx - 2, cy - 10), (cx - 8, cy - 10)]) & disc,
           (255, 255, 255, 0.18))
    c.grain(4, 102)
    return c


def photo_floppy():
    c = studio(rgb("#b9e4df"), rgb("#4fa89f"), rgb("#3e8b83"), rgb("#1f5650"), 104, 13)
    shadow(c, 122, 118, 62, 9)
    body = polygon([(72, 14), (164, 14), (172, 22), (172, 116), (72, 116)])
    c.fill(body, rgb("#1b222c"))
    c.fill(polygon([(73.5, 15.5), (163.4, 15.5), (170.5, 22.6), (170.5, 114.5), (73.5, 114.5)]),
           linear(72, 14, 172, 116, [(0, rgb("#465468")), (1, rgb("#28313d"))]))
    c.fill(box(97, 14, 150, 52, 1.5), metal(14, 52, "#f1f3f6", "#aab1bb"))
    c.fill(box(128, 20, 141, 46, 1.0), rgb("#262c35"))
    c.fill(box(84, 62, 160, 116, 2.0), linear(0, 62, 0, 116, [(0, rgb("#fbfbf7")), (1, rgb("#e4e4dc"))]))
    c.fill(box(84, 62, 160, 68), rgb("#e2513b"))
    for y in (78, 88, 98, 108):
        c.fill(box(89, y, 155, y + 0.8), (90, 120, 180, 0.45))
    scribble = [(92 + i * 2.2, 84 + 2.2 * math.sin(i * 1.3) - (i % 5 == 0) * 2.0) for i in range(25)]
    c.fill(stroke(scribble, 1.0), rgb("#1f3c88"))
    c.fill(box(76, 104, 81, 110), rgb("#10151b"))
    c.fill(box(163, 104, 168, 110), rgb("#10151b"))
    c.grain(5, 103)
    return c


def photo_usb_stick():
    c = studio(rgb("#e4d6f5"), rgb("#9c7fc9"), rgb("#7a5da8"), rgb("#3f2a63"), 98, 14)
    shadow(c, 128, 104, 80, 7)
    pivot = (125, 66)
    body = box(48, 50, 168, 84, 10)
    plug = box(166, 54, 208, 80, 1.5)
    c.fill(rotated(plug, -8, *pivot), metal(52, 82))
    holes = box(182, 60, 190, 66) | box(194, 60, 202, 66)
    c.fill(rotated(holes, -8, *pivot), rgb("#30343a"))
    c.fill(rotated(box(46, 48, 170, 86, 11), -8, *pivot), rgb("#3b0d1e"))
    c.fill(rotated(body, -8, *pivot), linear(0, 40, 0, 96, [(0, rgb("#ff7a8a")), (0.5, rgb("#d41f45")),
                                                            (1, rgb("#7d0c28"))]))
    c.fill(rotated(box(60, 53, 160, 58, 2.5), -8, *pivot), (255, 255, 255, 0.35))
    c.fill(rotated(ring(60, 67, 7, 2.2), -8, *pivot), rgb("#6a0a22"))
    c.fill(rotated(circle(152, 76, 2.2), -8, *pivot), rgb("#8dff9a"))
    ring_shape = ring(42, 78, 11, 2.2)
    c.fill(ring_shape, metal(66, 90, "#fafafa", "#9aa0a8"))
    c.grain(5, 104)
    return c


def photo_cassette():
    c = studio(rgb("#dfe8c4"), rgb("#93a85e"), rgb("#7a8d48"), rgb("#3f4a22"), 100, 15)
    shadow(c, 126, 118, 86, 9)
    c.fill(box(52, 18, 200, 116, 6), rgb("#1e1f22"))
    c.fill(box(54, 20, 198, 114, 5), linear(0, 20, 0, 114, [(0, rgb("#4a4d53")), (1, rgb("#2b2d31"))]))
    c.fill(box(62, 26, 190, 84, 3), rgb("#f4efe2"))
    c.fill(box(62, 26, 190, 38, 3) | box(62, 32, 190, 38), rgb("#f29d38"))
    c.fill(box(62, 38, 190, 42), rgb("#3d7fc4"))
    c.fill(box(92, 50, 160, 76, 9), rgb("#2d2f33"))
    c.fill(box(94, 52, 158, 74, 8), (120, 90, 60, 0.9))
    for x in (103, 149):
        c.fill(circle(x, 63, 12 if x == 103 else 8), rgb("#5b3a22"))
        c.fill(circle(x, 63, 6), rgb("#f4f4f4"))
        for i in range(6):
            c.fill(rotated(box(x - 0.9, 57.5, x + 0.9, 60.5), i * 60, x, 63), rgb("#1e1f22"))
    c.fill(polygon([(82, 114), (88, 96), (164, 96), (170, 114)]), rgb("#3a3d42"))
    for x in (98, 154):
        c.fill(circle(x, 106, 3.2), rgb("#17181a"))
    c.fill(circle(126, 105, 2.0), rgb("#17181a"))
    for x, y in ((58, 24), (194, 24), (58, 110), (194, 110)):
        c.fill(circle(x, y, 1.8), rgb("#8c9096"))
    c.grain(5, 105)
    return c


def photo_memory_cards():
    c = Canvas(W, H)

    def paint(x, y):
        stripe = 0.5 + 0.5 * math.sin((x + y * 0.6) / 9.0)
        base = mix(rgb("#c9d4e2"), rgb("#6d7f99"), clamp(y / H * 0.8 + (x / W) * 0.3))
        return mix(base, rgb("#ffffff"), 0.06 * stripe)
    c.shade(paint)

    def card(cx, cy, angle, body_top, body_bottom, label):
        outline = polygon([(cx - 26, cy - 34), (cx + 16, cy - 34), (cx + 26, cy - 24),
                           (cx + 26, cy + 34), (cx - 26, cy + 34)])
        inner = polygon([(cx - 24.5, cy - 32.5), (cx + 15.4, cy - 32.5), (cx + 24.5, cy - 23.4),
                         (cx + 24.5, cy + 32.5), (cx - 24.5, cy + 32.5)])
        c.glow(rotated(offset(outline, 4, 5), angle, cx, cy), (0, 0, 0, 0.3), 5)
        c.fill(rotated(outline, angle, cx, cy), rgb("#14171c"))
        c.fill(rotated(inner, angle, cx, cy), linear(cx, cy - 34, cx, cy + 34,
                                                     [(0, body_top), (1, body_bottom)]))
        for i in range(8):
            pin = box(cx - 20 + i * 5, cy - 31, cx - 17 + i * 5, cy - 22, 0.6)
            c.fill(rotated(pin, angle, cx, cy), rgb("#e0b64a"))
        c.fill(rotated(box(cx - 20, cy - 12, cx + 20, cy + 26, 2), angle, cx, cy), label)
        c.fill(rotated(box(cx - 20, cy + 8, cx + 20, cy + 12), angle, cx, cy), (255, 255, 255, 0.85))
    card(88, 66, 12, rgb("#34445e"), rgb("#1b2433"), rgb("#2f8fd8"))
    card(142, 64, -6, rgb("#3a3f46"), rgb("#1d2024"), rgb("#e0433a"))
    card(190, 60, -18, rgb("#2f3a2f"), rgb("#1a211a"), rgb("#f0c02c"))
    c.grain(4, 106)
    return c


def photo_ssd():
    c = studio(rgb("#3a4a5e"), rgb("#151c26"), rgb("#1c2430"), rgb("#07090d"), 102, 16)
    for i in range(14):
        x, y, r = hash01(i, 5, 3) * W, hash01(i, 6, 3) * 90, 6 + hash01(i, 7, 3) * 14
        tint = mix(rgb("#ffcf7a"), rgb("#7ab8ff"), hash01(i, 8, 3))
        c.glow(circle(x, y, r), tint[:3] + (0.10 + 0.12 * hash01(i, 9, 3),), 3)
    shadow(c, 136, 96, 100, 6, 0.6)
    board = box(34, 50, 236, 84, 2) - circle(236, 67, 4.5)
    c.fill(board, linear(0, 50, 0, 84, [(0, rgb("#2c8a4b")), (1, rgb("#14502a"))]))
    for i in range(24):
        c.fill(box(37 + i * 3.6, 52, 39.2 + i * 3.6, 60, 0.5), rgb("#e8bd4f"))
    c.fill(box(34, 50, 36, 84), rgb("#0f3d20"))
    for x0, x1 in ((52, 92), (98, 138), (150, 172), (182, 222)):
        c.fill(box(x0 + 1.5, 62.5, x1 + 1.5, 82.5, 1.0), (0, 0, 0, 0.35))
        c.fill(box(x0, 61, x1, 81, 1.0), linear(0, 61, 0, 81, [(0, rgb("#3a3d44")), (1, rgb("#17181b"))]))
        c.fill(box(x0 + 3, 64, x0 + 12, 66), (255, 255, 255, 0.25))
    for i in range(10):
        c.fill(box(176 + (i % 5) * 1.2, 55 + (i // 5) * 3, 176.8 + (i % 5) * 1.2, 56.5 + (i // 5) * 3),
               rgb("#c9ccd2"))
    c.fill(ring(236, 67, 6.5, 2.0) & box(226, 58, 246, 76), rgb("#d6b048"))
    c.fill(box(34, 50, 236, 51.5), (255, 255, 255, 0.2))
    c.grain(5, 107)
    return c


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
        ("img_1.png", "rgba", photo_hard_disk(), None),
        ("img_2.png", "rgba", photo_optical_disc(), None),
        ("img_3.png", "rgba", photo_floppy(), None),
        ("img_4.png", "rgba", photo_usb_stick(), None),
        ("img_5.png", "rgba", photo_cassette(), None),
        ("img_6.png", "rgba", photo_memory_cards(), None),
        ("img_7.png", "rgba", photo_ssd(), None),
    ]


def main():
    for name, kind, canvas, matte in pictures():
        pixels = canvas.rgba8(matte)
        write(name, ico_bytes(pixels) if kind == "ico" else png_bytes(pixels, kind))


if __name__ == "__main__":
    main()
