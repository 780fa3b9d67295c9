#!/usr/bin/env bash
# Builds and runs the benchmarks on a two-monitor test bench; each prints a table of
# measures with their targets (median and worst of several runs).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" >/dev/null
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
state="$(mktemp -d)"
trap 'bash "$here/scripts/testbench.sh" stop dual "$state"; rm -rf "$state"' EXIT
bash "$here/scripts/testbench.sh" start dual "$state" >/dev/null
# shellcheck disable=SC1091
. "$state/dual.env"
# shellcheck source=wine.sh
. "$here/scripts/wine.sh"
for program in "$build"/bench/*_bench.exe; do
  echo "== $(basename "$program" .exe)"
  wine64 "$program"
  echo
done
# Memory and idle processor time of a pinned capture of the real program.
echo "== pinned capture, idle"
python3 "$here/bench/pin_idle.py" --program "$build/screen_capture/screenshot.exe" --runs 5 || true
echo
# Launch time and peak memory of a capture, beside flameshot on the same X server (it needs
# a session bus).
echo "== capture launch and memory, beside flameshot"
eval "$(dbus-launch --sh-syntax)"
python3 "$here/bench/capture_launch.py" --program "$build/screen_capture/screenshot.exe" \
  --session "$build/bench/desktop_session.exe" --runs 9 || true
kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
