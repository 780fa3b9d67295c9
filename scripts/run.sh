#!/usr/bin/env bash
# Installs what is missing, builds, and runs screenshot.exe under Wine.
#
# With a display (DISPLAY set) it runs there, in the machine's bench prefix. Without one it
# starts the two-monitor test bench, puts the pointer on the second monitor, runs the
# program there and leaves what it made in out/ for a person to look at.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" >/dev/null
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
program="$build/screen_capture/screenshot.exe"
out="$here/out"
mkdir -p "$out"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  state="$here/out/.bench"
  export WINEPREFIX
  WINEPREFIX="$(bash "$here/scripts/testbench.sh" prefix dual "$state")"
  export WINEDEBUG=-all
  cd "$out" && wine "$program"
else
  state="$(mktemp -d)"
  trap 'bash "$here/scripts/testbench.sh" stop dual "$state"; rm -rf "$state"' EXIT
  bash "$here/scripts/testbench.sh" start dual "$state" >/dev/null
  # shellcheck disable=SC1091
  . "$state/dual.env"
  xdotool mousemove 2560 512
  (cd "$out" && wine "$program")
  import -window root "$out/desktop.png" 2>/dev/null || true
fi
echo "screenshot: results in $out"
ls -l "$out"
