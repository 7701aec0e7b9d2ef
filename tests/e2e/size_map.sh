#!/usr/bin/env bash
# The size map end to end with the real viewer: open the sample, show the
# map from the View menu, read its legend and labels, point at a file and
# read its path in the status line, click it and find it in the file list,
# double-click a directory to open it on the map, go back up by Backspace
# and by the button, save the picture as PNG and compare it with the one
# vantis-cat draws, and open the statistics and duplicates windows.
# Screenshots of every step are kept; words on screen are found by OCR.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
set -euo pipefail
vantis=$(realpath "$1")
src=$(realpath "$2")
cat_bin=$(dirname "$vantis")/vantis-cat
out=$(realpath "$3")/e2e-size-map
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.txt

# Menus, focus and window titles are read off the screen: the script runs on
# a display of its own.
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
start_viewer() { # catalogue log
  (cd "$work" && exec stdbuf -oL "$vantis" "$1" >"$2" 2>&1) &
  pid=$!
}
stop_viewer() { # waits for the viewer to end by itself
  local i
  for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the viewer did not quit"
  wait "$pid" || fail "the viewer exited with status $?"
  pid=
}
# The id of the visible window titled exactly $1, waiting up to two minutes.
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
gone() { # waits until no visible window is titled $1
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
# OCR of the screen region W H X Y [psm [scale]]; ocr_at gives the centre
# "x y" of the n-th word, top to bottom, that matches a regex. The map's
# labels read well enlarged twice, the interface's smaller letters three
# times; a larger picture takes the OCR longer.
ocr() {
  OCR_SCALE=${6:-3}
  import -window root -crop "${1}x${2}+${3}+${4}" +repage "$work/ocr.png"
  convert "$work/ocr.png" -resize "${OCR_SCALE}00%" -bordercolor white -border 30 "$work/ocr3.png"
  tesseract "$work/ocr3.png" "$work/ocr" -l lit+eng --psm "${5:-11}" tsv >/dev/null 2>&1
  OCR_X=$3 OCR_Y=$4
}
ocr_at() {
  local n=${2:-1}
  awk -F'\t' -v re="$1" -v x0="$OCR_X" -v y0="$OCR_Y" -v k="$OCR_SCALE" \
    'NR > 1 && $12 ~ re { printf "%d %d %d\n", y0 + ($8 + $10 / 2 - 30) / k, x0 + ($7 + $9 / 2 - 30) / k, y0 + ($8 + $10 / 2 - 30) / k }' \
    "$work/ocr.tsv" | sort -n | sed -n "${n}p" | cut -d' ' -f2-
}
ocr_words() { cut -f12 "$work/ocr.tsv" | tr '\n' ' '; }
ocr_until() { # regex w h x y [psm [scale]]
  local i
  for i in 1 2 3 4 5 6; do
    ocr "$2" "$3" "$4" "$5" "${6:-11}" "${7:-3}"
    [ -n "$(ocr_at "$1")" ] && return 0
    sleep 0.5
  done
  fail "'$1' is not on screen: $(ocr_words)"
}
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
click_at() { xdotool mousemove "$1" "$2" sleep 0.1 click 1; sleep 0.3; }
menu_entry() { # title-regex entry-regex
  before_popup
  # shellcheck disable=SC2086
  xdotool mousemove ${MENU_AT[$1]} sleep 0.1 click 1
  popup
  ocr_until "$2" "$WIDTH" "$HEIGHT" "$X" "$Y" 6
  # shellcheck disable=SC2046
  click_at $(ocr_at "$2")
}
# Waits for the log to hold a line with $1 ($2 times, default once).
logged() {
  local i n=${2:-1}
  for i in $(seq 100); do
    [ "$(grep -cF -- "$1" "$log")" -ge "$n" ] && return 0
    sleep 0.1
  done
  fail "the log lacks '$1' (${n}x)"
}

top="Šeimos archyvas 2012"
title=$("$cat_bin" info "$src/samples/demo.vantis" | awk -F'\t' '$1 == "caption" { print $2 }')
title=${title:-Failo naršyklė}
# The map's area in the main window: right of the tree's 250 pixels, between
# the menus and banner above and the status bar below.
MAP_X=255 MAP_Y=100 MAP_W=1020 MAP_H=655
STATUS_Y=756

step "open the sample"
log=$out/vantis.log
start_viewer "$src/samples/demo.vantis" "$log"
welcome=$(window_titled "Žinutė")
main=$(window_titled "$title — demo.vantis")
xdotool windowfocus --sync "$welcome" key Return
gone "Žinutė"
xdotool windowmove "$main" 0 0 windowsize "$main" 1280 780
sleep 1
ocr_until '^Veiksmai$' 500 30 0 0
declare -A MENU_AT
for menu in Veiksmai Peržiūrėti Medis; do MENU_AT[$menu]=$(ocr_at "^$menu\$"); done

step "Peržiūrėti → Dydžių žemėlapis"
menu_entry Peržiūrėti '^Dydžių$'
logged "size map of $top"
shot map
# The legend names the kinds; the large areas carry their names.
ocr_until '^Paveikslėliai$' "$MAP_W" 30 "$MAP_X" $((MAP_Y + MAP_H - 30))
for word in '^Garso$' '^Archyvai$' '^Programos$' '^Smulkūs$'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not in the legend: $(ocr_words)"
done
# (The upper half holds them: reading less of the screen takes less time.)
ocr_until '^libreoffice' "$MAP_W" 330 "$MAP_X" "$MAP_Y" 11 2
for word in '^Muzika$' '^Nuotraukos$' '^Ūla$'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not on the map: $(ocr_words)"
done
read -r msi_x msi_y <<<"$(ocr_at '^libreoffice')"

step "the pointer's entry in the status line"
xdotool mousemove "$msi_x" "$msi_y" sleep 0.3 mousemove $((msi_x + 1)) "$msi_y"
sleep 0.5
ocr_until 'libreoffice' 1280 22 0 "$STATUS_Y"
status=$(ocr_words)
[[ "$status" == *"188,787,658"* && "$status" == *"Programos"* ]] || fail "the status line reads '$status'"
shot pointer

step "a click shows the entry in the tree and the file list"
click_at "$msi_x" "$msi_y"
logged "showing entry"
shot clicked
# The file list, now between the tree and the map, lists the file's folder
# (its selected row, white on blue, reads poorly); the map frames the file in
# yellow.
ocr_until '^7z920' 570 200 255 100
[ -n "$(ocr_at '^notepad-plus-plus')" ] || fail "the file list does not list the file's folder: $(ocr_words)"
framed() { import -window root -crop 1280x660+0+100 +repage -depth 8 txt:- | grep -c '#FFE600' || true; }
for _ in $(seq 30); do [ "$(framed)" -gt 200 ] && break; sleep 0.3; done
[ "$(framed)" -gt 200 ] || fail "the clicked file is not framed on the map ($(framed) yellow pixels)"

step "a double-click opens a directory on the map"
# The map is narrower beside the file list, in the right third.
ocr_until '^Muzika$' 450 330 830 100 11 2
read -r music_x music_y <<<"$(ocr_at '^Muzika$')"
xdotool mousemove "$music_x" "$music_y" sleep 0.1 click --repeat 2 --delay 80 1
logged "size map of $top/Muzika"
shot zoomed
ocr_until '^Klasika$' 450 200 830 100 11 2

step "Backspace and the button go back up"
xdotool windowfocus --sync "$main" key BackSpace
logged "size map of $top" 2
# The same map as before: Muzika where it was.
xdotool mousemove "$music_x" "$music_y" sleep 0.1 click --repeat 2 --delay 80 1
logged "size map of $top/Muzika" 2
ocr_until '^Aukštyn$' 450 40 830 70
# shellcheck disable=SC2046
click_at $(ocr_at '^Aukštyn$')
logged "size map of $top" 3
shot up-again

step "save the picture as PNG"
menu_entry Peržiūrėti '^Išsaugoti$'
saver=$(window_titled "Išsaugoti žemėlapį kaip PNG...")
shot save-dialog
geometry "$saver"
ocr_until '^pavadinimas:$' "$WIDTH" "$HEIGHT" "$X" "$Y"
read -r lx ly <<<"$(ocr_at '^pavadinimas:$' 1)"
xdotool windowfocus --sync "$saver" mousemove $((lx + 150)) "$ly" sleep 0.1 click 1 key ctrl+a
# Without an extension: ".png" is added.
xdotool type --delay 10 "$work/map"
xdotool key Return
saved=$(window_titled "Žinutė")
shot saved-message
xdotool windowfocus --sync "$saved" key Return
gone "Žinutė"
[ -f "$work/map.png" ] || fail "no $work/map.png"
cp "$work/map.png" "$out/saved-map.png"
size=$(grep -o 'saving the size map, [0-9]*x[0-9]*' "$log" | tail -n 1 | cut -d' ' -f5)
[ "$(identify -format '%wx%h' "$work/map.png")" = "$size" ] || fail "the picture is not the map's $size"
"$cat_bin" treemap "$src/samples/demo.vantis" "$work/cat.png" --size "$size"
cmp -s "$work/map.png" "$work/cat.png" || fail "vantis-cat draws another picture at $size"

step "statistics and duplicates"
menu_entry Medis '^Statistika'
stats=$(window_titled "Statistika")
shot statistics
geometry "$stats"
ocr_until '^Giliausias$' "$WIDTH" 190 "$X" "$Y"
for word in 'flac$' 'Failų:' '^Didžiausi$'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not in the statistics: $(ocr_words)"
done
xdotool windowfocus --sync "$stats" key Escape
gone "Statistika"
menu_entry Medis '^Dublikatai'
dupes=$(window_titled "Dublikatai")
shot duplicates
geometry "$dupes"
ocr_until '^Lyginama$' "$WIDTH" 70 "$X" "$Y"
[ -n "$(ocr_at '^vardą')" ] || fail "the window does not say what it compared: $(ocr_words)"
xdotool windowfocus --sync "$dupes" key Escape
gone "Dublikatai"

step "quit"
menu_entry Veiksmai '^Baigti$'
stop_viewer

echo "size map end to end: all checks passed; screenshots in $out"
