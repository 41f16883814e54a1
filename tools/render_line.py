#!/usr/bin/python3
"""Renders lines of text at 300 dpi into a grey PGM page (anti-aliased, as a scanner sees
print), for the black-box fixtures.

Usage: render_line.py FONT_FILE POINTS OUT.pgm LINE [LINE...]
An empty LINE is a blank line. Needs Debian's python3-pil and the font packages.
"""

import sys

from PIL import Image, ImageDraw, ImageFont

DPI = 300
MARGIN = 40


def main():
    path, points, out, lines = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4:]
    size = round(points * DPI / 72)
    font = ImageFont.truetype(path, size)
    step = round(size * 1.3)
    width = max(round(font.getlength(line)) for line in lines) + 2 * MARGIN
    height = step * len(lines) + 2 * MARGIN
    img = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(img)
    for i, line in enumerate(lines):
        draw.text((MARGIN, MARGIN + i * step), line, font=font, fill=0, features=["-liga"])
    with open(out, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % img.size + img.tobytes())


if __name__ == "__main__":
    main()
