#!/usr/bin/python3
"""Benchmark: builds TAVU in Release mode and reports, for a full A4 page at 300 dpi, the median
wall time of `tavu` over several runs, its peak memory and the time of each group of stages
(taken from the progress channel, in runs of their own), the same page read as a PNG file
(netpbm's pnmtopng) against it, and, when ocrad and tesseract are installed, their times on the
same page in the same run, as ratios.

The page is decompressed before timing, so every program reads the same plain PGM file.
Usage: bench.py [--runs N] [--page FILE.pgm.gz] [--no-build]
"""

import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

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


def run(command, progress=False):
    """Wall time in seconds, peak memory in KiB and, with progress, the time of each report."""
    read_end = write_end = None
    extra = []
    if progress:
        read_end, write_end = os.pipe()
        extra = [f"--progress=/dev/fd/{write_end}"]
    start = time.perf_counter()
    proc = subprocess.Popen(command[:1] + extra + command[1:], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, pass_fds=(write_end,) if progress else ())
    reports = {}
    if progress:
        os.close(write_end)
        with os.fdopen(read_end) as channel:
            for line in channel:
                # Lines naming the file and page start with "#".
                if line.startswith("#"):
                    continue
                # The stages report their own advance under the overall position they started at.
                reports.setdefault(int(line.split()[0]), time.perf_counter() - start)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return seconds, usage.ru_maxrss, reports


def median_run(command, runs, progress=False):
    results = [run(command, progress) for _ in range(runs)]
    seconds = statistics.median(r[0] for r in results)
    memory = max(r[1] for r in results)
    return seconds, memory, results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--page", default=os.path.join(HERE, "page-a4.pgm.gz"))
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()

    build = os.path.join(ROOT, "build-bench")
    if not args.no_build:
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DTAVU_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "-j2", "--target", "tavu"], check=True,
                       stdout=subprocess.DEVNULL)
    tavu = os.path.join(build, "bin", "tavu")

    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "page.pgm")
        with gzip.open(args.page) as src, open(page, "wb") as dst:
            shutil.copyfileobj(src, dst)
        with open(page, "rb") as f:
            f.readline()
            width, height = f.readline().split()
        print(f"page: {os.path.basename(args.page)}, {width.decode()} x {height.decode()}, "
              f"median of {args.runs} runs")

        # The progress reports slow the program down, so the total is timed without them and
        # the stages in separate runs with them.
        seconds, memory, _ = median_run([tavu, page], args.runs)
        print(f"tavu       {seconds:8.3f} s  {memory / 1024:8.1f} MiB")
        staged_seconds, _, results = median_run([tavu, page], args.runs, progress=True)
        print(f"  stages, in runs with progress reports ({staged_seconds:.3f} s):")
        # The stage times of the run closest to the median.
        reports = min(results, key=lambda r: abs(r[0] - staged_seconds))[2]
        previous = 0.0
        for overall, name in STAGES:
            if overall in reports:
                print(f"    {reports[overall] - previous:8.3f} s  {name}")
                previous = reports[overall]
        print(f"    {staged_seconds - previous:8.3f} s  writing the text, exit")

        # The page as PNG, in runs taken in turn with runs on the PGM file, so that both see the
        # machine alike.
        png = os.path.join(tmp, "page.png")
        with open(page, "rb") as src, open(png, "wb") as dst:
            subprocess.run(["pnmtopng"], stdin=src, stdout=dst, stderr=subprocess.DEVNULL,
                           check=True)
        pairs = [(run([tavu, page])[0], run([tavu, png])[0]) for _ in range(args.runs)]
        pgm_seconds = statistics.median(p[0] for p in pairs)
        png_seconds = statistics.median(p[1] for p in pairs)
        ratio = statistics.median(p[1] / p[0] for p in pairs)
        print(f"tavu PGM   {pgm_seconds:8.3f} s  ({os.path.getsize(page)} bytes)")
        print(f"tavu PNG   {png_seconds:8.3f} s  ({os.path.getsize(png)} bytes)   "
              f"PNG/PGM: time {ratio:5.3f} (median of the pairs)")

        others = {
            "ocrad": ["ocrad", page],
            "tesseract": ["tesseract", page, "stdout"],
        }
        for name, command in others.items():
            if not shutil.which(command[0]):
                print(f"{name:10} not installed")
                continue
            s, m, _ = median_run(command, args.runs)
            print(f"{name:10} {s:8.3f} s  {m / 1024:8.1f} MiB   tavu/{name}: time "
                  f"{seconds / s:5.2f}, memory {memory / m:5.2f}")


if __name__ == "__main__":
    main()
