#!/bin/bash
# Runs tavu (and, for pages read with the default settings, tavu-kit through the add-on) on
# every page of a fixture folder and compares the whole output with NAME.txt byte for byte.
# NAME.args, when present, holds the options of tavu (one line). NAME@VARIANT.txt and
# NAME@VARIANT.args give another reading of the page NAME under other options.
# Usage: run_pages.sh BIN_DIR FIXTURE_DIR
set -u
bin=$1
dir=$2
failed=0
count=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for expected in "$dir"/*.txt; do
  name=${expected%.txt}
  page=${name%@*}
  image=
  for ext in pgm pbm ppm pgm.gz png pcx; do
    [ -e "$page.$ext" ] && image=$page.$ext && break
  done
  [ -n "$image" ] || continue
  count=$((count + 1))
  args=()
  [ -e "$name.args" ] && read -r -a args < "$name.args"
  if ! "$bin/tavu" "${args[@]}" "$image" > "$out" 2>/dev/null; then
    echo "FAIL $(basename "$image"): tavu exited with status $?"
    failed=$((failed + 1))
    continue
  fi
  if ! cmp -s "$out" "$expected"; then
    echo "FAIL $(basename "$image"): tavu ${args[*]}"
    diff -u "$expected" "$out" | head -40
    failed=$((failed + 1))
  fi
  if [ ${#args[@]} -eq 0 ]; then
    if ! "$bin/tavu-kit" "$image" > "$out" 2>/dev/null || ! cmp -s "$out" "$expected"; then
      echo "FAIL $(basename "$image"): tavu-kit differs"
      diff -u "$expected" "$out" | head -40
      failed=$((failed + 1))
    fi
  fi
done
echo "$count pages, $failed failures"
[ "$count" -gt 0 ] && [ "$failed" -eq 0 ]
