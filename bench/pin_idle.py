#!/usr/bin/env python3
"""A pinned capture of the whole first monitor (1920x1080 on the two-monitor bench) by the real
program, left alone: its resident memory and the processor time it takes while idle, and, for
reference, the time from the Space key to the pinned window mapped on the X server.

    pin_idle.py --program EXE --runs N   (the bench's environment sourced)

Each run starts screenshot.exe (through Wine's 64-bit loader) with the pointer on the first
monitor, chooses the whole monitor with the real pointer, presses Space and waits for the
pinned window; once its opening is over (the flash, and the capture's memory gone: no processor
time and no change in memory for half a second) the memory is read, then the processor
time of the process (and of the prefix's wineserver, which serves its calls) over a few
seconds. Esc ends the run.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_procs import first_monitor, pids_matching, wine64, xdo  # noqa: E402
from x11_map_watch import MapWatcher  # noqa: E402

SETTLE_S = 1.6      # the flash of a small pin is over by then
SETTLE_MAX_S = 15.0
IDLE_S = 5.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def status_kib(pid, field):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return 0


def same_prefix(pid):
    """Whether the process runs in this bench's Wine prefix."""
    try:
        env = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
    except OSError:
        return False
    return f"WINEPREFIX={os.environ.get('WINEPREFIX', '')}".encode() in env


def cpu_ms(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / CLOCK_TICKS


def settle(pid):
    """Waits out the opening: the flash (1.6 s, longer on a large pin, whose every frame costs
    the whole window) and the capture's memory going back, until half a second passes with
    no processor time and no change in resident memory (at most SETTLE_MAX_S)."""
    start = time.monotonic()
    time.sleep(SETTLE_S)
    last = (cpu_ms(pid), status_kib(pid, "VmRSS"))
    while time.monotonic() < start + SETTLE_MAX_S:
        time.sleep(0.5)
        now = (cpu_ms(pid), status_kib(pid, "VmRSS"))
        if now == last:
            break
        last = now
    return time.monotonic() - start - 0.5


def one_run(program, monitor):
    width, height = monitor
    xdo("mousemove", width // 2, height // 2)
    watcher = MapWatcher()
    proc = subprocess.Popen(wine64(program), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        _, dialog = watcher.wait_map(lambda title, cls: title == "screenshotdlg")
        if not dialog:
            return None
        time.sleep(0.5)
        xdo("mousemove", 0, 0, "mousedown", 1, "mousemove", width // 2, height // 2, "mousemove", width, height,
            "mouseup", 1)
        time.sleep(0.5)
        capturing = [status_kib(p, "VmRSS") / 1024 for p in pids_matching(r"^\S*screenshot\.exe")]
        xdo("windowfocus", "--sync", dialog)
        start = time.monotonic()
        xdo("key", "space")
        mapped, pin = watcher.wait_map(lambda title, cls: title == "ScreenshotPin", timeout=10)
        if not pin:
            return None
        pids = pids_matching(r"^\S*screenshot\.exe")
        if len(pids) != 1:
            return None
        pid = pids[0]
        settled = settle(pid)
        servers = [p for p in pids_matching(r"wineserver", anywhere=True) if same_prefix(p)]
        rss = [status_kib(pid, f) / 1024 for f in ("VmRSS", "RssShmem", "RssFile", "VmHWM")]
        before = cpu_ms(pid)
        server_before = sum(cpu_ms(p) for p in servers)
        time.sleep(IDLE_S)
        idle = (cpu_ms(pid) - before) / IDLE_S  # ms of processor time a second
        server_idle = (sum(cpu_ms(p) for p in servers) - server_before) / IDLE_S
        xdo("windowfocus", "--sync", pin)
        xdo("key", "Escape")
        proc.wait(timeout=30)
        return (mapped - start) * 1000, rss, idle, server_idle, max(capturing or [0]), settled
    finally:
        watcher.close()
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=30)


def row(measure, target, values, unit, lower_is_better=True):
    med, worst = statistics.median(values), max(values)
    verdict = "" if target is None else ("ok" if med <= target else "OVER")
    target_text = "-" if target is None else f"{target:.3f}"
    print(f"{measure:52s} {target_text:>10s} {med:10.3f} {worst:10.3f} {unit:>8s}  {verdict}", flush=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args()
    monitor = first_monitor()
    size = f"{monitor[0]}x{monitor[1]}"
    runs = [r for r in (one_run(args.program, monitor) for _ in range(args.runs)) if r]
    if not runs:
        print("no run pinned a capture")
        return 1
    print(f"{'measure':52s} {'target':>10s} {'median':>10s} {'max':>10s} {'unit':>8s}")
    # The target is for the 1920x1080 pin (Wine itself, its libraries and fonts are about half
    # of it); larger ones are figures to compare.
    row(f"idle {size} pin: resident memory", 45.0 if monitor == (1920, 1080) else None, [r[1][0] for r in runs],
        "MiB")
    row("  of it shared with the X server (window surfaces)", None, [r[1][1] for r in runs], "MiB")
    row("  of it files (Wine, libraries, fonts)", None, [r[1][2] for r in runs], "MiB")
    row("  compare: the capture before Space", None, [r[4] for r in runs], "MiB")
    row("  peak resident memory, capture and opening pin", None, [r[1][3] for r in runs], "MiB")
    row("  the opening over (flash, capture let go) after", None, [r[5] for r in runs], "s")
    row(f"idle {size} pin: processor time", 1.0, [r[2] for r in runs], "ms/s")
    row("  the prefix's wineserver meanwhile", None, [r[3] for r in runs], "ms/s")
    row("  (real program) Space key to the pin mapped", None, [r[0] for r in runs], "ms")
    print(f"  ({len(runs)} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
