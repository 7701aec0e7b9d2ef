#!/usr/bin/env bash
# The Branding menu with the real viewer: opens a catalogue, edits its
# welcome message, caption, status-line text and owner data through the
# dialogs, saves it (declining to replace another file, then over its own
# file without a question), and opens it again to see the texts come back.
# Screenshots of every step are kept for a person to look at.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import convert
vantis=$1
cat_bin=$(dirname "$1")/vantis-cat
src=$2
out=$3/e2e-branding
rm -rf "$out"
mkdir -p "$out/work"
work=$out/work

# Menus, focus and window titles are read off the screen: other programs'
# windows on the same display would confuse them, so the script runs on a
# display of its own.
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ]; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window root "$out/$1.png"; }

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
pid=
start() {
  stdbuf -oL "$vantis" "$@" >>"$out/vantis.log" 2>&1 &
  pid=$!
}
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; wait 2>/dev/null || true' EXIT

# The visible window whose title is exactly $1; titles with Lithuanian
# letters cannot be searched for by name.
window_named() { # start-up with its self-check and a load can take long on a busy machine
  local end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
no_window_named() {
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && return 1
  done
  return 0
}
click_in() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.05; xdotool click 1; }
# Replaces the text of the field at $2,$3 of window $1 by $4.
type_into() {
  xdotool windowfocus --sync "$1"
  click_in "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type --delay 10 "$4"
}

# Menus: a pane is a top-level window of its own that appears under its
# title; sliding the pointer along the open menu bar opens each title's pane
# in turn.
pane_id() {
  for w in $(xdotool search --onlyvisible --maxdepth 1 --name "" 2>/dev/null); do
    [ "$w" = "$main" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -ge 1000 ] && continue
    echo "$w"
  done | head -n1
}
pane_geometry() {
  local p
  p=$(pane_id)
  [ -n "$p" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$p")"
  echo "$X $Y $WIDTH $HEIGHT"
}
# Opens the n-th menu of the menu bar and prints its pane's geometry.
open_menu() {
  local seen="" n=0 g x
  click_in "$main" 30 10
  sleep 0.2
  for x in $(seq 30 6 600); do
    xdotool mousemove --window "$main" "$x" 10
    sleep 0.06
    g=$(pane_geometry)
    if [ -n "$g" ] && [ "$g" != "$seen" ]; then
      seen=$g
      n=$((n + 1))
      [ "$n" = "$1" ] && { echo "$g"; return 0; }
    fi
  done
  return 1
}
# "TOP BOTTOM" of the highlighted row of pane $1 that holds row $2, nothing
# when that row is not highlighted (the theme's selection colour #678DB2
# follows the pointer over commands, never over separators).
highlight_band() {
  import -window "$1" png:- 2>/dev/null | convert png:- -crop 1x4000+6+0 txt:- |
    awk -F'[,:]' -v y="$2" '/#678DB2/ { sel[$2] = 1 }
      END { if (!(y in sel)) exit; t = y; while ((t - 1) in sel) t--; b = y; while ((b + 1) in sel) b++; print t, b }'
}
# Clicks the k-th command (separators not counted), or the last, of the n-th menu.
menu_command() { # menu number, command number or "last"
  local g pane y=3 n=0 band last=
  g=$(open_menu "$1") || fail "menu $1 did not open"
  pane=$(pane_id)
  read -r px py pw ph <<<"$g"
  while [ "$y" -lt $((ph - 2)) ]; do
    xdotool mousemove $((px + pw / 2)) $((py + y))
    sleep 0.05
    band=$(highlight_band "$pane" "$y")
    if [ -z "$band" ]; then y=$((y + 1)); continue; fi
    n=$((n + 1))
    if [ "$n" = "$2" ]; then xdotool click 1; return 0; fi
    last=$y
    y=$(( ${band#* } + 1 ))
  done
  if [ "$2" = last ] && [ -n "$last" ]; then
    xdotool mousemove $((px + pw / 2)) $((py + last))
    sleep 0.05
    xdotool click 1
    return 0
  fi
  fail "menu $1 has no command $2"
}

ACTIONS=1 BRANDING=4
# Quit is the menu's last command, wherever commands are added before it.
SAVE=3 QUIT=last

# Waits for the message box titled $1, takes its picture as $2 and presses
# the keys $3 (Return: its first button) in it.
dismiss() {
  local box
  box=$(window_named "$1") || fail "no box titled '$1'"
  sleep 0.3
  shot "$2"
  xdotool windowfocus --sync "$box" key "${3:-Return}"
  sleep 0.3
}

cp "$src/samples/demo.vantis" "$work/demo.vantis"
cp "$src/samples/demo.vantis" "$work/other.vantis"
other_sum=$(md5sum <"$work/other.vantis")

# Opening: the catalogue's welcome box, then its caption and file name as
# the title.
start "$work/demo.vantis"
dismiss "Žinutė" 01-welcome-before
main=$(window_named "Šeimos archyvas — demo.vantis") || fail "the catalogue's caption is not the window title"
shot 02-opened

# The four editors. Typed text stays ASCII: xdotool types other letters by
# remapping a key for each, which a busy client may read after the next
# remapping. The catalogue's own texts bring the Lithuanian letters, and the
# edits keep them.
menu_command $BRANDING 1
d=$(window_named "Pradinė žinutė") || fail "no welcome editor"
xdotool windowfocus --sync "$d"
click_in "$d" 200 100
xdotool key ctrl+End Return
xdotool type --delay 10 "Kopija padaryta 2024 m."
shot 03-welcome-editor
eval "$(xdotool getwindowgeometry --shell "$d")"
click_in "$d" 30 $((HEIGHT - 30))

menu_command $BRANDING 2
d=$(window_named "Prekės ženklas") || fail "no caption editor"
xdotool windowfocus --sync "$d"
xdotool key End
xdotool type --delay 10 " - kopija"
shot 04-caption-editor
click_in "$d" 30 120
# Edited, not saved: the title says so with its leading mark.
main=$(window_named "*Šeimos archyvas - kopija — demo.vantis") || fail "the edited caption is not the window title"

menu_command $BRANDING 3
d=$(window_named "Prekės ženklas") || fail "no status-line editor"
type_into "$d" 200 90 "Katalogas ikeltas"
shot 05-status-editor
click_in "$d" 30 120

menu_command $BRANDING 4
d=$(window_named "Prekės ženklas") || fail "no owner form"
xdotool windowfocus --sync "$d"
# The middle of each field, with the theme font's line height.
click_in "$d" 230 50
xdotool key End
xdotool type --delay 10 " ir Ona"
type_into "$d" 230 101 "Kietasis diskas Seagate 2 TB"
click_in "$d" 230 165
xdotool key ctrl+End Return
xdotool type --delay 10 "tel. 8 600 11111"
type_into "$d" 230 255 "Nuotraukos ir muzika, 2024 m."
shot 06-owner-form
eval "$(xdotool getwindowgeometry --shell "$d")"
click_in "$d" 30 $((HEIGHT - 30))
sleep 0.3
shot 07-edited

# Saving: the dialog opens in the catalogue's folder with its name; another
# existing file is replaced only after a question (declined here), the
# catalogue's own file without one.
menu_command $ACTIONS $SAVE
d=$(window_named "Išsaugot failų sąrašą...") || fail "no save dialog"
sleep 0.3
shot 08-save-dialog
type_into "$d" 250 254 "other"
xdotool key Return
# The hot key of "&Ne".
dismiss "Jau egzistuoja" 09-replace-question alt+n
sleep 1.5
[ "$(md5sum <"$work/other.vantis")" = "$other_sum" ] || fail "declining the question still replaced the file"
no_window_named "Išsaugot failų sąrašą..." || fail "the save dialog stayed open"

menu_command $ACTIONS $SAVE
d=$(window_named "Išsaugot failų sąrašą...") || fail "no save dialog"
xdotool windowfocus --sync "$d"
click_in "$d" 250 254
xdotool key Return
box=$(window_named "Žinutė") || fail "no saved message"
no_window_named "Jau egzistuoja" || fail "saving over its own file asked"
dismiss "Žinutė" 10-saved

"$cat_bin" info "$work/demo.vantis" >"$out/info.txt"
TAB=$'\t'
expect_info() { grep -qxF "$1" "$out/info.txt" || fail "vantis-cat info lacks '$1': $(cat "$out/info.txt")"; }
expect_info "user${TAB}Rūta Žemaitytė ir Ona"
expect_info "disk${TAB}Kietasis diskas Seagate 2 TB"
expect_info "contact${TAB}ruta.zemaityte@example.lt, +370 600 00000\\ntel. 8 600 11111"
expect_info "comments${TAB}Nuotraukos ir muzika, 2024 m."
expect_info "caption${TAB}Šeimos archyvas - kopija"
expect_info "statusline-bootup${TAB}Katalogas ikeltas"
expect_info "welcome-msg${TAB}Sveiki atvykę į šeimos archyvą!\\nNuotraukos – aplanke „Nuotraukos“, muzika – „Muzika“.\\nKopija padaryta 2024 m."

# Saved, so quitting asks nothing.
menu_command $ACTIONS $QUIT
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the viewer did not quit"
wait "$pid" || true

# Opening it again shows the edited texts.
start "$work/demo.vantis"
dismiss "Žinutė" 11-welcome-after
main=$(window_named "Šeimos archyvas - kopija — demo.vantis") || fail "the saved caption is not the window title"
sleep 0.3
shot 12-reopened
echo "screenshots in $out"
