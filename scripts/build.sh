#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/ (the program
# as it ships), or a test build into build-test/ (SCREENSHOT_BUILD_DIR names another folder).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh" >/dev/null
default="$here/build"
if [ "${SCREENSHOT_LAYERED_BUFFER:-OFF}" = ON ] || [ "${SCREENSHOT_WIDGET_GEOMETRY:-OFF}" = ON ]; then
  default="$here/build-test"
fi
build="${SCREENSHOT_BUILD_DIR:-$default}"
# Configured every time (quick), so that areas added since the last build are picked up.
# SCREENSHOT_LAYERED_BUFFER=ON and SCREENSHOT_WIDGET_GEOMETRY=ON make a test build
# (scripts/test.sh, in its own folder): pinned windows then hand their buffer to the tests that
# ask, and the capture dialog tells them where its widgets are; a build that ships has neither.
# ccache, where a developer has installed it, lets work trees share their objects; a fresh
# machine builds without it.
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$here")}"
    # The precompiled headers (cmake/PrecompiledHeaders.cmake) are cached only so.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -G Ninja "${launcher[@]}" \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw64.cmake" \
      -DCMAKE_BUILD_TYPE=Release \
      -DSCREENSHOT_LAYERED_BUFFER="${SCREENSHOT_LAYERED_BUFFER:-OFF}" \
      -DSCREENSHOT_WIDGET_GEOMETRY="${SCREENSHOT_WIDGET_GEOMETRY:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"
