#!/usr/bin/env bash
# The viewer's log on standard output: on by default, off with VANTIS_LOG=0,
# and off when the viewer is started as the desktop menu starts it. The last
# check runs the desktop entry's own command line on an X server of its own,
# opens the sample catalogue and waits for its welcome message, which comes
# after the whole load.
# Arguments: vantis executable, source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs xdotool import
if [ -z "${VANTIS_E2E_OWN_DISPLAY:-}" ]; then
  export VANTIS_E2E_OWN_DISPLAY=1
  exec bash "$(dirname "$0")/support/own_display.sh" bash "$0" "$@"
fi
vantis=$1
src=$2
out=$3/e2e-log_switch
mkdir -p "$out"
rm -f "$out"/*

fail() { echo "FAIL: $*"; exit 1; }

# Given a display name that no X server can have, the viewer logs its first
# lines and ends with status 1, which is enough to see whether the log is on.
check_log() { # description, expected ("on" or "off"), environment settings...
  local what=$1 want=$2
  shift 2
  local status=0
  env "$@" DISPLAY=no-display "$vantis" >"$out/stdout" 2>"$out/stderr" || status=$?
  [ "$status" = 1 ] || fail "$what: the viewer without a display exited $status: $(cat "$out/stderr")"
  local got=off
  if [ -s "$out/stdout" ]; then
    grep -q '^L T0 main() <src/vantis.cpp> ' "$out/stdout" || fail "$what: stdout is not the log: $(head -c 300 "$out/stdout")"
    got=on
  fi
  [ "$got" = "$want" ] || fail "$what: the log is $got, expected $want"
}
check_log "VANTIS_LOG unset" on -u VANTIS_LOG
check_log "VANTIS_LOG=0" off VANTIS_LOG=0
check_log "VANTIS_LOG=1" on VANTIS_LOG=1
check_log "VANTIS_LOG empty" on VANTIS_LOG=
check_log "VANTIS_LOG=no" on VANTIS_LOG=no

# --- The desktop entry's command, with %f the sample catalogue.
desktop=$src/data/org.example.vantis.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -n "$exec_line" ] || fail "no Exec line in $desktop"
read -ra command <<<"$exec_line"
for i in "${!command[@]}"; do
  [ "${command[$i]}" = %f ] && command[$i]=$src/samples/demo.vantis
done

wait_for() { # seconds, command...: polls the command every 0.2 s
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
vantis_pid=""
cleanup() {
  [ -n "$vantis_pid" ] && { kill "$vantis_pid" 2>/dev/null || true; wait "$vantis_pid" 2>/dev/null || true; }
  return 0
}
trap cleanup EXIT

# The viewer is found on the PATH, as the desktop finds it. Standard output
# is line-buffered, so a line written before the kill would be in the file;
# stdbuf preloads a library, which a sanitized build must allow.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
PATH="$(dirname "$vantis"):$PATH" stdbuf -oL "${command[@]}" >"$out/desktop.stdout" 2>"$out/desktop.stderr" &
vantis_pid=$!

# The welcome message box, titled "Žinutė", is shown once the load is done.
welcome_shown() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Žinutė" ] && return 0
  done
  return 1
}
# A viewer that could not start is reported at once, not after the wait.
shown_or_gone() { welcome_shown || ! kill -0 "$vantis_pid" 2>/dev/null; }
wait_for 180 shown_or_gone && welcome_shown || fail "no welcome message from the desktop entry's command; stderr: $(tail -n 5 "$out/desktop.stderr")"
import -window root "$out/desktop.png"
kill -0 "$vantis_pid" || fail "the viewer is gone"
[ ! -s "$out/desktop.stdout" ] || fail "the desktop entry's command logs: $(head -n 3 "$out/desktop.stdout")"

echo "log switch: all checks passed"
