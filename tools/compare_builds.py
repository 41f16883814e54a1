#!/usr/bin/python3
"""Checks that two builds of tavu behave the same: runs both over every page image of the given
folders (and files) with each set of options, and compares standard output, standard error and
exit status byte for byte. A speed-up or a refactoring must leave every one of them unchanged.

A build is the path of a tavu program, or a git revision of this repository, which is then
checked out into a scratch work tree and built in Release mode (kept for later runs under
$TMPDIR/tavu-builds/REV).

Usage: compare_builds.py [--runs "OPTS"]... [--jobs N] A B PAGE_OR_FOLDER...
       compare_builds.py HEAD build/bin/tavu ../shared/corpus/pages bench/page-a4.pgm.gz
Without --runs the options are: none, -v 1, -v 8 and -f xml.
Exit status 0 when every run is identical, 1 when some differ (a diff of the first lines of
each difference is printed), 2 on a usage or build error.
"""

import argparse
import concurrent.futures
import difflib
import gzip
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGE_SUFFIXES = (".png", ".pgm", ".pbm", ".ppm", ".pnm", ".pgm.gz", ".jpg", ".tif", ".tiff", ".pcx")
DEFAULT_RUNS = ["", "-v 1", "-v 8", "-f xml"]


def build_revision(rev):
    """The tavu program of a git revision, built once into a cached work tree."""
    sha = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", rev + "^{commit}"],
                         capture_output=True, text=True)
    if sha.returncode != 0:
        sys.exit(f"compare_builds: '{rev}' is neither a program nor a revision")
    sha = sha.stdout.strip()
    home = os.path.join(tempfile.gettempdir(), "tavu-builds", sha[:12])
    program = os.path.join(home, "build", "bin", "tavu")
    if os.path.exists(program):
        return program
    tree = os.path.join(home, "src")
    if not os.path.exists(tree):
        os.makedirs(home, exist_ok=True)
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, sha], check=True,
                       stdout=subprocess.DEVNULL)
    build = os.path.join(home, "build")
    subprocess.run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 2), "--target", "tavu"],
                   check=True, stdout=subprocess.DEVNULL)
    return program


def program_of(given):
    if os.path.isfile(given) and os.access(given, os.X_OK):
        return os.path.abspath(given)
    return build_revision(given)


def images(paths, scratch):
    for path in paths:
        names = sorted(os.path.join(path, n) for n in os.listdir(path)) if os.path.isdir(path) else [path]
        for name in names:
            if not name.endswith(IMAGE_SUFFIXES):
                continue
            if name.endswith(".gz"):
                # Both builds read the same plain file, without a converter in between.
                plain = os.path.join(scratch, os.path.basename(name)[:-3])
                with gzip.open(name) as src, open(plain, "wb") as dst:
                    shutil.copyfileobj(src, dst)
                name = plain
            yield name


def run(program, options, image, workdir):
    done = subprocess.run([program, *options, image], capture_output=True, cwd=workdir)
    return done.returncode, done.stdout, done.stderr


def difference(a, b):
    for what, x, y in (("status", str(a[0]).encode(), str(b[0]).encode()),
                       ("stdout", a[1], b[1]), ("stderr", a[2], b[2])):
        if x != y:
            lines = difflib.unified_diff(x.decode("latin-1").splitlines(),
                                         y.decode("latin-1").splitlines(), "A", "B", lineterm="", n=1)
            return what, "\n".join(list(lines)[:12])
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", action="append", metavar="OPTS")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()
    a, b = program_of(args.a), program_of(args.b)
    runs = [shlex.split(r) for r in (args.runs or DEFAULT_RUNS)]

    with tempfile.TemporaryDirectory() as scratch:
        work_a, work_b = os.path.join(scratch, "a"), os.path.join(scratch, "b")
        os.mkdir(work_a)
        os.mkdir(work_b)
        pages = list(images(args.pages, scratch))
        if not pages:
            sys.exit("compare_builds: no page images found")
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            jobs = [(image, options, pool.submit(run, a, options, image, work_a),
                     pool.submit(run, b, options, image, work_b))
                    for image in pages for options in runs]
            differ = 0
            for image, options, fa, fb in jobs:
                found = difference(fa.result(), fb.result())
                if found:
                    differ += 1
                    print(f"DIFFERS {os.path.basename(image)} [{' '.join(options)}] in {found[0]}")
                    print(found[1])
    print(f"{len(jobs) - differ} of {len(jobs)} runs identical ({len(pages)} pages x {len(runs)} option sets)")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
