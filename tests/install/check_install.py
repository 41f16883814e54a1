#!/usr/bin/python3
"""Installs the build into a scratch prefix, as a user would, and uses what was installed: the
files are in their places, the library exports its C interface only, the programs run from the
prefix and tavu-kit finds the installed add-on, both manual pages render without warnings, the
Python module installs without a package index, and every example of the README runs there as
shown.

README examples: a ```sh block is run with bash (standard input empty) in a scratch folder that
holds the repository's samples/; a ```c NAME or ```python NAME block is written to the file NAME
first (a ```python block without a name is run); a ```text block right after one of these is
its exact standard output. A ```console block is not run here: it must be one of CONSOLE below,
each with the place that runs it.

Usage: check_install.py BUILD_DIR SOURCE_DIR BINDIR LIBDIR INCLUDEDIR MANDIR
(the last four as CMake's GNUInstallDirs has them, relative to the prefix)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

BUILD, SOURCE, BINDIR, LIBDIR, INCLUDEDIR, MANDIR = sys.argv[1:7]
failures = []
CI_TEST_COMMAND = ("tools/setup-debian.sh && cmake -S . -B build && cmake --build build -j2 && "
                   "ctest --test-dir build --output-on-failure -j2")


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


# The console blocks, with the place that runs each.
CONSOLE = {
    "cmake -S . -B build && cmake --build build -j2\nsudo cmake --install build\nsudo ldconfig":
        "this test, which installs the build with --prefix",
    "python3 -m venv --system-site-packages ~/tavu-env\n"
    "~/tavu-env/bin/pip install --no-build-isolation --no-index ./python":
        "this test, which makes the same environment in its scratch folder",
    "PYTHONPATH=integrations/ocrmypdf ocrmypdf --plugin tavu_ocrmypdf in.pdf out.pdf":
        "tests/integrations/ocrmypdf_test.sh, on a two-page PDF",
    "tools/setup-debian.sh && cmake -S . -B build && cmake --build build -j2 && "
    "build/bin/tavu samples/page.png": "the build of .ci/run, and the first sh example",
    CI_TEST_COMMAND: ".ci/run",
}


def ci_runs(command):
    with open(os.path.join(SOURCE, ".ci", "run")) as f:
        return command in f.read()


def install(prefix):
    p = run(["cmake", "--install", BUILD, "--prefix", prefix])
    if not check(p.returncode == 0, f"cmake --install failed:\n{p.stdout}{p.stderr}"):
        sys.exit(1)
    for f in [f"{BINDIR}/tavu", f"{BINDIR}/tavu-kit", f"{BINDIR}/TAVUTranslator",
              f"{LIBDIR}/libtavu.so", f"{LIBDIR}/libtavu.so.0", f"{LIBDIR}/tavu/TAVUTranslator.so",
              f"{LIBDIR}/tavu/tavu-images.so", f"{LIBDIR}/tavu/tavu-pdf.so",
              f"{LIBDIR}/pkgconfig/tavu.pc", f"{INCLUDEDIR}/tavu.h", f"{MANDIR}/man1/tavu.1",
              f"{MANDIR}/man1/tavu-kit.1"]:
        check(os.path.exists(os.path.join(prefix, f)), f"{f} is not installed")
    nm = run(["nm", "-D", "--defined-only", os.path.join(prefix, LIBDIR, "libtavu.so.0")])
    names = [line.split()[-1] for line in nm.stdout.splitlines()]
    others = [n for n in names if not n.startswith("tavu_") and n != "TAVU_0"]
    check(nm.returncode == 0 and "tavu_open@@TAVU_0" in names and not others,
          f"libtavu.so.0 exports more than its interface: {others[:5]}")


def installed_programs(prefix, env, scratch):
    page = os.path.join(SOURCE, "samples", "page.png")
    expected = run([os.path.join(BUILD, "bin", "tavu"), page]).stdout
    for program in ("tavu", "tavu-kit"):
        p = run([os.path.join(prefix, BINDIR, program), page], env=env)
        check(p.returncode == 0 and p.stdout == expected,
              f"installed {program} reads the sample page otherwise: {p.stderr}")
    # The readers of TIFF and PDF are modules the installed program finds relative to itself.
    from PIL import Image
    with Image.open(page) as image:
        for suffix in ("tif", "pdf"):
            copy = os.path.join(scratch, "page." + suffix)
            image.save(copy, resolution=300)
            p = run([os.path.join(prefix, BINDIR, "tavu"), copy], env=env)
            check(p.returncode == 0 and p.stdout == expected,
                  f"installed tavu reads the sample page as {suffix} otherwise: {p.stderr}")


def manual_pages(prefix):
    for page in ("tavu.1", "tavu-kit.1"):
        path = os.path.join(prefix, MANDIR, "man1", page)
        g = run(["groff", "-man", "-ww", "-z", path])
        check(g.returncode == 0 and not g.stderr, f"groff warns on {page}: {g.stderr}")
        m = run(["man", "-l", path], env=dict(os.environ, MANWIDTH="80", MAN_KEEP_STDERR="1"))
        check(m.returncode == 0 and "SYNOPSIS" in m.stdout and not m.stderr,
              f"man -l {page}: {m.stderr}")


def python_environment(scratch):
    venv = os.path.join(scratch, "venv")
    # A copy, so that the build leaves nothing in the repository.
    source = shutil.copytree(os.path.join(SOURCE, "python"), os.path.join(scratch, "python"))
    p = run([sys.executable, "-m", "venv", "--system-site-packages", venv])
    if check(p.returncode == 0, f"venv: {p.stderr}"):
        p = run([os.path.join(venv, "bin", "pip"), "install", "-q", "--no-build-isolation",
                 "--no-index", source])
        check(p.returncode == 0, f"pip install of the module failed: {p.stdout}{p.stderr}")
    return os.path.join(venv, "bin")


def readme_blocks():
    with open(os.path.join(SOURCE, "README.md")) as f:
        text = f.read()
    return [(m.group(1), m.group(2), m.group(3))
            for m in re.finditer(r"^```(\w*)[ ]*(\S*)\n(.*?)^```\n", text, re.M | re.S)]


def readme_examples(scratch, env, python_bin):
    work = os.path.join(scratch, "readme")
    os.makedirs(work)
    os.symlink(os.path.join(SOURCE, "samples"), os.path.join(work, "samples"))
    blocks = readme_blocks()
    check(len(blocks) > 5, "the README has no examples")
    check(ci_runs(CI_TEST_COMMAND), "the README's test command is not the one .ci/run runs")
    for i, (kind, name, body) in enumerate(blocks):
        expected = blocks[i + 1][2] if i + 1 < len(blocks) and blocks[i + 1][0] == "text" else None
        if kind == "console":
            check(body.rstrip("\n") in CONSOLE, f"README console block not run anywhere:\n{body}")
            continue
        if kind in ("c", "python") and name:
            with open(os.path.join(work, name), "w") as f:
                f.write(body)
            continue
        if kind == "sh":
            args = ["bash", "-e", "-o", "pipefail", "-c", body]
        elif kind == "python":
            args = [os.path.join(python_bin, "python"), "-c", body]
        else:
            check(kind == "text", f"README block of unknown kind '{kind}'")
            continue
        p = run(args, cwd=work, env=env, stdin=subprocess.DEVNULL, timeout=120)
        if not check(p.returncode == 0, f"README example failed ({p.returncode}):\n{body}\n"
                                         f"{p.stderr[-2000:]}"):
            continue
        if expected is not None:
            check(p.stdout == expected, f"README example prints otherwise:\n{body}\n"
                                        f"expected:\n{expected}got:\n{p.stdout}")


def main():
    scratch = tempfile.mkdtemp(prefix="tavu-install-")
    try:
        prefix = os.path.join(scratch, "prefix")
        install(prefix)
        env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "TAVU_LIBRARY")}
        installed_programs(prefix, env, scratch)
        manual_pages(prefix)
        python_bin = python_environment(scratch)
        # As a user has it after ldconfig and with the prefix on PATH.
        env.update(PATH=f"{python_bin}:{os.path.join(prefix, BINDIR)}:{env.get('PATH', '')}",
                   PKG_CONFIG_PATH=os.path.join(prefix, LIBDIR, "pkgconfig"),
                   LD_LIBRARY_PATH=os.path.join(prefix, LIBDIR))
        readme_examples(scratch, env, python_bin)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


main()
