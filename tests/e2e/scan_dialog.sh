#!/usr/bin/env bash
# The real viewer on the X display makes a catalogue from a folder: Veiksmai,
# the create-tree dialog, a pause (the dialog must not change while paused)
# and a resume, the tree on screen, the question before unsaved changes are
# replaced, the save, and the saved file opened again. The saved catalogue
# must list exactly as vantis-cat's scan of the same folder. Screenshots are
# kept for a person to look at.
# Arguments: vantis executable, source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import compare python3
vantis=$1
cat_bin=$(dirname "$1")/vantis-cat
out=$3/e2e-scan-dialog
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

# Menus, focus and window titles are read off the screen: the script runs on
# a display of its own.
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ]; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The folder: names a user meets, and some bulk. The first viewer gets the
# scan gate (tests/e2e/support/scan_gate.cpp), which holds its walk at the
# directory Daug/k10 until the test lets it go: the scan is still running
# when the pause is pressed, however fast the machine.
folder=$work/Nuotraukos
mkdir -p "$folder/2011/Palanga" "$folder/Tuščias" "$folder/Daug"
printf 'jpeg' >"$folder/2011/Palanga/jūra.jpg"
printf 'x' >"$folder/bad"$'\377'".jpg"
printf 'y' >"$folder/Šeima ąčęėįšųūž.png"
ln -s 2011 "$folder/nuoroda"
python3 - "$folder/Daug" <<'EOF'
import os, sys
d = sys.argv[1]
for i in range(20):
    sub = os.path.join(d, "k%02d" % i)
    os.mkdir(sub)
    for j in range(50):
        open(os.path.join(sub, "f%02d" % j), "w").close()
EOF
gate=$work/gate
mkdir "$gate"
gate_env=(LD_PRELOAD="${VANTIS_SCAN_GATE:?the scan gate library, which CTest names}" SCAN_GATE_NAME=k10
  SCAN_GATE_DIR="$gate")

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
shot() { import -window root "$out/$1.png"; }
# Screenshot of one window only.
shot_window() { import -window "$1" "$out/$2.png"; }
visible() { xdotool search --onlyvisible --name . 2>/dev/null; }
# Waits until a visible window titled exactly $1 appears and prints its id.
# (xdotool's own search does not match titles with non-ASCII letters.)
wait_window() {
  local title=$1 w end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    for w in $(visible); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
wait_gone() {
  for _ in $(seq 1 "${2:-600}"); do
    visible | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove "$1" "$2"; sleep 0.05; xdotool click 1; sleep 0.1; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$1" | sed "s/^/$2_/")"; }
# Opens the Veiksmai menu of the main window and picks its entry n (0 first).
menu_entry() {
  click $((MAIN_X + 25)) $((MAIN_Y + 10))
  sleep 0.3
  click $((MAIN_X + 80)) $((MAIN_Y + 35 + 21 * $1))
}

# wait_log N PATTERN: waits until the log of the viewer's run N has a line
# matching PATTERN.
wait_log() {
  until grep -q "$2" "$out/vantis-$1.log"; do
    kill -0 "$viewer" 2>/dev/null || fail "the viewer ended before its log said '$2'"
    sleep 0.1
  done
}

runs=0
# start_viewer [ARGUMENT...]: the settings in viewer_env go to its environment.
viewer_env=()
start_viewer() {
  runs=$((runs + 1))
  env "${viewer_env[@]}" stdbuf -oL "$vantis" "$@" >"$out/vantis-$runs.log" 2>&1 &
  viewer=$!
  pids+=("$viewer")
  main=$(wait_window "Failo naršyklė") || fail "no main window"
  sleep 0.5
  geometry "$main" MAIN
}

viewer_env=("${gate_env[@]}")
start_viewer
viewer_env=()
menu_entry 0
dialog=$(wait_window "Sukurti medį") || fail "Naujų failų sąrašas... opened no dialog"
geometry "$dialog" DLG
shot 1-dialog
click $((DLG_X + 179)) $((DLG_Y + 48))
xdotool windowfocus --sync "$dialog" key ctrl+a
xdotool type --delay 2 "$folder"
shot 2-folder-typed

# The buttons sit in the last row: their middles 28 pixels above the bottom
# edge, whatever height the theme font gives the rows above them.
# Start; once the gate holds the walk, pause and let the walk go: it stops
# before its next entry, and while paused the dialog must not change at all.
click $((DLG_X + 57)) $((DLG_Y + DLG_HEIGHT - 28))
until [ -e "$gate/held" ]; do
  kill -0 "$viewer" 2>/dev/null || fail "the viewer ended before its scan reached the gate"
  sleep 0.1
done
click $((DLG_X + 151)) $((DLG_Y + DLG_HEIGHT - 28))
wait_log 1 "scan paused"
: >"$gate/open"
# The counts take in the directory the gate held when the dialog next
# redraws; from then on they stay.
shot_window "$dialog" 3-paused
for _ in $(seq 1 100); do
  sleep 0.5
  shot_window "$dialog" 4-still-paused
  [ "$(compare -metric AE "$out/3-paused.png" "$out/4-still-paused.png" /dev/null 2>&1)" = 0 ] && break
  mv "$out/4-still-paused.png" "$out/3-paused.png"
done
sleep 1.5
shot_window "$dialog" 4-still-paused
[ "$(compare -metric AE "$out/3-paused.png" "$out/4-still-paused.png" /dev/null 2>&1)" = 0 ] ||
  fail "the dialog changed while the scan was paused"
click $((DLG_X + 151)) $((DLG_Y + DLG_HEIGHT - 28))
wait_log 1 "scan resumed"
shot 5-resumed
wait_gone "$dialog" || fail "the scan did not end"
sleep 0.5
shot 6-tree
# The top directory's expand box.
click $((MAIN_X + 9)) $((MAIN_Y + 77))
sleep 0.5
shot 6-tree-expanded
grep -q "scan ended: 25 directories, 1004 files, 0 not read" "$out/vantis-1.log" ||
  fail "the log does not tell the scan's end: $(grep 'scan ended' "$out/vantis-1.log")"

# A new catalogue is unsaved: loading another one asks first; "no" keeps it.
menu_entry 1
question=$(wait_window "Klausimas") || fail "no question before the unsaved catalogue is replaced"
shot 7-question
xdotool windowfocus --sync "$question" key Escape
wait_gone "$question" || fail "the question stayed"
sleep 0.3
for w in $(visible); do
  [ "$(xdotool getwindowname "$w")" = "Įkelti failų sąrašą..." ] && fail "the load went on after no"
done

# Save: the file name typed into the save dialog's name field.
saved=$work/nuotraukos.vantis
menu_entry 2
save_dialog=$(wait_window "Išsaugot failų sąrašą...") || fail "no save dialog"
geometry "$save_dialog" SAVE
shot 8-save-dialog
click $((SAVE_X + SAVE_WIDTH / 2)) $((SAVE_Y + SAVE_HEIGHT - 52))
xdotool windowfocus --sync "$save_dialog" key ctrl+a
xdotool type --delay 2 "$saved"
xdotool key Return
saved_box=$(wait_window "Žinutė") || fail "no message after the save"
shot 9-saved
xdotool windowfocus --sync "$saved_box" key Return
wait_gone "$saved_box" || fail "the message stayed"
[ -f "$saved" ] || fail "nothing saved at $saved"

# The viewer's catalogue is the one vantis-cat makes of the same folder.
"$cat_bin" scan "$folder" "$work/cat.vantis" --quiet || fail "vantis-cat scan failed"
cmp -s <("$cat_bin" list "$saved") <("$cat_bin" list "$work/cat.vantis") ||
  fail "the viewer's catalogue differs from vantis-cat's: $(diff <("$cat_bin" list "$saved") <("$cat_bin" list "$work/cat.vantis") | head -5)"
"$cat_bin" list "$saved" | grep -qF "Nuotraukos/bad"$'\377'".jpg" || fail "a name's bytes were not kept"

# Saved, so quitting asks nothing; then the file opens again.
kill "$viewer"
wait "$viewer" 2>/dev/null || true
start_viewer "$saved"
# The top directory is decoded last.
for _ in $(seq 1 600); do
  grep -q "cur_name -> decoded: .* -> Nuotraukos$" "$out/vantis-2.log" && break
  sleep 0.1
done
grep -q "cur_name -> decoded: .* -> Nuotraukos$" "$out/vantis-2.log" || fail "the saved catalogue did not open again"
grep -q "cur_name -> decoded: .* -> jūra.jpg$" "$out/vantis-2.log" || fail "the reopened catalogue lacks jūra.jpg"
sleep 2
click $((MAIN_X + 9)) $((MAIN_Y + 77))
sleep 0.5
shot 10-reopened

echo "scan dialog: all checks passed; screenshots in $out"
