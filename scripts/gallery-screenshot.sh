#!/usr/bin/env bash
# Takes a screenshot of the toolkit gallery on a test bench and writes docs/gallery.png.
#   scripts/gallery-screenshot.sh [output.png]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
out="${1:-$here/docs/gallery.png}"
exe="$build/toolkit/gallery/toolkit_gallery.exe"
[ -f "$exe" ] || cmake --build "$build" --target toolkit_gallery
state="$(mktemp -d)"
trap 'bash "$here/scripts/testbench.sh" stop single "$state" >/dev/null 2>&1; rm -rf "$state"' EXIT
bash "$here/scripts/testbench.sh" start single "$state" >/dev/null
# shellcheck disable=SC1091
. "$state/single.env"
# shellcheck source=wine.sh
. "$here/scripts/wine.sh"
wine64 "$exe" 20 &
gallery=$!
xdotool search --sync --onlyvisible --name "toolkit gallery" >/dev/null
# The window paints on its first messages; give it a moment after it maps.
for _ in $(seq 1 20); do
  sleep 0.25
  colours=$(import -window root -crop 900x850+0+0 +repage -format '%k' info: 2>/dev/null || echo 0)
  [ "${colours:-0}" -gt 50 ] && break
done
mkdir -p "$(dirname "$out")"
import -window root -crop 900x850+0+0 +repage "$out"
kill "$gallery" 2>/dev/null || true
wait "$gallery" 2>/dev/null || true
echo "$out"
