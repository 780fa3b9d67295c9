#!/usr/bin/env python3
"""A pinned capture of the whole first monitor (1920x1080 on the two-monitor bench) by the real
program, left alone: its resident memory and the processor time it takes while idle, and, for
reference, the time from the Space key to the pinned window mapped on the X server. The same
pin two ways in one run, taking turns: bare, and with drawings made on the capture before
Space (handed to the pin as records).

    pin_idle.py --program EXE --runs N   (the bench's environment sourced)

Each run starts screenshot.exe (through Wine's 64-bit loader) with the pointer on the first
monitor, chooses the whole monitor with the real pointer, presses Space and waits for the
pinned window; once its opening is over (the flash, and the capture's memory gone: no processor
time and no change in memory for half a second) the memory is read, then the processor
time of the process (and of the prefix's wineserver, which serves its calls) over a few
seconds. Esc ends the run.

The drawings are made as a person makes them: a tool button pressed, a drag on the picture.
The build that ships says nothing of where its buttons are, so they are read from the screen:
the operate bar is the white box lowest on the monitor, its icons counted from the left in the tools' order. Each drawing must show on the
screen, or the run is not counted.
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
WHITE = (255, 255, 255)
# The operate bar's first buttons, in its order.
TOOLS = ["rect", "ellipse", "line", "arrow", "pen", "highlighter", "mosaic"]
# Drawn on the capture before Space: a few shapes, a pen stroke, a mosaic; each with a point
# of it that the screen shows in its colour (None: a mosaic of the plain bench background
# shows nothing), away from the bars in the monitor's bottom-right corner.
ON_CAPTURE = [("rect", [(200, 200), (300, 260), (400, 320)], (200, 260)),
              ("rect", [(450, 200), (600, 300), (700, 400)], (450, 300)),
              ("arrow", [(200, 500), (300, 550), (400, 600)], (300, 550)),
              ("arrow", [(500, 500), (650, 520), (800, 540)], (650, 520)),
              ("pen", [(900, 200), (950, 260), (1000, 220), (1050, 300), (1100, 240)], (900, 200)),
              ("mosaic", [(900, 500), (1000, 550), (1100, 600)], None)]
def grab(rect):
    """The screen's pixels in rect (l, t, r, b) as a function of desktop coordinates."""
    l, t, r, b = rect
    data = subprocess.run(["import", "-window", "root", "-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage",
                           "-depth", "8", "rgb:-"], capture_output=True).stdout
    width = r - l

    def pixel(x, y):
        i = 3 * ((y - t) * width + (x - l))
        return tuple(data[i:i + 3])
    return pixel


def white_run(pixel, y, left, right, least):
    """The first run of at least `least` white pixels on row y, (start, end), or None."""
    start = None
    for x in range(left, right + 1):
        if x < right and pixel(x, y) == WHITE:
            start = x if start is None else start
        elif start is not None:
            if x - start >= least:
                return start, x
            start = None
    return None


def operate_buttons(rect):
    """The centres of the operate bar's buttons, left to right: the lowest white box at least
    200 pixels wide and 20 high in rect, its icons the columns inside its 3-pixel inset that
    are not all white (the parts of one icon are at most 4 columns apart)."""
    l, t, r, b = rect
    pixel = grab(rect)
    y = b - 1
    while True:  # up from the bottom, past white lines that are no box (the region's frame)
        bottom = next((row for row in range(y, t - 1, -1) if white_run(pixel, row, l, r, 200)), None)
        if bottom is None:
            return []
        run = white_run(pixel, bottom, l, r, 200)
        top = bottom
        while top > t and pixel(run[0], top - 1) == WHITE and pixel(run[1] - 1, top - 1) == WHITE:
            top -= 1
        if bottom - top >= 20:
            break
        y = top - 1
    icons = []
    for x in range(run[0] + 3, run[1] - 3):
        if any(pixel(x, y) != WHITE for y in range(top + 3, bottom - 2)):
            if icons and x - icons[-1][1] <= 5:
                icons[-1][1] = x
            else:
                icons.append([x, x])
    return [((a + z) // 2, (top + bottom) // 2) for a, z in icons]


def draw(watcher, buttons, drawings):
    """Presses each drawing's tool button (unless that tool is on already: a second press
    would put it away), then drags its points; whether each one showed."""
    if len(buttons) < len(TOOLS):
        return False
    chosen = None
    for tool, points, seen in drawings:
        if tool != chosen:
            xdo("mousemove", *buttons[TOOLS.index(tool)], "click", 1)
            chosen = tool
        xdo("mousemove", *points[0], "mousedown", 1)
        for p in points[1:]:
            xdo("mousemove", *p)
        xdo("mouseup", 1)
        if seen and not watcher.wait_pixel(*seen, lambda rgb: rgb != (0, 0, 0), timeout=5):
            print(f"  the {tool} through {points} did not show at {seen}", flush=True)
            return False
    return True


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


def one_run(program, monitor, drawings=()):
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
        if drawings and not draw(watcher, operate_buttons((0, 0, width, height)), drawings):
            print("  a drawing on the capture did not show; the run is left out", flush=True)
            return None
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
    # The pins take turns, so that what the machine's other work does falls on each alike.
    kinds = {"bare": {}, "drawn": dict(drawings=ON_CAPTURE)}
    runs = {kind: [] for kind in kinds}
    for _ in range(args.runs):
        for kind, how in kinds.items():
            r = one_run(args.program, monitor, **how)
            if r:
                runs[kind].append(r)
    if not runs["bare"]:
        print("no run pinned a capture")
        return 1
    print(f"{'measure':52s} {'target':>10s} {'median':>10s} {'max':>10s} {'unit':>8s}")
    # The target is for the 1920x1080 pin (Wine itself, its libraries and fonts are about half
    # of it); larger ones are figures to compare.
    target = 45.0 if monitor == (1920, 1080) else None
    bare = runs["bare"]
    row(f"idle {size} pin: resident memory", target, [r[1][0] for r in bare], "MiB")
    row("  of it shared with the X server (window surfaces)", None, [r[1][1] for r in bare], "MiB")
    row("  of it files (Wine, libraries, fonts)", None, [r[1][2] for r in bare], "MiB")
    row("  compare: the capture before Space", None, [r[4] for r in bare], "MiB")
    row("  peak resident memory, capture and opening pin", None, [r[1][3] for r in bare], "MiB")
    row("  the opening over (flash, capture let go) after", None, [r[5] for r in bare], "s")
    row(f"idle {size} pin: processor time", 1.0, [r[2] for r in bare], "ms/s")
    row("  the prefix's wineserver meanwhile", None, [r[3] for r in bare], "ms/s")
    row("  (real program) Space key to the pin mapped", None, [r[0] for r in bare], "ms")
    print(f"  ({len(bare)} runs)")
    for kind, title in (("drawn", "with drawings handed over"),):
        done = runs[kind]
        if not done:
            print(f"no run of the pin {title}")
            continue
        row(f"idle {size} pin {title}: resident", target, [r[1][0] for r in done], "MiB")
        row("  of it shared with the X server (window surfaces)", None, [r[1][1] for r in done], "MiB")
        row("  compare: the capture before Space", None, [r[4] for r in done], "MiB")
        row(f"idle {size} pin {title}: processor", 1.0, [r[2] for r in done], "ms/s")
        print(f"  ({len(done)} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
