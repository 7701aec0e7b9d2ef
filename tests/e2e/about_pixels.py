#!/usr/bin/env python3
"""Reads screenshots of the viewer for tests/e2e/about.sh.

Pixels come from ImageMagick's convert as raw RGB; every command prints its
finding on standard output and exits with 1 when the picture is not as
expected.

  titles SHOT X Y W H N      centres of the N texts in the strip (menu titles)
  tabs SHOT X Y W H N        centres of the N tab items in the strip
  differ SHOT1 SHOT2 X Y W H whether the two areas differ
  gallery SHOT X Y LOGO      outline, stamped logo and "1.0" of the gallery at X,Y
"""

import subprocess
import sys

DARK = 70          # every channel below this: ink of text or a black line


class Area:
    def __init__(self, shot, x, y, w, h, channels="rgb"):
        self.w, self.h, self.n = w, h, len(channels)
        self.data = subprocess.run(
            ["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", f"{channels}:-"],
            check=True, stdout=subprocess.PIPE).stdout
        if len(self.data) != w * h * self.n:
            sys.exit(f"{shot}: cannot read a {w}x{h} area at {x},{y}")

    def px(self, x, y):
        i = (y * self.w + x) * self.n
        return self.data[i:i + self.n]

    def dark(self, x, y, limit=DARK):
        return max(self.px(x, y)[:3]) < limit


def runs(flags):
    """(start, end) of each run of true values."""
    out, start = [], None
    for i, f in enumerate(list(flags) + [False]):
        if f and start is None:
            start = i
        elif not f and start is not None:
            out.append((start, i - 1))
            start = None
    return out


def split_widest(groups, n):
    """Joins neighbouring groups until n remain, always across the narrowest gap."""
    groups = list(groups)
    while len(groups) > n:
        i = min(range(len(groups) - 1), key=lambda k: groups[k + 1][0] - groups[k][1])
        groups[i:i + 2] = [(groups[i][0], groups[i + 1][1])]
    return groups


def titles(shot, x, y, w, h, n):
    a = Area(shot, x, y, w, h)
    cols = [any(a.dark(i, j) for j in range(h)) for i in range(w)]
    rows = [j for j in range(h) if any(a.dark(i, j) for i in range(w))]
    groups = runs(cols)
    if len(groups) < n or not rows:
        sys.exit(f"found {len(groups)} text groups, wanted {n}")
    mid = (rows[0] + rows[-1]) // 2
    for g0, g1 in split_widest(groups, n):
        print(x + (g0 + g1) // 2, y + mid)


def tabs(shot, x, y, w, h, n):
    """Tab items end in a dark vertical line as tall as the item; text never is."""
    a = Area(shot, x, y, w, h)
    edges = []
    for i in range(w):
        longest = max((e - s + 1 for s, e in runs(a.dark(i, j) for j in range(h))), default=0)
        if longest >= 16:
            edges.append(i)
    edges = [e for k, e in enumerate(edges) if k == 0 or edges[k - 1] != e - 1]
    if len(edges) < n:
        sys.exit(f"found {len(edges)} tab edges, wanted {n}")
    left = 0
    for e in edges[:n]:
        print(x + (left + e) // 2, y + h // 2)
        left = e + 1


def differ(shot1, shot2, x, y, w, h):
    a, b = Area(shot1, x, y, w, h), Area(shot2, x, y, w, h)
    changed = sum(1 for i in range(0, len(a.data), 3) if a.data[i:i + 3] != b.data[i:i + 3])
    print(f"{changed} of {w * h} pixels differ")
    sys.exit(0 if changed > w * h // 50 else 1)


def gallery(shot, x, y, logo):
    w, h, lw, lh = 300, 133, 89, 27
    a = Area(shot, x, y, w, h)
    problems = []

    # A sunken outline: black along the top and left, white along the bottom and right.
    edges = {"top": [a.px(i, 0) for i in range(w)], "left": [a.px(0, j) for j in range(h)],
             "bottom": [a.px(i, h - 1) for i in range(1, w)], "right": [a.px(w - 1, j) for j in range(1, h)]}
    for side, want in (("top", b"\0\0\0"), ("left", b"\0\0\0"), ("bottom", b"\xff\xff\xff"),
                       ("right", b"\xff\xff\xff")):
        if any(p != want for p in edges[side]):
            problems.append(f"the {side} edge is not {'black' if want[0] == 0 else 'white'}")

    # The logo, blended in at weight 75 of 256 for what lies under it: the
    # screen minus 181/256 of the logo leaves at most 75/256 of a photograph.
    mark = Area(logo, 0, 0, lw, lh)
    lx, ly = w - lw - 10, h - lh - 10
    off = 0
    for j in range(lh):
        for i in range(lw):
            for c in range(3):
                rest = a.px(lx + i, ly + j)[c] - mark.px(i, j)[c] * 181 / 256
                off += not -3 <= rest <= 78
    if off > lw * lh * 3 // 50:
        problems.append(f"the logo corner does not hold the logo at weight 75 ({off} channel values off)")

    # "1.0": three dark glyphs from x = 10 on, standing on the line 10 pixels
    # above the bottom edge. The full stop is small and smoothed: it is
    # darker than the photographs there, not black.
    box_x0, box_x1, box_y0, box_y1 = 8, 60, h - 30, h - 10
    cols = [any(a.dark(i, j, 110) for j in range(box_y0, box_y1)) for i in range(box_x0, box_x1)]
    glyphs = runs(cols)
    below = sum(a.dark(i, j, 110) for i in range(box_x0, box_x1) for j in range(h - 9, h - 2))
    if len(glyphs) != 3 or glyphs[0][0] + box_x0 not in (10, 11, 12):
        problems.append(f"no \"1.0\" at the lower left: {len(glyphs)} dark groups {glyphs}")
    if below:
        problems.append(f"{below} dark pixels below the version's baseline")
    print("; ".join(problems) or "outline, logo and version present")
    sys.exit(1 if problems else 0)


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "titles":
        titles(args[0], *map(int, args[1:6]))
    elif cmd == "tabs":
        tabs(args[0], *map(int, args[1:6]))
    elif cmd == "differ":
        differ(args[0], args[1], *map(int, args[2:6]))
    elif cmd == "gallery":
        gallery(args[0], int(args[1]), int(args[2]), args[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
