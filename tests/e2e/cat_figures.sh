#!/usr/bin/env bash
# vantis-cat treemap, stats and dupes from the outside: the map drawn into a
# PNG file of the asked size with no X server to talk to, its errors and
# what they leave behind; the statistics of the sample against info's
# numbers and the list; the duplicates of two scanned trees.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
set -euo pipefail
cat_bin=$(dirname "$1")/vantis-cat
src=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v identify >/dev/null || fail "identify is needed (imagemagick; scripts/install-deps.sh test)"

# Runs vantis-cat with the expected exit status, without a display: the
# commands here never connect to an X server. Output in $work/out and err.
expect() {
  local want=$1
  shift
  local got=0
  env -u DISPLAY -u XAUTHORITY "$cat_bin" "$@" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$want" ] || fail "vantis-cat $* exited $got, expected $want; stderr: $(cat "$work/err")"
}
stderr_has() { grep -qF -- "$1" "$work/err" || fail "stderr lacks '$1': $(cat "$work/err")"; }
png_size() { identify -format '%m %wx%h' "$1"; }
T=$'\t'
sample=$src/samples/demo.vantis
top="Šeimos archyvas 2012"

# --- treemap
expect 0 treemap "$sample" "$work/map.png"
[ "$(png_size "$work/map.png")" = "PNG 1280x800" ] || fail "the map is $(png_size "$work/map.png")"
# A display that cannot be reached changes nothing: none is opened.
DISPLAY=:99999 "$cat_bin" treemap "$sample" "$work/again.png" || fail "treemap tried the display"
cmp -s "$work/map.png" "$work/again.png" || fail "two maps of the same catalogue differ"
expect 0 treemap "$sample" "$work/music.png" --size 320x200 --dir "$top/Muzika"
[ "$(png_size "$work/music.png")" = "PNG 320x200" ] || fail "the music map is $(png_size "$work/music.png")"
cmp -s "$work/map.png" "$work/music.png" && fail "the map of Muzika is the whole map"
# An existing file is replaced.
expect 0 treemap "$sample" "$work/music.png" --size=64x48 --dir="/$top/Muzika/"
[ "$(png_size "$work/music.png")" = "PNG 64x48" ] || fail "the map was not replaced"

# A directory that is not there, or a file: status 1, nothing written.
for dir in "$top/Nėra" "$top/Muzika/nothing" "$(awk -F'\t' '$1 == "f" { print $7; exit }' < <("$cat_bin" list "$sample"))"; do
  expect 1 treemap "$sample" "$work/none.png" --dir "$dir"
  stderr_has "Kataloge nėra tokio katalogo."
done
# A folder that is not there: status 1, and nothing left behind.
expect 1 treemap "$sample" "$work/no/such/map.png"
stderr_has "Žemėlapio paveikslėlio išsaugoti nepavyko."
# Usage errors.
for args in "" "$sample" "$sample $work/x.png --size 0x10" "$sample $work/x.png --size 10" \
  "$sample $work/x.png --size 9000x10" "$sample $work/x.png --dir" "$sample $work/x.png --frobnicate"; do
  # shellcheck disable=SC2086
  expect 2 treemap $args
  stderr_has "usage: vantis-cat"
done
# A file that is not a catalogue.
printf 'not a catalogue' >"$work/bad.vantis"
expect 1 treemap "$work/bad.vantis" "$work/bad.png"
[ "$(ls -A "$work" | LC_ALL=C sort | tr '\n' ' ')" = "again.png bad.vantis err map.png music.png out " ] ||
  fail "a failed treemap left files: $(ls -A "$work")"

# --- stats
expect 0 info "$sample"
cp "$work/out" "$work/info"
expect 0 stats "$sample"
cp "$work/out" "$work/stats"
for key in dirs files bytes; do
  want=$(awk -F'\t' -v k="$key" '$1 == k { print $2 }' "$work/info")
  got=$(awk -F'\t' -v k="$key" '$1 == k { print $2 }' "$work/stats")
  [ "$want" = "$got" ] || fail "stats says $key $got, info says $want"
done
files=$(awk -F'\t' '$1 == "files" { print $2 }' "$work/stats")
bytes=$(awk -F'\t' '$1 == "bytes" { print $2 }' "$work/stats")
for key in ext year; do
  n=$(awk -F'\t' -v k="$key" '$1 == k { s += $3 } END { print s + 0 }' "$work/stats")
  b=$(awk -F'\t' -v k="$key" '$1 == k { s += $4 } END { printf "%d", s }' "$work/stats")
  [ "$n" = "$files" ] && [ "$b" = "$bytes" ] || fail "the $key lines count $n files of $b bytes"
done
# The hundred largest, largest first, are the list's largest files.
# (awk, not head, takes the first lines: head would leave sort writing into a
# closed pipe, and pipefail would end the script.)
"$cat_bin" list "$sample" | awk -F'\t' '$1 == "f" { print $3 "\t" $7 }' | sort -t"$T" -k1,1nr -s |
  awk 'NR <= 100' >"$work/largest.want"
awk -F'\t' '$1 == "largest" { print $2 "\t" $3 }' "$work/stats" >"$work/largest.got"
diff -u "$work/largest.want" "$work/largest.got" >&2 || fail "the largest files differ from the list's"
grep -q "^ext${T}flac${T}25${T}" "$work/stats" || fail "no flac line: $(grep '^ext' "$work/stats")"
grep -q "^deepest${T}5${T}$top/" "$work/stats" || fail "no deepest line: $(grep '^deepest' "$work/stats")"
expect 0 stats "$sample" --dir "$top/Muzika"
grep -q "^dirs${T}" "$work/out" && ! grep -q "^ext${T}jpg" "$work/out" || fail "Muzika's stats hold pictures"
expect 1 stats "$sample" --dir "$top/Nėra"
stderr_has "Kataloge nėra tokio katalogo."
expect 2 stats
expect 2 stats "$sample" "$sample"

# --- dupes: two trees scanned, sharing files by name and size
mkdir -p "$work/one/a" "$work/one/b" "$work/two"
printf 'x%.0s' $(seq 300) >"$work/one/a/photo.jpg"
cp "$work/one/a/photo.jpg" "$work/one/b/photo.jpg"
cp "$work/one/a/photo.jpg" "$work/two/photo.jpg"
printf 'y%.0s' $(seq 300) >"$work/two/other.jpg"   # same size, another name
printf 'z%.0s' $(seq 50) >"$work/one/a/notes.txt"
cp "$work/one/a/notes.txt" "$work/two/notes.txt"
: >"$work/one/empty"
: >"$work/two/empty"
expect 0 scan "$work/one" "$work/one.vantis" --quiet
expect 0 scan "$work/two" "$work/two.vantis" --quiet
expect 0 dupes "$work/one.vantis" "$work/two.vantis"
[ "$(grep -c "^group" "$work/out")" = 2 ] || fail "not two groups: $(cat "$work/out")"
[ "$(sed -n 2p "$work/out")" = "group${T}3${T}300${T}600" ] || fail "the largest waste is not first: $(cat "$work/out")"
grep -qx "file${T}$work/two.vantis${T}two/photo.jpg" "$work/out" || fail "the second catalogue's copy is missing"
grep -qx "group${T}2${T}50${T}50" "$work/out" || fail "no group of notes.txt"
grep -q "empty" "$work/out" && fail "files of size 0 were grouped"
[ "$(sed -n 1p "$work/out")" = "by${T}size+name" ] || fail "the first line is $(sed -n 1p "$work/out")"
[ "$(sed -n '$p' "$work/out")" = "total${T}2${T}5${T}650" ] || fail "the last line is $(sed -n '$p' "$work/out")"
expect 0 dupes "$sample"
[ "$(cat "$work/out")" = "by${T}size+name"$'\n'"total${T}0${T}0${T}0" ] || fail "the sample has duplicates: $(cat "$work/out")"
expect 2 dupes
expect 2 dupes "$sample" --bogus
expect 1 dupes "$sample" "$work/bad.vantis"

echo "vantis-cat treemap, stats and dupes: all checks passed"
