#!/bin/bash
# Runs tavu with the options of every NAME.args of a fixture folder (from inside a copy of that
# folder) and compares its exit status with NAME.status and its standard error with NAME.stderr.
# The files NAME.kept names, one per line, must come out of the run unchanged. Optional:
# NAME.stdin names the file given as standard input (default /dev/null), NAME.stdout the file
# standard output goes to (default /dev/null), and each line "LINK TARGET" of NAME.links makes a
# symbolic link before the run.
# Usage: run_errors.sh BIN_DIR FIXTURE_DIR
set -u
bin=$(cd "$1" && pwd)
fixtures=$(cd "$2" && pwd) || exit 1
work=$(mktemp -d)
err=$work.stderr
trap 'rm -rf "$work" "$err"' EXIT
failed=0
count=0
cd "$work" || exit 1
for argfile in "$fixtures"/*.args; do
  argfile=${argfile##*/}
  name=${argfile%.args}
  count=$((count + 1))
  rm -rf "$work"/* && cp -R "$fixtures"/. "$work"/
  read -r -a args < "$argfile"
  input=/dev/null output=/dev/null
  [ -f "$name.stdin" ] && input=$(cat "$name.stdin")
  [ -f "$name.stdout" ] && output=$(cat "$name.stdout")
  if [ -f "$name.links" ]; then
    while read -r link target; do ln -s "$target" "$link"; done < "$name.links"
  fi
  "$bin/tavu" "${args[@]}" > "$output" 2> "$err" < "$input"
  status=$?
  if [ "$status" != "$(cat "$name.status")" ]; then
    echo "FAIL $name: exit status $status, expected $(cat "$name.status")"
    failed=$((failed + 1))
  fi
  if [ -f "$name.kept" ]; then
    while read -r kept; do
      if ! cmp -s "$kept" "$fixtures/$kept"; then
        echo "FAIL $name: $kept was changed"
        failed=$((failed + 1))
      fi
    done < "$name.kept"
  fi
  if ! cmp -s "$err" "$name.stderr"; then
    echo "FAIL $name: standard error differs"
    diff -u "$name.stderr" "$err" | head -20
    failed=$((failed + 1))
  fi
done
echo "$count error cases, $failed failures"
[ "$count" -gt 0 ] && [ "$failed" -eq 0 ]
