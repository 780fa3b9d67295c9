#!/usr/bin/env bash
# Runs the end-to-end and installer tests N times in a row (default 3) and prints, per test,
# how often it failed. The second half of the rounds runs with one core kept busy by a plain
# busy loop, as on a machine doing something else. Not part of CI: it takes N full rounds.
# Each round's log, and the work folder (screens, clipboard reads) of every test that failed in
# it, stay in build-test/soak/round-N.
#
#   bash scripts/soak.sh [N] [extra ctest arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-3}"
shift || true
case "$rounds" in ''|*[!0-9]*) echo "soak: N is a number of rounds" >&2; exit 2 ;; esac

# The test build, as scripts/test.sh makes it, in its folder.
build="${SCREENSHOT_TEST_BUILD_DIR:-$here/build-test}"
SCREENSHOT_LAYERED_BUFFER=ON SCREENSHOT_WIDGET_GEOMETRY=ON SCREENSHOT_BUILD_DIR="$build" bash "$here/scripts/build.sh"
results="$build/soak"
rm -rf "$results"
mkdir -p "$results"
busy=""
stop_busy() {
  if [ -n "$busy" ]; then kill "$busy" 2>/dev/null || true; wait "$busy" 2>/dev/null || true; busy=""; fi
}
trap 'stop_busy' EXIT

for round in $(seq 1 "$rounds"); do
  load="idle"
  if [ "$round" -gt $((rounds / 2)) ]; then
    load="one core busy"
    if [ -z "$busy" ]; then
      ( while :; do :; done ) &
      busy=$!
    fi
  fi
  echo "== soak round $round of $rounds ($load)"
  start=$(date +%s)
  # As scripts/test.sh runs them: the benches side by side.
  bash "$here/scripts/ctest-parallel.sh" "$build" -L 'e2e|installer' --output-on-failure \
     --output-junit "$results/round-$round.xml" "$@" > "$results/round-$round.log" 2>&1 || true
  tail -n 3 "$results/round-$round.log" | sed 's/^/   /'
  echo "   ($(( $(date +%s) - start )) s)"
  # A failed end-to-end test's work folder (its screens and reads) before the next round
  # overwrites it.
  for name in $(sed -n 's/^.* - \(e2e_[a-z0-9_]*\) (Failed).*$/\1/p' "$results/round-$round.log"); do
    # e2e_desktop_GROUP works in desktop_GROUP, e2e_GROUP in dual_GROUP (on whichever bench).
    dir="${name#e2e_}"
    case "$dir" in desktop_*) ;; *) dir="dual_$dir" ;; esac
    if [ -d "$build/tests/e2e/work/$dir" ]; then
      mkdir -p "$results/round-$round" && cp -r "$build/tests/e2e/work/$dir" "$results/round-$round/"
    fi
  done
done
stop_busy

python3 - "$results" "$rounds" <<'PY'
import glob, os, sys
import xml.etree.ElementTree as ET

folder, rounds = sys.argv[1], int(sys.argv[2])
failed, seen = {}, {}
for path in sorted(glob.glob(os.path.join(folder, "round-*.xml"))):
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        seen[name] = seen.get(name, 0) + 1
        status = case.get("status", "")
        if case.find("failure") is not None or status == "fail":
            failed[name] = failed.get(name, 0) + 1
        else:
            failed.setdefault(name, 0)
width = max((len(n) for n in seen), default=10)
print(f"\n{'test':<{width}}  failed / runs")
for name in sorted(seen):
    print(f"{name:<{width}}  {failed[name]} / {seen[name]}")
bad = sum(1 for n in failed.values() if n)
print(f"\n{bad} of {len(seen)} tests failed at least once in {rounds} rounds")
sys.exit(1 if bad else 0)
PY
