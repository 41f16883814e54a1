#!/bin/bash
# Teaches tavu the three shapes of a page on the console (answers piped in, each stored in the
# database), then reads the page again with the database and compares the text byte for byte.
# Usage: teach_page.sh TAVU FIXTURE_DIR
set -u
tavu=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/db/
mkdir "$db"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The first box of each shape is asked for; its copies are then known from memory. "xyz" is no
# valid answer and is asked again.
printf 'xyz\nk\n2\nx\n2\n03a9\n2\n' |
  "$tavu" --db --db-only --teach --db-path="$db" "$fixtures/page.pbm" > "$work/taught.txt" 2> "$work/dialogue.txt"
status=$?
[ "$status" -eq 0 ] || fail "teaching run exited with status $status"
prompt='The upper char was not recognized. Enter correct ASCII char, "string" or 4 to 8 digit hex unicode: '
questions=$(grep -oF "$prompt" "$work/dialogue.txt" | wc -l)
[ "$questions" -eq 4 ] || fail "teaching asked $questions times instead of 4"
grep -qF "invalid input" "$work/dialogue.txt" || fail "the invalid answer was taken"
grep -qF " DB ${db}db.lst not found" "$work/dialogue.txt" || fail "no message for the empty database"
cmp -s "$work/taught.txt" "$fixtures/page.txt" || { fail "text of the teaching run"; diff -u "$fixtures/page.txt" "$work/taught.txt"; }

lines=$(wc -l < "${db}db.lst")
files=$(find "$db" -name 'db_*.pbm' | wc -l)
[ "$lines" -eq 3 ] && [ "$files" -eq 3 ] || fail "database holds $lines list lines and $files pattern files instead of 3"

"$tavu" --db --db-only --db-path="$db" "$fixtures/page.pbm" > "$work/read.txt" 2> "$work/read.err" < /dev/null
status=$?
[ "$status" -eq 0 ] || fail "reading run exited with status $status"
cmp -s "$work/read.txt" "$fixtures/page.txt" || { fail "text read with the database"; diff -u "$fixtures/page.txt" "$work/read.txt"; }
[ -s "$work/read.err" ] && { fail "reading run wrote diagnostics"; cat "$work/read.err"; }

# Without a database the page is still read, with a message.
"$tavu" --db --db-path="$work/none/" "$fixtures/page.pbm" > /dev/null 2> "$work/none.err" < /dev/null
status=$?
[ "$status" -eq 0 ] || fail "run without database exited with status $status"
grep -qxF " DB $work/none/db.lst not found" "$work/none.err" || fail "no message for the missing database"

[ "$failed" -eq 0 ] && echo "taught and read back"
exit "$failed"
