#!/usr/bin/env bash
# vantis-cat diff, update and verify from the outside: what a scan records of
# its source, the lines and exit statuses of diff, an update's report and
# what it keeps, the question before another file system (refused without a
# terminal unless --force), verify finding a byte flipped behind an
# unchanged time (touch -r), a progress line on a terminal, round trips of
# the new attributes through copy, and an update or a verify interrupted
# while it reads a file too large to finish (a sparse terabyte): the
# catalogue stays as it was and nothing is left behind.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
set -euo pipefail
cat_bin=$(dirname "$1")/vantis-cat
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs vantis-cat with the expected exit status; its output in $work/out and $work/err.
expect() {
  local want=$1
  shift
  local got=0
  "$cat_bin" "$@" >"$work/out" 2>"$work/err" </dev/null || got=$?
  [ "$got" = "$want" ] || fail "vantis-cat $* exited $got, expected $want; stderr: $(cat "$work/err")"
}
expect_lines() { # file lines...
  local file=$1
  shift
  printf '%s\n' "$@" | diff -u - "$work/$file" >&2 || fail "unexpected $file of the last command"
}
stderr_has() { grep -qF -- "$1" "$work/err" || fail "stderr lacks '$1': $(cat "$work/err")"; }
info_field() { "$cat_bin" info "$1" | awk -F'\t' -v k="$2" '$1 == k { print $2 }'; }
b64() { printf '%s' "$1" | base64 -w0; }
T=$'\t'

disk=$work/Diskas
mkdir -p "$disk/docs" "$disk/pics" "$disk/empty"
printf 'first document' >"$disk/docs/a.txt"
printf 'a picture of its own size' >"$disk/pics/p.jpg"
printf 'doomed' >"$disk/docs/old.txt"
printf 'bad name' >"$disk/docs/bad"$'\377'".txt"
touch -d '2012-01-01 12:00' "$disk/pics/p.jpg"

# --- scan records its source and, when asked, every file's checksum.
expect 0 scan "$disk" "$work/one.vantis" --checksums --quiet
[ "$(info_field "$work/one.vantis" source-path)" = "$disk" ] || fail "the source path is not recorded"
[ "$(info_field "$work/one.vantis" source-host)" = "$(hostname)" ] || fail "the host is not recorded"
[ -n "$(info_field "$work/one.vantis" source-total)" ] && [ -n "$(info_field "$work/one.vantis" source-free)" ] &&
  [ -n "$(info_field "$work/one.vantis" source-time)" ] || fail "space and time are not recorded: $("$cat_bin" info "$work/one.vantis")"
if command -v xxhsum >/dev/null; then
  want=$(xxhsum -H2 "$disk/docs/a.txt" | cut -d' ' -f1)
  gzip -dc "$work/one.vantis" | grep -q "<file name=\"$(b64 a.txt)\"[^>]* h=\"$want\"/>" ||
    fail "a.txt's checksum is not xxhsum -H2's $want"
else
  echo "xxhsum is not installed (package xxhash): the checksum is not compared with it"
fi
# The new attributes round-trip through a load and a save.
expect 0 copy "$work/one.vantis" "$work/one-copy.vantis"
cmp -s <(gzip -dc "$work/one.vantis") <(gzip -dc "$work/one-copy.vantis") || fail "copy changed a catalogue with a source and checksums"

# --- diff
expect 0 diff "$work/one.vantis" "$work/one-copy.vantis"
[ ! -s "$work/out" ] || fail "diff of equal catalogues printed: $(cat "$work/out")"
stderr_has "added 0, removed 0, changed 0, moved 0"
mv "$disk/pics/p.jpg" "$disk/docs/p.jpg"
rm "$disk/docs/old.txt"
printf 'second document' >"$disk/docs/a.txt"
printf 'new' >"$disk/empty/new.txt"
expect 0 scan "$disk" "$work/two.vantis" --checksums --quiet
expect 1 diff "$work/one.vantis" "$work/two.vantis"
a_mtime=$("$cat_bin" list "$work/one.vantis" | awk -F'\t' '$7 ~ /a\.txt$/ { print $4 }')
a_mtime2=$("$cat_bin" list "$work/two.vantis" | awk -F'\t' '$7 ~ /a\.txt$/ { print $4 }')
sums=$(gzip -dc "$work/one.vantis" "$work/two.vantis" | grep -o "<file name=\"$(b64 a.txt)\"[^>]*" | sed 's/.* h="\([0-9a-f]*\)".*/\1/' | tr '\n' '\t')
expect_lines out \
  "changed${T}f${T}Diskas/docs/a.txt${T}size${T}14${T}15${T}mtime${T}$a_mtime${T}$a_mtime2${T}checksum${T}${sums%$T}" \
  "removed${T}f${T}Diskas/docs/old.txt" \
  "added${T}f${T}Diskas/empty/new.txt" \
  "moved${T}f${T}Diskas/pics/p.jpg${T}Diskas/docs/p.jpg"
stderr_has "vantis-cat: added 1, removed 1, changed 1, moved 1"
expect 2 diff "$work/one.vantis"
expect 2 diff "$work/one.vantis" "$work/two.vantis" --no-such-option
printf 'not a catalogue' >"$work/junk.vantis"
expect 2 diff "$work/one.vantis" "$work/junk.vantis"
stderr_has "junk.vantis"

# --- update: comments go along, the vanished one is listed and kept.
mv "$disk/docs/p.jpg" "$disk/pics/p.jpg"
printf 'doomed' >"$disk/docs/old.txt"
expect 0 scan "$disk" "$work/upd.vantis" --disk "Diskas" --quiet
gzip -dc "$work/upd.vantis" |
  sed "s|<file name=\"$(b64 p.jpg)\"|& ch=\"t\" cmm=\"$(b64 'paveikslas')\"|;
       s|<file name=\"$(b64 old.txt)\"|& cmm=\"$(b64 'senas tekstas')\"|" | gzip -9 >"$work/upd2.vantis"
mv "$work/upd2.vantis" "$work/upd.vantis"
mv "$disk/pics/p.jpg" "$disk/docs/p.jpg"
rm "$disk/docs/old.txt"
before=$(md5sum <"$work/upd.vantis")
expect 0 update "$work/upd.vantis" --dry-run
[ "$(md5sum <"$work/upd.vantis")" = "$before" ] || fail "a dry run changed the catalogue"
grep -qx "moved${T}f${T}Diskas/pics/p.jpg${T}Diskas/docs/p.jpg" "$work/out" || fail "the dry run does not show the move: $(cat "$work/out")"
expect 0 update "$work/upd.vantis"
expect_lines out \
  "vanished${T}f${T}Diskas/docs/old.txt${T}senas tekstas" \
  "$disk: directories 4, files 4, bytes 51; added 0, removed 1, changed 0, moved 1; comments of vanished entries kept 1"
"$cat_bin" list "$work/upd.vantis" >"$work/list"
grep -q "^f${T}1${T}.*${T}Diskas/docs/p.jpg${T}paveikslas\$" "$work/list" || fail "the comment and mark did not move: $(cat "$work/list")"
[ "$(info_field "$work/upd.vantis" disk)" = "Diskas" ] || fail "the owner's texts were not kept"
[[ "$(info_field "$work/upd.vantis" comments)" == *"Diskas/docs/old.txt: senas tekstas"* ]] ||
  fail "the vanished comment is not kept in the comments text"
expect 0 update "$work/upd.vantis" "$disk" --quiet
[ ! -s "$work/out" ] || fail "a quiet update with nothing vanished printed: $(cat "$work/out")"
expect 2 update
expect 2 update "$work/upd.vantis" "$disk" extra
expect 1 update "$work/junk.vantis"
expect 1 update "$work/upd.vantis" "$work/nowhere"
stderr_has "nowhere"

# --- Another file system: refused without a terminal, unless --force.
gzip -dc "$work/upd.vantis" | sed "s|<source |&uuid=\"$(b64 NOT-THIS-FILE-SYSTEM)\" |" | gzip -9 >"$work/other.vantis"
before=$(md5sum <"$work/other.vantis")
expect 1 update "$work/other.vantis"
stderr_has "NOT-THIS-FILE-SYSTEM"
stderr_has "--force"
[ "$(md5sum <"$work/other.vantis")" = "$before" ] || fail "a refused update changed the catalogue"
expect 0 update "$work/other.vantis" --force --quiet

# --- A catalogue that records no source needs the folder.
gzip -dc "$work/upd.vantis" | sed 's|<source [^>]*/>||' | gzip -9 >"$work/nosource.vantis"
expect 1 update "$work/nosource.vantis"
expect 0 update "$work/nosource.vantis" "$disk" --quiet
[ "$(info_field "$work/nosource.vantis" source-path)" = "$disk" ] || fail "the update did not record its source"

# --- verify: a byte flipped behind an unchanged time.
expect 0 scan "$disk" "$work/v.vantis" --checksums --quiet
expect 0 verify "$work/v.vantis"
stderr_has "verified 4, corrupt 0"
cp -p "$disk/docs/a.txt" "$work/a.orig"
printf 'Second document' >"$disk/docs/a.txt"
touch -r "$work/a.orig" "$disk/docs/a.txt"
rm "$disk/empty/new.txt"
expect 1 verify "$work/v.vantis"
grep -q "^corrupt${T}f${T}Diskas/docs/a.txt${T}checksum${T}" "$work/out" || fail "verify did not find the flipped byte: $(cat "$work/out")"
grep -qx "missing${T}f${T}Diskas/empty/new.txt" "$work/out" || fail "verify did not find the missing file: $(cat "$work/out")"
stderr_has "corrupt 1"
expect 2 verify "$work/junk.vantis"
expect 2 verify

# --- Interrupted while reading a file that cannot be read to its end in
# time: a sparse terabyte. The catalogue stays, nothing is left behind.
truncate -s 1T "$disk/huge.bin"
for command in "update --checksums" verify; do
  mkdir -p "$work/stopped"
  cp "$work/v.vantis" "$work/stopped/v.vantis"
  before=$(md5sum <"$work/stopped/v.vantis")
  # shellcheck disable=SC2086
  env --default-signal=INT "$cat_bin" $command "$work/stopped/v.vantis" --quiet >/dev/null 2>&1 &
  pid=$!
  # It is reading the huge file: the state to wait for.
  for _ in $(seq 600); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q huge.bin && break
    sleep 0.05
  done
  ls -l "/proc/$pid/fd" 2>/dev/null | grep -q huge.bin || fail "$command never read the huge file"
  kill -INT "$pid"
  got=0
  wait "$pid" || got=$?
  pid=
  [ "$got" = $((128 + $(kill -l INT))) ] || fail "$command stopped by SIGINT exited $got"
  [ "$(md5sum <"$work/stopped/v.vantis")" = "$before" ] || fail "an interrupted $command changed the catalogue"
  [ "$(ls -A "$work/stopped")" = "v.vantis" ] || fail "an interrupted $command left: $(ls -A "$work/stopped")"
  rm -rf "$work/stopped"
done

# --- On a terminal, verify shows how much it has read while it reads the
# huge file.
command -v script >/dev/null || fail "script (bsdutils) is needed"
# A job started with & ignores SIGINT, and the verify under script would
# inherit that: it gets the default action back, as on a user's terminal.
env --default-signal=INT script -qefc "'$cat_bin' verify '$work/v.vantis'" "$work/tty" </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do
  grep -qE "read [0-9,]+ bytes" "$work/tty" 2>/dev/null && break
  sleep 0.05
done
grep -qE "files [0-9,]+, read [0-9,]+ bytes" "$work/tty" || fail "no progress line on a terminal: $(cat -v "$work/tty")"
# script runs the command through $SHELL -c, which may be a shell that
# waits for it rather than becoming it: the verify is found by its command line.
verify_pid=$(pgrep -n -f -x -- "$cat_bin verify $work/v.vantis" || true)
[ -n "$verify_pid" ] || fail "the verify under script was not found"
kill -INT "$verify_pid"
wait "$pid" || true
pid=

echo "vantis-cat diff, update, verify: all checks passed"
