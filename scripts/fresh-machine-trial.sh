#!/usr/bin/env bash
# Tries the README's two commands where the README promises that they work:
# on the freshest Debian 12 there is. It makes a minimal system with
# debootstrap (what a container image holds: no compiler, no git, no man, no
# LLVM tools), clones this repository's committed state (HEAD) into it, runs
# ./run and then ./test there as root with a clean environment, and prints
# each command's exit status and time. Whatever it mounted is unmounted
# again, also on a failure or Ctrl-C.
#
# ./run cannot open a display in the chroot: it passes when it built both
# programs, vantis-cat reads the sample, and the viewer stopped only because
# it found no display.
#
# Needs root, debootstrap, git and the Debian archive; a whole trial takes
# 20 to 40 minutes. Not part of ./test. The logs are kept in
# build/fresh-machine-trial/.
#
# Usage: scripts/fresh-machine-trial.sh [options]
#   --root DIR      make the chroot in DIR and keep it; a DIR that holds the
#                   chroot of an earlier trial is reused (with the packages
#                   that trial installed: only the first trial in it is fresh)
#   --keep          keep the chroot made under /var/tmp (its path is printed)
#   --only run|test run only this one of the README's commands
#   --asan-runs N   afterwards run the first stage of ./test (./test asan,
#                   the ASan/UBSan suite) N more times
#   --mirror URL    the Debian archive for debootstrap (http://deb.debian.org/debian)
set -euo pipefail

usage() {
  sed -n '/^# Usage:/,/^[^#]/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

root=""
keep=0
only=""
asan_runs=0
mirror=http://deb.debian.org/debian
sources=/etc/apt/sources.list.d/debian.sources

repo=""
commit=""
logs=""
mounted=()
tailer=""
results=()
failed=0
started_at=$SECONDS

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# record NAME STATUS SECONDS [VERDICT]: one line of the summary.
record() {
  local verdict=${4:-}
  if [ -z "$verdict" ]; then
    if [ "$2" = 0 ]; then verdict=passed; else verdict=FAILED; fi
  fi
  if [[ "$verdict" == FAILED* ]]; then failed=1; fi
  results+=("$(printf '%-24s exit %-3s %8s  %s' "$1" "$2" "$(duration "$3")" "$verdict")")
}

summary() {
  local line
  echo
  echo "fresh-machine trial of ${commit:-?}"
  echo "  chroot $root, logs in $logs"
  for line in "${results[@]}"; do echo "  $line"; done
  echo "  whole trial: $(duration $((SECONDS - started_at)))"
}

# Processes whose root is the chroot: all of them were started by this trial.
chroot_pids() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then echo "${p#/proc/}"; fi
  done
}

end_chroot_processes() {
  local pids sig
  for sig in TERM KILL; do
    pids=$(chroot_pids)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -s "$sig" $pids 2>/dev/null || true
    for _ in $(seq 50); do
      [ -n "$(chroot_pids)" ] || return 0
      sleep 0.2
    done
  done
}

mounted_below() { findmnt -rn -o TARGET | grep -E "^$root(/|\$)" || true; }

mount_in() { # mount arguments..., the target last
  mount "$@"
  mounted+=("${*: -1}")
}

# Whatever runs in the chroot ends, whatever was mounted goes, and the chroot
# too unless it is kept; then the summary.
cleanup() {
  local status=$? i
  trap - EXIT INT TERM
  if [ -n "$root" ]; then
    end_chroot_processes
    [ -z "$tailer" ] || kill "$tailer" 2>/dev/null || true
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" ||
        echo "could not unmount ${mounted[i]}" >&2
    done
    if [ -n "$(mounted_below)" ]; then
      echo "still mounted below the chroot, so it stays: $(mounted_below)" >&2
    elif [ "$keep" = 0 ]; then
      rm -rf --one-file-system "$root"
    else
      echo "chroot kept: $root (reuse it with --root $root)"
    fi
    summary
  fi
  exit "$status"
}

# in_chroot LOG COMMAND: runs COMMAND in /src as a new user would, with a clean
# environment; its output goes to $logs/LOG and is shown as it comes. It runs
# as a job of its own, so that this script can end it on Ctrl-C; job control
# keeps SIGINT at its default in it (a shell without job control would start
# it with SIGINT ignored, unlike a user's terminal).
in_chroot() {
  local log=$logs/$1
  shift
  : >"$log"
  set -m
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 bash -c "cd /src && $*" </dev/null >"$log" 2>&1 &
  local job=$!
  tail -n +1 -f --pid="$job" "$log" &
  tailer=$!
  set +m
  local status=0
  wait "$job" || status=$?
  wait "$tailer" || true
  tailer=""
  return "$status"
}

make_chroot() {
  local ready=$root/.vantis-trial-ready t status=0
  if [ -e "$ready" ]; then
    echo "reusing the chroot $root"
    return 0
  fi
  if [ -n "$(ls -A "$root")" ]; then
    echo "$0: $root is neither empty nor the chroot of an earlier trial" >&2
    exit 1
  fi
  echo "debootstrap --variant=minbase bookworm $root (log: $logs/debootstrap.log)"
  t=$SECONDS
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 || status=$?
  record debootstrap "$status" $((SECONDS - t))
  [ "$status" = 0 ] || { tail -n 20 "$logs/debootstrap.log"; exit 1; }
  # The archive as this machine reaches it, listed as a container image lists it.
  cp "$sources" "$root/etc/apt/sources.list.d/debian.sources"
  rm -f "$root/etc/apt/sources.list"
  touch "$ready"
}

try_run() {
  local t=$SECONDS status=0 elapsed verdict
  echo "=== ./run"
  in_chroot run.log ./run || status=$?
  elapsed=$((SECONDS - t))
  # The clone had no build: both programs were built by this run; vantis-cat
  # reads the sample, and the viewer said that it found no display.
  if [ "$status" = 1 ] &&
    [ -x "$root/src/build/release/vantis" ] && [ -x "$root/src/build/release/vantis-cat" ] &&
    grep -q "^FXApp::openDisplay: unable to open display" "$logs/run.log" &&
    in_chroot run-check.log build/release/vantis-cat info samples/demo.vantis >/dev/null; then
    verdict="passed: built both programs; the viewer stopped only for lack of a display"
  elif [ "$status" = 0 ]; then
    verdict="FAILED: the viewer cannot have run without a display"
  else
    verdict=FAILED
  fi
  record ./run "$status" "$elapsed" "$verdict"
}

# try_test NAME LOG [STAGE...]
try_test() {
  local name=$1 log=$2 t=$SECONDS status=0
  shift 2
  echo "=== $name"
  in_chroot "$log" ./test "$@" || status=$?
  record "$name" "$status" $((SECONDS - t))
}

# The whole trial is one function, read in full before it starts: the script
# may change on disk while it runs (a checkout in the repository).
main() {
  local i
  while [ $# -gt 0 ]; do
    case "$1" in
      --root) [ $# -ge 2 ] || usage; root=$2; keep=1; shift 2 ;;
      --keep) keep=1; shift ;;
      --only) [ $# -ge 2 ] && [[ "$2" =~ ^(run|test)$ ]] || usage; only=$2; shift 2 ;;
      --asan-runs) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; asan_runs=$2; shift 2 ;;
      --mirror) [ $# -ge 2 ] || usage; mirror=$2; shift 2 ;;
      *) usage ;;
    esac
  done

  [ "$(id -u)" = 0 ] || { echo "$0: needs root (debootstrap, chroot and mounts)" >&2; exit 1; }
  local tool
  for tool in debootstrap git chroot findmnt; do
    command -v "$tool" >/dev/null || { echo "$0: needs $tool" >&2; exit 1; }
  done
  [ -f "$sources" ] || { echo "$0: needs $sources (the archive the chroot's apt will use)" >&2; exit 1; }

  repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
  commit=$(git -C "$repo" rev-parse HEAD)
  if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes in $repo are not part of the trial (it takes HEAD)"
  fi
  logs=$repo/build/fresh-machine-trial
  rm -rf "$logs"
  mkdir -p "$logs"

  if [ -z "$root" ]; then
    root=$(mktemp -d /var/tmp/vantis-trial.XXXXXX)
  else
    mkdir -p "$root"
    root=$(cd "$root" && pwd -P)
  fi
  trap cleanup EXIT
  trap 'echo "interrupted" >&2; exit 130' INT TERM

  make_chroot
  # The repository's committed state.
  rm -rf "$root/src"
  git clone --quiet --no-hardlinks "$repo" "$root/src"
  git -C "$root/src" checkout --quiet --detach "$commit"

  mount_in -t proc proc "$root/proc"
  mount_in -t sysfs sysfs "$root/sys"
  mount_in --rbind /dev "$root/dev"
  # Unmounting the chroot's /dev later must not unmount the machine's.
  mount --make-rslave "$root/dev"
  mount_in -t tmpfs tmpfs "$root/tmp"

  [ "$only" = test ] || try_run
  [ "$only" = run ] || try_test ./test test.log
  for ((i = 1; i <= asan_runs; i++)); do
    try_test "./test asan ($i of $asan_runs)" "test-asan-$i.log" asan
  done
  exit "$failed"
}

main "$@"
