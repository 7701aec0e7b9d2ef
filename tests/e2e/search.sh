#!/usr/bin/env bash
# The search window end to end with the real viewer: open the sample, Ctrl+F,
# search for a mask, jump from a result to the tree and the file list, mark
# two results from the results' menu and see their badges change, sort the
# results by size with a click on the column's caption, copy paths to the
# clipboard, and see a second Ctrl+F bring back the same window. Screenshots
# of every step are kept; words on screen are found by OCR (tesseract).
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import convert tesseract xclip
vantis=$(realpath "$1")
src=$(realpath "$2")
cat_bin=$(dirname "$vantis")/vantis-cat
out=$(realpath "$3")/e2e-search
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.txt

# Windows are found by title and words by OCR: other programs' windows on the
# same display would confuse both, so the script runs on a display of its own.
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ]; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi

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

# The id of the visible window titled exactly $1 (xdotool's --name does not
# match Lithuanian letters), waiting up to two minutes: start-up with its
# self-check and a load can take long on a busy machine.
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
visible_count() { # how many visible windows are titled $1
  local w n=0
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && n=$((n + 1))
  done
  echo "$n"
}
shot() { sleep 0.4; import -window root "$out/$1.png"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
# Moves and sizes window $1 to X Y W H and waits until the server has done it.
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

# OCR of the screen region W H X Y (see file_list.sh); ocr_at gives the
# centre "x y" of the n-th word, top to bottom, that matches a regex.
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
context_entry() { # x y entry-regex: right-click at x y, then the entry
  before_popup
  xdotool mousemove "$1" "$2" sleep 0.1 click 3
  popup
  shot "menu-${3//[^[:alpha:]]/}"
  ocr_until "$3" "$WIDTH" "$HEIGHT" "$X" "$Y" 6
  # shellcheck disable=SC2046
  click_at $(ocr_at "$3")
}
logged() { grep -qF -- "$1" "$log" || fail "the log lacks '$1'"; }
# The mean brightness of a region W H X Y: a row's badge changes it.
brightness() { import -window root -crop "${1}x${2}+${3}+${4}" +repage -colorspace gray -format '%[fx:int(mean*100000)]' info:; }

cp "$src/samples/demo.vantis" "$work/demo.vantis"
"$cat_bin" list "$work/demo.vantis" >"$work/demo.list"
title=$("$cat_bin" info "$work/demo.vantis" | awk -F'\t' '$1 == "caption" { print $2 }')
title=${title:-Failo naršyklė}
# The sample's files that the mask "*.txt" finds, and their sizes.
mapfile -t txt < <(awk -F'\t' '$1 == "f" && $7 ~ /\.txt$/ { print $3 "\t" $7 }' "$work/demo.list")
[ "${#txt[@]}" -ge 5 ] || fail "the sample has ${#txt[@]} .txt files"
smallest=$(printf '%s\n' "${txt[@]}" | sort -n | head -n1 | cut -f1)
largest=$(printf '%s\n' "${txt[@]}" | sort -n | tail -n1 | cut -f1)
second_largest=$(printf '%s\n' "${txt[@]}" | sort -n | tail -n2 | head -n1 | cut -f1)
# A byte count as the size columns show it: 29803 -> 29,803.
group() { echo "$1" | sed -E ':a;s/([0-9])([0-9]{3})($|,)/\1,\2\3/;ta'; }
recipes="Šeimos archyvas 2012/Dokumentai/Receptai"
kugelis="$recipes/Kugelis.txt"
cepelinai="$recipes/Cepelinai (didžkukuliai).txt"

step "open the sample"
log=$out/vantis.log
start_viewer "$work/demo.vantis" "$log"
welcome=$(window_titled "Žinutė")
main=$(window_titled "$title — demo.vantis")
xdotool windowfocus --sync "$welcome" key Return
gone "Žinutė"
place "$main" 0 0 660 780

step "Ctrl+F opens the search window"
xdotool windowfocus --sync "$main" key ctrl+f
search=$(window_titled "Ieškoti failų")
shot search-window
geometry "$search"
# Every criterion reads whole at the window's own size.
ocr_until '^Raštas:$' "$WIDTH" "$HEIGHT" "$X" "$Y"
for word in '^Raštas:$' '^raides$' '^failų$' '^nuo:$' '^iki:$' '^komentarais$' '^komentaruose$' '^Ieškoti$' \
  '^Stabdyti$' '^Uždaryti$' '^Rasta:$'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not in the search window: $(ocr_words)"
done

step "search for *.txt"
place "$search" 660 0 620 780
geometry "$search"
SX=$X SY=$Y SW=$WIDTH SH=$HEIGHT
xdotool windowfocus --sync "$search" type --delay 20 '*.txt'
xdotool key Return
for _ in $(seq 100); do grep -q 'search done:' "$log" && break; sleep 0.1; done
logged "search done: ${#txt[@]} found"
shot search-results
total=0
for t in "${txt[@]}"; do total=$((total + ${t%%$'\t'*})); done
ocr_until '^Rasta:$' "$SW" 60 "$SX" $((SY + SH - 60))
summary=$(ocr_words)
[[ "$summary" == *"${#txt[@]},"* && "$summary" == *"$(group "$total")"* ]] ||
  fail "the summary reads '$summary', not ${#txt[@]} results of $(group "$total") bytes"

# Rows of the results: the caption row and the first rows, read by OCR.
ocr_until '^Kugelis' "$SW" 420 "$SX" $((SY + 200))
read -r name_x kugelis_y <<<"$(ocr_at '^Kugelis')"
read -r _ cepelinai_y <<<"$(ocr_at '^Cepelinai')"
read -r _ header_y <<<"$(ocr_at '^Vardas$|^Pavadinimas$')"
[ -n "${kugelis_y:-}" ] && [ -n "${cepelinai_y:-}" ] && [ -n "${header_y:-}" ] ||
  fail "the results are not readable: $(ocr_words)"

step "jump to a result"
xdotool mousemove "$name_x" "$kugelis_y" sleep 0.1 click --repeat 2 --delay 60 1
sleep 0.8
logged "showing entry"
shot jumped-to-result
# The tree is opened down to the file (Receptai and the files in it; the
# selected label, white on blue, reads poorly), and the file list beside it
# lists Receptai (Pierogi is another of its files) with the file's row.
ocr_until '^Pierogi$' 660 700 0 60
[ -n "$(ocr_at '^Receptai')" ] || fail "the tree does not show Receptai: $(ocr_words)"
[ -n "$(ocr_at 'Kugelis')" ] || fail "Kugelis.txt is not in the main window: $(ocr_words)"
[ -n "$(ocr_at 'Skruzd' 2)" ] || fail "Receptai is not both open in the tree and listed: $(ocr_words)"

step "mark two results"
# A row's badge sits left of its name.
badge() { brightness 36 12 $((SX + 4)) $(($1 - 6)); }
click_at "$name_x" "$kugelis_y"
xdotool keydown ctrl mousemove "$name_x" "$cepelinai_y" sleep 0.1 click 1 keyup ctrl
sleep 0.3
kugelis_before=$(badge "$kugelis_y")
cepelinai_before=$(badge "$cepelinai_y")
context_entry "$name_x" "$cepelinai_y" "^Pažymėti$"
sleep 0.5
shot marked-two
[ "$(badge "$kugelis_y")" != "$kugelis_before" ] || fail "the badge of Kugelis.txt did not change"
[ "$(badge "$cepelinai_y")" != "$cepelinai_before" ] || fail "the badge of Cepelinai did not change"

step "copy their paths"
context_entry "$name_x" "$cepelinai_y" "^Kopijuoti$"
sleep 0.3
timeout 5 xclip -o -selection clipboard >"$out/copied.txt" || fail "nothing on the clipboard"
# One path per line, in the order of the rows (the tree's order).
printf '%s\n%s' "$cepelinai" "$kugelis" | cmp -s - "$out/copied.txt" ||
  fail "the clipboard holds '$(cat "$out/copied.txt")'"

step "sort by size"
ocr_until '^Dydis$' "$SW" 30 "$SX" $((header_y - 15))
read -r size_x size_y <<<"$(ocr_at '^Dydis$')"
click_at "$size_x" "$size_y"
sleep 0.5
shot sorted-by-size
# The rows below the caption; the focused row's dotted frame may hide a
# size's comma from the OCR.
sized() { group "$1" | sed 's/,/,?/g; s/^/^/; s/$/$/'; }
ocr "$SW" 500 "$SX" $((header_y + 12))
read -r _ small_y <<<"$(ocr_at "$(sized "$smallest")")"
read -r _ large_y <<<"$(ocr_at "$(sized "$largest")")"
[ -n "${small_y:-}" ] && [ -n "${large_y:-}" ] || fail "the sizes are not readable: $(ocr_words)"
[ "$small_y" -lt "$large_y" ] || fail "not sorted by size: $smallest at $small_y, $largest at $large_y"
[ $((small_y - header_y)) -lt 30 ] || fail "the smallest file is not in the first row ($small_y, caption at $header_y)"
click_at "$size_x" "$size_y"
sleep 0.5
shot sorted-by-size-descending
ocr "$SW" 500 "$SX" $((header_y + 12))
# The first row may read poorly under the focus frame: the second largest
# stands for it.
read -r _ small_y <<<"$(ocr_at "$(sized "$smallest")")"
read -r _ large_y <<<"$(ocr_at "$(sized "$second_largest")")"
[ -n "${small_y:-}" ] && [ -n "${large_y:-}" ] && [ "$large_y" -lt "$small_y" ] ||
  fail "a second click did not reverse the order: $(ocr_words)"

step "a second Ctrl+F brings back the same window"
xdotool windowfocus --sync "$search" key Escape
gone "Ieškoti failų"
xdotool windowfocus --sync "$main" key ctrl+f
window_titled "Ieškoti failų" >/dev/null
[ "$(visible_count "Ieškoti failų")" = 1 ] || fail "more than one search window"
xdotool windowfocus --sync "$main" key ctrl+f
sleep 0.3
[ "$(visible_count "Ieškoti failų")" = 1 ] || fail "more than one search window"
shot search-again

step "quit"
xdotool windowfocus --sync "$(window_titled "Ieškoti failų")" key Escape
gone "Ieškoti failų"
# The marks are unsaved changes: quitting asks first.
ocr_until '^Veiksmai$' 400 30 0 0
before_popup
# shellcheck disable=SC2046
click_at $(ocr_at '^Veiksmai$')
popup
ocr_until '^Baigti$' "$WIDTH" "$HEIGHT" "$X" "$Y" 6
# shellcheck disable=SC2046
click_at $(ocr_at '^Baigti$')
question=$(window_titled "Klausimas")
shot quit-question
# Return would save first; the hot key of "&Neišsaugoti" quits without saving.
xdotool windowfocus --sync "$question" key alt+n
stop_viewer

echo "search end to end: all checks passed; screenshots in $out"
