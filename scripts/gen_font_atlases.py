#!/usr/bin/python3
"""Render the four glyph atlases used for text in the 3-D view.

    data/img/times_small_ba.raw   256 x 256, black glyphs (light backgrounds)
    data/img/times_small_wa.raw   256 x 256, white glyphs (dark backgrounds)
    data/img/times_ba.raw        1024 x 1024, black glyphs (magnified export)
    data/img/times_wa.raw        1024 x 1024, white glyphs (magnified export)

Layout of each file (no header): 2 bytes per texel, luminance then alpha;
texel rows stored from the bottom row of the picture to its top row.  The
picture is a 16 x 16 grid of cells; character code c (taken as ISO-8859-1)
has its glyph in column c % 16 and row c // 16 counted from the top.  The
luminance is constant (0 or 255) and the alpha is the glyph coverage.

The view draws every cell as a square of 16 screen pixels whatever the atlas
size, advancing 0.7 of a cell per character and leaving out the top 1/256 of
the texture.  So each glyph is centred horizontally on its cell, stays clear
of the cell border (linear filtering would bleed into the neighbour) and of
the top texel row of a small cell (four rows in a large one), and all glyphs
share one baseline.

Font: Liberation Serif (fonts-liberation, Times-metric, SIL OFL), else
DejaVu Serif.  Needs Pillow (Debian python3-pil).

Usage: /usr/bin/python3 scripts/gen_font_atlases.py [output directory]
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
]

# Geometry of a small (16-texel) cell; a large atlas scales all of it by 4.
CELL = 16
TOP = 1  # first usable row: the top row is never sampled
BOTTOM = 15  # last usable row + 1: keep one blank row against the cell below
LEFT = 1
RIGHT = 15
BASELINE = 12  # baseline row of every glyph (ink of the letters ends above it)
FONT_PX = 13  # font size in pixels for the small cell

ATLASES = [
    ("times_small_ba.raw", 1, 0),
    ("times_small_wa.raw", 1, 255),
    ("times_ba.raw", 4, 0),
    ("times_wa.raw", 4, 255),
]


def find_font():
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return path
    sys.exit("no serif TrueType font found; install fonts-liberation")


def printable(code):
    # Control codes of ASCII and of the C1 range have no glyph.
    return 32 < code < 127 or 160 < code <= 255


def render_glyph(font_path, ch, scale):
    """Coverage image (mode L) of one character in a cell of CELL * scale texels."""
    cell = CELL * scale
    top, bottom = TOP * scale, BOTTOM * scale
    left, right = LEFT * scale, RIGHT * scale
    baseline = BASELINE * scale
    size = FONT_PX * scale
    smallest = (FONT_PX * scale * 2) // 3
    while True:
        font = ImageFont.truetype(font_path, size)
        # Draw on a roomy canvas with the baseline at a known row, then cut out.
        pad = 2 * cell
        canvas = Image.new("L", (3 * cell + 2 * pad, 3 * cell + 2 * pad), 0)
        canvas_base = pad + cell
        ImageDraw.Draw(canvas).text((pad, canvas_base), ch, fill=255, font=font, anchor="ls")
        box = canvas.getbbox()
        if box is None:
            return Image.new("L", (cell, cell), 0)
        x0, y0, x1, y1 = box
        width, height = x1 - x0, y1 - y0
        cy0 = baseline - (canvas_base - y0)  # first ink row with the common baseline
        fits = width <= right - left and cy0 >= top and cy0 + height <= bottom
        if fits or size <= smallest:
            break
        size -= 1  # too big for the cell (wide or accented): shrink this glyph only
    # Whatever still sticks out is slid back into the usable area.
    cy0 = min(max(cy0, top), bottom - height)
    cx0 = min(max((cell - width) // 2, left), right - width)
    out = Image.new("L", (cell, cell), 0)
    out.paste(canvas.crop(box), (cx0, cy0))
    return out


def build_coverage(font_path, scale):
    cell = CELL * scale
    atlas = Image.new("L", (16 * cell, 16 * cell), 0)
    for code in range(256):
        if not printable(code):
            continue
        ch = bytes([code]).decode("latin-1")
        glyph = render_glyph(font_path, ch, scale)
        atlas.paste(glyph, ((code % 16) * cell, (code // 16) * cell))
    return atlas


def write_raw(path, coverage, luminance):
    w, h = coverage.size
    alpha = coverage.tobytes()
    out = bytearray(2 * w * h)
    pos = 0
    for row in range(h - 1, -1, -1):  # bottom row first
        line = alpha[row * w : (row + 1) * w]
        out[pos : pos + 2 * w : 2] = bytes([luminance]) * w
        out[pos + 1 : pos + 2 * w : 2] = line
        pos += 2 * w
    with open(path, "wb") as f:
        f.write(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "img")
    os.makedirs(out_dir, exist_ok=True)
    font_path = find_font()
    coverage = {}
    for name, scale, luminance in ATLASES:
        if scale not in coverage:
            coverage[scale] = build_coverage(font_path, scale)
        path = os.path.join(out_dir, name)
        write_raw(path, coverage[scale], luminance)
        expected = 2 * (256 * scale) ** 2
        assert os.path.getsize(path) == expected, path
        print("wrote %s (%d bytes) from %s" % (os.path.normpath(path), expected, font_path))


if __name__ == "__main__":
    main()
