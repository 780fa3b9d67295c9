#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (any extra arguments go to ctest,
# for example -L screen to run one area).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A test build: the pin tests on the bare bench read the pinned window's buffer from it, and
# the end-to-end tests ask the capture dialog where its widgets are.
SCREENSHOT_LAYERED_BUFFER=ON SCREENSHOT_WIDGET_GEOMETRY=ON bash "$here/scripts/build.sh"
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
cd "$build"
# One test at a time: tests on a bench share its screen, pointer and clipboard, and a window
# one test opens would stand in another's window tree.
ctest --output-on-failure "$@"
