#!/usr/bin/env bash
# Runs a command on an X server of its own: menus, focus and window titles
# are read off the screen, and windows of other tests on a shared display
# would be taken for the viewer's (a splash screen over a dialog, say).
# The server gets a random display number well above the usual ones, and is
# used only once a client has really connected to it: a lock file left by a
# server this machine cannot see does not stop a new server from starting on
# that number, but clients may still reach the old one. With -noreset it does
# not reset whenever its last client leaves, when it would refuse clients.
# Usage: own_display.sh COMMAND [ARG...]
. "$(dirname "$0")/common.sh"
needs Xvfb xdotool
log=$(mktemp)
xvfb=""
trap '[ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; rm -f "$log"' EXIT
for _ in 1 2 3 4 5; do
  n=$((1000 + RANDOM % 30000))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset 2>"$log" &
  xvfb=$!
  for _ in $(seq 100); do
    DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.2
  done
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
[ -n "$xvfb" ] || { echo "FAIL: no X server of its own could be started: $(cat "$log")" >&2; exit 1; }
export DISPLAY=":$n"
"$@"
