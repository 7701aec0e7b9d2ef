#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs.
# Usage: scripts/install-deps.sh run|test|package
set -euo pipefail

common=(build-essential cmake pkg-config libfox-1.6-dev libxft-dev zlib1g-dev libisal-dev libdeflate-dev libmxml-dev
        libpng-dev libsqlite3-dev libfreetype-dev libfontconfig-dev libgoogle-perftools-dev libxxhash-dev libblkid-dev
        fonts-dejavu-core fonts-urw-base35)
case "${1:-run}" in
  run)  wanted=("${common[@]}") ;;
  # The installation check (tests/e2e/packaging.sh) renders the manual pages
  # with man and runs the validators of the desktop entry, the metadata and
  # the media type. llvm brings llvm-symbolizer, which turns the addresses in
  # the fuzz targets' findings into function names and lines. ncdu, gdu and
  # chromium are the real programs the exchange formats are checked against
  # (tests/e2e/exchange.sh, bench/exchange_bench); isal (igzip) and pigz
  # are the catalogue benchmark's yardsticks, xxhsum (xxhash) the checksums', plocate the library's.
  test) wanted=("${common[@]}" libgtest-dev libxcomposite-dev xvfb xauth xdotool imagemagick x11-utils clang
                libclang-rt-14-dev llvm python3 tesseract-ocr tesseract-ocr-lit xclip
                man-db desktop-file-utils appstream shared-mime-info ncdu gdu chromium isal pigz xxhash plocate) ;;
  # Building the Debian package, and the validators of what it installs.
  package) wanted=("${common[@]}" dpkg-dev file lintian desktop-file-utils appstream shared-mime-info
                   man-db) ;;
  *) echo "usage: $0 run|test|package" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
