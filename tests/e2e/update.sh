#!/usr/bin/env bash
# Updating a catalogue from the disk with the real viewer: a folder is
# catalogued (with comments and a mark put in), then changed; the viewer opens
# the catalogue, "Veiksmai -> Atnaujinti iš disko..." starts at the recorded
# folder, the changes window lists what was added, removed, changed and moved,
# its filter and a double-click work, the update is accepted, saved and the
# file opened again. The saved catalogue must carry the comments over, along
# the move too, and keep the comment of the vanished file. Screenshots of
# every step are kept; words on screen are found by OCR (tesseract).
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
set -euo pipefail
vantis=$(realpath "$1")
cat_bin=$(dirname "$vantis")/vantis-cat
out=$(realpath "$3")/e2e-update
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
place() { # window x y w h, waiting until the server has done it
  local i
  xdotool windowmove "$1" "$2" "$3" windowsize "$1" "$4" "$5"
  for i in $(seq 100); do
    geometry "$1"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "$2,$3,$4,$5" ] && break
    sleep 0.1
  done
  sleep 0.5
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
window_ocr() { # window regex [psm]: reads the window until regex is on it
  geometry "$1"
  ocr_until "$2" "$WIDTH" "$HEIGHT" "$X" "$Y" "${3:-11}"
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
menu_entry() { # main-window entry-regex [menu]: opens the menu (Veiksmai) and picks the entry
  local menu=${3:-Veiksmai}
  xdotool windowfocus --sync "$1"
  geometry "$1"
  ocr_until "^$menu\$" 400 40 "$X" "$Y"
  before_popup
  # shellcheck disable=SC2046
  click_at $(ocr_at "^$menu\$")
  popup
  shot "menu-${2//[^[:alpha:]]/}"
  ocr_until "$2" "$WIDTH" "$HEIGHT" "$X" "$Y" 6
  # shellcheck disable=SC2046
  click_at $(ocr_at "$2")
}
logged() { grep -qF -- "$1" "$log" || fail "the log lacks '$1'"; }
b64() { printf '%s' "$1" | base64 -w0; }
field() { # key: a line of vantis-cat info
  "$cat_bin" info "$catalogue" | awk -F'\t' -v k="$1" '$1 == k { print $2 }'
}

step "catalogue a folder, with comments and a mark"
disk=$work/Diskas
mkdir -p "$disk/Dokumentai" "$disk/Nuotraukos/2012" "$disk/Archyvas"
printf 'sąskaita 2012' >"$disk/Dokumentai/sąskaita.pdf"
printf 'kelionės planas, ilgas tekstas' >"$disk/Dokumentai/planas.txt"
printf 'senas failas' >"$disk/Dokumentai/senas.doc"
printf 'jpeg jūra' >"$disk/Nuotraukos/2012/jūra.jpg"
touch -d '2012-07-01 10:00' "$disk/Nuotraukos/2012/jūra.jpg" "$disk/Dokumentai/planas.txt"
catalogue=$work/diskas.vantis
"$cat_bin" scan "$disk" "$catalogue" --disk "Diskas E2E" --user "Jonas" --quiet
# A comment on the file that will move, one on the file that will go, and a
# mark on the photo.
zcat "$catalogue" |
  sed "s|<file name=\"$(b64 planas.txt)\"|& cmm=\"$(b64 'Kelionės planas')\"|;
       s|<file name=\"$(b64 senas.doc)\"|& cmm=\"$(b64 'Sena sutartis')\"|;
       s|<file name=\"$(b64 jūra.jpg)\"|& ch=\"t\"|" | gzip -9 >"$work/commented.vantis"
mv "$work/commented.vantis" "$catalogue"
[ "$(field source-path)" = "$disk" ] || fail "the scan did not record its folder: $(field source-path)"

step "change the folder"
mv "$disk/Dokumentai/planas.txt" "$disk/Archyvas/planas.txt"
rm "$disk/Dokumentai/senas.doc"
printf 'naujas' >"$disk/Nuotraukos/naujas.png"
printf 'sąskaita 2012, pataisyta' >"$disk/Dokumentai/sąskaita.pdf"

step "open the catalogue"
log=$out/vantis.log
start_viewer "$catalogue" "$log"
main=$(window_titled "Failo naršyklė — ${catalogue##*/}")
place "$main" 0 0 440 760
shot opened

step "Veiksmai -> Atnaujinti iš disko..."
menu_entry "$main" '^Atnaujinti$'
dialog=$(window_titled "Atnaujinti iš disko")
shot update-dialog
# It starts at the recorded folder.
window_ocr "$dialog" 'Diskas$'
# The buttons read as one line.
geometry "$dialog"
ocr_until '^Atnaujinti$' "$WIDTH" 60 "$X" $((Y + HEIGHT - 60)) 6
# shellcheck disable=SC2046
click_at $(ocr_at '^Atnaujinti$')

step "the changes window"
changes=$(window_titled "Pakeitimai diske")
place "$changes" 440 0 840 760
shot changes
window_ocr "$changes" '^Pridėta:'
counts=$(ocr_words)
for expected in 'Pridėta: 1,' 'pašalinta: 1,' 'pakeista: 1,' 'perkelta: 1' 'komentarų: 1.'; do
  [[ "$counts" == *"$expected"* ]] || fail "the changes window lacks '$expected': $counts"
done
for word in 'naujas\.png' 'senas\.doc' 'sąskaita\.pdf' '^Perkelta$' 'Archyvas/planas\.txt'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not in the changes window: $(ocr_words)"
done

step "the filter shows the moves alone"
geometry "$changes"
CX=$X CY=$Y CW=$WIDTH CH=$HEIGHT
ocr_until '^Visi$' "$CW" 140 "$CX" "$CY"
before_popup
# shellcheck disable=SC2046
click_at $(ocr_at '^Visi$')
popup
ocr_until '^Perkelta$' "$WIDTH" "$HEIGHT" "$X" "$Y" 6
# shellcheck disable=SC2046
click_at $(ocr_at '^Perkelta$')
shot changes-moved-only
ocr_until 'planas\.txt' "$CW" $((CH - 100)) "$CX" $((CY + 100))
for word in 'naujas\.png' 'senas\.doc' 'sąskaita\.pdf'; do
  [ -z "$(ocr_at "$word")" ] || fail "'$word' is shown under the filter of moves: $(ocr_words)"
done

step "a double-click shows the entry in the main window"
read -r row_x row_y <<<"$(ocr_at 'planas\.txt')"
xdotool mousemove "$row_x" "$row_y" sleep 0.1 click --repeat 2 --delay 60 1
sleep 0.8
logged "showing entry"
shot shown-in-main
# Before the update is accepted the catalogue on screen is the old one: the
# moved file is shown where it was, Dokumentai open in the tree and listed
# beside it (its selected row, white on blue, reads poorly).
ocr_until 'senas\.doc' 440 700 0 60
[ -n "$(ocr_at 'senas\.doc' 2)" ] || fail "Dokumentai is not both open in the tree and listed: $(ocr_words)"

step "accept"
ocr_until '^Priimti$' "$CW" 60 "$CX" $((CY + CH - 60)) 6
# shellcheck disable=SC2046
click_at $(ocr_at '^Priimti$')
shot accepted
# The focused button's frame blurs its first and last letters.
ocr_until 'daryt' "$CW" 60 "$CX" $((CY + CH - 60)) 6
[ -z "$(ocr_at '^Priimti$')" ] || fail "Accept is still offered after accepting"
# Now the new catalogue is on screen: the moved file is shown in its new place.
ocr_until 'planas\.txt' "$CW" $((CH - 100)) "$CX" $((CY + 100))
read -r row_x row_y <<<"$(ocr_at 'planas\.txt')"
xdotool mousemove "$row_x" "$row_y" sleep 0.1 click --repeat 2 --delay 60 1
sleep 0.8
shot shown-after-accept
# Now the file is in Archyvas (which the list shows: planas.txt alone, 31
# bytes; the selected names read poorly), and senas.doc is gone.
ocr_until '^Archyvas$' 440 700 0 60
[[ "$(ocr_words)" =~ Dydis:\ ?31\  ]] || fail "the list does not show Archyvas: $(ocr_words)"
[ -z "$(ocr_at 'senas')" ] || fail "the main window still shows senas.doc: $(ocr_words)"
ocr_until 'daryt' "$CW" 60 "$CX" $((CY + CH - 60)) 6
# shellcheck disable=SC2046
click_at $(ocr_at 'daryt')
gone "Pakeitimai diske"

step "save over the file"
menu_entry "$main" '^Išsaugot$'
save=$(window_titled "Išsaugot failų sąrašą...")
xdotool windowfocus --sync "$save" key Return
info=$(window_titled "Žinutė")
shot saved
xdotool windowfocus --sync "$info" key Return
gone "Žinutė"

step "what the saved catalogue holds"
"$cat_bin" list "$catalogue" >"$out/saved.list"
T=$'\t'
grep -q "Diskas/Archyvas/planas.txt${T}Kelionės planas\$" "$out/saved.list" ||
  fail "the comment did not move along with planas.txt: $(cat "$out/saved.list")"
grep -q "^f${T}1${T}.*Diskas/Nuotraukos/2012/jūra.jpg" "$out/saved.list" || fail "the mark of jūra.jpg was lost"
grep -q "Diskas/Nuotraukos/naujas.png" "$out/saved.list" || fail "the new file is not in the catalogue"
grep -q "senas.doc" "$out/saved.list" && fail "the removed file is still in the catalogue"
comments=$(field comments)
[[ "$comments" == *"Išnykusių įrašų komentarai"*"Diskas/Dokumentai/senas.doc: Sena sutartis"* ]] ||
  fail "the vanished comment is not kept: $comments"
[ "$(field disk)" = "Diskas E2E" ] && [ "$(field user)" = "Jonas" ] || fail "the owner's texts were not kept"

step "quit and open the saved file again"
menu_entry "$main" '^Baigti$'
stop_viewer
log=$out/vantis-reopened.log
start_viewer "$catalogue" "$log"
main=$(window_titled "Failo naršyklė — ${catalogue##*/}")
place "$main" 0 0 440 760
# The top directory's box opens it: the box stands at the tree's left edge.
ocr_until 'Diskas$' 440 100 0 60
read -r _ top_y <<<"$(ocr_at 'Diskas$')"
click_at 9 "$top_y"
shot reopened
ocr_until '^Archyvas$' 440 700 0 60
[ -n "$(ocr_at '^Nuotraukos$')" ] && [ -z "$(ocr_at 'senas')" ] || fail "the reopened tree is not the updated one: $(ocr_words)"

step "Pagalba -> Apie failų sąrašą... tells where it was scanned from"
menu_entry "$main" '^sąrašą' Pagalba
about=$(window_titled "Apie failų sąrašą")
shot catalogue-about
window_ocr "$about" '^Nuskaitytas$'
for word in 'Diskas$' '^Kompiuteris:$' '^laisva:$' '^Nuskaityta:$'; do
  [ -n "$(ocr_at "$word")" ] || fail "'$word' is not in the catalogue's About box: $(ocr_words)"
done
xdotool windowfocus --sync "$about" key Return
gone "Apie failų sąrašą"
menu_entry "$main" '^Baigti$'
stop_viewer

echo "update end to end: all checks passed; screenshots in $out"
