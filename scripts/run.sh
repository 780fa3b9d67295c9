#!/usr/bin/env bash
# Installs what is missing, builds, and runs screenshot.exe under Wine.
#
# With a display (DISPLAY set) it runs there, in the machine's bench prefix. Without one it
# starts the desktop bench (two monitors, a window manager and a compositor) with programs
# that come with Wine open on it (the text editor, the rich-text editor, the configuration
# dialog), drives a capture over them with the real pointer and keys and leaves in out/
# pictures of the capture dialog along the way, the captured image, a pinned capture
# (6-pinned.png), and the text editor's long page in a scrolling capture (7-scrolling.png) with
# the stitched page (scrolled.png) for a person to look at.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=wine.sh
. "$here/scripts/wine.sh"
on_display=""
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  on_display=1
fi
# The demo drives the capture editor where its dialog says the widgets are, which only a
# test build answers: it is built as scripts/test.sh builds it, in its folder; a run on a
# display gets the build that ships, in build/.
if [ -n "$on_display" ]; then
  build="${SCREENSHOT_BUILD_DIR:-$here/build}"
  SCREENSHOT_BUILD_DIR="$build" bash "$here/scripts/build.sh" >/dev/null
else
  build="${SCREENSHOT_TEST_BUILD_DIR:-$here/build-test}"
  SCREENSHOT_LAYERED_BUFFER=ON SCREENSHOT_WIDGET_GEOMETRY=ON SCREENSHOT_BUILD_DIR="$build" \
    bash "$here/scripts/build.sh" >/dev/null
fi
program="$build/screen_capture/screenshot.exe"
# The benches keep a desktop session attached to Wine's desktop, as a Windows shell is.
export SCREENSHOT_DESKTOP_SESSION="$build/bench/desktop_session.exe"
out="$here/out"
mkdir -p "$out"

if [ -n "$on_display" ]; then
  state="$here/out/.bench"
  export WINEPREFIX
  WINEPREFIX="$(bash "$here/scripts/testbench.sh" prefix dual "$state")"
  export WINEDEBUG=-all
  cd "$out" && wine64 "$program"
else
  state="$(mktemp -d)"
  trap 'bash "$here/scripts/testbench.sh" stop desktop "$state"; rm -rf "$state"' EXIT
  bash "$here/scripts/testbench.sh" start desktop "$state" >/dev/null
  # A desktop's colour behind the windows (the tests keep the bench's black).
  ( . "$state/desktop.env"; hsetroot -solid '#2d5f8a' >/dev/null )
  printf '#!/usr/bin/env bash\n. "%s/desktop.env"\n. "%s/scripts/wine.sh"\nwine_exec "$@"\n' \
    "$state" "$here" > "$state/wine-run"
  chmod +x "$state/wine-run"
  for script in capture pin scroll; do
    SCREENSHOT_DEMO_OUT="$out" python3 "$here/tests/e2e/${script}_e2e.py" demo \
      --wine-run "$state/wine-run" --bench-env "$state/desktop.env" --program "$program" \
      --probe "$build/tests/e2e/capture_probe.exe" --work "$state/work-$script"
  done
fi
echo "screenshot: results in $out"
ls -l "$out"
