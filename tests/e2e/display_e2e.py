#!/usr/bin/env python3
"""End-to-end tests of screenshot.exe when the monitor layout changes during a capture: the
bench's second monitor switched off (xrandr, as unplugging its cable does) and on again.

    display_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

gone   the dialog's own monitor goes: before the first press, with a region fixed and drawn
       on, during a drag, and at launch around the start-up capture. The dialog goes on over
       the first monitor with a fresh picture, and Esc ends the program at once.
other  the other monitor goes and comes back during a capture on the first: a fixed region
       stays and copies the right pixels; before the first press the pointer moved onto the
       monitor that came back takes the dialog there as usual.
twice  the layout changes twice in a row (off and on back to back): the capture goes on over
       one whole monitor and ends, or copies, as usual.

Wine tells a program's windows nothing when the X server's layout changes (no
WM_DISPLAYCHANGE); the program watches the display devices' registry key instead. Where the
program must have seen a change before the test goes on, the test waits until the probe sees
the new layout and then sends the dialog the WM_DISPLAYCHANGE that Windows would send (the
probe's SendMessage returns once the dialog has handled it). The bench's layout is put back after every case, failed or not, while
a Wine window is still open (Wine's desktop process only follows changes it is running for).
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR1, MONITOR2, SECOND_OUTPUT, Capture, Samples, check, ended_with,  # noqa: E402
                         check_clipboard_is, output_setting, pattern, run_groups, wait_until, wine_monitors,
                         xrandr)
from editor_driver import PALETTE, click_button, wait_operate_bar  # noqa: E402

# The bench's sample windows: one on each monitor.
SAMPLES = [(100, 120, 500, 400, 1), (2100, 100, 400, 300, 2)]
# "Within a second": generous for a program that ends in tens of milliseconds.
EXIT_DEADLINE = 1.0


# ---- the layout --------------------------------------------------------------------------------
def output_setting_or_none(bench, output):
    try:
        return output_setting(bench, output)
    except AssertionError:
        return None


def wine_sees(bench, monitors, timeout=10):
    return wait_until(lambda: wine_monitors(bench) == list(monitors), timeout=timeout, interval=0.1)


def display_change(bench):
    """What Windows does after a layout change: WM_DISPLAYCHANGE, handled when this returns.
    None when it was, else how the probe ended."""
    r = bench.wine(bench.probe, "display-change", "screenshotdlg")
    return None if r.returncode == 0 else ended_with(r)


class SecondMonitorOff:
    """The second monitor switched off for the body of a with-statement, and put back after
    it whatever happens. A Wine window (the sample windows) must stay open meanwhile."""

    def __init__(self, bench):
        self.bench = bench
        self.setting = output_setting(bench, SECOND_OUTPUT)

    def off(self):
        xrandr(self.bench, "--output", SECOND_OUTPUT, "--off")

    def on(self):
        xrandr(self.bench, "--output", SECOND_OUTPUT, *self.setting)

    def __enter__(self):
        self.off()
        return self

    def __exit__(self, *exc):
        restore_layout(self.bench, self)
        return False


def restore_layout(bench, switch):
    """The second monitor on again and Wine following it; failing that, a fresh wineserver
    (it reads the layout anew), as the bench has after it starts."""
    if output_setting_or_none(bench, SECOND_OUTPUT) == switch.setting and wine_monitors(bench) == [MONITOR1, MONITOR2]:
        return
    switch.on()
    xrandr(bench)  # a full query makes the server re-probe its outputs
    if wine_sees(bench, [MONITOR1, MONITOR2]):
        return
    # Wine missed it (its desktop process was not running when the server changed): once more.
    switch.off()
    wine_sees(bench, [MONITOR1], timeout=5)
    switch.on()
    xrandr(bench)
    if wine_sees(bench, [MONITOR1, MONITOR2]):
        return
    check(False, "the bench's layout came back but Wine did not follow it; restarting the wineserver")
    server = bench.env.get("WINESERVER_CMD", "wineserver")
    subprocess.run([server, "-k"], env=bench.env, timeout=60)
    subprocess.run([server, "-w"], env=bench.env, timeout=60)
    subprocess.Popen([server, "-p"], env=bench.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL).wait(timeout=60)
    check(wine_sees(bench, [MONITOR1, MONITOR2]), "Wine does not see both monitors after a new wineserver")


# ---- the capture -------------------------------------------------------------------------------
def launch(bench, pointer, ready):
    """Starts the program and returns, long before its dialog appears, once ready(threads)
    holds for the names of its threads."""
    bench.xdo("mousemove", *pointer)
    c = Capture.of(bench, bench.start(bench.program), timeout=None)

    def threads():
        names = []
        try:
            for task in os.listdir(f"/proc/{c.proc.pid}/task"):
                with open(f"/proc/{c.proc.pid}/task/{task}/comm") as f:
                    names.append(f.read().strip())
        except OSError:
            pass
        return names
    check(wait_until(lambda: ready(threads()) or c.proc.poll() is not None, timeout=10, interval=0.002),
          "the program's start-up did not get that far")
    return c


def starting(threads):
    """The start-up tasks run beside the main thread (the start-up capture's task reads the
    monitors first)."""
    return len(threads) >= 3


def captured(threads):
    """The switch-screen watcher runs: the start-up capture is taken, its conversion and the
    dialog are still to come."""
    return "switch watcher" in threads


def wait_dialog(c):
    c.dialog = wait_until(c.find_dialog, timeout=30)
    return check(c.dialog, "no capture dialog on the screen")


def check_on(c, monitor, what):
    return check(wait_until(lambda: c.geometry() == monitor, timeout=10),
                 f"{what}: the dialog is at {c.geometry()}, not over {monitor}")


def check_fresh_picture(bench, c, samples, index, what):
    """Hovering the sample window on the dialog's monitor shows it undimmed: the picture is of
    that monitor, taken after the change, and the capture is back in region selection."""
    x, y, w, h, seed = samples.specs[index]
    probe = (x + w // 3, y + h // 3)
    try:
        c.hover(samples, index)
    except AssertionError:
        check(False, f"{what}: hovering the window at {probe} does not show it (pixel {bench.pixel(*probe)})")


def check_old_frame_gone(bench, region, what):
    """With the pointer still, the dropped region's dotted frame is not left on the new
    monitor's picture where it stood on the old one."""
    left, top = region[0] - MONITOR2[0], region[1]
    width = region[2] - region[0]

    def frame_shown():
        row = bench.screen(left, top, width, 1)[0]
        return sum(p == (255, 255, 255) for p in row) > width // 4

    check(wait_until(lambda: not frame_shown(), timeout=5),
          f"{what}: the dropped region's frame is still on the screen at {(left, top)}")


def check_esc_ends_at_once(bench, c, what):
    c.key("Escape")
    start = time.monotonic()
    try:
        rc = c.proc.wait(timeout=EXIT_DEADLINE)
        print(f"{what}: ended {time.monotonic() - start:.2f} s after Esc", flush=True)
    except subprocess.TimeoutExpired:
        check(False, f"{what}: still running {EXIT_DEADLINE} s after Esc")
        rc = c.wait_exit()
    check(rc == 0, f"{what}: exit code {rc}, expected 0")
    check(wait_until(lambda: not bench.windows_of("screenshot.exe"), timeout=10),
          f"{what}: windows left behind: {bench.windows_of('screenshot.exe')}")


def check_changed(bench, monitors, message):
    """Waits until Wine sees the monitors, then sends the dialog the message Windows would."""
    check(wine_sees(bench, monitors), message)
    failed = display_change(bench)
    check(not failed, f"WM_DISPLAYCHANGE: the dialog was not found (the probe's {failed})")


def check_copies(bench, c, expected, what):
    """Enter ends the program with 0 and copies the expected pixels."""
    c.key("Return")
    rc = c.wait_exit()
    check(rc == 0, f"{what}: exit code {rc}")
    check_clipboard_is(bench, expected, what)


def check_followed(bench, c, samples, came):
    """The pointer onto the second monitor takes the dialog there, and the window there is
    picked and copied."""
    bench.xdo("mousemove", 2600, 600)
    if check_on(c, MONITOR2, f"the pointer onto the monitor that {came}"):
        c.hover(samples, 1)
        bench.xdo("click", 1)
        check_copies(bench, c, samples.expected((2100, 100, 2500, 400)), f"window on the monitor that {came}")


def end(c):
    if c.running():
        c.proc.kill()
        c.proc.wait(timeout=30)


def draw_rectangle(bench, c, region):
    """The rectangle tool from the operate bar below the region, then a drag inside it."""
    left, top, right, bottom = region
    bar = wait_operate_bar(bench, region)
    if not check(bar, "no operate bar below the region"):
        return
    click_button(bench, bar, "rect")
    c.drag((left + 20, top + 20), (left + 120, top + 90))
    # The first colour (red) on the rectangle's left edge.
    check(wait_until(lambda: bench.pixel(left + 20, top + 50) == PALETTE[0]), "the rectangle is not drawn")


# ---- groups ------------------------------------------------------------------------------------
def group_gone(bench):
    samples = Samples(bench, SAMPLES)
    try:
        # Before the first press.
        c = Capture(bench, (2560, 600))
        try:
            check_on(c, MONITOR2, "before the change")
            with SecondMonitorOff(bench):
                if check_on(c, MONITOR1, "second monitor off before a press"):
                    check_fresh_picture(bench, c, samples, 0, "second monitor off before a press")
                    check_esc_ends_at_once(bench, c, "second monitor off before a press")
        finally:
            end(c)

        # A region fixed and drawn on: it goes with its monitor's picture.
        c = Capture(bench, (2560, 600))
        try:
            region = (2200, 150, 2700, 450)
            c.drag(region[:2], region[2:])
            draw_rectangle(bench, c, region)
            with SecondMonitorOff(bench):
                if check_on(c, MONITOR1, "second monitor off with a region"):
                    check_old_frame_gone(bench, region, "second monitor off with a region")
                    check_fresh_picture(bench, c, samples, 0, "second monitor off with a region")
                    check_esc_ends_at_once(bench, c, "second monitor off with a region")
        finally:
            end(c)

        # During a drag: the press is dropped with the region; its release does nothing.
        c = Capture(bench, (2560, 600))
        try:
            bench.xdo("mousemove", 2300, 300, "mousedown", 1, "mousemove", 2500, 500)
            # The program has taken the press and the drag (the window hovered before is
            # dimmed outside the dragged rectangle) before the monitor goes.
            x, y, w, h, seed = SAMPLES[1]
            check(wait_until(lambda: bench.pixel(x + 50, y + 50) != pattern(50, 50, seed)), "the drag does not show")
            with SecondMonitorOff(bench):
                moved = check_on(c, MONITOR1, "second monitor off during a drag")
                bench.xdo("mouseup", 1)
                if moved:
                    check_fresh_picture(bench, c, samples, 0, "second monitor off during a drag")
                    check_esc_ends_at_once(bench, c, "second monitor off during a drag")
        finally:
            bench.xdo("mouseup", 1)
            end(c)

        # At launch: as the start-up task begins, and once it has taken the start-up capture
        # of the second monitor (before the dialog is up).
        for ready, when in ((starting, "as the program starts"), (captured, "after the start-up capture")):
            c = None
            try:
                switch = SecondMonitorOff(bench)
                c = launch(bench, (2560, 600), ready)
                with switch:
                    what = f"second monitor off {when}"
                    if wait_dialog(c) and check_on(c, MONITOR1, what):
                        check_fresh_picture(bench, c, samples, 0, what)
                        check_esc_ends_at_once(bench, c, what)
            finally:
                if c:
                    end(c)
    finally:
        samples.close()


def group_other(bench):
    samples = Samples(bench, SAMPLES)
    try:
        # A region fixed on the first monitor stays through the second's going and coming.
        c = Capture(bench, (1000, 800))
        try:
            region = (150, 180, 450, 400)
            c.drag(region[:2], region[2:])
            with SecondMonitorOff(bench) as switch:
                check_changed(bench, [MONITOR1], "Wine does not see the second monitor go")
                check_on(c, MONITOR1, "second monitor off")
                switch.on()
                check_changed(bench, [MONITOR1, MONITOR2], "Wine does not see the second monitor come back")
                check_on(c, MONITOR1, "second monitor back")
                check_copies(bench, c, samples.expected(region), "region through off and on")
        finally:
            end(c)

        # Before the first press: the monitor that came back is followed as usual.
        c = Capture(bench, (1000, 800))
        try:
            with SecondMonitorOff(bench) as switch:
                check_changed(bench, [MONITOR1], "Wine does not see the second monitor go")
                switch.on()
                check_changed(bench, [MONITOR1, MONITOR2], "Wine does not see the second monitor come back")
                check_on(c, MONITOR1, "second monitor back before a press")
                check_followed(bench, c, samples, "came back")
        finally:
            end(c)

        # Launched with one monitor (no watcher then): the second one coming is followed too.
        c = None
        try:
            with SecondMonitorOff(bench) as switch:
                check(wine_sees(bench, [MONITOR1]), "Wine does not see the second monitor go")
                c = Capture(bench, (1000, 800))
                check_on(c, MONITOR1, "launched with one monitor")
                switch.on()
                check_changed(bench, [MONITOR1, MONITOR2], "Wine does not see the second monitor come")
                check_followed(bench, c, samples, "came after the launch")
        finally:
            if c:
                end(c)
    finally:
        samples.close()


def group_twice(bench):
    samples = Samples(bench, SAMPLES)
    try:
        # On the second monitor: off and on back to back. Whether the program saw the monitor
        # gone or not, the dialog covers one whole monitor with its picture and ends at once.
        c = Capture(bench, (2560, 600))
        try:
            with SecondMonitorOff(bench) as switch:
                switch.on()
                check_changed(bench, [MONITOR1, MONITOR2], "Wine does not see the second monitor come back")
                where = c.geometry()
                if check(where in (MONITOR1, MONITOR2), f"off and on on the second monitor: dialog at {where}"):
                    check_fresh_picture(bench, c, samples, 0 if where == MONITOR1 else 1, "off and on")
                    check_esc_ends_at_once(bench, c, "off and on on the second monitor")
        finally:
            end(c)

        # On the first monitor with a region fixed: it stays through both changes.
        c = Capture(bench, (1000, 800))
        try:
            region = (200, 200, 520, 480)
            c.drag(region[:2], region[2:])
            with SecondMonitorOff(bench) as switch:
                switch.on()
                switch.off()
                switch.on()
                check_changed(bench, [MONITOR1, MONITOR2], "Wine does not see the second monitor come back")
                check_on(c, MONITOR1, "off and on with a region on the first monitor")
                check_copies(bench, c, samples.expected(region), "region through off, on, off, on")
        finally:
            end(c)
    finally:
        samples.close()


GROUPS = {"gone": group_gone, "other": group_other, "twice": group_twice}


if __name__ == "__main__":
    sys.exit(run_groups({name: (lambda group: lambda bench, args: group(bench))(group)
                         for name, group in GROUPS.items()}))
