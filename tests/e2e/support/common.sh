# Sourced first by every end-to-end script. Under set -e a command that
# fails ends the script; here it never ends it silently, even when the
# command's own message went into a variable or to /dev/null (a tool that
# is not installed, say): the script names the line and the command. Only
# the script's own shell speaks: in a command substitution a failure that
# the script then tolerates is no failure of the test.
set -euo pipefail -o errtrace
trap 'e2e_status=$?; [ "$BASH_SUBSHELL" != 0 ] ||
  echo "FAIL: ${0##*/} line $LINENO: \"$BASH_COMMAND\" exited $e2e_status" >&2' ERR

# needs TOOL...: fails, naming the tool, unless each one is on the path.
needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "FAIL: ${0##*/} needs $tool, which scripts/install-deps.sh test installs" >&2; exit 1; }
  done
}
