#!/usr/bin/env bash
# vantis-cat on catalogues made to hurt: names with control characters and
# bytes that are not UTF-8 are listed as stored (with the documented escapes)
# and copied byte for byte; a file of a kilobyte that nests deeper than the
# reader allows fails with the reader's message and status 1, quickly.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
cat_bin=$(dirname "$1")/vantis-cat
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
T=$'\t'
b64() { printf '%s' "$1" | base64 -w0; }

# --- Names that are not UTF-8 or hold control characters.
names=($'tab\there' $'new\nline' $'\x01start' $'del\x7f' $'bad\xff\xfe.jpg' $'c1\xc2\x85')
files=""
for n in "${names[@]}"; do files+="<file name=\"$(b64 "$n")\" at=\"0\" mt=\"0\" ct=\"0\"/>"; done
printf '<?xml version="1.0" encoding="utf-8"?><vantis><my></my><branding></branding><data><dir name="%s">%s</dir></data></vantis>' \
  "$(b64 $'top\x01')" "$files" | gzip -9 >"$work/names.vantis"
"$cat_bin" list "$work/names.vantis" >"$work/list" 2>"$work/err" || fail "list failed: $(cat "$work/err")"
{
  printf 'd\t0\t0\t\t\t\ttop\x01\t\n'
  for n in 'tab\there' 'new\nline' $'\x01start' $'del\x7f' $'bad\xff\xfe.jpg' $'c1\xc2\x85'; do
    printf 'f\t0\t0\t0\t0\t0\ttop\x01/%s\t\n' "$n"
  done
} >"$work/expected"
cmp -s "$work/expected" "$work/list" || fail "the listing differs: $(od -c "$work/list" | head -20)"
"$cat_bin" copy "$work/names.vantis" "$work/one.vantis" || fail "copy failed"
"$cat_bin" copy "$work/one.vantis" "$work/two.vantis" || fail "copy of the copy failed"
cmp -s "$work/one.vantis" "$work/two.vantis" || fail "load, save, load, save is not byte-identical"
"$cat_bin" list "$work/two.vantis" | cmp -s - "$work/expected" || fail "the copy lists differently"

# --- Nesting deeper than the reader takes, in a file of about a kilobyte.
{
  printf '<?xml version="1.0" encoding="utf-8"?><vantis><data>'
  awk 'BEGIN { for (i = 0; i < 300000; i++) printf "<dir>" }'
} | gzip -9 >"$work/deep.vantis"
[ "$(stat -c %s "$work/deep.vantis")" -lt 4096 ] || fail "the nesting bomb is not small"
status=0
"$cat_bin" list "$work/deep.vantis" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "list of the nesting bomb exited $status"
grep -qF "katalogų medis gilesnis nei 250 000 lygių." "$work/err" || fail "stderr lacks the reader's message: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "list of the nesting bomb printed lines"
echo "hostile catalogues: ok"
