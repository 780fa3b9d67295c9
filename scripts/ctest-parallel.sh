#!/usr/bin/env bash
# Runs CTest in BUILD with the tests of different benches side by side: each test that needs a
# bench to itself gets one of its kind from CTest (BUILD/benches.json: one slot a bench), the
# tests of one bench run one at a time, and the tests that need no bench to themselves run
# beside them. Extra arguments go to CTest.
#
#   ctest-parallel.sh BUILD [ctest arguments...]
#
# SCREENSHOT_TEST_JOBS sets how many tests run at once. By default as many as the machine has
# processors, and at most one a bench and two more: the tests mostly wait, but each gets
# about a processor of its own, as one test at a time had on a machine with one processor
# kept busy (three at once on two processors, one of them busy, failed a desktop test now
# and then: a hover that found no window, a pin that never came).
set -euo pipefail
build=$1
shift
benches=$(grep -o '"id"' "$build/benches.json" | wc -l)
jobs=$(nproc)
[ "$jobs" -le $((benches + 2)) ] || jobs=$((benches + 2))
cd "$build"
exec ctest --resource-spec-file "$build/benches.json" -j "${SCREENSHOT_TEST_JOBS:-$jobs}" "$@"
