#!/usr/bin/env bash
# Runs a command on an X server of its own: menus, focus and window titles
# are read off the screen, and windows of other tests on a shared display
# would be taken for the viewer's (a splash screen over a dialog, say).
# Xvfb picks a free display itself and writes its number once it takes
# clients, so tests started at the same moment never share one.
# Usage: own_display.sh COMMAND [ARG...]
set -euo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 150); do
  [ -s "$dir/display" ] && break
  sleep 0.2
done
[ -s "$dir/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(cat "$dir/display")"
for _ in $(seq 150); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.2
done
"$@"
