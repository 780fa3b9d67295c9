#!/usr/bin/env python3
"""Launch time and peak memory of a capture, screenshot.exe beside flameshot on the same
two-monitor X server: from launch until the full-screen capture window is visible, and the
peak resident memory of the program while it captures a 1920x1080 monitor.

    capture_launch.py --program EXE --runs N   (the bench's environment already sourced)
"""
import argparse
import os
import re
import statistics
import subprocess
import time


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True).stdout


def wait_for(condition, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.005)
    return None


def pids_matching(pattern):
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmd = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if re.search(pattern, cmd):
            found.append(int(pid))
    return found


def peak_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in open(f"/proc/{pid}/status"):
                if line.startswith("VmHWM:"):
                    total = max(total, int(line.split()[1]))
        except OSError:
            pass
    return total


def run_screenshot(program):
    xdo("mousemove", 960, 540)
    start = time.monotonic()
    proc = subprocess.Popen(["wine", program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dialog = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^screenshotdlg$").split())
    elapsed = (time.monotonic() - start) * 1000
    # A full-monitor selection, then the peak memory so far.
    xdo("mousemove", 0, 0, "mousedown", 1, "mousemove", 900, 500, "mousemove", 1920, 1080, "mouseup", 1)
    time.sleep(0.3)
    peak = peak_kib(pids_matching(r"^\S*screenshot\.exe"))
    if dialog:
        xdo("windowfocus", "--sync", dialog[0])
    xdo("key", "Escape")
    proc.wait(timeout=30)
    return elapsed, peak


def run_flameshot():
    start = time.monotonic()
    proc = subprocess.Popen(["flameshot", "gui"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = wait_for(lambda: xdo("search", "--onlyvisible", "--class", "flameshot").split())
    elapsed = (time.monotonic() - start) * 1000
    time.sleep(0.3)
    peak = peak_kib(pids_matching(r"(^|/)flameshot( |$)"))
    for pid in pids_matching(r"(^|/)flameshot( |$)"):
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    proc.wait(timeout=30)
    wait_for(lambda: not pids_matching(r"(^|/)flameshot( |$)"), 10)
    return (elapsed if window else float("nan")), peak


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args()
    ours = [run_screenshot(args.program) for _ in range(args.runs)]
    peer = [run_flameshot() for _ in range(args.runs)]
    med = lambda xs: statistics.median(xs)
    launch_ours, launch_peer = med([o[0] for o in ours]), med([p[0] for p in peer])
    print(f"{'measure':52s} {'screenshot':>11s} {'flameshot':>11s} {'ratio':>7s} {'target':>7s}")
    ratio = launch_ours / launch_peer if launch_peer else float("nan")
    print(f"{'launch to visible capture window (median ms)':52s} {launch_ours:11.0f} {launch_peer:11.0f} "
          f"{ratio:7.2f} {'<=1.00':>7s}  {'ok' if ratio <= 1.0 else 'OVER'}")
    print(f"{'launch to visible capture window (worst ms)':52s} {max(o[0] for o in ours):11.0f} "
          f"{max(p[0] for p in peer):11.0f}")
    print(f"{'peak resident memory, 1920x1080 capture (MiB)':52s} {med([o[1] for o in ours]) / 1024:11.1f} "
          f"{med([p[1] for p in peer]) / 1024:11.1f}")


if __name__ == "__main__":
    main()
