#!/usr/bin/python3
"""Benchmark: builds TAVU in Release mode and times it against ocrad and tesseract, one thread
each, in the same run.

- The A4 page (bench/page-a4.pgm.gz, 300 dpi) and every page of the corpus: the median CPU time
  (user + system) of each engine over interleaved runs (tavu, ocrad, tesseract --psm 6,
  tesseract in its default mode, again and again), the peak memory of each recognising process,
  and per page the ratios of tavu to the others (the median of the ratios of the runs side by
  side, so that a drift of the machine's speed does not count).
- For the A4 page, the time of each group of stages (from the progress channel, in runs of
  their own), and the same page read as a PNG file (netpbm's pnmtopng) against it, in runs
  taken in turn.
- The growth series: the A4 page tiled 1, 4 and 16 times, and scaled to 150 and 600 dpi, with
  the exponents of a fit time ~ size^k, and whether the comparison with known cells reached its
  work budget on the 16-page tile.

Every program reads the same plain PGM file, written before timing. Each recognising process
is started by bench/measure.c (built here with cc), which reports its CPU time and peak memory:
the peak of a process forked from this script would include the script's own memory.
Usage: bench.py [--runs N] [--corpus DIR] [--no-corpus] [--no-growth] [--no-others] [--no-build]
"""

import argparse
import gzip
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_CORPUS = os.path.join(os.path.dirname(ROOT), "shared", "corpus", "pages")

# What the driver has done when it reports each overall position.
STAGES = [
    (5, "threshold"),
    (8, "debug copy, database"),
    (10, "components"),
    (12, "dust, borders"),
    (20, "barcodes, pictures, rotation, lines"),
    (30, "line info, segmentation, pitch"),
    (60, "recognition"),
    (70, "comparison with known cells"),
    (80, "division of glued cells"),
    (90, "spaces, context, line assembly"),
    (100, "final statistics"),
]


def measure(launcher, command, env=None):
    """CPU seconds (user + system) and peak memory in KiB of one run of command, started by the
    launcher (the built bench/measure.c)."""
    done = subprocess.run([launcher, *command], capture_output=True, text=True, env=env)
    user, system, peak, status = done.stdout.split()
    if done.returncode != 0 or status != "0":
        sys.exit(f"{command[0]} failed with status {status}")
    return float(user) + float(system), int(peak)


def engines(tavu, others):
    """Name and command (with {page}) of each engine; tesseract runs on one thread."""
    single = dict(os.environ, OMP_THREAD_LIMIT="1")
    found = [("tavu", [tavu, "{page}"], None)]
    if not others:
        return found
    for name, command, env in [("ocrad", ["ocrad", "{page}"], None),
                               ("tess-psm6", ["tesseract", "{page}", "stdout", "--psm", "6"],
                                single),
                               ("tesseract", ["tesseract", "{page}", "stdout"], single)]:
        if shutil.which(command[0]):
            found.append((name, command, env))
        else:
            print(f"{name} not installed")
    return found


def interleaved(launcher, page, engine_list, runs):
    """Per engine the CPU seconds of each run and the largest peak memory."""
    seconds = {name: [] for name, _, _ in engine_list}
    peak = {name: 0 for name, _, _ in engine_list}
    for _ in range(runs):
        for name, command, env in engine_list:
            s, m = measure(launcher, [page if a == "{page}" else a for a in command], env)
            seconds[name].append(s)
            peak[name] = max(peak[name], m)
    return seconds, peak


def ratio(a, b):
    """The median of the ratios of runs side by side."""
    return statistics.median(x / y if y > 0 else math.inf for x, y in zip(a, b))


def compare_pages(launcher, pages, engine_list, runs):
    names = [name for name, _, _ in engine_list]
    print(f"\nCPU seconds (median of {runs} interleaved runs), peak MiB, and tavu's ratios")
    print(f"{'page':32}" + "".join(f"{n:>11}" for n in names) +
          "".join(f"{'/' + n:>11}" for n in names[1:]) + f"{'MiB':>7}" +
          "".join(f"{'/' + n:>8}" for n in names[1:2]))
    worst = {n: 0.0 for n in names[1:]}
    for label, page in pages:
        seconds, peak = interleaved(launcher, page, engine_list, runs)
        line = f"{label[:31]:32}" + "".join(f"{statistics.median(seconds[n]):11.3f}" for n in names)
        for n in names[1:]:
            r = ratio(seconds["tavu"], seconds[n])
            worst[n] = max(worst[n], r)
            line += f"{r:11.3f}"
        line += f"{peak['tavu'] / 1024:7.1f}"
        for n in names[1:2]:
            line += f"{peak['tavu'] / peak[n]:8.2f}"
        print(line, flush=True)
    if worst:
        print("largest ratio: " + ", ".join(f"tavu/{n} {r:.3f}" for n, r in worst.items()))


def stage_times(tavu, page, runs):
    """The time of each group of stages, in the run closest to the median."""
    results = []
    for _ in range(runs):
        read_end, write_end = os.pipe()
        start = time.perf_counter()
        proc = subprocess.Popen([tavu, f"--progress=/dev/fd/{write_end}", page],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                pass_fds=(write_end,))
        os.close(write_end)
        reports = {}
        with os.fdopen(read_end) as channel:
            for line in channel:
                # Lines naming the file and page start with "#".
                if line.startswith("#"):
                    continue
                # The stages report their own advance under the overall position they started at.
                reports.setdefault(int(line.split()[0]), time.perf_counter() - start)
        proc.wait()
        results.append((time.perf_counter() - start, reports))
    total = statistics.median(r[0] for r in results)
    reports = min(results, key=lambda r: abs(r[0] - total))[1]
    print(f"  stages, wall time in runs with progress reports ({total:.3f} s):")
    previous = 0.0
    for overall, name in STAGES:
        if overall in reports:
            print(f"    {reports[overall] - previous:8.3f} s  {name}")
            previous = reports[overall]
    print(f"    {total - previous:8.3f} s  writing the text, exit")


def png_against_pgm(launcher, tavu, page, tmp, runs):
    """The page read as a PNG file against the PGM file, in runs taken in turn, so that both see
    the machine alike."""
    png = os.path.join(tmp, "page.png")
    with open(page, "rb") as src, open(png, "wb") as dst:
        subprocess.run(["pnmtopng"], stdin=src, stdout=dst, stderr=subprocess.DEVNULL, check=True)
    pairs = [(measure(launcher, [tavu, page])[0], measure(launcher, [tavu, png])[0])
             for _ in range(runs)]
    print(f"  tavu PGM {statistics.median(p[0] for p in pairs):8.3f} s  "
          f"({os.path.getsize(page)} bytes)")
    print(f"  tavu PNG {statistics.median(p[1] for p in pairs):8.3f} s  "
          f"({os.path.getsize(png)} bytes)   PNG/PGM: time "
          f"{statistics.median(p[1] / p[0] for p in pairs):5.3f} (median of the pairs)")


def read_pgm(path):
    """Width, height and the grey bytes of a binary PGM without comments."""
    with open(path, "rb") as f:
        magic, width, height, maxval = f.readline(), *f.readline().split(), f.readline()
        assert magic.strip() == b"P5" and maxval.strip() == b"255", path
        return int(width), int(height), f.read()


def write_pgm(path, width, height, data):
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height))
        f.write(data)


def tiled(width, height, data, n):
    """The page n x n times, side by side and one below the other."""
    rows = [data[y * width:(y + 1) * width] * n for y in range(height)]
    return width * n, height * n, b"".join(rows) * n


def scaled(width, height, data, factor):
    """The page at twice its resolution (each pixel doubled), or at half (2 x 2 means)."""
    if factor == 2:
        rows = []
        for y in range(height):
            row = bytearray(2 * width)
            row[0::2] = row[1::2] = data[y * width:(y + 1) * width]
            rows += [row, row]
        return 2 * width, 2 * height, b"".join(rows)
    w, h = width // 2, height // 2
    out = bytearray(w * h)
    for y in range(h):
        a, b = data[2 * y * width:], data[(2 * y + 1) * width:]
        for x in range(w):
            out[y * w + x] = (a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) // 4
    return w, h, bytes(out)


def exponent(points):
    """The slope of the least-squares line through (log size, log seconds)."""
    xs = [math.log(s) for s, _ in points]
    ys = [math.log(t) for _, t in points]
    mx, my = statistics.mean(xs), statistics.mean(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def growth(launcher, tavu, a4, tmp, runs):
    width, height, data = read_pgm(a4)
    series = {"tiles": [], "resolution": []}
    pages = {}
    for n in (1, 4, 16):
        side = int(math.sqrt(n))
        path = os.path.join(tmp, f"tile{n}.pgm")
        write_pgm(path, *tiled(width, height, data, side))
        pages[path] = ("tiles", n, f"A4 tiled {n} times")
    for dpi, factor in ((150, 0.5), (600, 2)):
        path = os.path.join(tmp, f"dpi{dpi}.pgm")
        write_pgm(path, *scaled(width, height, data, factor))
        pages[path] = ("resolution", dpi * dpi, f"A4 at {dpi} dpi")
    pages[a4] = ("resolution", 300 * 300, "A4 at 300 dpi")
    print(f"\ngrowth (tavu, CPU seconds, median of {runs} runs)")
    for path, (kind, size, label) in sorted(pages.items(), key=lambda p: (p[1][0], p[1][1])):
        seconds = statistics.median(measure(launcher, [tavu, path])[0] for _ in range(runs))
        series[kind].append((size, seconds))
        print(f"  {label:24} {seconds:8.3f} s", flush=True)
    print(f"  exponent over the pages tiled: {exponent(series['tiles']):.2f}")
    print(f"  exponent over the pixels (150 to 600 dpi): {exponent(series['resolution']):.2f}")
    done = subprocess.run([tavu, "-v", "1", os.path.join(tmp, "tile16.pgm")],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          errors="replace")
    reached = "work limit reached" in done.stderr
    print(f"  work budget of the comparison on the 16-page tile: {'reached' if reached else 'not reached'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--corpus", default=DEFAULT_CORPUS, help="folder of page images")
    parser.add_argument("--no-corpus", action="store_true", help="only the A4 page")
    parser.add_argument("--no-growth", action="store_true")
    parser.add_argument("--no-others", action="store_true", help="time tavu alone")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    build = os.path.join(ROOT, "build-bench")
    launcher = os.path.join(build, "measure")
    os.makedirs(build, exist_ok=True)
    subprocess.run(["cc", "-O2", "-o", launcher, os.path.join(HERE, "measure.c")], check=True)
    if not args.no_build:
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DTAVU_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "-j2", "--target", "tavu"], check=True,
                       stdout=subprocess.DEVNULL)
    tavu = os.path.join(build, "bin", "tavu")

    with tempfile.TemporaryDirectory() as tmp:
        a4 = os.path.join(tmp, "page-a4.pgm")
        with gzip.open(os.path.join(HERE, "page-a4.pgm.gz")) as src, open(a4, "wb") as dst:
            shutil.copyfileobj(src, dst)
        pages = [("page-a4 (bench)", a4)]
        if not args.no_corpus:
            if not os.path.isdir(args.corpus):
                sys.exit(f"no corpus folder {args.corpus} (give --corpus DIR or --no-corpus)")
            for name in sorted(os.listdir(args.corpus)):
                if not name.endswith(".png"):
                    continue
                plain = os.path.join(tmp, name[:-4] + ".pgm")
                with open(plain, "wb") as out:
                    subprocess.run(["pngtopnm", os.path.join(args.corpus, name)], stdout=out,
                                   check=True)
                pages.append((name[:-4], plain))

        width, height, _ = read_pgm(a4)
        print(f"A4 page: {width} x {height}")
        stage_times(tavu, a4, args.runs)
        png_against_pgm(launcher, tavu, a4, tmp, args.runs)
        compare_pages(launcher, pages, engines(tavu, not args.no_others), args.runs)
        if not args.no_growth:
            growth(launcher, tavu, a4, tmp, args.runs)


if __name__ == "__main__":
    main()
