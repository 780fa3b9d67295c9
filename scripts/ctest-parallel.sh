#!/usr/bin/env bash
# Runs CTest in BUILD with the tests of different benches side by side: each test that needs a
# bench to itself gets one of its kind from CTest (BUILD/benches.json: one slot a bench), the
# tests of one bench run one at a time, and the tests that need no bench to themselves run
# beside them. Extra arguments go to CTest.
#
#   ctest-parallel.sh BUILD [ctest arguments...]
#
# SCREENSHOT_TEST_JOBS sets how many tests run at once. By default one more than the machine
# has processors, and at most one a bench and two more: the tests mostly wait, but a test
# that waits for a window gives up after some seconds, and on a machine doing much else a
# program may take that long to show one.
set -euo pipefail
build=$1
shift
benches=$(grep -o '"id"' "$build/benches.json" | wc -l)
jobs=$(( $(nproc) + 1 ))
[ "$jobs" -le $((benches + 2)) ] || jobs=$((benches + 2))
cd "$build"
exec ctest --resource-spec-file "$build/benches.json" -j "${SCREENSHOT_TEST_JOBS:-$jobs}" "$@"
