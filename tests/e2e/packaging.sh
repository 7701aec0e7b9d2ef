#!/usr/bin/env bash
# What `cmake --install` puts in place for the desktop, checked as installed:
# the manual pages render without warnings and document every command and
# option that vantis-cat's usage names; the desktop entry, the AppStream
# metadata and the media type pass their validators; the icons have the size
# of the theme directory they are in and are the ones the art script draws.
# Arguments: vantis executable (vantis-cat sits beside it), source dir, build dir.
. "$(dirname "$0")/support/common.sh"
needs man desktop-file-validate appstreamcli update-mime-database python3
# The system's media types, which ours extend (shared-mime-info).
system_types=/usr/share/mime/packages/freedesktop.org.xml
[ -f "$system_types" ] || { echo "FAIL: packaging.sh needs $system_types (shared-mime-info)" >&2; exit 1; }
cat_bin=$(dirname "$1")/vantis-cat
src=$2
build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
usr=$work/root/usr
app=org.example.vantis
doc_icon=application-x-vantis
for f in bin/vantis bin/vantis-cat libexec/vantis/vantis-cat-tree share/man/man1/vantis.1.gz share/man/man1/vantis-cat.1.gz \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/mime/packages/vantis.xml \
  share/doc/vantis/copyright share/doc/vantis/changelog.gz \
  share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/scalable/mimetypes/$doc_icon.svg; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done
[ -x "$usr/bin/vantis" ] && [ -x "$usr/bin/vantis-cat" ] || fail "the programs are not executable"
# The installed vantis-cat finds the program it hands the catalogue
# commands to, wherever the tree was installed.
"$usr/bin/vantis-cat" info "$src/samples/demo.vantis" | grep -q '^files' ||
  fail "the installed vantis-cat does not run its commands"

# --- Manual pages.
for page in vantis vantis-cat; do
  file=$usr/share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$work/$page.txt") ||
    fail "man could not render $page(1): $warnings"
  [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "FILE FORMAT" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" "$work/$page.txt" || fail "$page(1) has no section $section"
  done
done
# Every command and option of the usage text is documented: it starts a bold
# line of the page's source (where an option is one word), as the terms of
# the command and option lists do.
zcat "$usr/share/man/man1/vantis-cat.1.gz" | sed 's/\\-/-/g' >"$work/vantis-cat.1"
status=0
"$cat_bin" >/dev/null 2>"$work/usage" || status=$?
[ "$status" = 2 ] || fail "vantis-cat without arguments exited $status, not 2"
commands=$(grep -oE '^ *(usage: )?vantis-cat [a-z]+' "$work/usage" | awk '{ print $NF }')
[ -n "$commands" ] || fail "no commands found in the usage text: $(cat "$work/usage")"
for word in $commands $(grep -oE -- '--[a-z][a-z-]*' "$work/usage" | sort -u); do
  grep -qE -- "^\.BI?[[:space:]]+$word([[:space:]]|\$)" "$work/vantis-cat.1" ||
    fail "vantis-cat(1) does not document '$word' of the usage text"
done

# --- Desktop entry.
entry=$usr/share/applications/$app.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'MimeType=application/x-vantis;' "$entry" || fail "the desktop entry does not open catalogues"
grep -qx "Icon=$app" "$entry" || fail "the desktop entry's icon is not $app"

# --- AppStream metadata.
out=$(appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$app.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"

# --- Media type: a database built from the system's types and ours maps the
# extension to our type, under gzip, with our icon.
mkdir -p "$work/mime/packages"
cp "$system_types" "$usr/share/mime/packages/vantis.xml" "$work/mime/packages/"
out=$(XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
grep -q ':application/x-vantis:\*\.vantis$' "$work/mime/globs2" || fail "*.vantis is not application/x-vantis"
grep -qx 'application/x-vantis application/gzip' "$work/mime/subclasses" || fail "application/x-vantis is not a gzip file"
grep -qx "application/x-vantis:$doc_icon" "$work/mime/icons" || fail "application/x-vantis has not the icon $doc_icon"

# --- Icons: the usual sizes, each PNG as large as its directory says, and the
# SVGs well-formed.
hicolor=$usr/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/$app mimetypes/$doc_icon; do
    png=$hicolor/${size}x$size/$icon.png
    [ -f "$png" ] || fail "no ${size}x$size $icon icon"
    got=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$png") || fail "$png is not a PNG"
    [ "$got" = "${size}x$size" ] || fail "$png is $got"
  done
done
python3 -c 'import sys, xml.dom.minidom
for f in sys.argv[1:]:
    assert xml.dom.minidom.parse(f).documentElement.tagName == "svg", f' "$hicolor"/scalable/*/*.svg ||
  fail "a scalable icon is not an SVG document"
# The committed icons are what the art script draws now.
mkdir "$work/art"
cp "$src/assets/make_art.py" "$work/art/"
python3 "$work/art/make_art.py" --icons
diff -r "$work/art/icons" "$src/assets/icons" >/dev/null ||
  fail "assets/icons differ from what assets/make_art.py --icons draws: run it and commit the result"

# The installed tree as a software centre sees it: metadata, desktop entry
# and icon together.
out=$(appstreamcli validate-tree --no-net "$work/root" 2>&1) || fail "appstreamcli validate-tree: $out"

echo "packaging: all checks passed"
