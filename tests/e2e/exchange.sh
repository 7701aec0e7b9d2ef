#!/usr/bin/env bash
# vantis-cat export and import against the programs they exchange with, not
# against our own reading of the formats: ncdu and gdu exports of a tree made
# here, imported and compared with vantis-cat scan of the same tree; our
# ncdu export read back by ncdu itself; the CSV parsed by Python's csv
# module; the web page opened in headless Chromium, searched in, and
# photographed (the pictures stay in BUILD/e2e-exchange). Then the
# command-line contract: usage, messages with byte offsets, nothing written
# from a damaged export, output replaced only when complete, interrupts.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
set -euo pipefail
cat_bin=$(dirname "$1")/vantis-cat
src=$2
out=$3/e2e-exchange
work=$(mktemp -d)
fifo_writer=""
trap '[ -n "$fifo_writer" ] && exec 3>&-; chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing: install the Debian package $2 (scripts/install-deps.sh test does)"; }
need ncdu ncdu
need gdu gdu
need python3 python3
need chromium chromium
need gzip gzip

# Runs vantis-cat with the expected exit status; standard output and error
# are left in $work/stdout and $work/stderr.
expect() {
  local want=$1
  shift
  local got=0
  "$cat_bin" "$@" >"$work/stdout" 2>"$work/stderr" || got=$?
  [ "$got" = "$want" ] || fail "vantis-cat $* exited $got, expected $want; stderr: $(cat "$work/stderr")"
}
# The listing's kind, size, mtime and path columns, sorted (the import keeps
# the export's order, the scan sorts by name).
columns() { "$cat_bin" list "$1" | cut -f "$2" | LC_ALL=C sort; }

# --- The fixture tree: names with Lithuanian letters, blanks, a comma and
# quotes, an empty directory, a deep one, a large sparse file, a symbolic
# link, a hard link and an empty file; times in the past.
tree=$work/tree
mkdir -p "$tree/Šeimos nuotraukos" "$tree/empty" "$tree/deep/a/b/c"
head -c 12345 /dev/zero >"$tree/Šeimos nuotraukos/IMG 001.jpg"
printf '0123456789' >"$tree/Šeimos nuotraukos/a, b \"c\".txt"
head -c 100000 /dev/zero >"$tree/deep/a/b/c/file.bin"
truncate -s 3221225472 "$tree/big.iso"
ln -s big.iso "$tree/link"
ln "$tree/deep/a/b/c/file.bin" "$tree/hard"
: >"$tree/zero"
touch -h -d '2011-07-01 10:00:00 UTC' "$tree/Šeimos nuotraukos/IMG 001.jpg" "$tree/link"
touch -d '1999-12-31 23:59:59 UTC' "$tree/Šeimos nuotraukos/a, b \"c\".txt"
touch -d '2005-05-05 05:05:05 UTC' "$tree/deep/a/b/c/file.bin" "$tree/big.iso" "$tree/zero"
expect 0 scan "$tree" "$work/scan.vantis" --quiet

# --- ncdu -o -e: names, apparent sizes, directory totals and times as the scan has them.
ncdu -0 -x -e -o "$work/ncdu.json" "$tree"
expect 0 import "$work/ncdu.json" "$work/ncdu.vantis" --disk "Testų medis"
grep -qxF "$work/ncdu.json: directories 7, files 7, bytes 3,221,437,834" "$work/stdout" ||
  fail "unexpected summary of the ncdu import: $(cat "$work/stdout")"
diff -u <(columns "$work/scan.vantis" 1,3,4,7) <(columns "$work/ncdu.vantis" 1,3,4,7) >&2 ||
  fail "the import of ncdu -o -e differs from the scan of the same tree"
expect 0 info "$work/ncdu.vantis"
grep -qxF "disk	Testų medis" "$work/stdout" || fail "the import did not take --disk"

# ncdu without -e writes no times: 0 in their place, and the summary says so.
# Gzip-compressed, through standard input.
ncdu -0 -x -o - "$tree" | gzip | "$cat_bin" import - "$work/plain.vantis" >"$work/stdout" ||
  fail "the gzip-compressed import from standard input failed"
grep -qxF -- "-: directories 7, files 7, bytes 3,221,437,834; without modification time 7" "$work/stdout" ||
  fail "the summary does not count the files without a time: $(cat "$work/stdout")"
diff -u <(columns "$work/scan.vantis" 1,3,7) <(columns "$work/plain.vantis" 1,3,7) >&2 ||
  fail "the import of ncdu -o differs from the scan"
[ "$("$cat_bin" list "$work/plain.vantis" | awk -F'\t' '$1 == "f" && $4 != 0' | wc -l)" = 0 ] ||
  fail "a file got a time that the export did not have"

# --- gdu -o: the same.
gdu -n -o "$work/gdu.json" "$tree" >/dev/null 2>&1 || fail "gdu could not export the fixture tree"
expect 0 import "$work/gdu.json" "$work/gdu.vantis"
diff -u <(columns "$work/scan.vantis" 1,3,4,7) <(columns "$work/gdu.vantis" 1,3,4,7) >&2 ||
  fail "the import of gdu -o differs from the scan of the same tree"

# --- ncdu reads our export back, names of any bytes included: what it
# writes again holds the same names, sizes and times as our listing.
printf 'x' >"$tree/bad$(printf '\377')name"
printf 'xy' >"$tree/tab$(printf '\t')here"
touch -d '2020-02-29 12:00:00 UTC' "$tree/bad$(printf '\377')name" "$tree/tab$(printf '\t')here"
expect 0 scan "$tree" "$work/odd.vantis" --quiet
# Flattens an export to list-like lines: "f size mtime path" and "d path",
# paths escaped as list escapes them.
flatten() {
  python3 - "$1" <<'EOF'
import json, sys
data = open(sys.argv[1], 'rb').read().decode('utf-8', 'surrogateescape')
doc = json.loads(data)
def esc(name):
    b = name.encode('utf-8', 'surrogateescape')
    return b.replace(b'\\', b'\\\\').replace(b'\t', b'\\t').replace(b'\n', b'\\n').replace(b'\r', b'\\r')
out = sys.stdout.buffer
stack = [(doc[3], b'')]
while stack:
    node, prefix = stack.pop()
    info = node[0]
    path = prefix + esc(info['name'])
    out.write(b'd\t' + path + b'\n')
    for child in node[1:]:
        if isinstance(child, list):
            stack.append((child, path + b'/'))
        else:
            out.write(b'f\t%d\t%d\t' % (child.get('asize', 0), child.get('mtime', 0)) + path + b'/' + esc(child['name']) + b'\n')
EOF
}
expect 0 export "$work/odd.vantis" --format ncdu -o "$work/ours.json"
[ ! -s "$work/stdout" ] || fail "export -o wrote to standard output"
ncdu -0 -e -f "$work/ours.json" -o "$work/again.json" 2>"$work/ncdu.err" || fail "ncdu refused our export"
[ ! -s "$work/ncdu.err" ] || fail "ncdu found faults in our export: $(cat "$work/ncdu.err")"
diff -u <("$cat_bin" list "$work/odd.vantis" | awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "d" { print "d", $7 }
    $1 == "f" { print "f", $3, $4, $7 }' | LC_ALL=C sort) <(flatten "$work/again.json" | LC_ALL=C sort) >&2 ||
  fail "what ncdu read from our export differs from the catalogue"
expect 0 export "$src/samples/demo.vantis" --format ncdu -o "$work/demo.json"
ncdu -0 -e -f "$work/demo.json" -o "$work/demo-again.json" 2>"$work/ncdu.err" && [ ! -s "$work/ncdu.err" ] ||
  fail "ncdu refused the sample's export: $(cat "$work/ncdu.err")"
[ "$(flatten "$work/demo-again.json" | wc -l)" = 285 ] || fail "ncdu did not read all 285 entries of the sample"

# --- CSV through Python's csv module: one row per list line, the same
# kind, mark, size and path, the times as ISO 8601 in UTC.
expect 0 export "$work/odd.vantis" --format csv -o "$work/odd.csv"
"$cat_bin" list "$work/odd.vantis" >"$work/odd.list"
python3 - "$work/odd.csv" "$work/odd.list" <<'EOF' || fail "the CSV does not read as the listing"
import csv, datetime, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8', errors='strict')))
assert rows[0] == ['kind', 'path', 'size', 'mtime', 'ctime', 'atime', 'mark', 'comment'], rows[0]
lines = open(sys.argv[2], 'rb').read().split(b'\n')[:-1]
assert len(rows) - 1 == len(lines), (len(rows), len(lines))
def iso(t):
    return datetime.datetime.fromtimestamp(int(t), datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ')
for row, line in zip(rows[1:], lines):
    kind, mark, size, mtime, ctime, atime, path, comment = line.split(b'\t')
    # Bytes that are not UTF-8 are \\xhh in the CSV, as backslashreplace writes them.
    path = path.decode('utf-8', 'backslashreplace')
    assert row[0] == kind.decode() and row[6] == mark.decode() and row[2] == size.decode(), (row, line)
    assert row[1] == path, (row[1], path)
    if kind == b'f':
        assert row[3:6] == [iso(mtime), iso(ctime), iso(atime)], (row, line)
    else:
        assert row[3:6] == ['', '', ''], row
assert any('\\xff' in row[1] for row in rows) and any(',' in row[1] for row in rows)
EOF
grep -c $'\r$' "$work/odd.csv" | grep -qx "$(wc -l <"$work/odd.csv")" || fail "CSV rows must end with CR LF"

# --- The web page in headless Chromium: the tree, then the search box
# typed into (a test script added to a copy of the page does the typing).
expect 0 export "$src/samples/demo.vantis" --format html -o "$work/demo.html"
chrome() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/chromium" --window-size=1100,1000 \
    --virtual-time-budget=10000 "$@" 2>>"$work/chromium.log"
}
search_page() { # query, page
  python3 - "$1" "$work/demo.html" "$2" <<'EOF'
import sys
query, page, out = sys.argv[1:]
script = """<script>
window.addEventListener('load', function () {
  var all = document.querySelectorAll('ul.tree li');
  var q = document.getElementById('q');
  q.value = %s;
  q.dispatchEvent(new Event('input'));
  setTimeout(function () {
    var shown = [];
    for (var i = 0; i < all.length; i++) if (!all[i].hidden) shown.push(all[i].querySelector('.n').textContent);
    var pre = document.createElement('pre');
    pre.id = 'result';
    pre.textContent = JSON.stringify({total: all.length, shown: shown, found: document.getElementById('found').textContent});
    document.body.appendChild(pre);
  }, 1000);
});
</script>""" % repr(query)
text = open(page, encoding='utf-8').read()
open(out, 'w', encoding='utf-8').write(text.replace('</body>', script + '</body>'))
EOF
}
result() {
  python3 -c 'import sys, html, re, json
m = re.search(r"<pre id=\"result\">(.*?)</pre>", sys.stdin.read(), re.S)
print(json.dumps(json.loads(html.unescape(m.group(1))), ensure_ascii=False, sort_keys=True) if m else "none")'
}
search_page 'VESTUVĖS' "$work/search.html"
got=$(chrome --dump-dom "file://$work/search.html" | result)
want='{"found": "Rasta: 1, bendras dydis: 25,261,947", "shown": ["Šeimos archyvas 2012", "Nuotraukos", "Skenuotos", "Vestuvės 1978.tif"], "total": 285}'
[ "$got" = "$want" ] || fail "the search box did not filter the tree as expected: $got"
search_page '' "$work/all.html"
got=$(chrome --dump-dom "file://$work/all.html" | result)
python3 -c 'import json, sys; r = json.loads(sys.argv[1]); assert r["total"] == 285 and len(r["shown"]) == 285 and r["found"] == "", r' "$got" ||
  fail "the page does not show the whole tree: $got"
chrome --screenshot="$out/tree.png" "file://$work/demo.html" >/dev/null
chrome --screenshot="$out/search.png" "file://$work/search.html" >/dev/null
[ -s "$out/tree.png" ] && [ -s "$out/search.png" ] || fail "Chromium took no screenshot: $(tail -5 "$work/chromium.log")"

# --- Usage and messages.
expect 2 export "$src/samples/demo.vantis"
expect 2 export "$src/samples/demo.vantis" --format xml
expect 2 export --format csv
expect 2 import "$work/ncdu.json"
expect 2 import "$work/ncdu.json" "$work/x.vantis" --bogus
expect 1 import "$work/missing.json" "$work/x.vantis"
grep -qF "vantis-cat: $work/missing.json: No such file or directory" "$work/stderr" || fail "no message for a missing export"
[ ! -e "$work/x.vantis" ] || fail "a failed import wrote its output"

# A damaged export: the offset of the damage, nothing written, nothing left behind.
mkdir "$work/bad"
head -c 300 "$work/ncdu.json" >"$work/bad/cut.json"
printf '[1,2,{},\n[{"name":"/r"},{"name":"f","asize":-5}]]' >"$work/bad/negative.json"
cp "$work/scan.vantis" "$work/bad/kept.vantis"
for case in "cut.json:300" "negative.json:44"; do
  expect 1 import "$work/bad/${case%%:*}" "$work/bad/kept.vantis"
  grep -qF "Importavimo klaida ties ${case##*:} baitu" "$work/stderr" || fail "${case%%:*}: no offset: $(cat "$work/stderr")"
  cmp -s "$work/scan.vantis" "$work/bad/kept.vantis" || fail "${case%%:*}: a failed import replaced its output"
  [ "$(ls -A "$work/bad" | wc -l)" = 3 ] || fail "${case%%:*}: a failed import left files behind: $(ls -A "$work/bad")"
done

# The output is replaced only by a complete export: a file size limit fails
# the write on the way, as a full disk would.
printf 'previous' >"$work/limited.html"
got=0
(ulimit -f 8 && "$cat_bin" export "$src/samples/demo.vantis" --format html -o "$work/limited.html") 2>"$work/stderr" || got=$?
[ "$got" = 1 ] || fail "an export over the file size limit exited $got"
[ "$(cat "$work/limited.html")" = previous ] || fail "a failed export replaced its output"
# A reader that has had enough is no failure.
"$cat_bin" export "$src/samples/demo.vantis" --format csv | head -n 1 >"$work/head" || fail "export | head failed"
[ "$(cat "$work/head")" = $'kind,path,size,mtime,ctime,atime,mark,comment\r' ] || fail "unexpected CSV header"

# --- Ctrl-C while the export is still arriving: ended by the signal, and
# neither the catalogue nor its temporary file is left. The export comes
# through a pipe that stays open; the import's temporary file shows that it
# has started.
# A shell without job control starts background commands with SIGINT
# ignored, which the import then keeps ignoring: it is given back here.
mkdir "$work/int"
mkfifo "$work/int/pipe"
env --default-signal=INT "$cat_bin" import - "$work/int/out.vantis" <"$work/int/pipe" &
pid=$!
exec 3>"$work/int/pipe"
fifo_writer=1
head -c 1000 "$work/ncdu.json" >&3
for _ in $(seq 300); do
  ls -A "$work/int" | grep -q '\.tmp$' && break
  sleep 0.1
done
ls -A "$work/int" | grep -q '\.tmp$' || fail "the import did not start writing"
kill -INT "$pid"
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the import did not end on SIGINT"; }
status=0
wait "$pid" || status=$?
exec 3>&-
fifo_writer=""
[ "$status" = 130 ] || fail "an interrupted import exited $status, not by its signal"
[ "$(ls -A "$work/int")" = pipe ] || fail "an interrupted import left files behind: $(ls -A "$work/int")"

echo "exchange: all checks passed"
