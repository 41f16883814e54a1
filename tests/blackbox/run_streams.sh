#!/bin/bash
# Runs tavu and tavu-kit on inputs that only a shell can make: pipes, FIFOs, process
# substitution, endless streams, decompression bombs, closed descriptors and sparse files. Each
# case must end within 20 seconds with its exit status and its message.
# Usage: run_streams.sh BIN_DIR PAGE (a gzip-compressed page that tavu reads)
set -u
bin=$(cd "$1" && pwd)
page=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
count=0

# check NAME STATUS EXPECTED_STDERR COMMAND...: runs the command with a time limit.
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  count=$((count + 1))
  timeout 20 "$@" > out.txt 2> err.txt
  local got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: exit status $got, expected $status"
    failed=$((failed + 1))
  fi
  if [ "$(cat err.txt)" != "$expected" ]; then
    echo "FAIL $name: standard error differs"
    diff <(printf '%s\n' "$expected") err.txt | head -10
    failed=$((failed + 1))
  fi
}

# same_text NAME COMMAND...: the command must print what tavu prints for the page.
same_text() {
  local name=$1
  shift
  check "$name" 0 "" "$@"
  if ! cmp -s out.txt expected.txt; then
    echo "FAIL $name: the text differs from the page's"
    failed=$((failed + 1))
  fi
}

"$bin/tavu" "$page" > expected.txt 2> /dev/null || { echo "FAIL: tavu cannot read $page"; exit 1; }
gzip -cd "$page" > page.pgm

same_text "process substitution" "$bin/tavu" <(cat page.pgm)
mkfifo fifo
(cat page.pgm > fifo &)
same_text "FIFO" "$bin/tavu" fifo
same_text "standard input from a pipe" bash -c "cat page.pgm | '$bin/tavu'"
cp page.pgm ./-x.pgm
same_text "tavu-kit after --" "$bin/tavu-kit" -- -x.pgm
check "tavu-kit --help" 0 "" "$bin/tavu-kit" --help

# The PCX sign, then zeros without end: only the header and what it declares are read.
check "endless PCX on standard input" 1 "ERROR pcx L31: only 1 or 8 bits supported" \
  bash -c "(printf '\n'; cat /dev/zero) | '$bin/tavu'"
# A small compressed file holding megabytes of header blanks.
{
  printf 'P5'
  head -c 20000000 /dev/zero | tr '\0' ' '
} | bzip2 > bomb.pbm.bz2
check "decompression bomb" 1 "
ERROR pnm L230: header too long" "$bin/tavu" bomb.pbm.bz2
# Files are told by their content: a FIFO without writer is an empty stream, whatever its name.
mkfifo writerless.tiff
check "FIFO without writer" 1 "
ERROR pnm L213: read" "$bin/tavu" writerless.tiff
ln -s /dev/zero endless.ps
check "converter on an endless device" 1 "
ERROR pnm L201: opening file endless.ps" "$bin/tavu" endless.ps

# With standard error closed, the reader's message must not go into the output file.
check "standard error closed" 1 "" bash -c "'$bin/tavu' -o text.txt missing.pgm 2>&-"
if [ -s text.txt ]; then
  echo "FAIL standard error closed: the output file holds $(head -c 80 text.txt)"
  failed=$((failed + 1))
fi

# A bitmap stream of one white pixel followed by 2 GB of holes: only its header and its one
# row are read, so the host's memory stays far below the file's size (measured where python3
# is installed).
printf 'bits\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\4\0\0\0\10\0\0\0\4\377\377\377\377' > sparse.bits
truncate -s 2G sparse.bits
if command -v python3 > /dev/null; then
  check "sparse bitmap stream" 0 "# no boxes found - stopped" python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:])
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
sys.exit(0 if peak_mb < 512 else "peak memory %d MB" % peak_mb)' "$bin/tavu-kit" sparse.bits
else
  echo "sparse bitmap stream: skipped, python3 is not installed"
fi

echo "$count stream cases, $failed failures"
[ "$failed" -eq 0 ]
