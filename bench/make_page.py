#!/usr/bin/python3
"""Renders the benchmark page: a full A4 page at 300 dpi (2480 x 3508) of 11 pt Nimbus Roman
text, grey with anti-aliasing, written as a binary PGM to standard output.
Needs Debian's python3-pil and fonts-urw-base35. Usage: make_page.py | gzip -9 > page-a4.pgm.gz
"""

import sys
import textwrap

from PIL import Image, ImageDraw, ImageFont

TEXT = """\
A page of printed text is a grid of small dark shapes on light paper. To read it, a program
first decides which pixels are ink, then collects the ink into connected objects, measures
their sizes, finds the lines they stand on and the words they form, and finally asks, for
every object, which letter it most resembles. Each of these steps is simple on its own; the
difficulty lies in the many ways a real page departs from the ideal one.

Paper is rarely white and ink is rarely black. A scanner adds noise, blurs the edges of the
strokes and turns the page a little, so that the lines descend by a few pixels from one side
to the other. Letters printed close together touch each other, thin strokes break into
pieces, and specks of dust appear between the words. The dot of an i and the accent of an e
are separate objects that must be joined to the letter below them.

The numbers 0123456789 and the signs of punctuation deserve the same care as the letters:
a full stop, a comma, a colon and a semicolon differ only in size and position, while the
capital letter O and the digit 0, or the small letter l and the digit 1, often look exactly
alike and are told apart only by their neighbours in the word.

When every object has been recognised, the spaces between the words are measured, the lines
are assembled from left to right and from top to bottom, and the text is written out in the
encoding the reader asked for. A good program does all of this for a whole page in well
under a second, and it never gives up on a strange page: it says what it could not read.
"""


def main():
    width, height, margin = 2480, 3508, 300
    font = ImageFont.truetype("/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
                              round(11 * 300 / 72))
    img = Image.new("L", (width, height), 255)
    draw = ImageDraw.Draw(img)
    y, step = margin, round(11 * 300 / 72 * 1.25)
    paragraphs = TEXT.split("\n\n")
    while y < height - margin - step:
        for par in paragraphs:
            for line in par.split("\n"):
                if y >= height - margin - step:
                    break
                draw.text((margin, y), line, font=font, fill=0, features=["-liga"])
                y += step
            y += step
    sys.stdout.buffer.write(b"P5\n%d %d\n255\n" % (width, height) + img.tobytes())


if __name__ == "__main__":
    main()
