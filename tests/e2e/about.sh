#!/usr/bin/env bash
# Opens Pagalba -> Apie... in the real viewer and checks that the gallery
# moves and shows its outline, the logo and the version; then opens the
# licences and keeps a screenshot of every tab. Runs on an X server of its
# own, so that other tests' windows neither hide nor answer to it.
# Arguments: vantis executable, source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import convert python3
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ]; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi
vantis=$1
src=$2
out=$3/e2e-about
pixels=(python3 "$src/tests/e2e/about_pixels.py")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/vantis.log "$out"/display

fail() { echo "FAIL: $*"; exit 1; }

# Polls a condition (a command) every 0.2 s for at most $1 seconds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

shot() { import -window root "$out/$1.png"; }

vantis_pid=""
cleanup() {
  [ -n "$vantis_pid" ] && { kill "$vantis_pid" 2>/dev/null || true; wait "$vantis_pid" 2>/dev/null || true; }
}
trap cleanup EXIT

# A sanitized build must allow stdbuf's preloaded library.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
stdbuf -oL "$vantis" >"$out/vantis.log" 2>&1 &
vantis_pid=$!

main=$(timeout 120 xdotool search --sync --onlyvisible --name '^Failo nar' | head -n1) || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/MAIN_/')"

# The five menu titles are the text groups of the menu bar; Pagalba is the last.
find_titles() { shot main && "${pixels[@]}" titles "$out/main.png" "$MAIN_X" "$MAIN_Y" "$MAIN_WIDTH" 22 5 \
  >"$out/titles.txt"; }
wait_for 30 find_titles || fail "menu titles not found"
read -r help_x help_y < <(tail -n1 "$out/titles.txt")
top_windows() { xdotool search --onlyvisible --maxdepth 1 --name "" | sort; }
new_pane() { pane=$(comm -13 <(echo "$before") <(top_windows) | head -n1); [ -n "$pane" ]; }
about_shown() { about=$(xdotool search --onlyvisible --name '^Apie$' | head -n1) && [ -n "$about" ]; }
# On a busy machine a click can reach a menu pane before it takes the
# pointer; the menu is then closed and opened again, up to three times.
for attempt in 1 2 3; do
  before=$(top_windows)
  xdotool mousemove "$help_x" "$help_y"
  xdotool click 1
  wait_for 30 new_pane || fail "Pagalba opened no menu"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$pane" | sed 's/^/PANE_/')"
  # "Apie..." is the pane's first entry: the middle of its first row.
  xdotool mousemove $((PANE_X + PANE_WIDTH / 2)) $((PANE_Y + 12))
  xdotool click 1
  wait_for 20 about_shown && break
  [ "$attempt" -lt 3 ] || fail "no About window"
  xdotool key Escape
  sleep 1
done
eval "$(xdotool getwindowgeometry --shell "$about" | sed 's/^/ABOUT_/')"
# Dialog padding 10 and frame padding 4: the gallery is the first child.
gx=$((ABOUT_X + 14))
gy=$((ABOUT_Y + 14))

# The first frames come 100 ms after the window is built; then a frame every
# 40 ms. Take the first screenshot once the gallery shows its outline and
# version, the second about a second later, and repeat the second on a slow
# machine until the gallery has moved on.
gallery_ready() { shot about-1 && "${pixels[@]}" gallery "$out/about-1.png" "$gx" "$gy" \
  "$src/assets/raw_logo_image.png" >/dev/null; }
wait_for 30 gallery_ready || "${pixels[@]}" gallery "$out/about-1.png" "$gx" "$gy" "$src/assets/raw_logo_image.png" \
  || fail "the gallery is not drawn as it should be"
sleep 1
moved() { shot about-2 && "${pixels[@]}" differ "$out/about-1.png" "$out/about-2.png" "$gx" "$gy" 300 133; }
wait_for 30 moved || fail "the gallery did not change in the second screenshot"
"${pixels[@]}" gallery "$out/about-2.png" "$gx" "$gy" "$src/assets/raw_logo_image.png" \
  || fail "the second frame lacks outline, logo or version"
convert "$out/about-2.png" -crop "${ABOUT_WIDTH}x${ABOUT_HEIGHT}+${ABOUT_X}+${ABOUT_Y}" +repage "$out/about.png"

# Licenzija is the first button to take the focus.
xdotool windowfocus --sync "$about"
xdotool key Tab
xdotool key space
find_licences() {
  licences=""
  for w in $(xdotool search --onlyvisible --name .); do
    [ "$(xdotool getwindowname "$w")" = "Peržiūrėti licenziją" ] && licences=$w
  done
  [ -n "$licences" ]
}
wait_for 60 find_licences || fail "Licenzija opened no licences window"
eval "$(xdotool getwindowgeometry --shell "$licences" | sed 's/^/LIC_/')"
[ "$LIC_WIDTH" = 520 ] && [ "$LIC_HEIGHT" = 400 ] || fail "licences window is ${LIC_WIDTH}x${LIC_HEIGHT}"

# The tab strip starts below the dialog's padding (10), the frame's (4) and
# the tab book's (4).
tabs_seen() { shot licences-0 && "${pixels[@]}" tabs "$out/licences-0.png" $((LIC_X + 14)) $((LIC_Y + 14)) \
  $((LIC_WIDTH - 28)) 28 7 >"$out/tabs.txt"; }
wait_for 30 tabs_seen || fail "the seven tabs were not found"
n=0
cp "$out/licences-0.png" "$out/previous.png"
while read -r x y; do
  n=$((n + 1))
  xdotool mousemove "$x" "$y"
  xdotool click 1
  # Each tab shows another page: wait until the page area has changed.
  page_shown() {
    shot current && { [ $n = 1 ] || "${pixels[@]}" differ "$out/previous.png" "$out/current.png" \
      $((LIC_X + 20)) $((LIC_Y + 44)) $((LIC_WIDTH - 40)) 200 >/dev/null; }; }
  wait_for 30 page_shown || fail "tab $n did not open"
  mv "$out/current.png" "$out/previous.png"
  convert "$out/previous.png" -crop "${LIC_WIDTH}x${LIC_HEIGHT}+${LIC_X}+${LIC_Y}" +repage "$out/licences-$n.png"
done <"$out/tabs.txt"
[ $n = 7 ] || fail "$n tabs"
rm -f "$out/licences-0.png" "$out/previous.png"

kill -0 "$vantis_pid" || fail "the viewer ended"
echo "screenshots in $out"
