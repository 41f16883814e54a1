#!/usr/bin/env python3
"""Fuzzes the tavu program from outside: random options and values, input files, standard input
and teaching answers, run in a fresh folder each time. A run is a finding when it ends by a
signal, with a status other than 0, 1 or 2, with a sanitizer report, after more than 20 seconds,
or when it changed a file it was given to read. Findings are kept under OUT/finding-N/ with the
command line.

Usage: fuzz/fuzz_cli.py [--seconds N] [--jobs N] [--seed N] [--out DIR] TAVU
TAVU should be a sanitizer build (cmake -DTAVU_SANITIZE=ON).
"""
import argparse
import gzip
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
PAGE = HERE.parent / "tests" / "fixtures" / "pages" / "digits-mono.pgm.gz"
TIME_LIMIT = 20

# Each option with values worth trying: good ones, edge ones and bad ones.
OPTIONS = [
    ("-o", ["out.txt", "in.pgm", "-", "folder", "link.txt", "/dev/full"]),
    ("-f", ["latin1", "tex", "html", "xml", "ncr", "utf8", "ascii", "0", "6", "7", "-1", "x"]),
    ("-t", ["0", "1", "128", "200", "254", "255", "-3", "x", "0x80"]),
    ("-s", ["0", "1", "8", "32767", "32768", "48000000", "-1"]),
    ("-d", ["-1", "0", "5", "2147483647", "-2"]),
    ("-m", ["0", "2", "0x1fe", "0xffff", "-1", "2147483647", "0x"]),
    ("--db", None), ("--zoning", None), ("--no-compare", None), ("--no-divide", None),
    ("--no-context", None), ("--cluster", None), ("--teach", None), ("--db-only", None),
    ("-n", None),
    ("-c", ["a-z0-9", "\\-", "z-a", "", "\\\\", "0-9a"]),
    ("-p", ["db", "db/", "nowhere", "folder", ""]),
    ("-l", ["_", "a-z", ""]),
    ("-v", ["0", "1", "2", "4", "8", "16", "32", "63", "-1"]),
    ("--progress=", ["progress.txt", "-", "in.pgm", "/dev/full", "folder", "link.txt"]),
    ("-h", None), ("-V", None), ("--bogus", None), ("-q", None),
]
INPUTS = ["in.pgm", "in.pcx", "in.pbm.gz", "garbage.pgm", "missing.pgm", "folder", "-",
          "link.txt", "out10.bmp", "noise.pgm"]


def pcx_bytes(rng):
    header = bytearray(128)
    header[0], header[1], header[2], header[3] = 10, 5, rng.choice([0, 1, 2]), rng.choice([1, 8, 4])
    w, h = rng.randint(1, 64), rng.randint(1, 64)
    header[8:10] = (w - 1).to_bytes(2, "little")
    header[10:12] = (h - 1).to_bytes(2, "little")
    header[65] = rng.choice([1, 1, 3, 4])
    header[66:68] = ((w + 7) // 8 * rng.choice([1, 8])).to_bytes(2, "little")
    return bytes(header) + rng.randbytes(rng.randint(0, 4000))


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(0, 8)):
        if not data:
            break
        i = rng.randrange(len(data))
        op = rng.randrange(3)
        if op == 0:
            data[i] = rng.randrange(256)
        elif op == 1:
            del data[i:i + rng.randint(1, 64)]
        else:
            data[i:i] = rng.randbytes(rng.randint(1, 16))
    return bytes(data)


def make_folder(work, page, rng):
    (work / "in.pgm").write_bytes(mutate(page, rng) if rng.random() < 0.3 else page)
    (work / "in.pcx").write_bytes(pcx_bytes(rng))
    (work / "in.pbm.gz").write_bytes(gzip.compress(b"P1\n3 2\n1 0 1\n0 1 0\n"))
    (work / "garbage.pgm").write_bytes(rng.randbytes(rng.randint(0, 300)))
    w, h = rng.randint(1, 300), rng.randint(1, 300)
    (work / "noise.pgm").write_bytes(b"P5\n%d %d\n255\n" % (w, h) + rng.randbytes(w * h))
    (work / "folder").mkdir()
    (work / "db").mkdir()
    (work / "db" / "db.lst").write_bytes(rng.choice([b"", b"p.pbm a\n", b"../in.pgm x\r\n",
                                                      b"p.pbm \"ab\"\nq.png 00e9\n"]))
    (work / "db" / "p.pbm").write_bytes(b"P1\n2 2\n1 0\n0 1\n")
    (work / "db" / "q.png").write_bytes(b"P1\n1 1\n1\n")
    os.symlink(rng.choice(["in.pgm", "out.txt", "folder", "/dev/null"]), work / "link.txt")
    if rng.random() < 0.3:
        os.symlink("in.pgm", work / "out10.bmp")


def command(rng, tavu):
    """The command line, the files it names as inputs ("-" standard input) and the options with
    their values."""
    args, used = [tavu], []
    for _ in range(rng.randint(0, 6)):
        name, values = rng.choice(OPTIONS)
        value = rng.choice(values) if values else ""
        used.append(name + " " + value)
        if values is None:
            args.append(name)
        elif name.endswith("="):
            args.append(name + value)
        else:
            args += [name, value]
    files = rng.sample(INPUTS, rng.randint(0, 3))
    if rng.random() < 0.2 or any(f.startswith("-") for f in files):
        args.append("--")
    return args + files, files or ["-"], used


def standard_input(rng, page):
    return rng.choice([b"", page, mutate(page, rng), pcx_bytes(rng), b"\n" + bytes(2000),
                       b"x\n2\n0041\n1\n\"ab\"\n2\n" * rng.randint(1, 20), rng.randbytes(500)])


def digest(path):
    if path.is_symlink() or not path.is_file():
        return None
    return hashlib.sha256(path.read_bytes()).hexdigest()


def one_run(tavu, page, seed, out):
    rng = random.Random(seed)
    work = Path(tempfile.mkdtemp(prefix="tavu-cli-"))
    try:
        make_folder(work, page, rng)
        args, files, used = command(rng, tavu)
        # Standard input is the page's file itself, or bytes through a pipe.
        stdin_file = rng.random() < 0.3
        stdin = None if stdin_file else standard_input(rng, page)
        read = [f for f in files if f != "-"] + ["in.pgm"] * (stdin_file and "-" in files)
        before = {name: digest((work / name).resolve()) for name in read}
        start = time.monotonic()
        try:
            with open(work / "in.pgm", "rb") if stdin_file else open(os.devnull, "rb") as f:
                r = subprocess.run(args, cwd=work, stdin=f if stdin_file else None,
                                   input=stdin, capture_output=True, timeout=TIME_LIMIT)
            status, err = r.returncode, r.stderr
        except subprocess.TimeoutExpired as e:
            status, err = "timeout", e.stderr or b""
        elapsed = time.monotonic() - start
        problems = []
        if status not in (0, 1, 2):
            problems.append("status %s" % status)
        for word in (b"AddressSanitizer", b"LeakSanitizer", b"runtime error"):
            if word in err:
                problems.append(word.decode())
        for name, d in before.items():
            if d is not None and digest((work / name).resolve()) != d:
                problems.append("%s was changed" % name)
        if problems:
            dest = out / ("finding-%d" % seed)
            shutil.copytree(work, dest, symlinks=True)
            (dest / "command").write_text(" ".join(args) + "\n" + "; ".join(problems) + "\n")
            (dest / "stdin").write_bytes(stdin if stdin is not None else b"(in.pgm)")
            (dest / "stderr").write_bytes(err)
        return status, problems, elapsed, used
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tavu")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default="fuzz-cli-findings")
    a = parser.parse_args()
    tavu = str(Path(a.tavu).resolve())
    page = gzip.decompress(PAGE.read_bytes())
    out = Path(a.out)
    out.mkdir(parents=True, exist_ok=True)
    runs, findings, statuses, options = 0, 0, {}, set()
    start = time.monotonic()
    seed = a.seed * 1000003
    with ThreadPoolExecutor(a.jobs) as pool:
        while time.monotonic() - start < a.seconds:
            batch = [pool.submit(one_run, tavu, page, seed + i, out) for i in range(a.jobs * 4)]
            seed += a.jobs * 4
            for f in batch:
                status, problems, _, used = f.result()
                runs += 1
                findings += bool(problems)
                statuses[status] = statuses.get(status, 0) + 1
                options.update(used)
    elapsed = time.monotonic() - start
    pairs = sum(len(v) if v else 1 for _, v in OPTIONS)
    print("fuzz_cli     %s  executions %d  exec/s %.1f  statuses %s  options and values %d of %d"
          % ("ok" if not findings else "FINDINGS %d" % findings, runs, runs / elapsed,
             dict(sorted(statuses.items(), key=str)), len(options), pairs))
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main()
