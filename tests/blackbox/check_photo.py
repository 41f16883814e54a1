#!/usr/bin/env python3
"""A page photographed by a phone: tinted paper, light falling off towards the corners, a tilt of
two degrees, sensor noise and JPEG compression, made from a fixture page. tavu must read it
within two percentage points of the character error rate of the page it was made from.

Usage: check_photo.py BIN_DIR FIXTURE_DIR
"""

import gzip
import io
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import accuracy  # noqa: E402  the corpus's edit distance

BIN, FIXTURES = sys.argv[1], sys.argv[2]


def error_rate(truth, got):
    return 100.0 * accuracy.distance(truth, got) / len(truth)


def read(path):
    done = subprocess.run([os.path.join(BIN, 'tavu'), path], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f'tavu {path}: status {done.returncode}: {done.stderr}')
    return done.stdout


def photographed(grey):
    g = np.asarray(grey, dtype=np.float64) / 255.0
    paper, ink = np.array([238.0, 228.0, 200.0]), np.array([50.0, 45.0, 40.0])
    rgb = ink + (paper - ink) * g[..., None]
    h, w = g.shape
    y, x = np.mgrid[0:h, 0:w]
    r2 = ((x - w / 2) / (w / 2)) ** 2 + ((y - h / 2) / (h / 2)) ** 2
    rgb *= (1.0 - 0.15 * r2)[..., None]
    tilted = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), 'RGB').rotate(
        2, resample=Image.BICUBIC, expand=True, fillcolor=(200, 190, 165))
    noisy = np.asarray(tilted, dtype=np.float64) + np.random.default_rng(1).normal(
        0, 5, (tilted.height, tilted.width, 3))
    out = io.BytesIO()
    Image.fromarray(np.clip(noisy, 0, 255).astype(np.uint8), 'RGB').save(out, 'JPEG', quality=70)
    return out.getvalue()


def main():
    with gzip.open(os.path.join(FIXTURES, 'degraded', 'paragraph.pgm.gz')) as f:
        page = f.read()
    with open(os.path.join(FIXTURES, 'degraded', 'paragraph.txt')) as f:
        truth = f.read()
    with tempfile.TemporaryDirectory() as scratch:
        flat = os.path.join(scratch, 'page.pgm')
        with open(flat, 'wb') as f:
            f.write(page)
        photo = os.path.join(scratch, 'photo.jpg')
        with open(photo, 'wb') as f:
            f.write(photographed(Image.open(flat).convert('L')))
        upright, taken = error_rate(truth, read(flat)), error_rate(truth, read(photo))
    print(f'page {upright:.2f} %, photographed {taken:.2f} %')
    if taken > upright + 2:
        sys.exit('the photographed page reads more than two points worse')


if __name__ == '__main__':
    main()
