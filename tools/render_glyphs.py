#!/usr/bin/python3
"""Renders glyphs of a font at 300 dpi into the text fixtures the recognizer tests read.

Each glyph is drawn alone on white paper, thresholded at half grey and cropped to its ink and its
text line with a margin. The block records where the text line's four bounds lie in the snippet, measured on
the same font: m1 the top of 'H', m2 the top of 'x', m3 the base line (the bottom of 'x') and
m4 the bottom of 'p'.

Usage: render_glyphs.py FONT_FILE POINTS CHARS > OUT.txt
Needs Debian's python3-pil and the font packages (fonts-urw-base35, fonts-dejavu-core).
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

DPI = 300
MARGIN = 4


def ink_rows_cols(img):
    w, h = img.size
    px = img.load()
    rows = [y for y in range(h) if any(px[x, y] < 128 for x in range(w))]
    cols = [x for x in range(w) if any(px[x, y] < 128 for y in range(h))]
    return rows, cols


def render(font, ch, size_px):
    w, h = 4 * size_px, 3 * size_px
    img = Image.new("L", (w, h), 255)
    ImageDraw.Draw(img).text((size_px, 2 * size_px), ch, font=font, fill=0, anchor="ls")
    return img


def main():
    path, points, chars = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    size_px = round(points * DPI / 72)
    font = ImageFont.truetype(path, size_px)
    m1 = ink_rows_cols(render(font, "H", size_px))[0][0]
    x_rows = ink_rows_cols(render(font, "x", size_px))[0]
    m2, m3 = x_rows[0], x_rows[-1]
    m4 = ink_rows_cols(render(font, "p", size_px))[0][-1]
    name = os.path.splitext(os.path.basename(path))[0]
    print(f"# {name} {points:g} pt at {DPI} dpi, rendered by tools/render_glyphs.py")
    for ch in chars:
        img = render(font, ch, size_px)
        rows, cols = ink_rows_cols(img)
        if not rows:
            continue
        # The snippet holds the line's four bounds, so that they are ordinary page rows.
        top, left = min(rows[0], m1) - MARGIN, cols[0] - MARGIN
        bottom, right = max(rows[-1], m4) + MARGIN, cols[-1] + MARGIN
        px = img.load()
        print(f"glyph U+{ord(ch):04X}")
        print(f"bounds {m1 - top} {m2 - top} {m3 - top} {m4 - top}")
        for y in range(top, bottom + 1):
            print("".join("#" if px[x, y] < 128 else "." for x in range(left, right + 1)))
        print("end")


if __name__ == "__main__":
    main()
