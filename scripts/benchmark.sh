#!/usr/bin/env bash
# Builds and runs the benchmarks on a two-monitor test bench; each prints a table of
# measures with their targets (median and worst of several runs). Then the capture's launch,
# memory, result + copy and pin at scale, on a bench whose first monitor is 1920x1080,
# 3840x2160 and 7680x4320 in turn (SCREENSHOT_BENCH_SCALE=0 leaves that part out).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" >/dev/null
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
state="$(mktemp -d)"
trap 'bash "$here/scripts/testbench.sh" stop dual "$state"; bash "$here/scripts/testbench.sh" stop large "$state"; rm -rf "$state"' EXIT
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
# Saved PNGs of a text page, a window and a photo: the program's encoder beside libpng at
# level 9 (ImageMagick's convert on the same pixels) and stb_image_write alone.
echo "== saved PNG, beside libpng and stb_image_write alone"
python3 "$here/bench/png_bench.py" --encoders "$build/bench/png_encoders.exe" || true
echo
# Memory and idle processor time of a pinned capture of the real program.
echo "== pinned capture, idle"
python3 "$here/bench/pin_idle.py" --program "$build/screen_capture/screenshot.exe" --runs 5 || true
echo
# Launch time and peak memory of a capture, beside the floor (the least a program can do on
# the same way) and flameshot on the same X server (it needs a session bus).
echo "== capture launch and memory, beside the floor and flameshot"
eval "$(dbus-launch --sh-syntax)"
python3 "$here/bench/capture_launch.py" --program "$build/screen_capture/screenshot.exe" \
  --session "$build/bench/desktop_session.exe" --floor "$build/bench/launch_floor.exe" --runs 15 || true
kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
bash "$here/scripts/testbench.sh" stop dual "$state"
[ "${SCREENSHOT_BENCH_SCALE:-1}" = 0 ] && exit 0

# At scale: one bench, its first monitor resized between the sizes (Wine restarted each time).
bash "$here/scripts/testbench.sh" start large "$state" >/dev/null
# shellcheck disable=SC1091
. "$state/large.env"
runs="${SCREENSHOT_BENCH_SCALE_RUNS:-9}"
for size in 1920x1080 3840x2160 7680x4320; do
  bash "$here/scripts/testbench.sh" first-monitor large "$state" "$size"
  echo "== at scale: first monitor $size"
  eval "$(dbus-launch --sh-syntax)"
  python3 "$here/bench/capture_launch.py" --program "$build/screen_capture/screenshot.exe" \
    --session "$build/bench/desktop_session.exe" --floor "$build/bench/launch_floor.exe" \
    --runs "$runs" --quick || true
  kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  wine64 "$build/bench/capture_bench.exe" --result "$size" || true
  python3 "$here/bench/pin_idle.py" --program "$build/screen_capture/screenshot.exe" --runs 3 || true
  echo
done
