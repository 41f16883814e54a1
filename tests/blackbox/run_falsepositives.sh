#!/bin/bash
# Runs tavu on every page of a fixture folder and fails for each page whose text holds a
# barcode element: the pages hold bars and strokes that are no barcodes.
# Usage: run_falsepositives.sh BIN_DIR FIXTURE_DIR
set -u
bin=$1
dir=$2
failed=0
count=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for image in "$dir"/*.pgm "$dir"/*.pgm.gz "$dir"/*.pbm "$dir"/*.png; do
  [ -e "$image" ] || continue
  count=$((count + 1))
  if ! "$bin/tavu" "$image" > "$out" 2>/dev/null; then
    echo "FAIL $(basename "$image"): tavu exited with status $?"
    failed=$((failed + 1))
  elif grep -q '<barcode' "$out"; then
    echo "FAIL $(basename "$image"): found a barcode"
    grep '<barcode' "$out" | head -5
    failed=$((failed + 1))
  fi
done
echo "$count pages, $failed failures"
[ "$count" -gt 0 ] && [ "$failed" -eq 0 ]
