#!/usr/bin/env bash
# Starts the real viewer on an X display of its own, checks the start-up log
# and that the splash and then the centred main window appear, and keeps
# screenshots. Windows of tests running beside it on another display cannot
# be mistaken for the viewer's.
# Arguments: vantis executable, source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import xdpyinfo
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ]; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi
vantis=$1
out=$3/e2e-startup
mkdir -p "$out"
rm -f "$out"/*.png "$out"/vantis.log

pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

start=$(date +%s%N)
# The log is block-buffered when it goes to a file; line buffering lets it be
# read live. stdbuf preloads a library, which a sanitized build must allow.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
stdbuf -oL "$vantis" >"$out/vantis.log" 2>&1 &
pid=$!

splash=$(timeout 20 xdotool search --sync --onlyvisible --name '^ $' | head -n1)
import -window root "$out/splash.png"
eval "$(xdotool getwindowgeometry --shell "$splash" | sed 's/^/SPLASH_/')"
[ "$SPLASH_WIDTH" = 309 ] && [ "$SPLASH_HEIGHT" = 150 ] || { echo "splash is ${SPLASH_WIDTH}x${SPLASH_HEIGHT}, not 309x150"; exit 1; }

main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Failo nar.*' | head -n1)
shown=$(date +%s%N)
sleep 0.3
import -window root "$out/main.png"

grep -q 'testing done, result: OK' "$out/vantis.log" || { echo "self-check did not pass"; cat "$out/vantis.log"; exit 1; }
grep -q 'init_done' "$out/vantis.log" || { echo "no init_done"; exit 1; }
if xdotool search --onlyvisible --name '^ $' >/dev/null; then echo "splash still visible"; exit 1; fi

eval "$(xdotool getwindowgeometry --shell "$main")"
screen_w=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[1]}')
screen_h=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[2]}')
want_x=$(( screen_w / 2 - WIDTH / 2 ))
want_y=$(( screen_h / 2 - HEIGHT / 2 ))
[ "$X" = "$want_x" ] && [ "$Y" = "$want_y" ] || { echo "main window at $X,$Y, expected $want_x,$want_y"; exit 1; }

# A sanitizer that finds a fault reports it on standard error, which goes to
# the log; the process is killed at the end, so its exit status says nothing.
if grep -q 'Sanitizer' "$out/vantis.log"; then echo "sanitizer report:"; cat "$out/vantis.log"; exit 1; fi

echo "start-up to main window: $(( (shown - start) / 1000000 )) ms"
echo "screenshots in $out"
