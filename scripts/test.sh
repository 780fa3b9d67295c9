#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (any extra arguments go to ctest,
# for example -L screen to run one area).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A test build, in a folder of its own (build/ only ever holds what ships): the pin tests on
# the bare bench read the pinned window's buffer from it, and the end-to-end tests ask the
# capture dialog where its widgets are.
build="${SCREENSHOT_TEST_BUILD_DIR:-$here/build-test}"
SCREENSHOT_LAYERED_BUFFER=ON SCREENSHOT_WIDGET_GEOMETRY=ON SCREENSHOT_BUILD_DIR="$build" bash "$here/scripts/build.sh"
# The tests of different benches side by side, those of one bench one at a time: tests on a
# bench share its screen, pointer and clipboard, and a window one test opens would stand in
# another's window tree.
exec bash "$here/scripts/ctest-parallel.sh" "$build" --output-on-failure "$@"
