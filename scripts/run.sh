#!/usr/bin/env bash
# Installs what is missing, builds, and runs screenshot.exe under Wine.
#
# With a display (DISPLAY set) it runs there, in the machine's bench prefix. Without one it
# starts the two-monitor test bench with a few sample windows, drives a capture on the
# second monitor (hover, click, resize by a handle, Enter) and leaves pictures of the
# capture dialog and the captured image in out/ for a person to look at, then pins a capture
# on a desktop bench with a window manager and a compositor (6-pinned.png).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=wine.sh
. "$here/scripts/wine.sh"
bash "$here/scripts/build.sh" >/dev/null
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
program="$build/screen_capture/screenshot.exe"
# The benches keep a desktop session attached to Wine's desktop, as a Windows shell is.
export SCREENSHOT_DESKTOP_SESSION="$build/bench/desktop_session.exe"
out="$here/out"
mkdir -p "$out"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  state="$here/out/.bench"
  export WINEPREFIX
  WINEPREFIX="$(bash "$here/scripts/testbench.sh" prefix dual "$state")"
  export WINEDEBUG=-all
  cd "$out" && wine64 "$program"
else
  state="$(mktemp -d)"
  trap 'bash "$here/scripts/testbench.sh" stop dual "$state"; rm -rf "$state"' EXIT
  bash "$here/scripts/testbench.sh" start dual "$state" >/dev/null
  printf '#!/usr/bin/env bash\n. "%s/dual.env"\n. "%s/scripts/wine.sh"\nwine_exec "$@"\n' \
    "$state" "$here" > "$state/wine-run"
  chmod +x "$state/wine-run"
  SCREENSHOT_DEMO_OUT="$out" python3 "$here/tests/e2e/capture_e2e.py" demo \
    --wine-run "$state/wine-run" --bench-env "$state/dual.env" --program "$program" \
    --probe "$build/tests/e2e/capture_probe.exe" --work "$state/work"
  bash "$here/scripts/testbench.sh" stop dual "$state"
  # Then, on the desktop bench (a window manager and a compositor), a capture pinned, dragged
  # aside, zoomed and copied: 6-pinned.png is the composited screen.
  trap 'bash "$here/scripts/testbench.sh" stop desktop "$state"; rm -rf "$state"' EXIT
  bash "$here/scripts/testbench.sh" start desktop "$state" >/dev/null
  printf '#!/usr/bin/env bash\n. "%s/desktop.env"\n. "%s/scripts/wine.sh"\nwine_exec "$@"\n' \
    "$state" "$here" > "$state/wine-run-desktop"
  chmod +x "$state/wine-run-desktop"
  SCREENSHOT_DEMO_OUT="$out" python3 "$here/tests/e2e/pin_e2e.py" demo \
    --wine-run "$state/wine-run-desktop" --bench-env "$state/desktop.env" --program "$program" \
    --probe "$build/tests/e2e/capture_probe.exe" --work "$state/work-pin"
fi
echo "screenshot: results in $out"
ls -l "$out"
