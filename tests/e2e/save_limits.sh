#!/usr/bin/env bash
# vantis-cat saving where the data does not fit: under a file-size limit
# (ulimit -f) and on a nearly full and a full file system (a small tmpfs in a
# mount namespace of its own). Each save must fail with the save error,
# status 1, leave the previous file byte for byte as it was and leave no
# temporary file behind; with the room restored, the same save succeeds.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs python3
cat_bin=$(dirname "$1")/vantis-cat
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
msg55="Duomenų išsaugojimo klaida."

# A catalogue whose compressed form is a few hundred kilobytes: random names
# and times compress badly.
python3 - "$work/big.vantis" <<'EOF'
import base64, gzip, random, sys
rnd = random.Random(12)
def b64(text):
    return base64.b64encode(text.encode()).decode()
parts = ['<?xml version="1.0" encoding="utf-8"?><vantis><my><name>%s</name></my><data><dir name="%s">'
         % (b64("Ona"), b64("big"))]
for i in range(6000):
    name = "%05d-%016x.dat" % (i, rnd.getrandbits(64))
    parts.append('<file name="%s" s="%X" at="%x" mt="%x" ct="%x"/>'
                 % (b64(name), rnd.getrandbits(30), rnd.getrandbits(31), rnd.getrandbits(31), rnd.getrandbits(31)))
parts.append("</dir></data></vantis>")
with open(sys.argv[1], "wb") as f:
    f.write(gzip.compress("".join(parts).encode(), 9, mtime=0))
EOF
previous=$src/samples/demo.vantis
"$cat_bin" copy "$work/big.vantis" "$work/big-copy.vantis" || fail "the fixture does not copy without limits"
big_size=$(stat -c %s "$work/big-copy.vantis")
[ "$big_size" -gt 131072 ] || fail "the fixture saves to $big_size bytes only; it must exceed the limits below"

# check_failed_save DIR STATUS STDERR: the save into DIR/out.vantis ended
# with STATUS and the message STDERR; the previous file must be intact and
# alone in DIR apart from the names given after the first three arguments.
check_failed_save() {
  local dir=$1 status=$2 err=$3
  shift 3
  [ "$status" = 1 ] || fail "the save exited $status, not 1 (128 + n is a signal): $err"
  [[ "$err" == *"$msg55"* ]] || fail "the save error is missing from stderr: $err"
  cmp -s "$dir/out.vantis" "$previous" || fail "the failed save changed the previous file"
  local want
  want=$(printf '%s\n' out.vantis "$@" | sort)
  [ "$(ls -A "$dir" | sort)" = "$want" ] || fail "the failed save left files behind: $(ls -A "$dir")"
}

# --- A file-size limit below the catalogue's size. Bash counts it in blocks
# of 1024 bytes; the limit applies to the subshell and what it starts.
mkdir "$work/limit"
cp "$previous" "$work/limit/out.vantis"
limit_blocks=$((big_size / 1024 / 2))
status=0
err=$( (ulimit -f "$limit_blocks" && "$cat_bin" copy "$work/big.vantis" "$work/limit/out.vantis") 2>&1 >/dev/null) ||
  status=$?
check_failed_save "$work/limit" "$status" "$err"

# A new file under the limit: nothing is created.
mkdir "$work/limit-new"
status=0
err=$( (ulimit -f "$limit_blocks" && "$cat_bin" copy "$work/big.vantis" "$work/limit-new/out.vantis") 2>&1 >/dev/null) ||
  status=$?
[ "$status" = 1 ] && [[ "$err" == *"$msg55"* ]] || fail "a new file under the limit: status $status, stderr: $err"
[ -z "$(ls -A "$work/limit-new")" ] || fail "a failed save of a new file left: $(ls -A "$work/limit-new")"

# A scan writes its catalogue through the same save: a tree whose catalogue
# exceeds the limit must fail the same way.
if "$cat_bin" 2>&1 | grep -qE '^ *(usage: )?vantis-cat scan '; then
  mkdir "$work/tree"
  (cd "$work/tree" && for i in $(seq 1 4000); do printf '' >"file-$i-$RANDOM$RANDOM$RANDOM.dat"; done)
  status=0
  err=$( (ulimit -f 8 && "$cat_bin" scan "$work/tree" "$work/limit/out.vantis" --quiet) 2>&1 >/dev/null) ||
    status=$?
  check_failed_save "$work/limit" "$status" "$err"
fi

# Without the limit the same save succeeds.
"$cat_bin" copy "$work/big.vantis" "$work/limit/out.vantis" || fail "the save fails without the limit"
cmp -s "$work/limit/out.vantis" "$work/big-copy.vantis" || fail "the save without the limit differs from the copy"

# --- A full file system. A tmpfs is mounted in a mount namespace of its own,
# which ends with the checks and takes the mount with it; where no namespace
# can be made (no privilege, no user namespaces), this part is skipped.
full_fs_checks() {
  set -euo pipefail
  local cat_bin=$1 work=$2 previous=$3 msg55=$4
  local mnt=$work/mnt
  mount -t tmpfs -o size=1m,mode=0755 vantis-test "$mnt"
  cp "$previous" "$mnt/out.vantis"
  # Fill it up, then free a few pages: the save starts and runs out of room.
  dd if=/dev/zero of="$mnt/filler" bs=4k status=none 2>/dev/null || true
  truncate -s -16K "$mnt/filler"
  local status=0 err
  err=$("$cat_bin" copy "$work/big.vantis" "$mnt/out.vantis" 2>&1 >/dev/null) || status=$?
  check_failed_save "$mnt" "$status" "$err" filler
  # No room at all.
  cat /dev/zero >>"$mnt/filler" 2>/dev/null || true
  status=0
  err=$("$cat_bin" copy "$work/big.vantis" "$mnt/out.vantis" 2>&1 >/dev/null) || status=$?
  check_failed_save "$mnt" "$status" "$err" filler
  # With the room back, the same save succeeds.
  rm "$mnt/filler"
  "$cat_bin" copy "$work/big.vantis" "$mnt/out.vantis" || fail "the save fails on the emptied file system"
  cmp -s "$mnt/out.vantis" "$work/big-copy.vantis" || fail "the save on the emptied file system differs"
  echo "full file system: checked"
}
export -f full_fs_checks check_failed_save fail
mkdir "$work/mnt"
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  namespace=(unshare --mount --propagation private)
elif unshare --user --map-root-user --mount true 2>/dev/null; then
  namespace=(unshare --user --map-root-user --mount)
else
  namespace=()
fi
if [ ${#namespace[@]} -eq 0 ] || ! "${namespace[@]}" mount -t tmpfs -o size=64k vantis-probe "$work/mnt" 2>/dev/null; then
  echo "SKIPPED the full file system: no mount namespace with tmpfs can be made here (needs root or user namespaces)"
else
  "${namespace[@]}" bash -c 'full_fs_checks "$@"' full_fs_checks "$cat_bin" "$work" "$previous" "$msg55"
fi
[ -z "$(ls -A "$work/mnt")" ] || fail "the tmpfs outlived its namespace"

echo "save limits: all checks passed"
