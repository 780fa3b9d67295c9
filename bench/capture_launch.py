#!/usr/bin/env python3
"""Launch time and peak memory of a capture, screenshot.exe beside the floor and flameshot on
the same X server: from launch until the frozen, dimmed picture of the first monitor is on
the screen (and, for reference, until the capture window is mapped), and the peak resident
memory of each while it captures the first monitor (whatever its size).

    capture_launch.py --program EXE --session EXE --floor EXE --runs N [--quick] [--compare EXE]
                      (the bench's environment sourced)

The floor (bench/launch_floor.cpp) is the least a Windows program can do on the same way: a
topmost window over the first monitor, titled as the capture dialog, painted one dimmed
colour. Wine's own start-up dominates both, and it varies from run to run on a loaded
machine by more than the program's share; the ratio to the floor within one run carries.
Beside it, the same floor with the least a capture tool adds (`--capture`: one BitBlt of the
monitor on a second thread while the window is made, the picture dimmed and shown): how much
of the launch any capture costs on this machine, whatever the program around it.
--quick leaves out the line with Wine's X input method and the capture with drawings.
--compare takes another build of screenshot.exe (an earlier commit, say) into the same
alternating runs, on a line of its own: a change's effect read within one sitting.

How the launch is measured, the same way for both programs:
- the root window is painted one colour; the frozen picture is on the screen once a pixel
  of it shows that colour darkened, which both programs do to the picture of a capture
  (screenshot.exe shows the window under the pointer undimmed from its first frame on: over
  the bare desktop that is the whole monitor, framed by its dotted border, so for it the
  monitor's top-left pixel is watched, which the border makes white and a dimmed picture
  dark);
- the moment of mapping comes from the X server's structure events (nothing polls);
- the runs alternate between the three programs (the order turns from run to run), and each
  starts a second after the last one ended, so none inherits another's leftover work;
- screenshot.exe and the floor are 64-bit programs and are started by Wine's 64-bit loader, as Windows
  would start it (the `wine` script runs the 32-bit loader first, which starts the program
  over again through start.exe);
- a small Windows program (--session) stays attached to Wine's desktop for the whole run,
  as the shell does on Windows: otherwise Wine stops and restarts its desktop process
  around every launch;
- screenshot.exe and the floor run with Wine's X input method switched off (the target's line:
  Windows has nothing like it) and with Wine's default, where every thread's first
  windowing call opens an X input method (~17 ms, paid twice on the way to the picture:
  by the start-up task reading the pointer and by the main thread); screenshot.exe also
  runs with Wine's default, on a line of its own.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_procs import first_monitor, pids_matching, wine64, xdo  # noqa: E402
from x11_map_watch import MapWatcher  # noqa: E402

SETTLE_S = 1.0
BACKGROUND = (0x60, 0x80, 0xA0)
PROBE = (100, 100)  # a pixel of the first monitor that no window covers
CORNER = (0, 0)  # the first monitor's top-left pixel


def dimmed(rgb):
    return max(rgb) > 0 and all(c < b for c, b in zip(rgb, BACKGROUND))


def framed_or_dimmed(rgb):
    """screenshot.exe's first frame at the corner: the whole monitor's white border, or the
    picture dimmed around another candidate."""
    return rgb == (255, 255, 255) or dimmed(rgb)


def wait_for(condition, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.01)
    return None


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


def launch(program, monitor, extra=(), probe=PROBE, shows=dimmed):
    """Starts a program with the pointer in the middle of the first monitor; returns the
    process, the start, the moments its window was mapped and its picture shown (the probe
    pixel showing it), and the window."""
    width, height = monitor
    xdo("mousemove", width // 2, height // 2)
    watcher = MapWatcher()
    start = time.monotonic()
    proc = subprocess.Popen(wine64(program, *extra), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped, window = watcher.wait_map(lambda title, cls: title == "screenshotdlg")
    shown = watcher.wait_pixel(*probe, shows, timeout=10) if mapped else None
    watcher.close()
    return proc, start, mapped, shown, window


def end(proc, window):
    """Esc to the program's window, and its end."""
    if window:
        xdo("windowfocus", "--sync", window)
    xdo("key", "Escape")
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=30)


def run_screenshot(program, monitor):
    width, height = monitor
    proc, start, mapped, shown, window = launch(program, monitor, probe=CORNER, shows=framed_or_dimmed)
    # A full-monitor selection, then the peak memory so far.
    xdo("mousemove", 0, 0, "mousedown", 1, "mousemove", width // 2, height // 2, "mousemove", width, height,
        "mouseup", 1)
    wait_for(lambda: False, 0.3)
    peak = peak_kib(pids_matching(r"^\S*screenshot\.exe"))
    end(proc, window)
    return since(start, mapped), since(start, shown), peak


def run_floor(program, monitor, extra=()):
    proc, start, mapped, shown, window = launch(program, monitor, extra)
    wait_for(lambda: False, 0.3)
    peak = peak_kib(pids_matching(r"^\S*launch_floor\.exe"))
    end(proc, window)
    return since(start, mapped), since(start, shown), peak


def run_screenshot_drawn(program, monitor):
    """A capture of the whole first monitor with 200 shapes and 20 mosaic strokes drawn with
    the real pointer through the bars; the peak memory before it ends."""
    right, bottom = monitor[0] - 1, monitor[1] - 1
    proc, _, _, _, window = launch(program, monitor, probe=CORNER, shows=framed_or_dimmed)
    xdo("mousemove", 0, 0, "mousedown", 1, "mousemove", 900, 500, "mousemove", right, bottom, "mouseup", 1)
    # The operate bar sits inside the region's bottom edge, right-aligned: fifteen 24-pixel
    # buttons 2 apart inside 3 pixels; the first six are the shapes, the seventh the mosaic.
    bar_left, bar_top = right - (15 * 24 + 14 * 2 + 6), bottom - 30 - 4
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
    end(proc, window)
    return peak


def since(start, moment):
    return (moment - start) * 1000 if moment else float("nan")


def run_flameshot(monitor):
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
        args = ["delete", X11_DRIVER_KEY, "/v", "UseXIM", "/f"]
    else:
        args = ["add", X11_DRIVER_KEY, "/v", "UseXIM", "/d", "N", "/f"]
    # Wine's reg by its full path: a bare name would go through start.exe first.
    subprocess.run(wine64("C:\\windows\\system32\\reg.exe", *args),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def spread(values):
    """Median, quartiles and extremes of a list of times."""
    ordered = sorted(values)
    q = statistics.quantiles(ordered, n=4) if len(ordered) > 1 else [ordered[0]] * 3
    return statistics.median(ordered), q[0], q[2], ordered[0], ordered[-1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--session", required=True)
    p.add_argument("--floor", required=True)
    p.add_argument("--runs", type=int, default=15)
    p.add_argument("--quick", action="store_true")
    p.add_argument("--compare")
    args = p.parse_args()
    monitor = first_monitor()
    subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], check=True)
    session = subprocess.Popen(wine64(args.session), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ours, floor, floor_capture, peer, ours_xim, other = [], [], [], [], [], []
    drawn = None
    kinds = (("ours", lambda: ours.append(run_screenshot(args.program, monitor))),
             ("floor", lambda: floor.append(run_floor(args.floor, monitor))),
             ("floor with a capture", lambda: floor_capture.append(run_floor(args.floor, monitor, ["--capture"]))),
             ("peer", lambda: peer.append(run_flameshot(monitor))))
    if args.compare:
        kinds += (("other", lambda: other.append(run_screenshot(args.compare, monitor))),)
    try:
        set_wine_xim(False)
        for i in range(args.runs):
            # The order turns from run to run, so that none always follows the same one.
            turn = i % len(kinds)
            for _, run in kinds[turn:] + kinds[:turn]:
                time.sleep(SETTLE_S)
                run()
            if not args.quick:
                set_wine_xim(True)
                time.sleep(SETTLE_S)
                ours_xim.append(run_screenshot(args.program, monitor))
                set_wine_xim(False)
        if not args.quick:
            time.sleep(SETTLE_S)
            drawn = run_screenshot_drawn(args.program, monitor)
    finally:
        set_wine_xim(True)
        session.terminate()
        session.wait(timeout=30)
    med = statistics.median
    size = f"{monitor[0]}x{monitor[1]}"
    print(f"first monitor {size}, {args.runs} alternating runs; times in ms as median "
          f"[quartiles] (best-worst)")
    print(f"{'measure':44s} {'screenshot':>24s} {'floor':>24s} {'flameshot':>24s} {'/floor':>7s} {'/flame':>7s}"
          f" {'target':>7s}")

    def cell(values):
        m, q1, q3, lo, hi = spread(values)
        return f"{m:5.0f} [{q1:4.0f}-{q3:4.0f}] ({lo:4.0f}-{hi:4.0f})"

    for index, what in ((1, "launch to frozen picture shown"), (0, "launch to capture window mapped")):
        a, f, b = (med([r[index] for r in runs]) for runs in (ours, floor, peer))
        to_floor, to_peer = a / f if f else float("nan"), a / b if b else float("nan")
        verdict = f"{'<=1.10':>7s}  {'ok' if to_floor <= 1.10 else 'OVER'}" if index == 1 else ""
        print(f"{what + ', ' + size:44s} {cell([r[index] for r in ours]):>24s} {cell([r[index] for r in floor]):>24s} "
              f"{cell([r[index] for r in peer]):>24s} {to_floor:7.2f} {to_peer:7.2f} {verdict}")
    for index, what in ((1, "  the floor with a capture, picture shown"), (0, "  the floor with a capture, mapped")):
        a, f = med([r[index] for r in floor_capture]), med([r[index] for r in floor])
        print(f"{what:44s} {'':>24s} {cell([r[index] for r in floor_capture]):>24s} {'':>24s} "
              f"{a / f if f else float('nan'):7.2f}")
    # The program against the least any capture costs on this path (the bare floor takes no
    # picture at all).
    for index, what in ((1, "  screenshot / the floor with a capture, shown"),
                        (0, "  screenshot / the floor with a capture, mapped")):
        a, c = med([r[index] for r in ours]), med([r[index] for r in floor_capture])
        print(f"{what:44s} {'':>24s} {'':>24s} {'':>24s} {a / c if c else float('nan'):7.2f}")
    if other:
        for index, what in ((1, "  --compare build, picture shown"), (0, "  --compare build, window mapped")):
            a, f = med([r[index] for r in other]), med([r[index] for r in floor])
            print(f"{what:44s} {cell([r[index] for r in other]):>24s} {'':>24s} {'':>24s} "
                  f"{a / f if f else float('nan'):7.2f}")
    if ours_xim:
        a, f = med([r[1] for r in ours_xim]), med([r[1] for r in floor])
        print(f"{'  the same with Wine X input method on':44s} {cell([r[1] for r in ours_xim]):>24s} {'':>24s} "
              f"{'':>24s} {a / f if f else float('nan'):7.2f}")
    a, f, b = (med([r[2] for r in runs]) / 1024 for runs in (ours, floor, peer))
    ratio = a / b if b else float("nan")
    print(f"{'peak resident memory (MiB), ' + size:44s} {a:24.1f} {f:24.1f} {b:24.1f} {a / f if f else float('nan'):7.2f}"
          f" {ratio:7.2f} {'<=1.00':>7s}  {'ok' if ratio <= 1.0 else 'OVER'}")
    if drawn:
        ratio = drawn / 1024 / b if b else float("nan")
        print(f"{'  ... with 200 shapes + 20 mosaics drawn':44s} {drawn / 1024:24.1f} {'':>24s} {b:24.1f} {'':>7s}"
              f" {ratio:7.2f} {'<=1.00':>7s}  {'ok' if ratio <= 1.0 else 'OVER'}")


if __name__ == "__main__":
    main()
