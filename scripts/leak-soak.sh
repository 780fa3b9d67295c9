#!/usr/bin/env bash
# The leak soak: hours of use of a capture and its pin on the program's real windows (the
# build as it ships, on a two-monitor test bench), and a table of what the process holds
# before and after each part (GDI and USER objects, resident and private memory) beside the
# goals. A benchmark, not a test: tests/pin and tests/capture check the counts over a
# shorter round. Extra arguments go to the soak (--short: a tenth of each count; --detail:
# the counts after each kind of action too).
#
#   bash scripts/leak-soak.sh [--short] [--detail]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" >/dev/null
build="${SCREENSHOT_BUILD_DIR:-$here/build}"
state="$(mktemp -d)"
trap 'bash "$here/scripts/testbench.sh" stop dual "$state"; rm -rf "$state"' EXIT
SCREENSHOT_DESKTOP_SESSION="$build/bench/desktop_session.exe" \
  bash "$here/scripts/testbench.sh" start dual "$state" >/dev/null
# shellcheck disable=SC1091
. "$state/dual.env"
# shellcheck source=wine.sh
. "$here/scripts/wine.sh"
wine64 "$build/bench/leak_soak.exe" "$@"
