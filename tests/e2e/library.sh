#!/usr/bin/env bash
# The library of catalogues end to end with the real viewer: three discs are
# catalogued with vantis-cat scan, the viewer is started with a library of
# its own, Ctrl+L opens the library window, "Pridėti katalogą..." adds the
# folder of catalogues (indexed in the background), a pattern typed into the
# search field finds files on all three discs, and a double click on one of
# them opens its catalogue in the main window with the file selected. The
# results are cross-checked with vantis-cat search on the same library.
# Screenshots of every step are kept; words on screen are found by OCR
# (tesseract).
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
set -euo pipefail
vantis=$(realpath "$1")
src=$(realpath "$2")
cat_bin=$(dirname "$vantis")/vantis-cat
out=$(realpath "$3")/e2e-library
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.txt

# Windows are found by title and words by OCR: the script runs on a display
# of its own when it can.
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi
if [ -z "${DISPLAY:-}" ]; then echo "no display; skipped"; exit 0; fi
command -v tesseract >/dev/null || { echo "FAIL: tesseract is needed (scripts/install-deps.sh test)" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cp "$work/ocr.png" "$out/last-ocr.png" 2>/dev/null || true
  import -window root "$out/failed.png" 2>/dev/null || true
  exit 1
}
step() { echo "--- $*"; }

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"

# The id of the visible window titled exactly $1 (xdotool's --name does not
# match Lithuanian letters), waiting up to two minutes.
window_titled() {
  local w end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  fail "no window titled '$1'"
}
gone() {
  local i w seen
  for i in $(seq 100); do
    seen=
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && seen=1
    done
    [ -z "$seen" ] && return 0
    sleep 0.1
  done
  fail "window '$1' stayed open"
}
shot() { sleep 0.4; import -window root "$out/$1.png"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
place() {
  local i
  xdotool windowmove "$1" "$2" "$3" windowsize "$1" "$4" "$5"
  for i in $(seq 100); do
    geometry "$1"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "$2,$3,$4,$5" ] && break
    sleep 0.1
  done
  [ "$X,$Y,$WIDTH,$HEIGHT" = "$2,$3,$4,$5" ] || fail "window $1 stayed at $X,$Y ${WIDTH}x$HEIGHT"
  sleep 0.5
}
# Waits up to two minutes for a line of the log that holds $1.
logged_soon() {
  local end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    grep -qF -- "$1" "$log" && return 0
    sleep 0.1
  done
  fail "the log never said '$1'"
}

# OCR of the screen region W H X Y; ocr_at gives the centre "x y" of the
# n-th word, top to bottom, that matches a regex.
ocr() {
  import -window root -crop "${1}x${2}+${3}+${4}" +repage "$work/ocr.png"
  convert "$work/ocr.png" -resize 300% -bordercolor white -border 30 "$work/ocr3.png"
  tesseract "$work/ocr3.png" "$work/ocr" -l lit+eng --psm "${5:-11}" tsv >/dev/null 2>&1
  OCR_X=$3 OCR_Y=$4
}
ocr_at() {
  local n=${2:-1}
  awk -F'\t' -v re="$1" -v x0="$OCR_X" -v y0="$OCR_Y" \
    'NR > 1 && $12 ~ re { printf "%d %d %d\n", y0 + ($8 + $10 / 2 - 30) / 3, x0 + ($7 + $9 / 2 - 30) / 3, y0 + ($8 + $10 / 2 - 30) / 3 }' \
    "$work/ocr.tsv" | sort -n | sed -n "${n}p" | cut -d' ' -f2-
}
ocr_words() { cut -f12 "$work/ocr.tsv" | tr '\n' ' '; }
ocr_until() { # regex w h x y [psm]
  local i
  for i in 1 2 3 4 5 6; do
    ocr "$2" "$3" "$4" "$5" "${6:-11}"
    [ -n "$(ocr_at "$1")" ] && return 0
    sleep 0.5
  done
  fail "'$1' is not on screen: $(ocr_words)"
}
click_at() { xdotool mousemove "$1" "$2" sleep 0.1 click 1; sleep 0.3; }
before_popup() { BEFORE=" $(xdotool search --onlyvisible --maxdepth 1 --name "" 2>/dev/null | tr '\n' ' ') "; }
popup() {
  local i p
  for i in $(seq 50); do
    for p in $(xdotool search --onlyvisible --maxdepth 1 --name "" 2>/dev/null); do
      [[ "$BEFORE" == *" $p "* ]] && continue
      geometry "$p"
      return 0
    done
    sleep 0.1
  done
  fail "no popup appeared"
}

step "catalogue three discs"
mkdir -p "$work/discs" "$work/d1/Nuotraukos" "$work/d2/Foto/2011" "$work/d3/Kita"
for f in d1/Nuotraukos/IMG_4410.JPG d1/Nuotraukos/IMG_5000.JPG d2/Foto/2011/IMG_4411.JPG d2/Foto/notes.txt \
  d3/Kita/IMG_4412.JPG d3/Kita/readme.txt; do
  head -c 1234 /dev/zero >"$work/$f"
done
"$cat_bin" scan "$work/d1" "$work/discs/disc1.vantis" --disk "DVD 1" --user Ona --quiet
"$cat_bin" scan "$work/d2" "$work/discs/disc2.vantis" --disk "DVD 2" --user Jonas --quiet
"$cat_bin" scan "$work/d3" "$work/discs/disc3.vantis" --disk "DVD 3" --user Ona --quiet
library=$work/library.sqlite3

step "start the viewer with a library of its own"
log=$out/vantis.log
cp "$src/samples/demo.vantis" "$work/demo.vantis"
title=$("$cat_bin" info "$work/demo.vantis" | awk -F'\t' '$1 == "caption" { print $2 }')
(cd "$work" && exec stdbuf -oL "$vantis" --library "$library" "$work/demo.vantis" >"$log" 2>&1) &
pid=$!
welcome=$(window_titled "Žinutė")
main=$(window_titled "$title — demo.vantis")
xdotool windowfocus --sync "$welcome" key Return
gone "Žinutė"
place "$main" 0 0 560 780

step "Ctrl+L opens the library window"
xdotool windowfocus --sync "$main" key ctrl+l
lib=$(window_titled "Failų sąrašų biblioteka")
place "$lib" 560 0 720 780
geometry "$lib"
LX=$X LY=$Y LW=$WIDTH LH=$HEIGHT
logged_soon "library: 0 catalogues"
shot library-empty
ocr_until '^katalog' "$LW" 300 "$LX" "$LY"
for word in '^Atnaujinti' '^Atkurti' '^Pašalinti'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not in the library window: $(ocr_words)"
done

step "add the folder of catalogues"
# shellcheck disable=SC2046
click_at $(ocr_at '^katalog')
chooser=$(window_titled "Pasirinkite katalogą su failų sąrašais")
shot folder-dialog
geometry "$chooser"
ocr_until '^Katalogas:$' "$WIDTH" "$HEIGHT" "$X" "$Y"
read -r field_x field_y <<<"$(ocr_at '^Katalogas:$')"
xdotool windowfocus --sync "$chooser"
click_at $((field_x + 150)) "$field_y"
xdotool key ctrl+a type --delay 10 "$work/discs"
ocr_until '^OK$|^O&K$|^OK\|' "$WIDTH" "$HEIGHT" "$X" "$Y"
# shellcheck disable=SC2046
click_at $(ocr_at '^OK')
gone "Pasirinkite katalogą su failų sąrašais"
logged_soon "library: 3 catalogues"
shot library-added
ocr_until '^DVD$' "$LW" 240 "$LX" "$LY" 6
table=$(ocr_words)
for word in Ona Jonas "Indeksuota: 3"; do
  [[ "$table" == *"$word"* ]] || fail "the table lacks '$word': $table"
done
[ "$("$cat_bin" library list --library "$library" | cut -f1 | sort -u)" = indexed ] ||
  fail "vantis-cat does not list the three catalogues as indexed"

step "type a pattern"
ocr_until '^Raštas' "$LW" "$LH" "$LX" "$LY"
read -r pattern_x pattern_y <<<"$(ocr_at '^Raštas')"
xdotool windowfocus --sync "$lib"
click_at $((pattern_x + 300)) "$pattern_y"
xdotool type --delay 60 '*IMG_44*'
logged_soon "library search: *IMG_44*"
logged_soon "library search done: 3 found"
shot library-results
ocr_until '4412' "$LW" 400 "$LX" $((LY + 380))
results=$(ocr_words)
# The underscores of the names read poorly.
for word in 4410 4411 4412 'DVD 1' 'd2/Foto/2011' 'd3/Kita'; do
  [[ "$results" == *"$word"* ]] || fail "the results lack $word: $results"
done
[[ "$results" != *5000* && "$results" != *notes* ]] || fail "the results hold more than the pattern finds: $results"
[[ "$results" == *"Rasta:"* && "$results" == *"3,"* ]] || fail "the summary does not count 3: $results"
# The same three, from the command line.
[ "$("$cat_bin" search '*IMG_44*' --library "$library" | cut -f1 | sort -u | wc -l)" = 3 ] ||
  fail "vantis-cat search does not find the files on three discs"

step "open a result on the second disc"
read -r hit_x hit_y <<<"$(ocr_at '4411')"
[ -n "${hit_y:-}" ] || fail "IMG_4411 is not readable: $results"
xdotool mousemove "$hit_x" "$hit_y" sleep 0.1 click --repeat 2 --delay 60 1
logged_soon "disc2.vantis"
logged_soon "showing entry"
sleep 1
shot opened-result
# The main window now shows the second disc with the file selected: the
# tree opened down to it, the detailed list beside it.
ocr_until 'notes' 560 780 0 0
mainwords=$(ocr_words)
for word in Foto 2011 DVD Jonas; do
  [[ "$mainwords" == *"$word"* ]] || fail "the main window lacks '$word': $mainwords"
done
# The selected file, white on the theme's selection colour, reads poorly:
# the colour itself shows a row selected in the tree and one in the list.
selected() { # w h x y: pixels of the selection colour in the region
  import -window root "$work/selected.png"
  convert "$work/selected.png" -crop "${1}x${2}+${3}+${4}" +repage -format %c histogram:info:- |
    awk 'toupper($0) ~ /#678DB2/ { n += $1 } END { print n + 0 }'
}
[ "$(selected 250 600 0 70)" -gt 200 ] || fail "no entry is selected in the tree"
[ "$(selected 300 600 257 130)" -gt 2000 ] || fail "no row is selected in the file list"

step "quit"
xdotool windowfocus --sync "$lib" key Escape
gone "Failų sąrašų biblioteka"
ocr_until '^Veiksmai$' 400 30 0 0
before_popup
# shellcheck disable=SC2046
click_at $(ocr_at '^Veiksmai$')
popup
shot actions-menu
ocr_until '^Baigti$' "$WIDTH" "$HEIGHT" "$X" "$Y" 6
[ -n "$(ocr_at '^biblioteka')" ] || fail "the Actions menu lacks the library: $(ocr_words)"
# shellcheck disable=SC2046
click_at $(ocr_at '^Baigti$')
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the viewer did not quit"
wait "$pid" || fail "the viewer exited with status $?"
pid=

echo "library end to end: all checks passed; screenshots in $out"
