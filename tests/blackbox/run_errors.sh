#!/bin/bash
# Runs tavu with the options of every NAME.args of a fixture folder (from inside that folder)
# and compares its exit status with NAME.status and its standard error with NAME.stderr.
# Usage: run_errors.sh BIN_DIR FIXTURE_DIR
set -u
bin=$(cd "$1" && pwd)
cd "$2" || exit 1
failed=0
count=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for argfile in *.args; do
  name=${argfile%.args}
  count=$((count + 1))
  read -r -a args < "$argfile"
  "$bin/tavu" "${args[@]}" > /dev/null 2> "$err" < /dev/null
  status=$?
  if [ "$status" != "$(cat "$name.status")" ]; then
    echo "FAIL $name: exit status $status, expected $(cat "$name.status")"
    failed=$((failed + 1))
  fi
  if ! cmp -s "$err" "$name.stderr"; then
    echo "FAIL $name: standard error differs"
    diff -u "$name.stderr" "$err" | head -20
    failed=$((failed + 1))
  fi
done
echo "$count error cases, $failed failures"
[ "$count" -gt 0 ] && [ "$failed" -eq 0 ]
