#!/bin/bash
# The stand-alone settings program on a virtual X server: its window and its hints, what the
# window shows (each text line inked inside the frame that tavu-kit --config reports, nothing
# elsewhere), and that closing the window ends the program with status 0.
# Arguments: the program, tavu-kit, the close_window helper. Exits 77 when X tools are missing.
set -u
program=$1 kit=$2 closer=$3

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Without a display the program says so and fails.
env -u DISPLAY "$program" >/dev/null 2>"$work/err" && fail "the program ran without a display"
[ -s "$work/err" ] || fail "no message without a display"

for tool in Xvfb xwd xwdtopnm ppmtopgm pnmtoplainpnm xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

"$program" 2>"$work/app.err" &
app_pid=$!
id=
for _ in $(seq 100); do
  id=$(xwininfo -name "TAVU Settings" 2>/dev/null | awk '/Window id:/ { print $4 }')
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || fail "no window titled \"TAVU Settings\""

info=$(xwininfo -id "$id")
props=$(xprop -id "$id")
expect() {
  grep -qF -- "$2" <<<"$1" || fail "expected '$2' in:"$'\n'"$1"
}
expect "$info" "Map State: IsViewable"
expect "$info" "Width: 240"
expect "$info" "Height: 240"
expect "$props" 'WM_NAME(STRING) = "TAVU Settings"'
expect "$props" '"application/x-vnd.Be-TAVUTranslator"'
expect "$props" "program specified minimum size: 240 by 240"
expect "$props" "program specified maximum size: 240 by 240"
# Functions offered to the window manager: move, minimise and close, neither resize nor maximise.
expect "$props" "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x1, 0x2c,"
expect "$props" "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW"

"$kit" --config >"$work/tree" || fail "tavu-kit --config failed"
frames=$(awk '$1 == "Title" || $1 == "Version" || $1 == "Copyright" { print $1, $2, $3, $4, $5 }' \
  "$work/tree")
[ "$(wc -l <<<"$frames")" -eq 3 ] || fail "tavu-kit --config gave no three text lines"

# For each frame: its dark pixels and their leftmost and rightmost column; then the dark pixels
# outside every frame and the grey of the top-left pixel.
measure() {
  awk -v frames="$frames" '
    BEGIN {
      n = split(frames, rows, "\n")
      for (i = 1; i <= n; i++) {
        split(rows[i], f, " ")
        name[i] = f[1]; l[i] = f[2]; t[i] = f[3]; r[i] = f[4]; b[i] = f[5]
        count[i] = 0; lo[i] = 1e9; hi[i] = -1
      }
    }
    { for (k = 1; k <= NF; k++) tok[++ntok] = $k }
    END {
      w = tok[2]; h = tok[3]; maxval = tok[4]; stray = 0
      for (p = 0; p < w * h; p++) {
        if (tok[5 + p] >= maxval / 2) continue
        x = p % w; y = int(p / w); inside = 0
        for (i = 1; i <= n; i++)
          if (x >= l[i] && x <= r[i] && y >= t[i] && y <= b[i]) {
            inside = 1; count[i]++
            if (x < lo[i]) lo[i] = x
            if (x > hi[i]) hi[i] = x
          }
        if (!inside) stray++
      }
      for (i = 1; i <= n; i++) print name[i], l[i], r[i], count[i], lo[i], hi[i]
      print "stray", stray
      print "background", tok[5]
    }' "$work/shot.pgm"
}

# The window is drawn once the server has exposed it; wait for ink.
for _ in $(seq 50); do
  xwd -silent -id "$id" | xwdtopnm 2>/dev/null | ppmtopgm | pnmtoplainpnm >"$work/shot.pgm"
  measure >"$work/ink"
  awk '$1 != "stray" && $1 != "background" && $4 == 0 { blank = 1 } END { exit blank }' \
    "$work/ink" && break
  sleep 0.1
done
while read -r name left right count lo hi; do
  case $name in
    stray) [ "$left" -eq 0 ] || fail "$left dark pixels outside the text lines" ;;
    # The panel colour, 216 grey.
    background) [ "$left" -eq 216 ] || fail "background grey $left, not the panel's 216" ;;
    *)
      [ "$count" -gt 0 ] || fail "$name is blank"
      # Ink spans the line: it starts in the first character cell and ends in the last.
      [ "$lo" -le $((left + 7)) ] && [ "$hi" -ge $((right - 7)) ] ||
        fail "$name is inked only from column $lo to $hi of $left..$right"
      ;;
  esac
done <"$work/ink"

"$closer" "$id" || fail "could not ask the window to close"
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after its window was closed"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ -s "$work/app.err" ] && fail "the program wrote: $(cat "$work/app.err")"
echo "PASS: window shown, drawn and closed"
