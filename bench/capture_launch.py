#!/usr/bin/env python3
"""Launch time and peak memory of a capture, screenshot.exe beside flameshot on the same
two-monitor X server: from launch until the frozen, dimmed picture of the monitor is on the
screen (and, for reference, until the capture window is mapped), and the peak resident
memory of the program while it captures a 1920x1080 monitor.

    capture_launch.py --program EXE --session EXE --runs N   (the bench's environment sourced)

How the launch is measured, the same way for both programs:
- the root window is painted one colour; the frozen picture is on the screen once a pixel
  of it shows that colour darkened, which both programs do to the picture of a capture;
- the moment of mapping comes from the X server's structure events (nothing polls);
- the runs alternate between the two programs, and each starts a second after the last
  one ended, so neither inherits the other's leftover work;
- screenshot.exe is a 64-bit program and is started by Wine's 64-bit loader, as Windows
  would start it (the `wine` script runs the 32-bit loader first, which starts the program
  over again through start.exe);
- a small Windows program (--session) stays attached to Wine's desktop for the whole run,
  as the shell does on Windows: otherwise Wine stops and restarts its desktop process
  around every launch;
- screenshot.exe runs both with Wine's X input method switched off (the target's line:
  Windows has nothing like it) and with Wine's default, where every thread's first
  windowing call opens an X input method (~17 ms, paid twice on the way to the picture:
  by the start-up task reading the pointer and by the main thread).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_map_watch import MapWatcher  # noqa: E402

SETTLE_S = 1.0
BACKGROUND = (0x60, 0x80, 0xA0)
PROBE = (100, 100)  # a pixel of the first monitor that no window covers


def dimmed(rgb):
    return max(rgb) > 0 and all(c < b for c, b in zip(rgb, BACKGROUND))


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True).stdout


def wait_for(condition, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.01)
    return None


def loader_64():
    # The bench's env file names it (scripts/wine.sh).
    return os.environ["WINE64_LOADER"]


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
    watcher = MapWatcher()
    start = time.monotonic()
    proc = subprocess.Popen([loader_64(), program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped, window = watcher.wait_map(lambda title, cls: title == "screenshotdlg")
    shown = watcher.wait_pixel(*PROBE, dimmed, timeout=10) if mapped else None
    watcher.close()
    # A full-monitor selection, then the peak memory so far.
    xdo("mousemove", 0, 0, "mousedown", 1, "mousemove", 900, 500, "mousemove", 1920, 1080, "mouseup", 1)
    wait_for(lambda: False, 0.3)
    peak = peak_kib(pids_matching(r"^\S*screenshot\.exe"))
    if window:
        xdo("windowfocus", "--sync", window)
    xdo("key", "Escape")
    proc.wait(timeout=30)
    return since(start, mapped), since(start, shown), peak


def run_screenshot_drawn(program):
    """A capture of the whole first monitor with 200 shapes and 20 mosaic strokes drawn with
    the real pointer through the bars; the peak memory before it ends."""
    xdo("mousemove", 960, 540)
    watcher = MapWatcher()
    proc = subprocess.Popen([loader_64(), program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped, window = watcher.wait_map(lambda title, cls: title == "screenshotdlg")
    watcher.wait_pixel(*PROBE, dimmed, timeout=10)
    watcher.close()
    xdo("mousemove", 0, 0, "mousedown", 1, "mousemove", 900, 500, "mousemove", 1919, 1079, "mouseup", 1)
    # The operate bar sits inside the region's bottom edge, right-aligned: fifteen 24-pixel
    # buttons 2 apart inside 3 pixels; the first six are the shapes, the seventh the mosaic.
    bar_left, bar_top = 1919 - (15 * 24 + 14 * 2 + 6), 1079 - 30 - 4
    button = lambda i: (bar_left + 3 + i * 26 + 12, bar_top + 3 + 12)
    wait_for(lambda: False, 0.5)
    chosen = None
    for i in range(220):
        tool = i % 6 if i < 200 else 6
        if tool != chosen:  # a click on the chosen tool would deselect it
            xdo("mousemove", *button(tool), "click", 1)
            chosen = tool
        ax, ay = 40 + (i * 83) % 1700, 60 + (i * 47) % 800
        bx, by = ax + 60 + i % 90, ay + 40 + i % 70
        xdo("mousemove", ax, ay, "mousedown", 1, "mousemove", (ax + bx) // 2, ay + 5,
            "mousemove", bx, by, "mouseup", 1)
    wait_for(lambda: False, 0.5)
    peak = peak_kib(pids_matching(r"^\S*screenshot\.exe"))
    if window:
        xdo("windowfocus", "--sync", window)
    xdo("key", "Escape")
    proc.wait(timeout=30)
    return peak


def since(start, moment):
    return (moment - start) * 1000 if moment else float("nan")


def run_flameshot():
    watcher = MapWatcher()
    start = time.monotonic()
    proc = subprocess.Popen(["flameshot", "gui"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped, _ = watcher.wait_map(lambda title, cls: cls.lower() == "flameshot")
    shown = watcher.wait_pixel(*PROBE, dimmed, timeout=10) if mapped else None
    watcher.close()
    wait_for(lambda: False, 0.3)
    peak = peak_kib(pids_matching(r"(^|/)flameshot( |$)"))
    for pid in pids_matching(r"(^|/)flameshot( |$)"):
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    proc.wait(timeout=30)
    wait_for(lambda: not pids_matching(r"(^|/)flameshot( |$)"), 10)
    return since(start, mapped), since(start, shown), peak


X11_DRIVER_KEY = r"HKCU\Software\Wine\X11 Driver"


def set_wine_xim(on):
    """Wine reads the setting when a program starts."""
    if on:
        args = ["reg", "delete", X11_DRIVER_KEY, "/v", "UseXIM", "/f"]
    else:
        args = ["reg", "add", X11_DRIVER_KEY, "/v", "UseXIM", "/d", "N", "/f"]
    subprocess.run([loader_64()] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--session", required=True)
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args()
    subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], check=True)
    session = subprocess.Popen([loader_64(), args.session], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ours, ours_xim, peer = [], [], []
    drawn = None
    try:
        for _ in range(args.runs):
            set_wine_xim(False)
            time.sleep(SETTLE_S)
            ours.append(run_screenshot(args.program))
            time.sleep(SETTLE_S)
            peer.append(run_flameshot())
            set_wine_xim(True)
            time.sleep(SETTLE_S)
            ours_xim.append(run_screenshot(args.program))
        set_wine_xim(False)
        time.sleep(SETTLE_S)
        drawn = run_screenshot_drawn(args.program)
    finally:
        set_wine_xim(True)
        session.terminate()
        session.wait(timeout=30)
    med = statistics.median
    print(f"{'measure':58s} {'screenshot':>11s} {'flameshot':>11s} {'ratio':>7s} {'target':>7s}")
    rows = ((ours, 1, "launch to frozen picture shown", True),
            (ours_xim, 1, "  the same with Wine's X input method", False),
            (ours, 0, "launch to capture window mapped", False))
    for runs, index, what, target in rows:
        a, b = med([o[index] for o in runs]), med([p[index] for p in peer])
        ratio = a / b if b else float("nan")
        verdict = f"{'<=1.00':>7s}  {'ok' if ratio <= 1.0 else 'OVER'}" if target else ""
        print(f"{what + ' (median ms)':58s} {a:11.0f} {b:11.0f} {ratio:7.2f} {verdict}")
        for label, pick in (("best", min), ("worst", max)):
            print(f"{what + ' (' + label + ' ms)':58s} {pick(o[index] for o in runs):11.0f} "
                  f"{pick(p[index] for p in peer):11.0f}")
    peer_peak = med([p[2] for p in peer])
    print(f"{'peak resident memory, 1920x1080 capture (MiB)':58s} {med([o[2] for o in ours]) / 1024:11.1f} "
          f"{peer_peak / 1024:11.1f}")
    if drawn:
        ratio = drawn / peer_peak if peer_peak else float("nan")
        print(f"{'  ... with 200 shapes + 20 mosaics drawn (MiB)':58s} {drawn / 1024:11.1f} {peer_peak / 1024:11.1f} "
              f"{ratio:7.2f} {'<=1.00':>7s}  {'ok' if ratio <= 1.0 else 'OVER'}")


if __name__ == "__main__":
    main()
