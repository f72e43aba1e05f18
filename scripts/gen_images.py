#!/usr/bin/python3
"""Draw the PNG pictures that the program shows from data/img/.

Side panel buttons (20 x 20, transparent background, shown on 32 x 32 buttons):
  up.png, down.png, left.png, right.png   arrows: turn the model about x and y
  btn_rc.png, btn_cc.png                   turn clockwise / counter-clockwise about z
  zoom_in.png, zoom_out.png                magnifier with plus / minus
  btn_fit.png                              corner marks around a ball: fit the view
Polyhedral style tiles (64 x 64, transparent), an octahedron drawn as:
  poly_style_0.png   balls and sticks, no faces
  poly_style_1.png   faces, central ball, corner balls and the bonds inside
  poly_style_2.png   faces, central ball and corner balls, no bonds
  poly_style_3.png   faces and the central ball only
  poly_style_4.png   faces only
  poly_style_5.png   small balls and thin sticks, no faces
About box:
  logo.png           a unit cell with an octahedron and corner atoms
  banner.png         the program name and a subtitle
Formulas of the cell-transformation and equivalent-positions dialogs
(black on transparent):
  P_matrix.png       (a' b' c') = (a b c) P, P written out
  origin_shift.png   p = p1 a + p2 b + p3 c
  string_W.png       (W, w)
  W_matrix.png       (W, w) as a 3 x 4 matrix
  SymOP.png          x' = W x + w written out with columns

Needs Pillow (Debian python3-pil) and a TrueType font (fonts-liberation,
else DejaVu).

Usage: /usr/bin/python3 scripts/gen_images.py [output directory]
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

SS = 4  # supersampling factor of the coloured pictures

FONT_DIRS = ["/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu"]
FONT_FILES = {
    "r": ["LiberationSerif-Regular.ttf", "DejaVuSerif.ttf"],
    "i": ["LiberationSerif-Italic.ttf", "DejaVuSerif-Italic.ttf"],
    "b": ["LiberationSerif-Bold.ttf", "DejaVuSerif-Bold.ttf"],
    "bi": ["LiberationSerif-BoldItalic.ttf", "DejaVuSerif-BoldItalic.ttf"],
    "sb": ["LiberationSans-Bold.ttf", "DejaVuSans-Bold.ttf"],
    "s": ["LiberationSans-Regular.ttf", "DejaVuSans.ttf"],
}


def font(style, size):
    for name in FONT_FILES[style]:
        for d in FONT_DIRS:
            path = os.path.join(d, name)
            if os.path.exists(path):
                return ImageFont.truetype(path, int(round(size)))
    sys.exit("no TrueType font found; install fonts-liberation")


# ---------------------------------------------------------------- drawing help


def layer(size):
    return Image.new("RGBA", size, (0, 0, 0, 0))


def over(base, top):
    base.alpha_composite(top)


def shade(rgb, f):
    return tuple(max(0, min(255, int(round(c * f)))) for c in rgb)


LIGHT = (-0.45, -0.55, 0.70)  # towards the upper left, out of the screen


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def ball(img, cx, cy, r, rgb):
    """A lit sphere of radius r centred at (cx, cy), composited over img."""
    lx, ly, lz = unit(LIGHT)
    hx, hy, hz = unit((lx, ly, lz + 1.0))
    top = layer(img.size)
    px = top.load()
    x0, x1 = int(math.floor(cx - r)), int(math.ceil(cx + r))
    y0, y1 = int(math.floor(cy - r)), int(math.ceil(cy + r))
    for y in range(max(0, y0), min(img.size[1], y1 + 1)):
        for x in range(max(0, x0), min(img.size[0], x1 + 1)):
            dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            dz = math.sqrt(1.0 - d2)
            diff = max(0.0, dx * lx + dy * ly + dz * lz)
            shine = max(0.0, dx * hx + dy * hy + dz * hz) ** 40
            col = [c * (0.30 + 0.70 * diff) + 255 * 0.55 * shine for c in rgb]
            px[x, y] = tuple(max(0, min(255, int(c))) for c in col) + (255,)
    over(img, top)


def stick(img, p, q, width, rgb):
    """A bond from p to q: a rounded bar with a lighter core."""
    top = layer(img.size)
    d = ImageDraw.Draw(top)
    for w, f in ((width, 0.70), (width * 0.55, 1.0), (width * 0.2, 1.25)):
        d.line([p, q], fill=shade(rgb, f) + (255,), width=max(1, int(w)))
        for c in (p, q):
            d.ellipse([c[0] - w / 2, c[1] - w / 2, c[0] + w / 2, c[1] + w / 2],
                      fill=shade(rgb, f) + (255,))
    over(img, top)


def face(img, pts, rgb, alpha, edge_rgb=None, edge_w=1):
    top = layer(img.size)
    d = ImageDraw.Draw(top)
    d.polygon(pts, fill=tuple(rgb) + (alpha,))
    if edge_rgb is not None:
        d.line(pts + [pts[0]], fill=tuple(edge_rgb) + (255,), width=edge_w, joint="curve")
    over(img, top)


def downsample(img, size):
    return img.resize(size, Image.LANCZOS)


# ---------------------------------------------------------------- 3-D models


def rotate(v, ay, ax):
    """Turn by ay about y, then by ax about x (radians); z points to the viewer."""
    x, y, z = v
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    return (x, y, z)


OCTA_VERTS = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
OCTA_FACES = [(a, b, c) for a in (0, 1) for b in (2, 3) for c in (4, 5)]

CATION = (70, 110, 230)
ANION = (225, 40, 30)
POLY_FACE = (120, 170, 240)
POLY_EDGE = (40, 60, 110)
BOND = (170, 170, 170)


def draw_octahedron(img, cx, cy, radius, style, ay=math.radians(28), ax=math.radians(-22)):
    """Painter's drawing of an octahedron around a central atom in one polyhedral style.

    style: 0 balls and sticks; 1 faces + balls + sticks; 2 faces + balls;
    3 faces + central ball; 4 faces; 5 small balls and thin sticks.
    """
    verts = [rotate(v, ay, ax) for v in OCTA_VERTS]
    scr = [(cx + radius * v[0], cy - radius * v[1], v[2]) for v in verts]
    centre = (cx, cy, 0.0)
    small = style == 5
    r_corner = radius * (0.10 if small else 0.24)
    r_centre = radius * (0.10 if small else 0.30)
    bond_w = radius * (0.09 if small else 0.16)
    items = []  # (depth, kind, data)
    if style in (1, 2, 3, 4):
        for f in OCTA_FACES:
            pts = [scr[i] for i in f]
            # Outward normal of the face in view space, for its shade.
            a, b, c = (verts[i] for i in f)
            n = (a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2])
            n = unit(n)
            lit = max(0.0, n[0] * unit(LIGHT)[0] - n[1] * unit(LIGHT)[1] + n[2] * unit(LIGHT)[2])
            depth = sum(p[2] for p in pts) / 3.0
            items.append((depth, "face", (pts, 0.65 + 0.45 * lit)))
    if style in (0, 1, 5):
        for v in scr:
            items.append(((v[2]) / 2.0 - 0.01, "bond", (centre, v)))
    if style in (0, 1, 2, 5):
        for v in scr:
            items.append((v[2] + 0.35, "corner", v))
    if style in (0, 1, 2, 3, 5):
        items.append((0.0, "centre", centre))
    items.sort(key=lambda it: it[0])
    for _, kind, data in items:
        if kind == "face":
            pts, f = data
            face(img, [(p[0], p[1]) for p in pts], shade(POLY_FACE, f), 150, POLY_EDGE, max(1, SS))
        elif kind == "bond":
            p, q = data
            stick(img, (p[0], p[1]), (q[0], q[1]), bond_w, BOND)
        elif kind == "corner":
            ball(img, data[0], data[1], r_corner, ANION if not small else BOND)
        else:
            ball(img, data[0], data[1], r_centre, CATION if not small else BOND)


def poly_style(style):
    n = 64 * SS
    img = layer((n, n))
    draw_octahedron(img, n / 2, n / 2, n * 0.36, style)
    return downsample(img, (64, 64))


# ---------------------------------------------------------------- buttons

BTN = 20
BTN_RGB = (35, 85, 165)


def arrow_polygon(direction, n):
    """A thick arrow pointing up, turned to `direction` (up, down, left, right)."""
    c = n / 2.0
    pts = [(0.0, -0.42), (0.40, 0.02), (0.15, 0.02), (0.15, 0.42), (-0.15, 0.42),
           (-0.15, 0.02), (-0.40, 0.02)]
    turn = {"up": 0, "right": 90, "down": 180, "left": 270}[direction]
    a = math.radians(turn)
    out = []
    for x, y in pts:
        xr = x * math.cos(a) - y * math.sin(a)
        yr = x * math.sin(a) + y * math.cos(a)
        out.append((c + xr * n, c + yr * n))
    return out


def button_arrow(direction):
    n = BTN * SS
    img = layer((n, n))
    d = ImageDraw.Draw(img)
    pts = arrow_polygon(direction, n)
    d.polygon(pts, fill=BTN_RGB + (255,))
    d.line(pts + [pts[0]], fill=shade(BTN_RGB, 0.6) + (255,), width=SS, joint="curve")
    return downsample(img, (BTN, BTN))


def button_turn(clockwise):
    """A circular arrow; it runs clockwise on the screen for `clockwise`."""
    n = BTN * SS
    img = layer((n, n))
    d = ImageDraw.Draw(img)
    c, r, w = n / 2.0 + n * 0.03, n * 0.32, n * 0.15
    # PIL angles run clockwise from 3 o'clock; leave a gap at the top.
    start, end = -60, 220
    d.arc([c - r, c - r, c + r, c + r], start, end, fill=BTN_RGB + (255,), width=int(w))
    # Arrow head at the end of the arc in the direction of travel.
    tip_angle = math.radians(end if clockwise else start)
    ex, ey = c + r * math.cos(tip_angle), c + r * math.sin(tip_angle)
    # Tangent of travel: clockwise on screen is increasing PIL angle.
    sgn = 1.0 if clockwise else -1.0
    tx, ty = -math.sin(tip_angle) * sgn, math.cos(tip_angle) * sgn
    nx, ny = math.cos(tip_angle), math.sin(tip_angle)
    h = n * 0.28
    head = [(ex + tx * h, ey + ty * h), (ex + nx * h * 0.75, ey + ny * h * 0.75),
            (ex - nx * h * 0.75, ey - ny * h * 0.75)]
    d.polygon(head, fill=BTN_RGB + (255,))
    return downsample(img, (BTN, BTN))


def button_zoom(plus):
    n = BTN * SS
    img = layer((n, n))
    d = ImageDraw.Draw(img)
    c, r = n * 0.42, n * 0.28
    w = int(n * 0.09)
    # Handle first, then the lens over it.
    d.line([(c + r * 0.7, c + r * 0.7), (n * 0.92, n * 0.92)], fill=(90, 60, 30, 255),
           width=int(n * 0.16))
    d.ellipse([c - r, c - r, c + r, c + r], fill=(225, 238, 255, 255), outline=BTN_RGB + (255,),
              width=w)
    s = r * 0.55
    d.line([(c - s, c), (c + s, c)], fill=BTN_RGB + (255,), width=w)
    if plus:
        d.line([(c, c - s), (c, c + s)], fill=BTN_RGB + (255,), width=w)
    return downsample(img, (BTN, BTN))


def button_fit():
    n = BTN * SS
    img = layer((n, n))
    d = ImageDraw.Draw(img)
    m, L, w = n * 0.08, n * 0.28, int(n * 0.10)
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x = m if sx == 0 else n - m
        y = m if sy == 0 else n - m
        dx = L if sx == 0 else -L
        dy = L if sy == 0 else -L
        d.line([(x, y), (x + dx, y)], fill=BTN_RGB + (255,), width=w)
        d.line([(x, y), (x, y + dy)], fill=BTN_RGB + (255,), width=w)
    ball(img, n / 2, n / 2, n * 0.22, CATION)
    return downsample(img, (BTN, BTN))


# ---------------------------------------------------------------- About box


def logo():
    size = 96
    n = size * SS
    img = layer((n, n))
    ay, ax = math.radians(32), math.radians(-20)
    corners = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    scale = n * 0.27

    def proj(v):
        r = rotate(v, ay, ax)
        return (n / 2 + scale * r[0], n / 2 - scale * r[1], r[2])

    pc = [proj(v) for v in corners]
    edges = [(i, j) for i in range(8) for j in range(i + 1, 8)
             if sum(a != b for a, b in zip(corners[i], corners[j])) == 1]
    # Back edges and atoms, the octahedron, then front edges and atoms.
    back = [e for e in edges if pc[e[0]][2] + pc[e[1]][2] < 0]
    front = [e for e in edges if e not in back]
    d = ImageDraw.Draw(img)
    for i, j in back:
        d.line([pc[i][:2], pc[j][:2]], fill=(60, 60, 60, 255), width=SS)
    for p in sorted(pc, key=lambda p: p[2]):
        if p[2] < 0:
            ball(img, p[0], p[1], n * 0.06, (250, 200, 60))
    draw_octahedron(img, n / 2, n / 2, scale * 0.85, 2, ay, ax)
    d = ImageDraw.Draw(img)
    for i, j in front:
        d.line([pc[i][:2], pc[j][:2]], fill=(60, 60, 60, 255), width=SS)
    for p in sorted(pc, key=lambda p: p[2]):
        if p[2] >= 0:
            ball(img, p[0], p[1], n * 0.06, (250, 200, 60))
    return downsample(img, (size, size))


def banner():
    w, h = 300, 72
    n_w, n_h = w * SS, h * SS
    img = layer((n_w, n_h))
    d = ImageDraw.Draw(img)
    title = font("b", 44 * SS)
    sub = font("i", 15 * SS)
    d.text((n_w / 2 + SS * 2, 46 * SS + SS * 2), "ZELK-II", font=title, anchor="ms",
           fill=(150, 160, 190, 255))
    d.text((n_w / 2, 46 * SS), "ZELK-II", font=title, anchor="ms", fill=(30, 60, 140, 255))
    d.text((n_w / 2, 66 * SS), "Crystal structures in three dimensions", font=sub, anchor="ms",
           fill=(50, 50, 50, 255))
    return downsample(img, (w, h))


# ---------------------------------------------------------------- formulas
# A block is (coverage image "L", axis row): blocks line up on their axis, the
# height of the middle of a minus sign.

FS = 15  # font size of the formulas, near the dialog text
GAP = 4


def text_block(runs, size=FS):
    """runs: list of (text, style, scale, raise) -> block on a common baseline."""
    asc = int(size * 1.2)
    desc = int(size * 0.5)
    total = sum(font(st, size * sc).getlength(t) for t, st, sc, _ in runs)
    img = Image.new("L", (int(math.ceil(total)) + 2, asc + desc), 0)
    d = ImageDraw.Draw(img)
    x = 1.0
    for t, st, sc, up in runs:
        f = font(st, size * sc)
        d.text((x, asc - up * size), t, font=f, fill=255, anchor="ls")
        x += f.getlength(t)
    return img, asc - int(size * 0.30)


def T(text, style="r"):
    return (text, style, 1.0, 0.0)


def sub(text, style="r"):
    return (text, style, 0.7, -0.25)


def hcat(blocks, gap=GAP):
    above = max(ax for _, ax in blocks)
    below = max(im.size[1] - ax for im, ax in blocks)
    width = sum(im.size[0] for im, _ in blocks) + gap * (len(blocks) - 1)
    out = Image.new("L", (width, above + below), 0)
    x = 0
    for im, ax in blocks:
        out.paste(im, (x, above - ax))
        x += im.size[0] + gap
    return out, above


def trim(block):
    im, ax = block
    box = im.getbbox()
    if box is None:
        return block
    # Keep the full width (spacing) but drop empty rows.
    cropped = im.crop((0, box[1], im.size[0], box[3]))
    return cropped, ax - box[1]


def matrix(cells, bar_before=None, bracket="square"):
    """cells: rows of blocks.  bar_before: column index with a vertical rule before it."""
    cells = [[trim(c) for c in row] for row in cells]
    ncol = max(len(r) for r in cells)
    col_w = [max(r[j][0].size[0] for r in cells if j < len(r)) for j in range(ncol)]
    row_above = [max(c[1] for c in r) for r in cells]
    row_below = [max(c[0].size[1] - c[1] for c in r) for r in cells]
    row_gap, col_gap, pad = 4, 10, 7
    height = sum(row_above) + sum(row_below) + row_gap * (len(cells) - 1) + 2 * pad
    width = sum(col_w) + col_gap * (ncol - 1) + 2 * pad + 6
    out = Image.new("L", (width, height), 0)
    d = ImageDraw.Draw(out)
    y = pad
    xs = []
    x = pad + 3
    for j in range(ncol):
        xs.append(x)
        x += col_w[j] + col_gap
    for i, r in enumerate(cells):
        for j, (im, ax) in enumerate(r):
            out.paste(im, (xs[j] + (col_w[j] - im.size[0]) // 2, y + row_above[i] - ax))
        y += row_above[i] + row_below[i] + row_gap
    if bar_before is not None:
        xb = xs[bar_before] - col_gap // 2 - 1
        d.line([(xb, pad - 2), (xb, height - pad + 1)], fill=255, width=1)
    h = height - 1
    if bracket == "square":
        for x0, dx in ((1, 4), (width - 2, -4)):
            d.line([(x0, 0), (x0, h)], fill=255, width=1)
            d.line([(x0, 0), (x0 + dx, 0)], fill=255, width=1)
            d.line([(x0, h), (x0 + dx, h)], fill=255, width=1)
    else:
        d.arc([1, 0, 13, h], 100, 260, fill=255, width=1)
        d.arc([width - 14, 0, width - 2, h], -80, 80, fill=255, width=1)
    return out, height // 2


def column(items, style="i"):
    return matrix([[text_block([T(t, style)])] for t in items])


def ij_cells(letter, cols, style="i"):
    return [[text_block([T(letter, style), sub("%d%d" % (i, j))]) for j in cols] for i in (1, 2, 3)]


def to_png(block, margin=2):
    im, _ = block
    box = im.getbbox()
    im = im.crop((0, box[1], im.size[0], box[3]))
    w, h = im.size[0] + 2 * margin, im.size[1] + 2 * margin
    cov = Image.new("L", (w, h), 0)
    cov.paste(im, (margin, margin))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.putalpha(cov)
    return out


def p_matrix():
    lhs = text_block([T("("), T("a", "b"), T("\u2032 "), T("b", "b"), T("\u2032 "), T("c", "b"),
                      T("\u2032)")])
    eq = text_block([T("=")])
    abc = text_block([T("("), T("a", "b"), T(" "), T("b", "b"), T(" "), T("c", "b"), T(")")])
    P = matrix([[text_block([T("P", "i"), sub("%d%d" % (i, j))]) for j in (1, 2, 3)]
                for i in (1, 2, 3)])
    return hcat([lhs, eq, abc, P])


def origin_shift():
    return text_block([T("p", "b"), T(" = "), T("p", "i"), sub("1"), T(" "), T("a", "b"),
                       T(" + "), T("p", "i"), sub("2"), T(" "), T("b", "b"), T(" + "),
                       T("p", "i"), sub("3"), T(" "), T("c", "b")])


def string_w():
    return text_block([T("("), T("W", "bi"), T(", "), T("w", "bi"), T(")")])


def w_matrix():
    lhs = text_block([T("("), T("W", "bi"), T(", "), T("w", "bi"), T(")")])
    eq = text_block([T("=")])
    rows = []
    for i in (1, 2, 3):
        row = [text_block([T("W", "i"), sub("%d%d" % (i, j))]) for j in (1, 2, 3)]
        row.append(text_block([T("w", "i"), sub("%d" % i)]))
        rows.append(row)
    return hcat([lhs, eq, matrix(rows, bar_before=3, bracket="round")])


def sym_op():
    xp = column(["x\u2032", "y\u2032", "z\u2032"])
    eq = text_block([T("=")])
    W = matrix([[text_block([T("W", "i"), sub("%d%d" % (i, j))]) for j in (1, 2, 3)]
                for i in (1, 2, 3)])
    x = column(["x", "y", "z"])
    plus = text_block([T("+")])
    w = matrix([[text_block([T("w", "i"), sub("%d" % i)])] for i in (1, 2, 3)])
    return hcat([xp, eq, W, x, plus, w])


# ---------------------------------------------------------------- main


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "img")
    os.makedirs(out_dir, exist_ok=True)
    pictures = {
        "up.png": lambda: button_arrow("up"),
        "down.png": lambda: button_arrow("down"),
        "left.png": lambda: button_arrow("left"),
        "right.png": lambda: button_arrow("right"),
        "btn_rc.png": lambda: button_turn(True),
        "btn_cc.png": lambda: button_turn(False),
        "zoom_in.png": lambda: button_zoom(True),
        "zoom_out.png": lambda: button_zoom(False),
        "btn_fit.png": button_fit,
        "logo.png": logo,
        "banner.png": banner,
        "P_matrix.png": lambda: to_png(p_matrix()),
        "origin_shift.png": lambda: to_png(origin_shift()),
        "string_W.png": lambda: to_png(string_w()),
        "W_matrix.png": lambda: to_png(w_matrix()),
        "SymOP.png": lambda: to_png(sym_op()),
    }
    for s in range(6):
        pictures["poly_style_%d.png" % s] = (lambda s=s: poly_style(s))
    for name, make in pictures.items():
        img = make()
        path = os.path.join(out_dir, name)
        img.save(path, optimize=True)
        print("wrote %s %dx%d" % (os.path.normpath(path), img.size[0], img.size[1]))


if __name__ == "__main__":
    main()
