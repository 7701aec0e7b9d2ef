#!/usr/bin/env bash
# The file list end to end with the real viewer on the X display: open the
# sample, show the detailed view, sort by size, select files by a mask, mark
# them from the list's menu, comment on a file and on a directory, read the
# comments listing, save, reopen the saved file and see the same marks and
# comments. The rename dialog is opened on the way to see Lithuanian
# capitals drawn whole in its field. Screenshots of the window and of every
# dialog are kept; words on screen are found by OCR (tesseract).
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import convert tesseract xclip xwininfo
vantis=$(realpath "$1")
src=$(realpath "$2")
cat_bin=$(dirname "$vantis")/vantis-cat
out=$(realpath "$3")/e2e-file-list
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.txt

# Menus, focus and window titles are read off the screen: the script runs on
# a display of its own.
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
T=$'\t'

# The log is read while the viewer runs: line-buffered (see startup.sh). The
# viewer's exit status is checked; the toolkit's and fontconfig's blocks that
# live until the end are not this test's business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
# The viewer runs in the scratch directory, where its file dialogs open.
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

# The id of the visible window titled exactly $1 (titles with Lithuanian
# letters defeat xdotool's --name), waiting up to 30 s.
window_titled() { # start-up with its self-check and a load can take long on a busy machine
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
# Geometry of window $1 into X, Y, WIDTH, HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# OCR of the screen region W H X Y; ocr_at then gives the centre of a word.
# Scattered text reads best as such (page segmentation mode 11); a menu's
# lines read best as one block (mode 6, the optional fifth argument).
ocr() {
  import -window root -crop "${1}x${2}+${3}+${4}" +repage "$work/ocr.png"
  convert "$work/ocr.png" -resize 300% -bordercolor white -border 30 "$work/ocr3.png"
  tesseract "$work/ocr3.png" "$work/ocr" -l lit+eng --psm "${5:-11}" tsv >/dev/null 2>&1
  OCR_X=$3 OCR_Y=$4
}
# "x y" of the n-th (default first) word matching the regular expression $1
# in the last OCR, top to bottom.
ocr_at() {
  local n=${2:-1}
  awk -F'\t' -v re="$1" -v x0="$OCR_X" -v y0="$OCR_Y" \
    'NR > 1 && $12 ~ re { printf "%d %d %d\n", y0 + ($8 + $10 / 2 - 30) / 3, x0 + ($7 + $9 / 2 - 30) / 3, y0 + ($8 + $10 / 2 - 30) / 3 }' \
    "$work/ocr.tsv" | sort -n | sed -n "${n}p" | cut -d' ' -f2-
}
# Repeats the OCR of a region until a word matching $1 is read (a window
# moved or resized a moment ago may not be painted yet).
ocr_until() { # regex w h x y [psm]
  local i
  for i in 1 2 3 4 5 6; do
    ocr "$2" "$3" "$4" "$5" "${6:-11}"
    [ -n "$(ocr_at "$1")" ] && return 0
    sleep 0.5
  done
  fail "'$1' is not on screen: $(cut -f12 "$work/ocr.tsv" | tr '\n' ' ')"
}
click_word() { # regex [n]: clicks a word of the last OCR
  local at
  at=$(ocr_at "$1" "${2:-1}")
  [ -n "$at" ] || fail "'$1' is not on screen: $(cut -f12 "$work/ocr.tsv" | tr '\n' ' ')"
  # shellcheck disable=SC2086
  xdotool mousemove $at sleep 0.1 click 1
}
# Popups (menu panes) are override-redirect windows of their own: the one
# that appears after a click is the visible top-level window that was not
# there before it. before_popup notes those windows; popup waits for the new
# one and puts its geometry into X, Y, WIDTH, HEIGHT.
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
menu_entry() { # title-regex entry-regex: picks an entry of the menu bar
  click_menu_title "$1"
  popup
  ocr_until "$2" "$WIDTH" "$HEIGHT" "$X" "$Y" 6
  click_word "$2"
}
click_menu_title() { # shellcheck disable=SC2086
  before_popup
  xdotool mousemove ${MENU_AT[$1]} sleep 0.1 click 1
}
context_entry() { # x y entry-regex: right-click at x y, then the entry
  before_popup
  xdotool mousemove "$1" "$2" sleep 0.1 click 3
  popup
  shot "menu-${3//[^[:alpha:]]/}"
  ocr_until "$3" "$WIDTH" "$HEIGHT" "$X" "$Y" 6
  click_word "$3"
}
press_in() { # window-title key...: keys typed into a dialog
  local w
  w=$(window_titled "$1")
  shift
  xdotool windowfocus --sync "$w" key "$@"
}
type_in() { # window-title text (keyboard letters only: xdotool types others unreliably)
  xdotool windowfocus --sync "$(window_titled "$1")" type --delay 20 "$2"
}
paste_in() { # window-title text: pasted from the clipboard, any letters
  printf '%s' "$2" | xclip -selection clipboard
  xdotool windowfocus --sync "$(window_titled "$1")" key ctrl+v
}
# Moves and sizes the main window for room to work, and waits until the
# server has done it; its geometry goes into MX, MY, MW.
place_main() {
  local i
  xdotool windowmove "$main" 90 50 windowsize "$main" 1100 700
  for i in $(seq 100); do
    geometry "$main"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "90,50,1100,700" ] && break
    sleep 0.1
  done
  [ "$X,$Y,$WIDTH,$HEIGHT" = "90,50,1100,700" ] || fail "the main window stayed at $X,$Y ${WIDTH}x$HEIGHT"
  sleep 1
  MX=$X MY=$Y MW=$WIDTH
}
logged() { grep -qF -- "$1" "$log" || fail "the log lacks '$1'"; }

# Rows of the list: the name column's x, the first row's y and the row height
# come from the first listing; row n (0 = the top row) is then at row_y n.
row_y() { echo $((ROW0 + $1 * ROWH)); }
# The right end of the white text of the selected row n's name.
text_right_edge() {
  import -window root -crop "160x$((ROWH - 4))+$((NAME_X - 30))+$(($(row_y "$1") - ROWH / 2 + 2))" +repage "$work/row.png"
  convert "$work/row.png" -fuzz 25% -fill black +opaque white -trim -format '%[fx:page.x + w]' info:
}
dblclick_row() { xdotool mousemove "$NAME_X" "$(row_y "$1")" sleep 0.1 click --repeat 2 --delay 60 1; sleep 0.5; }
click_row() { xdotool mousemove "$NAME_X" "$(row_y "$1")" sleep 0.1 click 1; sleep 0.3; }

cp "$src/samples/demo.vantis" "$work/demo.vantis"
"$cat_bin" list "$work/demo.vantis" >"$work/before.list"
# The main window is titled with the catalogue's caption and its file's name.
title=$("$cat_bin" info "$work/demo.vantis" | awk -F'\t' '$1 == "caption" { print $2 }')
title=${title:-Failo naršyklė}
top="Šeimos archyvas 2012"
dir="$top/Nuotraukos/2010/Kalėdos pas močiutę"
file_comment="Močiutės eglutė – geriausia nuotrauka"
dir_comment="Kūčios ir Kalėdos, Šiauliai"

step "open the sample"
log=$out/vantis.log
start_viewer "$work/demo.vantis" "$log"
root=$(xwininfo -root | awk '/Window id:/ { print $4 }' | xargs printf '%d')
welcome=$(window_titled "Žinutė")
main=$(window_titled "$title — demo.vantis")
shot welcome-message
xdotool windowfocus --sync "$welcome" key Return
gone "Žinutė"
place_main

ocr_until '^Medis$' "$MW" 24 "$MX" "$MY"
declare -A MENU_AT
for menu in Veiksmai Peržiūrėti Medis; do MENU_AT[$menu]=$(ocr_at "^$menu\$"); done
[ -n "${MENU_AT[Veiksmai]}" ] && [ -n "${MENU_AT[Peržiūrėti]}" ] && [ -n "${MENU_AT[Medis]}" ] ||
  fail "menu titles not read: $(cut -f12 "$work/ocr.tsv" | tr '\n' ' ')"

step "the rename dialog draws the carons of the top directory's name"
# The tree's top item, by its label or, when the label shows selected (white
# on blue, which reads poorly), by its size text, which takes clicks too.
ocr_until '459$|^archyvas$' 300 40 "$MX" $((MY + 72))
tree_top=$(ocr_at '459$|^archyvas$')
# shellcheck disable=SC2086
context_entry $tree_top "^Pakeiskite$"
rename=$(window_titled "Klausimas")
shot rename-dialog
press_in "Klausimas" Escape
gone "Klausimas"

step "detailed view"
menu_entry Peržiūrėti "^Detalus$"
sleep 0.5
shot detailed-view
ocr_until '^Muzika$' $((MW - 250)) 200 $((MX + 250)) $((MY + 70))
read -r NAME_X ROW0 <<<"$(ocr_at '^Dokumentai$')"
read -r _ ROW1 <<<"$(ocr_at '^Muzika$')"
[ -n "${ROW0:-}" ] && [ -n "${ROW1:-}" ] || fail "the top listing is not on screen: $(cut -f12 "$work/ocr.tsv" | tr '\n' ' ')"
ROWH=$((ROW1 - ROW0))
# The button reads "Dydis" with its frame, above the column header "Dydis".
size_button=$(ocr_at '^Dydis' 1)
[ -n "$size_button" ] || fail "no size button"

step "into $dir"
# Top listing by name: Dokumentai, Muzika, Nuotraukos, ...; then "..", 2010, ...;
# then "..", Kalėdos pas močiutę, ...
dblclick_row 2
dblclick_row 1
dblclick_row 1
logged "file list dblclick"

step "sort by size"
# shellcheck disable=SC2086
xdotool mousemove $size_button sleep 0.1 click 1
sleep 0.5
shot sorted-by-size
# The files of the directory by size, as the list must now show them.
mapfile -t by_size < <(awk -F'\t' -v d="$dir/" '$1 == "f" && index($7, d) == 1 && substr($7, length(d) + 1) !~ /\// {
  print $3 "\t" substr($7, length(d) + 1) }' "$work/before.list" | sort -n | cut -f2)
[ "${#by_size[@]}" = 14 ] || fail "the sample's directory has ${#by_size[@]} files, not 14"
ocr 200 $(((${#by_size[@]} + 1) * ROWH + 10)) $((NAME_X - 60)) $((ROW0 - ROWH / 2))
# OCR reads "IMG_4410.JPG" as the two words "IMG" and "4410.JPG".
number() { local n=${1#IMG_}; echo "${n%.JPG}"; }
read -r _ first_y <<<"$(ocr_at "^$(number "${by_size[0]}")")"
read -r _ last_y <<<"$(ocr_at "^$(number "${by_size[13]}")")"
[ -n "$first_y" ] && [ -n "$last_y" ] || fail "the sorted rows are not readable: $(cut -f12 "$work/ocr.tsv" | tr '\n' ' ')"
[ $(((first_y - ROW0 + ROWH / 2) / ROWH)) = 1 ] && [ $(((last_y - ROW0 + ROWH / 2) / ROWH)) = 14 ] ||
  fail "not sorted by size: ${by_size[0]} at $first_y, ${by_size[13]} at $last_y"
row_of() { # the row of a file by its name, sorted by size
  local i
  for i in "${!by_size[@]}"; do [ "${by_size[$i]}" = "$1" ] && { echo $((i + 1)); return; }; done
  fail "no row for $1"
}

step "select by a mask"
context_entry $((NAME_X + 150)) "$(row_y 3)" "^Pasirinkite$"
window_titled "Pažymėkite kaukę" >/dev/null
type_in "Pažymėkite kaukę" "IMG_441?.JPG"
shot mask-dialog
press_in "Pažymėkite kaukę" alt+k
gone "Pažymėkite kaukę"
logged "mask: ^IMG_441.\\\\.JPG\$"
[ "$(grep -c ': yep$' "$log")" = 10 ] || fail "the mask selected $(grep -c ': yep$' "$log") files, not 10"
shot mask-selected

step "mark the selection from the list's menu"
context_entry $((NAME_X + 150)) "$(row_y "$(row_of IMG_4410.JPG)")" "^Pažymėti$"
shot marked

step "comment on a file"
click_row "$(row_of IMG_4420.JPG)"
context_entry $((NAME_X + 150)) "$(row_y "$(row_of IMG_4420.JPG)")" "^Komentaras"
paste_in "Komentaras" "$file_comment"
shot comment-file
press_in "Komentaras" alt+k
gone "Komentaras"

step "comment on a directory"
# Up to 2010, still sorted by size: "..", Užgavėnės Rumšiškėse (34 MB), then
# Kalėdos pas močiutę (44 MB), the directory just left, focused.
dblclick_row 0
logged "moving to 2"
click_row 2
before_edge=$(text_right_edge 2)
context_entry $((NAME_X + 150)) "$(row_y 2)" "^Komentaras"
paste_in "Komentaras" "$dir_comment"
shot comment-directory
press_in "Komentaras" alt+k
gone "Komentaras"
shot directory-commented
# The row shows the comment's " *" at once: its name grew to the right.
after_edge=$(text_right_edge 2)
[ "$after_edge" -ge $((before_edge + 5)) ] || fail "the directory's row does not show its comment mark ($before_edge -> $after_edge)"

step "the comments listing"
copy_listing() { # file: opens the listing, copies it with the text widget's own keys
  menu_entry Medis "^Rodyti$"
  local w
  w=$(window_titled "Komentarai")
  shot "$(basename "$1" .txt)"
  geometry "$w"
  xdotool mousemove $((X + 100)) $((Y + 100)) click 1 key ctrl+a ctrl+c
  sleep 0.5
  timeout 5 xclip -o -selection clipboard >"$1"
  # Return would go into the text: the dialog closes on Escape.
  xdotool windowfocus --sync "$w" key Escape
  gone "Komentarai"
}
copy_listing "$out/comments.txt"
grep -qxF "$dir: $dir_comment" "$out/comments.txt" || fail "the listing lacks the directory's comment"
grep -qxF "$dir/IMG_4420.JPG: $file_comment" "$out/comments.txt" || fail "the listing lacks the file's comment"
grep -qF "$top/Nuotraukos/Skenuotos/Senelio albumas: Originalai pas tetą Aldoną" "$out/comments.txt" ||
  fail "the listing lost a comment of the sample"

step "save"
menu_entry Veiksmai "^Išsaugot$"
saver=$(window_titled "Išsaugot failų sąrašą...")
shot save-dialog
geometry "$saver"
ocr_until '^pavadinimas:$' "$WIDTH" "$HEIGHT" "$X" "$Y"
read -r lx ly <<<"$(ocr_at '^pavadinimas:$' 1)"
xdotool windowfocus --sync "$saver" mousemove $((lx + 150)) "$ly" sleep 0.1 click 1 key ctrl+a
xdotool type --delay 10 "$work/saved.vantis"
xdotool key Return
window_titled "Žinutė" >/dev/null
shot saved-message
press_in "Žinutė" Return
gone "Žinutė"
menu_entry Veiksmai "^Baigti$"
stop_viewer

step "the saved file"
[ -f "$work/saved.vantis" ] || fail "nothing was saved"
"$cat_bin" list "$work/saved.vantis" >"$work/after.list"
# entry PATH: the kind, mark and comment of PATH in the saved listing.
entry() { awk -F'\t' -v p="$1" '$7 == p { print $1 "|" $2 "|" $8 }' "$work/after.list"; }
for n in 0 1 2 3 4 5 6 7 8 9; do
  [ "$(entry "$dir/IMG_441$n.JPG")" = "f|1|" ] || fail "IMG_441$n.JPG: '$(entry "$dir/IMG_441$n.JPG")', not marked"
done
for n in 1 2 3; do
  [ "$(entry "$dir/IMG_442$n.JPG")" = "f|0|" ] || fail "IMG_442$n.JPG: '$(entry "$dir/IMG_442$n.JPG")'"
done
[ "$(entry "$dir/IMG_4420.JPG")" = "f|0|$file_comment" ] || fail "the file's comment was not saved: '$(entry "$dir/IMG_4420.JPG")'"
[ "$(entry "$dir")" = "d|1|$dir_comment" ] || fail "the directory's comment or state was not saved: '$(entry "$dir")'"
# Nothing else changed but the marks of the directories above.
outside() { awk -F'\t' -v d="$dir" 'index($7, d) != 1 { $2 = ($1 == "d" ? "-" : $2); print }' OFS='\t' "$1"; }
diff <(outside "$work/before.list") <(outside "$work/after.list") >&2 || fail "entries outside the directory changed"

step "reopen"
log=$out/vantis-reopened.log
start_viewer "$work/saved.vantis" "$log"
welcome=$(window_titled "Žinutė")
main=$(window_titled "$title — saved.vantis")
xdotool windowfocus --sync "$welcome" key Return
gone "Žinutė"
place_main
menu_entry Peržiūrėti "^Detalus$"
sleep 0.5
dblclick_row 2
dblclick_row 1
dblclick_row 1
shot reopened-marks
copy_listing "$out/comments-reopened.txt"
cmp -s "$out/comments.txt" "$out/comments-reopened.txt" || fail "the reopened catalogue lists other comments"
menu_entry Veiksmai "^Baigti$"
stop_viewer

echo "file list end to end: all checks passed; screenshots in $out"
