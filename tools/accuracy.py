#!/usr/bin/python3
"""Measures recognition accuracy: runs tavu over a folder of page images with their exact text
(NAME.png, NAME.pgm, ... beside NAME.txt) and prints, per page and in total, the character error
rate (edit distance divided by the length of the truth) and the time.

Before comparing, trailing spaces are removed from every line and runs of blank lines become
one blank line; with --loose, leading spaces go too and runs of spaces become one space.

Usage: accuracy.py [--tavu PATH] [--loose] [--confusions N] FOLDER [-- TAVU_OPTIONS...]
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import time

IMAGE_SUFFIXES = (".png", ".pgm", ".pbm", ".ppm", ".pgm.gz", ".pnm", ".jpg", ".tiff", ".pcx")


def normalise(text, loose):
    lines = []
    for line in text.split("\n"):
        line = line.rstrip(" ")
        if loose:
            line = re.sub(" +", " ", line.strip(" "))
        if line == "" and lines and lines[-1] == "":
            continue
        lines.append(line)
    while lines and lines[-1] == "":
        lines.pop()
    return "\n".join(lines)


def align(truth, got):
    """Edit distance and the substitutions of one cheapest alignment."""
    n, m = len(truth), len(got)
    # Two rows of distances, and per cell the step that reached it (0 diagonal, 1 from above,
    # 2 from the left) to trace the alignment back.
    steps = [bytearray([2] * (m + 1))]
    prev = list(range(m + 1))
    for i in range(1, n + 1):
        row, step = [i] + [0] * m, bytearray(m + 1)
        step[0] = 1
        t = truth[i - 1]
        for j in range(1, m + 1):
            d = prev[j - 1] + (t != got[j - 1])
            up, left = prev[j] + 1, row[j - 1] + 1
            if d <= up and d <= left:
                row[j] = d
            elif up <= left:
                row[j], step[j] = up, 1
            else:
                row[j], step[j] = left, 2
        steps.append(step)
        prev = row
    subs = collections.Counter()
    i, j = n, m
    while i > 0 or j > 0:
        s = steps[i][j] if i > 0 and j > 0 else (1 if i > 0 else 2)
        if s == 0:
            if truth[i - 1] != got[j - 1]:
                subs[(truth[i - 1], got[j - 1])] += 1
            i, j = i - 1, j - 1
        elif s == 1:
            subs[(truth[i - 1], "")] += 1
            i -= 1
        else:
            subs[("", got[j - 1])] += 1
            j -= 1
    return prev[m], subs


def pages(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        base = os.path.join(folder, name[:-4])
        for suffix in IMAGE_SUFFIXES:
            if os.path.exists(base + suffix):
                yield base + suffix, base + ".txt"
                break


def show(c):
    return {"": "(none)", " ": "(space)", "\n": "(newline)"}.get(c, c)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tavu", default=os.path.join(here, "..", "build", "bin", "tavu"))
    parser.add_argument("--loose", action="store_true")
    parser.add_argument("--confusions", type=int, default=0, metavar="N")
    parser.add_argument("folder")
    parser.add_argument("options", nargs="*")
    args = parser.parse_args()

    total_errors = total_length = 0
    total_time = 0.0
    confusions = collections.Counter()
    print(f"{'page':32} {'chars':>6} {'errors':>6} {'CER %':>7} {'seconds':>8}")
    for image, truth_file in pages(args.folder):
        with open(truth_file, encoding="utf-8") as f:
            truth = normalise(f.read(), args.loose)
        start = time.perf_counter()
        run = subprocess.run([args.tavu, *args.options, image], capture_output=True)
        seconds = time.perf_counter() - start
        got = normalise(run.stdout.decode("utf-8", "replace"), args.loose)
        errors, subs = align(truth, got)
        confusions.update(subs)
        total_errors += errors
        total_length += len(truth)
        total_time += seconds
        rate = 100.0 * errors / max(1, len(truth))
        name = os.path.basename(image)
        status = "" if run.returncode == 0 else f"  (exit {run.returncode})"
        print(f"{name:32} {len(truth):6} {errors:6} {rate:7.2f} {seconds:8.3f}{status}")
    rate = 100.0 * total_errors / max(1, total_length)
    print(f"{'total':32} {total_length:6} {total_errors:6} {rate:7.2f} {total_time:8.3f}")
    if args.confusions:
        print(f"\nmost frequent confusions (truth -> output):")
        for (t, g), n in confusions.most_common(args.confusions):
            print(f"{n:6}  {show(t)} -> {show(g)}")


if __name__ == "__main__":
    sys.exit(main())
