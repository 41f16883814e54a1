#!/usr/bin/python3
"""Measures recognition accuracy: runs tavu (and optionally other engines in the same run) over a
folder of page images with their exact text (NAME.png, NAME.pgm, ... beside NAME.txt) and prints,
per page, per subset and in total, the character error rate (edit distance divided by the length
of the truth), the same rate with all whitespace removed, the share of the truth's lines read with
the right number of words ("words", in per cent), and the time.

Both texts are normalised the usual way before comparing: Unicode NFC, every line stripped at
both ends, runs of spaces and tabs inside a line made one space, leading and trailing empty lines
dropped, runs of empty lines made one; a line end counts as one character. With --exact only
trailing spaces and runs of empty lines are normalised, so indentation and runs of spaces count.
A page with a second valid reading (NAME.alt.txt) counts the better of its two truths.

Subsets come from a MANIFEST.tsv in the folder (its columns name and subset), when there is one.

Usage: accuracy.py [--tavu PATH] [--exact] [--confusions N] [--jobs N] [--pages P...]
                   [--engine LABEL=COMMAND]... FOLDER [-- TAVU_OPTIONS...]
An engine's COMMAND has {image} (the page as found), {pgm} (the page as a binary PGM) and
{png} (the page as PNG) replaced: --engine 'ocrad=ocrad -F utf8 {pgm}'.
"""

import argparse
import collections
import concurrent.futures
import difflib
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata

IMAGE_SUFFIXES = (".png", ".pgm", ".pbm", ".ppm", ".pgm.gz", ".pnm", ".jpg", ".tiff", ".pcx")


def normalise(text, exact):
    text = unicodedata.normalize("NFC", text)
    lines = []
    for line in text.split("\n"):
        line = line.rstrip(" ") if exact else re.sub(r"[ \t]+", " ", line.strip())
        if line == "" and (not lines or lines[-1] == ""):
            continue
        lines.append(line)
    while lines and lines[-1] == "":
        lines.pop()
    return "\n".join(lines)


def no_ws(text):
    return re.sub(r"\s+", "", text)


def distance(a, b):
    """Levenshtein distance with unit costs."""
    if len(a) < len(b):
        a, b = b, a
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        row = [i]
        for j, cb in enumerate(b, 1):
            row.append(min(prev[j - 1] + (ca != cb), prev[j] + 1, row[j - 1] + 1))
        prev = row
    return prev[-1]


def confusions_of(truth, got):
    """The substitutions, deletions and insertions of one cheapest alignment."""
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
    return subs


def word_lines(truth, got):
    """Truth lines (empty ones left out) and how many of them are read with the right number of
    words: the lines are paired in order where the two texts have the same number of lines
    between two matching lines."""
    t = [line for line in truth.split("\n") if line]
    g = [line for line in got.split("\n") if line]
    right = 0
    matcher = difflib.SequenceMatcher(None, t, g, autojunk=False)
    for op, a1, a2, b1, b2 in matcher.get_opcodes():
        if op == "equal":
            right += a2 - a1
        elif op == "replace" and a2 - a1 == b2 - b1:
            right += sum(len(t[a1 + i].split()) == len(g[b1 + i].split()) for i in range(a2 - a1))
    return len(t), right


def pages(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt") or name.endswith(".alt.txt"):
            continue
        base = os.path.join(folder, name[:-4])
        for suffix in IMAGE_SUFFIXES:
            if os.path.exists(base + suffix):
                yield base + suffix, base
                break


def subsets(folder):
    manifest = os.path.join(folder, "MANIFEST.tsv")
    if not os.path.exists(manifest):
        return {}
    with open(manifest, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]
    return {row["name"]: row.get("subset", "") for row in rows}


def engine_command(template, image, scratch):
    """The command of an engine for one page, with the page converted where it asks for it."""
    stem = os.path.join(scratch, os.path.basename(image).split(".")[0])
    if "{pgm}" in template and not os.path.exists(stem + ".pgm"):
        with open(stem + ".pgm", "wb") as out:
            subprocess.run(["convert", image, "-depth", "8", "pgm:-"], stdout=out, check=True)
    if "{png}" in template and not os.path.exists(stem + ".png"):
        subprocess.run(["convert", image, stem + ".png"], check=True)
    words = [w.replace("{image}", image).replace("{pgm}", stem + ".pgm").replace("{png}", stem + ".png")
             for w in shlex.split(template)]
    return words


def score(command, base, exact, want_confusions):
    start = time.perf_counter()
    run = subprocess.run(command, capture_output=True)
    seconds = time.perf_counter() - start
    got = normalise(run.stdout.decode("utf-8", "replace"), exact)
    best = None
    for truth_file in (base + ".txt", base + ".alt.txt"):
        if not os.path.exists(truth_file):
            continue
        with open(truth_file, encoding="utf-8") as f:
            truth = normalise(f.read(), exact)
        errors = distance(truth, got)
        if best is None or errors * len(best[0]) < best[1] * len(truth):
            best = (truth, errors)
    truth, errors = best
    errors_no_ws = distance(no_ws(truth), no_ws(got))
    lines, lines_right = word_lines(truth, got)
    subs = confusions_of(truth, got) if want_confusions else collections.Counter()
    return {"chars": len(truth), "errors": errors, "chars_no_ws": len(no_ws(truth)),
            "errors_no_ws": errors_no_ws, "seconds": seconds, "status": run.returncode,
            "lines": lines, "lines_right": lines_right,
            "subs": subs}


def rate(errors, chars):
    return 100.0 * errors / max(1, chars)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tavu", default=os.path.join(here, "..", "build", "bin", "tavu"))
    parser.add_argument("--exact", action="store_true")
    parser.add_argument("--confusions", type=int, default=0, metavar="N")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, metavar="N")
    parser.add_argument("--pages", nargs="+", default=None, metavar="P",
                        help="only the pages whose names start with one of these")
    parser.add_argument("--engine", action="append", default=[], metavar="LABEL=COMMAND")
    parser.add_argument("folder")
    parser.add_argument("options", nargs="*")
    args = parser.parse_args()

    engines = [("tavu", [args.tavu, *args.options, "{image}"])]
    for engine in args.engine:
        label, _, template = engine.partition("=")
        engines.append((label, template))
    subset_of = subsets(args.folder)
    chosen = [(image, base) for image, base in pages(args.folder)
              if not args.pages or any(os.path.basename(base).startswith(p) for p in args.pages)]

    results = {}
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ProcessPoolExecutor(max(1, args.jobs)) as pool:
        futures = {}
        for image, base in chosen:
            for label, template in engines:
                if isinstance(template, list):
                    command = [w.replace("{image}", image) for w in template]
                else:
                    command = engine_command(template, image, scratch)
                futures[(base, label)] = pool.submit(score, command, base, args.exact,
                                                     args.confusions and label == "tavu")
        for key, future in futures.items():
            results[key] = future.result()

    labels = [label for label, _ in engines]
    head = f"{'page':32} {'subset':9} {'chars':>6}"
    for label in labels:
        head += f" {label + ' CER':>10} {'no ws':>6} {'words':>6} {'s':>6}"
    print(head)
    groups = collections.defaultdict(list)
    for image, base in chosen:
        name = os.path.basename(base)
        subset = subset_of.get(name, "")
        line = f"{name:32} {subset:9} {results[(base, 'tavu')]['chars']:6}"
        for label in labels:
            r = results[(base, label)]
            status = "!" if r["status"] != 0 else " "
            line += (f" {rate(r['errors'], r['chars']):9.2f}{status}"
                     f" {rate(r['errors_no_ws'], r['chars_no_ws']):6.2f}"
                     f" {rate(r['lines_right'], r['lines']):6.1f} {r['seconds']:6.2f}")
            groups[(subset, label)].append(r)
            groups[("all", label)].append(r)
        print(line)

    print(f"\n{'subset':10} {'pages':>5}" +
          "".join(f" {label + ' mean':>12} {'pooled':>7} {'no ws':>6} {'words':>6}"
                  for label in labels))
    for subset in sorted({s for s, _ in groups if s != "all"}) + ["all"]:
        line = f"{subset or '-':10} {len(groups[(subset, 'tavu')]):5}"
        for label in labels:
            rs = groups[(subset, label)]
            mean = statistics.mean(rate(r["errors"], r["chars"]) for r in rs)
            pooled = rate(sum(r["errors"] for r in rs), sum(r["chars"] for r in rs))
            mean_no_ws = statistics.mean(rate(r["errors_no_ws"], r["chars_no_ws"]) for r in rs)
            words = rate(sum(r["lines_right"] for r in rs), sum(r["lines"] for r in rs))
            line += f" {mean:12.2f} {pooled:7.2f} {mean_no_ws:6.2f} {words:6.1f}"
        print(line)
    failed = [os.path.basename(b) for (b, label), r in results.items() if r["status"] != 0]
    if failed:
        print(f"\n! non-zero exit status: {' '.join(sorted(set(failed)))}")

    if args.confusions:
        confusions = collections.Counter()
        for (base, label), r in results.items():
            confusions.update(r["subs"])
        print("\nmost frequent confusions of tavu (truth -> output):")
        for (t, g), n in confusions.most_common(args.confusions):
            print(f"{n:6}  {show(t)} -> {show(g)}")


def show(c):
    return {"": "(none)", " ": "(space)", "\n": "(newline)"}.get(c, c)


if __name__ == "__main__":
    sys.exit(main())
