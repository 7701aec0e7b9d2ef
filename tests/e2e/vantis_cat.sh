#!/usr/bin/env bash
# vantis-cat from the outside: list, info, copy and find on the sample and on
# small hand-written catalogues, exit codes and messages, a reader that closes the
# output early, and a catalogue nested 100,000 levels deep; scan of a tree
# with every kind of entry, its options, exit codes, progress and interrupts.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs python3 perl script setpriv
cat_bin=$(dirname "$1")/vantis-cat
src=$2
gate_lib=${VANTIS_SCAN_GATE:?the scan gate library, which CTest names}
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs vantis-cat with the expected exit status; standard output and error
# are left in $work/out and $work/err.
expect() {
  local want=$1
  shift
  local got=0
  "$cat_bin" "$@" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$want" ] || fail "vantis-cat $* exited $got, expected $want; stderr: $(cat "$work/err")"
}
# Fails unless $work/$1 holds exactly the remaining arguments, one per line.
expect_lines() {
  local file=$1
  shift
  printf '%s\n' "$@" | diff -u - "$work/$file" >&2 || fail "unexpected $file of the last command"
}
stderr_has() { grep -qF -- "$1" "$work/err" || fail "stderr lacks '$1': $(cat "$work/err")"; }
T=$'\t'

# Base64 of a short text (under 54 bytes: no line feeds in the writer's form).
b64() { printf '%s' "$1" | base64 -w0; }
# doc FILE DATA [MY] [BRANDING]: a gzip-compressed catalogue document.
doc() {
  printf '<?xml version="1.0" encoding="utf-8"?><vantis><my>%s</my><branding>%s</branding><data>%s</data></vantis>' \
    "${3:-}" "${4:-}" "$2" | gzip -9 >"$1"
}
file_tag() { # name [extra attributes]
  printf '<file name="%s"%s at="0" mt="0" ct="0"/>' "$(b64 "$1")" "${2:-}"
}
# repeat N TEXT: TEXT N times, without a separator.
repeat() { awk -v n="$1" -v text="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%s", text }'; }

# --- The sample: written reproducibly by its script, and read as written.
python3 "$src/samples/make_demo.py" "$work/demo.vantis"
cmp -s "$work/demo.vantis" "$src/samples/demo.vantis" || fail "samples/demo.vantis differs from what make_demo.py writes"
sample=$src/samples/demo.vantis

expect 0 info "$sample"
expect_lines out \
  "user${T}Rūta Žemaitytė" \
  "disk${T}DVD „Šeimos archyvas 2012“" \
  "comments${T}Atsarginė kopija, įrašyta 2012-03-17. Antra kopija – pas tėvus Kaune." \
  "contact${T}ruta.zemaityte@example.lt, +370 600 00000" \
  "caption${T}Šeimos archyvas" \
  "statusline-bootup${T}Kraunamas katalogas…" \
  "welcome-msg${T}Sveiki atvykę į šeimos archyvą!\\nNuotraukos – aplanke „Nuotraukos“, muzika – „Muzika“." \
  "dirs${T}45" "files${T}240" "bytes${T}2038082459"
[ ! -s "$work/err" ] || fail "info wrote to stderr: $(cat "$work/err")"

expect 0 list "$sample"
[ "$(wc -l <"$work/out")" = 285 ] || fail "the sample lists $(wc -l <"$work/out") lines, not 285"
awk -F'\t' 'NF != 8 { print "line " NR " has " NF - 1 " tabs"; bad = 1 } END { exit bad }' "$work/out" >&2 ||
  fail "list lines must have exactly 7 tabs"
top="Šeimos archyvas 2012"
for line in \
  "d${T}1${T}2038082459${T}${T}${T}${T}${top}${T}" \
  "d${T}2${T}86019072${T}${T}${T}${T}${top}/Nuotraukos/2011/Palanga, liepa${T}Su Jonu ir Rasa, Birutės kalnas ir tiltas" \
  "d${T}1${T}258880698${T}${T}${T}${T}${top}/Nuotraukos/Skenuotos${T}" \
  "d${T}0${T}233618751${T}${T}${T}${T}${top}/Nuotraukos/Skenuotos/Senelio albumas${T}Originalai pas tetą Aldoną\\nNeišimti iš albumo" \
  "d${T}0${T}0${T}${T}${T}${T}${top}/Programos/Atnaujinimai (nereikalingi)${T}" \
  "f${T}1${T}25261947${T}1325092320${T}1332014474${T}1341871578${T}${top}/Nuotraukos/Skenuotos/Vestuvės 1978.tif${T}" \
  "f${T}0${T}0${T}1332012660${T}1332013233${T}1340024896${T}${top}/autorun.inf${T}"; do
  grep -qxF -- "$line" "$work/out" || fail "the sample's listing lacks: $line"
done
[ "$(head -n 2 "$work/out" | cut -f 7)" = "$top"$'\n'"$top/Nuotraukos" ] || fail "directories must precede their contents"

# --- copy: the viewer's save. The one difference from the sample is the
# welcome message, whose backslash-n the load turns into a line feed.
expect 0 copy "$sample" "$work/copy"
[ ! -s "$work/out" ] || fail "copy printed to stdout"
[ -f "$work/copy" ] && [ ! -e "$work/copy.vantis" ] || fail "copy must write OUT under the name given"
expect 0 copy "$work/copy" "$work/copy2.vantis"
cmp -s <(gzip -dc "$work/copy") <(gzip -dc "$work/copy2.vantis") || fail "a copy of a copy differs"
without_welcome() { gzip -dc "$1" | perl -0777 -pe 's{<welcome-msg>.*?</welcome-msg>}{}s'; }
welcome() { gzip -dc "$1" | perl -0777 -ne 'print $1 if m{<welcome-msg>(.*?)</welcome-msg>}s' | base64 -d; }
cmp -s <(without_welcome "$sample") <(without_welcome "$work/copy") || fail "copy changed more than the welcome message"
copied_welcome=$(welcome "$work/copy")
[[ "$copied_welcome" == *$'\n'* ]] && [ "$(welcome "$sample" | sed 's/\\n/\n/g')" = "$copied_welcome" ] ||
  fail "the copied welcome message is not the sample's with its backslash-n as a line break"
expect 0 list "$work/copy"
"$cat_bin" list "$sample" | cmp -s - "$work/out" || fail "the copy lists differently"

# --- Escaping of backslash, tab, line feed and carriage return; nothing else.
doc "$work/escapes.vantis" \
  "<dir name=\"$(b64 'top\dir')\" c=\"$(b64 "c${T}x")\">$(file_tag "tab${T}here" ' ch="t" s="10"')$(
  )<file name=\"$(b64 'plain/"<&')\" at=\"ffffffff\" mt=\"4eb2e4c0\" ct=\"80000000\" cmm=\"$(b64 $'l1\nl2\r')\"/></dir>" \
  "<name>$(b64 $'Jonas\tJonaitis')</name><disk>$(b64 'C:\')</disk>" \
  "<welcome-msg>$(b64 'a\nb\c')</welcome-msg>"
expect 0 list "$work/escapes.vantis"
expect_lines out \
  "d${T}1${T}0${T}${T}${T}${T}top\\\\dir${T}c\\tx" \
  "f${T}1${T}16${T}0${T}0${T}0${T}top\\\\dir/tab\\there${T}" \
  "f${T}0${T}0${T}1320346816${T}-2147483648${T}-1${T}top\\\\dir/plain/\"<&${T}l1\\nl2\\r"
expect 0 info "$work/escapes.vantis"
expect_lines out "user${T}Jonas\\tJonaitis" "disk${T}C:\\\\" "comments${T}" "contact${T}" "caption${T}" \
  "statusline-bootup${T}" "welcome-msg${T}a\\nb\\\\c" "dirs${T}1" "files${T}2" "bytes${T}16"

# --- Derived directory marks over several top-level entries.
doc "$work/marks.vantis" \
  "<dir name=\"$(b64 all)\">$(file_tag a ' ch="t"')$(file_tag b ' ch="t"')</dir>$(
  )<dir name=\"$(b64 some)\" size=\"3\"><dir name=\"$(b64 full)\">$(file_tag c ' ch="t" s="3"')</dir>$(
  )<dir name=\"$(b64 empty)\"></dir>$(file_tag d)</dir>$(
  )<dir name=\"$(b64 none)\">$(file_tag e)</dir>$(file_tag loose ' ch="T"')"
expect 0 list "$work/marks.vantis"
expect_lines out \
  "d${T}2${T}0${T}${T}${T}${T}all${T}" \
  "f${T}1${T}0${T}0${T}0${T}0${T}all/a${T}" \
  "f${T}1${T}0${T}0${T}0${T}0${T}all/b${T}" \
  "d${T}1${T}3${T}${T}${T}${T}some${T}" \
  "d${T}2${T}0${T}${T}${T}${T}some/full${T}" \
  "f${T}1${T}3${T}0${T}0${T}0${T}some/full/c${T}" \
  "d${T}0${T}0${T}${T}${T}${T}some/empty${T}" \
  "f${T}0${T}0${T}0${T}0${T}0${T}some/d${T}" \
  "d${T}0${T}0${T}${T}${T}${T}none${T}" \
  "f${T}0${T}0${T}0${T}0${T}0${T}none/e${T}" \
  "f${T}1${T}0${T}0${T}0${T}0${T}loose${T}"

# --- find: the list lines of the matching files, in list's order and format.
# The expected lines are list's file lines whose last path component matches
# an equivalent awk expression (bytes, case-sensitive).
"$cat_bin" list "$sample" >"$work/sample.list"
# expect_found AWK_ERE COUNT FIND_ARGS...: find prints exactly the file lines
# whose name matches AWK_ERE, COUNT of them.
expect_found() {
  local ere=$1 count=$2
  shift 2
  expect 0 find "$sample" "$@"
  LC_ALL=C awk -F'\t' -v ere="$ere" '$1 == "f" { n = split($7, part, "/"); if (part[n] ~ ere) print }' \
    "$work/sample.list" >"$work/expected"
  diff -u "$work/expected" "$work/out" >&2 || fail "find $* differs from the matching list lines"
  [ "$(wc -l <"$work/out")" = "$count" ] || fail "find $* found $(wc -l <"$work/out") files, not $count"
  [ ! -s "$work/err" ] || fail "find $* wrote to stderr: $(cat "$work/err")"
}
expect_found '[.]jpg$' 1 '*.jpg'                      # case-sensitive: none of the .JPG photos
expect_found '^IMG_44[0-9][0-9][.]JPG$' 14 'IMG_44??.JPG'
expect_found '^0[1-3] - .*[.]ogg$' 3 '0[1-3] - *.ogg'  # brackets keep their meaning in a mask
expect_found '^Vestuvės' 1 'Vestuvės*'
expect_found '' 240 '*'                               # every file, never a directory
expect_found 'ž' 13 --regex 'ž'                       # anywhere in the name, not in the path
expect_found '^0[0-9] - .*[.]flac$' 21 --regex '^0[0-9] - .*\.flac$'
expect_found 'Очи|Ямщик' 2 --regex 'Очи|Ямщик'
expect 0 find --regex "$sample" 'Thumbs'              # options may come first
[ "$(cut -f 7 "$work/out")" = "$top/Nuotraukos/Thumbs.db" ] || fail "find --regex first: $(cat "$work/out")"
# No match: nothing printed, status 0 ("Šeimos*" matches only a directory).
expect_nothing() {
  expect 0 find "$sample" "$@"
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "find $* must print nothing"
}
expect_nothing '*.EXE'
expect_nothing --regex 'archyvas'          # only in directory names and paths
expect_nothing -- '--x*'
expect_nothing 'Šeimos*'
expect 0 find "$work/escapes.vantis" 'tab*'
expect_lines out "f${T}1${T}16${T}0${T}0${T}0${T}top\\\\dir/tab\\there${T}"
# An invalid pattern: string 101, status 1, nothing listed.
msg101="Įvesta negaliojanti kaukė. Bandykite dar kartą."
expect_invalid() {
  expect 1 find "$sample" "$@"
  stderr_has "$msg101"
  [ ! -s "$work/out" ] || fail "find with the invalid pattern in '$*' printed to stdout"
}
expect_invalid '[a'
stderr_has "[a: "
expect_invalid --regex '('
expect_invalid --regex ''
expect 1 find "$work/missing.vantis" '*'
stderr_has "(Siūlymas: patikrinkite failo skaitymo teises)"

# --- find's options: each prints exactly the list lines that an awk
# condition picks. expect_selected CONDITION COUNT FIND_ARGS...: the
# condition sees list's fields ($1 kind ... $8 comment) and name, the last
# path component.
expect_selected() {
  local condition=$1 count=$2
  shift 2
  expect 0 find "$sample" "$@"
  LC_ALL=C awk -F'\t' "{ n = split(\$7, part, \"/\"); name = part[n] } $condition" \
    "$work/sample.list" >"$work/expected"
  diff -u "$work/expected" "$work/out" >&2 || fail "find $* differs from the list lines it should pick"
  [ "$(wc -l <"$work/out")" = "$count" ] || fail "find $* found $(wc -l <"$work/out") entries, not $count"
  [ ! -s "$work/err" ] || fail "find $* wrote to stderr: $(cat "$work/err")"
}
# Sizes: both bounds inclusive (the smallest and largest file of the range),
# the suffixes in 1024s.
expect_selected '$1 == "f" && $3 >= 1102317 && $3 <= 2042880' 9 '*' --min-size 1102317 --max-size=2042880
expect_selected '$1 == "f" && $3 >= 1048576 && $3 <= 2097152' 9 '*' --min-size 1M --max-size 2048k
expect_selected '$1 == "f" && $3 >= 5242880 && $3 <= 10485760' 26 '*' --min-size=5M --max-size 10M
expect_selected '$1 == "d" && $3 >= 1073741824' 1 '*' --dirs --min-size 1G
# Dates: UTC days, newer from the day's first second, older before it.
expect_selected '$1 == "f" && $4 >= 1325376000' 40 '*' --newer 2012-01-01
expect_selected '$1 == "f" && $4 >= 1293840000 && $4 < 1325376000' 106 '*' --newer=2011-01-01 --older 2012-01-01
expect_selected '$1 == "f" && $4 >= 1293840000 && $4 < 1325376000' 106 '*' --all --newer=2011-01-01 --older 2012-01-01
expect_selected '$1 == "f"' 240 '*' --older 2040-01-01
expect_nothing '*' --newer 2040-01-01
# Kinds, marks, comments.
expect_selected '$1 == "d"' 45 '*' --dirs
expect_selected '1' 285 '*' --all
expect_selected '$1 == "d" && name ~ /^Nuotraukos$/' 1 'Nuotraukos' --dirs
expect_selected '$1 == "f" && $2 == "1" || $1 == "d" && $2 == "2"' 54 '*' --all --marked
expect_selected '$8 != ""' 13 '*' --all --commented
expect_selected '$1 == "f" && $8 != "" && $3 >= 1048576' 1 '*' --commented --min-size 1M
# Letter case: ignored only when asked, for the Lithuanian letters as well.
expect_selected '$1 == "d" && name == "Šeimos archyvas 2012"' 1 'šeimos*' --dirs --ignore-case
expect_nothing 'šeimos*' --dirs
expect_selected 'name == "Ūla pučia žvakutes.MOV"' 1 'ŪLA PUČIA ŽVAKUTES.mov' --ignore-case
expect_selected '$1 == "d" && name ~ /^Žiemos/' 1 --regex '^žIEMOS\sŽ' --dirs --ignore-case
expect_nothing --regex '^žiemos' --dirs
# A value that is not well formed is a usage error, before the catalogue is read.
for args in "--min-size 10X" "--max-size 1.5M" "--min-size -1" "--max-size=" "--newer 2012-02-30" \
  "--older 12-01-01" "--newer"; do
  # shellcheck disable=SC2086
  expect 2 find "$work/missing.vantis" '*' $args
  stderr_has "vantis-cat find FILE PATTERN [options]"
  [ ! -s "$work/out" ] || fail "find with '$args' printed to stdout"
done

# --- The empty catalogue.
doc "$work/empty.vantis" ""
expect 0 list "$work/empty.vantis"
[ ! -s "$work/out" ] || fail "an empty catalogue lists lines"
expect 0 info "$work/empty.vantis"
expect_lines out "user${T}" "disk${T}" "comments${T}" "contact${T}" "caption${T}" "statusline-bootup${T}" \
  "welcome-msg${T}" "dirs${T}0" "files${T}0" "bytes${T}0"

# --- Failures: the viewer's messages, status 1, nothing on stdout.
msg83="Pasirinkto failo atidarymo klaida."$'\n\n'"(Siūlymas: patikrinkite failo skaitymo teises)"
msg84="Pasirinkto failo atidarymo klaida - failas atrodo sugadintas."
msg55="Duomenų išsaugojimo klaida."
expect 1 list "$work/missing.vantis"
stderr_has "$msg83"
stderr_has "$work/missing.vantis: tokio failo ar katalogo nėra"
[ ! -s "$work/out" ] || fail "a failed list printed to stdout"
head -c 4000 /dev/urandom >"$work/random.vantis"
gzip -dc "$sample" | head -c 9000 | gzip >"$work/truncated.vantis"
for bad in random truncated; do
  for command in list info; do
    expect 1 "$command" "$work/$bad.vantis"
    stderr_has "$msg84"
    stderr_has "$work/$bad.vantis: failas nėra failų sąrašas arba yra sugadintas"
    [ ! -s "$work/out" ] || fail "$command of a $bad file printed to stdout"
  done
done
expect 1 copy "$work/missing.vantis" "$work/never.vantis"
stderr_has "$msg83"
[ ! -e "$work/never.vantis" ] || fail "a failed load created OUT"

# A save that fails leaves OUT as it was and no temporary file behind.
doc "$work/fail.vantis" "<dir name=\"$(b64 d)\">$(file_tag a)$(file_tag VANTIS-Fail)$(file_tag z)</dir>"
expect 0 list "$work/fail.vantis"
mkdir "$work/target"
echo "previous contents" >"$work/target/out.vantis"
expect 1 copy "$work/fail.vantis" "$work/target/out.vantis"
stderr_has "User-Requested fault"
[ "$(cat "$work/target/out.vantis")" = "previous contents" ] || fail "a failed save changed OUT"
[ "$(ls -A "$work/target")" = out.vantis ] || fail "a failed save left files behind: $(ls -A "$work/target")"
expect 1 copy "$sample" "$work/no/such/dir/out.vantis"
stderr_has "$msg55"
stderr_has "$work/no/such/dir/out.vantis: tokio failo ar katalogo nėra"
expect 1 copy "$sample" "$work/target"
stderr_has "$msg55"
stderr_has "$work/target: tai katalogas, o ne failas"
[ "$(ls -A "$work/target")" = out.vantis ] || fail "a save onto a directory changed it"
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$work/target"
  expect 1 copy "$sample" "$work/target/out.vantis"
  stderr_has "$msg55"
  [ "$(cat "$work/target/out.vantis")" = "previous contents" ] || fail "an unwritable OUT was changed"
  chmod u+w "$work/target"
fi

# --- Usage errors: status 2, the usage on stderr, nothing on stdout.
for args in "" "list" "info" "copy $sample" "list $sample extra" "copy $sample a b" "scan /tmp" "find x" "--help" \
  "find $sample" "find $sample a b" "find $sample a --bogus" \
  "scan" "scan /tmp a b" "scan /tmp a --bogus" "scan /tmp a --user" "scan /tmp a --quiet=1"; do
  # shellcheck disable=SC2086
  expect 2 $args
  stderr_has "usage: vantis-cat list FILE"
  stderr_has "vantis-cat find FILE PATTERN [options]"
  stderr_has "vantis-cat scan DIR OUT [options]"
  [ ! -s "$work/out" ] || fail "usage error '$args' printed to stdout"
done

# --- A reader that stops after the first line: a quiet, clean end.
doc "$work/big.vantis" "<dir name=\"$(b64 big)\">$(repeat 20000 "$(file_tag entry.txt)")</dir>"
set +o pipefail
first=$("$cat_bin" list "$work/big.vantis" 2>"$work/err" | head -n 1)
status=${PIPESTATUS[0]}
set -o pipefail
[ "$status" = 0 ] || fail "list | head -1 exited $status"
[ ! -s "$work/err" ] || fail "list | head -1 wrote to stderr: $(cat "$work/err")"
[ "$first" = "d${T}0${T}0${T}${T}${T}${T}big${T}" ] || fail "list | head -1 printed '$first'"
"$cat_bin" list "$work/big.vantis" >/dev/full 2>"$work/err" && fail "a full device must make list fail"
stderr_has "standard output"

# --- Deep nesting: 100,000 levels, the deepest file marked, a sibling after.
{
  printf '<?xml version="1.0" encoding="utf-8"?><vantis><my></my><branding></branding><data>'
  repeat 100000 '<dir name="eA==">'
  file_tag f ' ch="t" s="5"'
  repeat 100000 '</dir>'
  printf '<dir name="%s"></dir></data></vantis>' "$(b64 after)"
} | gzip >"$work/deep.vantis"
expect 0 info "$work/deep.vantis"
[ "$(tail -n 3 "$work/out")" = "dirs${T}100001"$'\n'"files${T}1"$'\n'"bytes${T}5" ] || fail "info of the deep catalogue: $(cat "$work/out")"
"$cat_bin" list "$work/deep.vantis" >/dev/null || fail "listing the deep catalogue failed"
set +o pipefail
head2=$("$cat_bin" list "$work/deep.vantis" | head -n 2)
set -o pipefail
[ "$head2" = "d${T}2${T}0${T}${T}${T}${T}x${T}"$'\n'"d${T}2${T}0${T}${T}${T}${T}x/x${T}" ] || fail "deep listing starts '$head2'"
# The paths themselves, checked where the output is small enough to read.
{
  printf '<?xml version="1.0" encoding="utf-8"?><vantis><data>'
  repeat 3000 '<dir name="eA==">'
  file_tag f
  repeat 3000 '</dir>'
  printf '<dir name="%s"></dir></data></vantis>' "$(b64 after)"
} | gzip >"$work/deep3000.vantis"
expect 0 list "$work/deep3000.vantis"
deepest=$(printf 'x/%.0s' $(seq 3000))f
[ "$(wc -l <"$work/out")" = 3002 ] || fail "the 3000-deep catalogue lists $(wc -l <"$work/out") lines"
[ "$(tail -n 2 "$work/out")" = "f${T}0${T}0${T}0${T}0${T}0${T}${deepest}${T}"$'\n'"d${T}0${T}0${T}${T}${T}${T}after${T}" ] ||
  fail "wrong paths at the bottom of the 3000-deep catalogue"

# --- scan: a tree with every kind of entry.
tree=$work/tree
mkdir -p "$tree/a/b" "$tree/empty" "$tree/only/empty2"
printf 12345 >"$tree/a/b/five"
: >"$tree/zero"
touch -d '2011-02-07 09:05:03 UTC' "$tree/zero"
ln -s a "$tree/link"
ln -s nowhere "$tree/dangling"
mkfifo "$tree/fifo"
printf xy >"$tree/bad"$'\377'"name"
printf n >"$tree/new"$'\n'"line"
printf t >"$tree/tab"$'\t'"here"
printf b >"$tree/back\\slash"
printf ąčę >"$tree/Lietuvių ąčę"
expect 0 scan "$tree" "$work/tree.vantis" --user Jonas --disk="Diskas 1" --comments "Kopija" --contact x@y.lt \
  --caption "Antraštė" --status "Būsena" --welcome "Sveiki!"
expect_lines out "$tree: directories 6, files 10, bytes 24"
[ ! -s "$work/err" ] || fail "scan wrote to stderr without a terminal: $(cat "$work/err")"
expect 0 info "$work/tree.vantis"
# A scan records the folder it read, and this machine's name, sizes and time.
grep -qxF "source-path${T}$tree" "$work/out" || fail "info lacks the scanned folder: $(cat "$work/out")"
grep -v '^source-' "$work/out" >"$work/texts"
expect_lines texts "user${T}Jonas" "disk${T}Diskas 1" "comments${T}Kopija" "contact${T}x@y.lt" "caption${T}Antraštė" \
  "statusline-bootup${T}Būsena" "welcome-msg${T}Sveiki!" "dirs${T}6" "files${T}10" "bytes${T}24"
expect 0 list "$work/tree.vantis"
cut -f 1,3,7 "$work/out" >"$work/columns"
expect_lines columns \
  "d${T}24${T}tree" "d${T}5${T}tree/a" "d${T}5${T}tree/a/b" "f${T}5${T}tree/a/b/five" "d${T}0${T}tree/empty" \
  "d${T}0${T}tree/only" "d${T}0${T}tree/only/empty2" "f${T}6${T}tree/Lietuvių ąčę" "f${T}1${T}tree/back\\\\slash" \
  "f${T}2${T}tree/bad"$'\377'"name" "f${T}7${T}tree/dangling" "f${T}0${T}tree/fifo" "f${T}1${T}tree/link" \
  "f${T}1${T}tree/new\\nline" "f${T}1${T}tree/tab\\there" "f${T}0${T}tree/zero"
zero_ctime=$(stat -c %W "$tree/zero")
[ "$zero_ctime" != 0 ] && [ "$zero_ctime" != "-" ] || zero_ctime=$(stat -c %Z "$tree/zero")
grep -qxF "f${T}0${T}0${T}1297069503${T}${zero_ctime}${T}1297069503${T}tree/zero${T}" "$work/out" ||
  fail "the times of zero: $(grep 'tree/zero' "$work/out")"

# Written as the viewer saves it, and save, load, save gives the same bytes.
expect 0 copy "$work/tree.vantis" "$work/tree-copy1.vantis"
cmp -s <(gzip -dc "$work/tree.vantis") <(gzip -dc "$work/tree-copy1.vantis") || fail "scan and save write different documents"
expect 0 copy "$work/tree-copy1.vantis" "$work/tree-copy2.vantis"
cmp -s "$work/tree-copy1.vantis" "$work/tree-copy2.vantis" || fail "save, load, save changed bytes"
gzip -t "$work/tree.vantis" || fail "the scanned catalogue is not sound gzip"

expect 0 scan "$tree" "$work/tree-dense.vantis" --no-empty-dirs --quiet
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "scan --quiet printed something"
expect 0 info "$work/tree-dense.vantis"
[ "$(tail -n 3 "$work/out")" = "dirs${T}3"$'\n'"files${T}10"$'\n'"bytes${T}24" ] || fail "--no-empty-dirs: $(cat "$work/out")"

# Entries that cannot be read: the catalogue is written without them, status 3.
locked=$work/shared
mkdir -p "$locked/tree/locked" "$locked/tree/open"
printf 1 >"$locked/tree/locked/secret"
printf 12 >"$locked/tree/open/plain"
chmod 000 "$locked/tree/locked"
chmod 777 "$locked"
as_user=()
if [ "$(id -u)" = 0 ]; then
  # Permissions stop nobody who is root.
  chmod 711 "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
got=0
"${as_user[@]}" "$cat_bin" scan "$locked/tree" "$locked/partly.vantis" >"$work/out" 2>"$work/err" || got=$?
[ "$got" = 3 ] || fail "a scan with an unreadable directory exited $got: $(cat "$work/err")"
expect_lines err "vantis-cat: $locked/tree/locked: Permission denied"
expect_lines out "$locked/tree: directories 3, files 1, bytes 2; not read 1"
expect 0 list "$locked/partly.vantis"
cut -f 1,3,7 "$work/out" >"$work/columns"
expect_lines columns "d${T}2${T}tree" "d${T}0${T}tree/locked" "d${T}2${T}tree/open" "f${T}2${T}tree/open/plain"
chmod 700 "$locked/tree/locked"

# Nothing written: status 1 with the reason, and no file left behind.
mkdir "$work/none"
expect 1 scan "$work/missing" "$work/none/out.vantis"
expect_lines err "vantis-cat: $work/missing: No such file or directory"
expect 1 scan "$tree/zero" "$work/none/out.vantis"
expect_lines err "vantis-cat: $tree/zero: Not a directory"
expect 1 scan "$tree" "$work/none/no/such/dir/out.vantis"
stderr_has "$msg55"
expect 1 scan "$tree" "$work/none"
stderr_has "$msg55"
[ -z "$(ls -A "$work/none")" ] || fail "a scan that wrote nothing left files: $(ls -A "$work/none")"

# --- Scans that are still running when the test looks at them: a preloaded
# gate holds the walk at the directory "gate" of this tree until the test
# lets it go, however fast the machine walks the rest.
slow=$work/slow
mkdir -p "$slow/a" "$slow/gate/inner"
printf 1 >"$slow/a/one"
printf 22 >"$slow/gate/inner/two"
gate=$work/gate
# gated COMMAND...: starts COMMAND, a scan of $slow, in the background ($pid)
# and returns once the gate holds it. A sanitized build must allow a library
# preloaded before its runtime.
gated() {
  rm -rf "$gate"
  mkdir "$gate"
  LD_PRELOAD=$gate_lib SCAN_GATE_NAME=gate SCAN_GATE_DIR=$gate \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@" &
  pid=$!
  until [ -e "$gate/held" ]; do
    kill -0 "$pid" 2>/dev/null || fail "$* ended before its scan reached the gate"
    sleep 0.02
  done
}
let_go() { : >"$gate/open"; }
# finished STATUS: waits for the gated command, which must end with STATUS.
finished() {
  local got=0
  wait "$pid" || got=$?
  [ "$got" = "$1" ] || fail "a gated scan exited $got, expected $1"
}

# Interrupted: no output and no temporary file; the status of the signal.
# A shell without job control starts background commands with SIGINT
# ignored, which the scan respects; env gives it back its default.
for sig in INT TERM; do
  mkdir "$work/stopped"
  gated env --default-signal=INT "$cat_bin" scan "$slow" "$work/stopped/slow.vantis" --quiet
  [ -n "$(ls -A "$work/stopped")" ] || fail "a running scan has no temporary file beside OUT"
  kill -"$sig" "$pid"
  let_go
  finished $((128 + $(kill -l "$sig")))
  [ -z "$(ls -A "$work/stopped")" ] || fail "a scan stopped by SIG$sig left: $(ls -A "$work/stopped")"
  rmdir "$work/stopped"
done
# Started with SIGINT ignored, it keeps it ignored: SIGINT changes nothing,
# and SIGTERM still ends it cleanly.
mkdir "$work/ignored"
gated env --ignore-signal=INT "$cat_bin" scan "$slow" "$work/ignored/slow.vantis" --quiet
kill -INT "$pid"
let_go
finished 0
expect 0 info "$work/ignored/slow.vantis"
[ "$(tail -n 3 "$work/out")" = "dirs${T}4"$'\n'"files${T}2"$'\n'"bytes${T}3" ] ||
  fail "the scan sent an ignored SIGINT wrote: $(cat "$work/out")"
gated env --ignore-signal=INT "$cat_bin" scan "$slow" "$work/ignored/again.vantis" --quiet
kill -TERM "$pid"
let_go
finished $((128 + $(kill -l TERM)))
[ "$(ls -A "$work/ignored")" = slow.vantis ] || fail "a scan with SIGINT ignored, stopped by SIGTERM, left: $(ls -A "$work/ignored")"

# On a terminal: a progress line on stderr while the scan runs, at most ten
# times a second, then the summary.
start=$(date +%s%N)
gated script -qefc "'$cat_bin' scan '$slow' '$work/slow.vantis'" /dev/null >"$work/tty" </dev/null
progress="directories [0-9,]+, files [0-9,]+, bytes [0-9,]+  "
until grep -qE "$progress" "$work/tty"; do
  kill -0 "$pid" 2>/dev/null || fail "the scan on a terminal ended without a progress line: $(cat -v "$work/tty")"
  sleep 0.05
done
let_go
finished 0
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
updates=$(tr -cd '\r' <"$work/tty" | wc -c)
grep -qE "$progress(\.\.\.)?[^ ]*/slow" "$work/tty" || fail "the progress line does not show the path: $(cat -v "$work/tty")"
grep -qE "$slow: directories 4, files 2, bytes 3.\$" "$work/tty" || fail "no summary on a terminal: $(cat -v "$work/tty")"
[ "$updates" -le $((elapsed_ms / 100 + 3)) ] || fail "$updates progress updates in $elapsed_ms ms"

echo "vantis-cat: all checks passed"
