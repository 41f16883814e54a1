#!/bin/bash
# Reads fixture pages in the forms users have them: PNG, JPEG, TIFF, GIF and BMP files under
# any name, standard input, multi-page TIFF and PDF files, chosen pages, several pages at once
# (-j) and spread by GNU parallel; and damaged or hostile files of those formats. The files are
# made here, from the fixture pages, with netpbm, libjpeg-turbo-progs, libtiff-tools, img2pdf
# and poppler-utils; every output is compared byte for byte.
# Usage: run_inputs.sh BIN_DIR PAGES_DIR
set -u
bin=$(cd "$1" && pwd)
pages=$(cd "$2" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
count=0

# same NAME EXPECTED ACTUAL: the two files must be equal.
same() {
  count=$((count + 1))
  if ! cmp -s "$2" "$3"; then
    echo "FAIL $1"
    diff -u "$2" "$3" | head -20
    failed=$((failed + 1))
  fi
}

# outcome NAME STATUS MESSAGE ARGS...: tavu ARGS exits with STATUS and writes exactly MESSAGE
# (a printf format) to standard error.
outcome() {
  local name=$1 status=$2 message=$3
  shift 3
  count=$((count + 1))
  "$bin/tavu" "$@" > out.txt 2> err.txt
  local got=$?
  # shellcheck disable=SC2059
  printf "$message" > want.txt
  if [ "$got" != "$status" ] || ! cmp -s want.txt err.txt; then
    echo "FAIL $name: status $got (expected $status)"
    diff -u want.txt err.txt | head -10
    failed=$((failed + 1))
  fi
}

for p in ascii-serif pangram-sans digits-mono; do
  gzip -dc "$pages/$p.pgm.gz" > "$p.pgm"
  # 300 dpi, so that img2pdf gives the page its size at that resolution.
  pnmtopng -size '11811 11811 1' "$p.pgm" > "$p.png" 2> /dev/null
  pnmtotiff -lzw "$p.pgm" > "$p.tif" 2> /dev/null
  "$bin/tavu" "$p.pgm" > "$p.txt"
done
page=ascii-serif

# One page in every format and under every name reads like the PNM page.
cjpeg -quality 90 "$page.pgm" > "$page.jpg"
djpeg -gray -pnm "$page.jpg" > jpeg-decoded.pgm
"$bin/tavu" jpeg-decoded.pgm > jpeg.txt
pamtogif "$page.pgm" > "$page.gif" 2> /dev/null
ppmtobmp "$page.pgm" > "$page.bmp" 2> /dev/null
cp "$page.png" SCAN.PNG
cp "$page.tif" scan.TIFF
cp "$page.png" no-suffix
for f in "$page.png" "$page.tif" "$page.gif" "$page.bmp" SCAN.PNG scan.TIFF no-suffix; do
  "$bin/tavu" "$f" > out.txt 2>&1
  same "$f" "$page.txt" out.txt
  "$bin/tavu-kit" "$f" > out.txt 2>&1
  same "tavu-kit $f" "$page.txt" out.txt
done
"$bin/tavu" "$page.jpg" > out.txt 2>&1
same "$page.jpg" jpeg.txt out.txt
for f in "$page.png" "$page.tif" "$page.jpg" "$page.pgm"; do
  "$bin/tavu" - < "$f" > out.txt 2>&1
  expected=$page.txt
  [ "$f" = "$page.jpg" ] && expected=jpeg.txt
  same "standard input $f" "$expected" out.txt
done

# Several pages: the texts in order, a form feed line between two.
tiffcp ascii-serif.tif pangram-sans.tif digits-mono.tif three.tif
img2pdf ascii-serif.png pangram-sans.png digits-mono.png -o three.pdf
pdftoppm -r 300 -gray three.pdf rendered
for n in 1 2 3; do "$bin/tavu" "rendered-$n.pgm" > "pdf-$n.txt"; done
join_texts() {
  local first=1
  for f in "$@"; do
    [ $first = 1 ] || printf '\f\n'
    cat "$f"
    first=0
  done
}
join_texts ascii-serif.txt pangram-sans.txt digits-mono.txt > three-tif.txt
join_texts pdf-1.txt pdf-2.txt pdf-3.txt > three-pdf.txt
"$bin/tavu" three.tif > out.txt
same "three-page TIFF" three-tif.txt out.txt
"$bin/tavu" three.pdf > out.txt
same "three-page PDF" three-pdf.txt out.txt
"$bin/tavu" ascii-serif.pgm pangram-sans.png digits-mono.tif > out.txt
same "three files" three-tif.txt out.txt
"$bin/tavu" --pages 2 three.tif > out.txt
same "--pages 2 of the TIFF" pangram-sans.txt out.txt
"$bin/tavu" --pages 2 three.pdf > out.txt
same "--pages 2 of the PDF" pdf-2.txt out.txt
join_texts pangram-sans.txt digits-mono.txt pdf-2.txt pdf-3.txt > tails.txt
"$bin/tavu" --pages 2- three.tif three.pdf > out.txt
same "--pages 2- of two files" tails.txt out.txt
join_texts ascii-serif.txt digits-mono.txt > odd.txt
"$bin/tavu" --pages 3,1 three.tif > out.txt
same "--pages 3,1" odd.txt out.txt
"$bin/tavu" --dpi 150 --pages 1 three.pdf > out.txt
pdftoppm -r 150 -gray -f 1 -l 1 three.pdf low
"$bin/tavu" low-1.pgm > low.txt
same "--dpi 150" low.txt out.txt

# Eight pages at once give what one after another gives, diagnostics included.
eight=(three.tif three.pdf ascii-serif.png "$page.jpg")
"$bin/tavu" -j 1 -v 1 "${eight[@]}" > serial.txt 2> serial.err
"$bin/tavu" -j 4 -v 1 "${eight[@]}" > parallel.txt 2> parallel.err
same "-j 4 text" serial.txt parallel.txt
same "-j 4 diagnostics" serial.err parallel.err
"$bin/tavu" -j 4 -o parallel.out "${eight[@]}"
"$bin/tavu" "${eight[@]}" > serial.txt
same "-j 4 -o" serial.txt parallel.out
join_texts three-tif.txt three-pdf.txt ascii-serif.txt jpeg.txt > eight.txt
same "eight pages" eight.txt serial.txt

# So do the structured formats, whose document the library keeps in the program's process.
gzip -dc "$pages/barcode-code128.pgm.gz" > barcode.pgm
for format in hocr alto tsv xml; do
  "$bin/tavu" -f $format -j 1 "${eight[@]}" barcode.pgm barcode.pgm > serial.txt
  "$bin/tavu" -f $format -j 4 "${eight[@]}" barcode.pgm barcode.pgm > parallel.txt
  same "-j 4 -f $format" serial.txt parallel.txt
done

# GNU parallel spreads files over processes (and machines) as the README shows; each text is
# the one tavu writes for the file alone.
parallel --will-cite -j 3 "$bin/tavu" {} -o {}.txt ::: "${eight[@]}"
for f in "${eight[@]}"; do
  "$bin/tavu" "$f" > serial.txt
  same "parallel $f" serial.txt "$f.txt"
done

# Damaged and hostile files: one message naming the file, status 1, the other files read.
head -c 2000 "$page.png" > cut.png
head -c 2000 "$page.tif" > cut.tif
head -c 3000 three.pdf > cut.pdf
outcome "truncated PNG" 1 'tavu: cut.png: truncated or damaged PNG image\n' cut.png
outcome "truncated TIFF" 1 \
  'tavu: cut.tif: damaged TIFF image: directory 1 lies past the end of the file\n' cut.tif
outcome "truncated PDF" 1 'tavu: cut.pdf: truncated or damaged PDF document: no page found\n' cut.pdf
# The PDF's first page made 100000 points wide (the same number of bytes, so that the
# cross-reference table stays right).
sed 's|/MediaBox \[ *0 0 254.16|/MediaBox [ 0 0 100000|' three.pdf > wide.pdf
outcome "PDF page of 100000 points" 1 \
  'tavu: wide.pdf: page 1: PDF page of 100000 x 66 points: 416667 x 275 pixels at 300 dpi, too large\n' \
  -o wide.txt wide.pdf
same "the other pages of wide.pdf" <(join_texts pdf-2.txt pdf-3.txt) wide.txt
sed 's|/Count 3|/Count 1000000|' three.pdf > claims.pdf
outcome "PDF claiming a million pages" 1 \
  'tavu: claims.pdf: truncated or damaged PDF document: no page found\n' claims.pdf
# A TIFF whose page number tag claims a million pages, and whose first directory then names
# itself as the next one, over and over.
cp "$page.tif" claims.tif
tiffset -s 297 0 1000000 claims.tif
perl -e 'local $/; $_ = <STDIN>; $d = unpack("V", substr($_, 4, 4));
  $n = unpack("v", substr($_, $d, 2)); substr($_, $d + 2 + 12 * $n, 4) = pack("V", $d); print' \
  < claims.tif > loops.tif
outcome "TIFF claiming a million pages" 1 \
  'tavu: loops.tif: damaged TIFF image: directory 2 loops back to an earlier one\n' -o loops.txt loops.tif
same "the page of loops.tif" "$page.txt" loops.txt
outcome "bad files among good ones" 1 \
  'tavu: cut.png: truncated or damaged PNG image\ntavu: cut.pdf: truncated or damaged PDF document: no page found\n' \
  -j 2 -o mixed.txt cut.png "$page.png" cut.pdf digits-mono.tif
same "the good files among bad ones" <(join_texts "$page.txt" digits-mono.txt) mixed.txt
outcome "missing file with a converter suffix" 1 '\nERROR pnm L201: opening file missing.png\n' \
  missing.png
outcome "page beyond the end" 1 'tavu: three.tif: no page 4 (3 in all)\n' --pages 2,4 three.tif
outcome "bad page list" 2 \
  "tavu: invalid value '3-1' for --pages\nTry 'tavu --help' for more information.\n" \
  --pages 3-1 three.tif

# A program whose reader modules are missing still reads PNM and PNG pages, and names the files
# it cannot read and why.
mkdir alone && cp "$bin/tavu" alone/
count=$((count + 1))
alone/tavu "$page.pgm" three.tif three.pdf "$page.png" > out.txt 2> err.txt
got=$?
join_texts "$page.txt" "$page.txt" > want.txt
if [ "$got" != 1 ] || ! cmp -s want.txt out.txt ||
  ! grep -q '^tavu: three.tif: cannot load the image reader: .*tavu-images.so' err.txt ||
  ! grep -q '^tavu: three.pdf: cannot load the PDF reader: .*tavu-pdf.so' err.txt ||
  [ "$(wc -l < err.txt)" != 2 ]; then
  echo "FAIL missing reader modules: status $got"
  cat err.txt
  failed=$((failed + 1))
fi

echo "$count input checks, $failed failures"
[ "$failed" -eq 0 ]
