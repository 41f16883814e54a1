#!/bin/bash
# ocrmypdf with the TAVU plugin makes a two-page PDF of rendered pages searchable: the text
# pdftotext extracts must be TAVU's text of the two pages, word for word.
# Usage: ocrmypdf_test.sh BIN_DIR SOURCE_DIR
set -u
bin=$1
src=$2
fixtures=$src/tests/fixtures/structured
for tool in ocrmypdf pdftotext; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/setup-debian.sh)"; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! PATH=$bin:$PATH PYTHONPATH=$src/integrations/ocrmypdf \
  ocrmypdf -q --plugin tavu_ocrmypdf "$fixtures/words.pdf" "$tmp/out.pdf" 2>"$tmp/err"; then
  echo "FAIL: ocrmypdf exited with an error"
  cat "$tmp/err"
  exit 1
fi
pdftotext "$tmp/out.pdf" - | tr -s ' \n\f' '\n\n\n' | sed '/^$/d' >"$tmp/pdf.words"
"$bin/tavu" "$fixtures/words-1.pgm.gz" "$fixtures/words-2.pgm.gz" | tr -s ' \n\f' '\n\n\n' |
  sed '/^$/d' >"$tmp/tavu.words"
if ! cmp -s "$tmp/tavu.words" "$tmp/pdf.words"; then
  echo "FAIL: the searchable PDF's words differ from TAVU's"
  diff "$tmp/tavu.words" "$tmp/pdf.words" | head -20
  exit 1
fi
echo "the searchable PDF holds the words of both pages"
