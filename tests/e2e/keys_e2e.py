#!/usr/bin/env python3
"""End-to-end tests of the capture's keys for precision on the two-monitor bench: the real
program under Wine, the real pointer and keys (xdotool), results read back from the screen and
the clipboard (through the probe).

    keys_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

GROUP: pointer (before the first press the arrows step the real pointer onto a known pixel,
the loupe and the hover candidate follow, a click takes the window there; clamped to the
capture's monitor), region (a fixed region moved and resized by the arrows copies exactly the
moved rectangle of a patterned window; stopped at the monitor's edge, never below one pixel;
the bars, the size label and the drawings' clip follow), colour (C and Shift+C copy the colour
under the pointer as text, the panel says so for a moment, the capture goes on; no copy once
the loupe is gone) or nudge (with a drawing picked up the arrows still nudge the drawing, not
the region).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR2, Capture, Samples, check, check_clean_exit, check_enter_copies,  # noqa: E402
                         pattern, run_groups, wait_until)
from editor_driver import (CROSSHAIR, PALETTE, REGION, SAMPLE, background, bar_following, check_label,  # noqa: E402
                           click_button, copied, loupe_sizes, near, pick, start_capture, wait_operate_bar)


def pointer(bench):
    out = bench.xdo("getmouselocation", "--shell").stdout
    g = dict(l.split("=", 1) for l in out.split())
    return int(g["X"]), int(g["Y"])


def loupe_at(bench, p, sz):
    """The loupe's crosshair lies exactly where it does for a pointer at p (away from the
    monitor's right and bottom edges: the view right of and below the pointer, the loupe's
    sizes `sz`): its lines on the view's middle column and row, the columns beside the
    vertical one not of its colour."""
    offset, zoom = sz["offset"], sz["zoom"]
    middle = (p[0] + offset + zoom // 2, p[1] + offset + zoom // 2)
    s = bench.screen(middle[0] - 1, p[1] + offset + 10, 3, 1)[0]
    return (s[1] == CROSSHAIR and CROSSHAIR not in (s[0], s[2])
            and bench.pixel(p[0] + offset + 10, middle[1]) == CROSSHAIR)


def panel(bench, p, sz):
    """The panel under the view of a pointer at p."""
    return bench.screen(p[0] + sz["offset"], p[1] + sz["offset"] + sz["zoom"], sz["zoom"], sz["info"])


# ---- groups ------------------------------------------------------------------------------------
def group_pointer(bench):
    # Two windows 5 pixels apart on the first monitor.
    samples = Samples(bench, [(300, 200, 400, 300, 20), (705, 200, 300, 300, 21)])
    try:
        c = Capture(bench, (900, 900))
        c.hover(samples, 0)
        sz = loupe_sizes(bench)
        bench.xdo("mousemove", 690, 341)
        check(wait_until(lambda: loupe_at(bench, (690, 341), sz)), "no loupe at (690, 341)")
        # Ten right, five times one right, ten down, one up: onto the second window's first column.
        c.key("shift+Right")
        c.key(*["Right"] * 5)
        c.key("shift+Down", "Up")
        check(wait_until(lambda: pointer(bench) == (705, 350)), f"the pointer is at {pointer(bench)}, not (705, 350)")
        check(wait_until(lambda: loupe_at(bench, (705, 350), sz)), "the loupe did not follow the pointer to (705, 350)")
        check(wait_until(lambda: samples.undimmed(1) and not samples.undimmed(0)),
              "the window under the stepped pointer is not the hover candidate")
        # The loupe's colour is that pixel's: C copies it.
        c.key("c")
        expected = "#%02X%02X%02X" % pattern(0, 150, 21)
        check(wait_until(lambda: bench.clipboard_text() == expected),
              f"C after the steps copied {bench.clipboard_text()!r}, expected {expected!r}")
        bench.xdo("click", 1)
        check_enter_copies(bench, c, samples.expected((705, 200, 1005, 500)), "arrows then a click")
    finally:
        samples.close()

    # On the second monitor the pointer stops at its left and top edges: it never steps onto
    # the first monitor, and the dialog stays.
    c = Capture(bench, (2000, 500))
    check(wait_until(lambda: c.geometry() == MONITOR2), f"dialog at {c.geometry()}, not on the second monitor")
    bench.xdo("mousemove", 1925, 500)
    c.key("shift+Left", "shift+Left")
    check(wait_until(lambda: pointer(bench) == (1920, 500)), f"ten left twice from x 1925: {pointer(bench)}")
    bench.xdo("mousemove", 2000, 4)
    c.key("shift+Up", "Right")
    check(wait_until(lambda: pointer(bench) == (2001, 0)), f"ten up from y 4, one right: {pointer(bench)}")
    check(c.geometry() == MONITOR2, f"the dialog left the second monitor: {c.geometry()}")
    c.key("Escape")
    check_clean_exit(bench, c, "pointer at the monitor's edges")


def group_region(bench):
    # Nothing above the second window: its region's size label lies on the black desktop.
    samples = Samples(bench, [(400, 300, 900, 500, 22), (0, 600, 300, 300, 23)])
    try:
        # Moved 3 right, 19 down; the right edge 10 out and 1 back, the bottom 10 down.
        c = Capture(bench, (1500, 900))
        c.drag((500, 300), (700, 450))
        bar = wait_operate_bar(bench, (500, 300, 700, 450))
        check(bar, "no operate bar below the dragged region")
        c.key("Right", "Right", "Right", "shift+Down", "shift+Down", "Up")
        c.key("ctrl+shift+Right", "ctrl+Left", "ctrl+shift+Down")
        # The operate bar follows, right-aligned under the new region.
        check(bar and wait_operate_bar(bench, at=bar_following(bar, (500, 300, 700, 450), (503, 319, 712, 479))),
              "the operate bar did not follow the region")
        check_enter_copies(bench, c, samples.expected((503, 319, 712, 479)), "moved and resized by the arrows")

        # At the monitor's left edge: fifty pixels wanted, twenty left to go (the size label
        # follows; wide enough for the handle dots to stay clear of its text); then narrowed to
        # one pixel and no less, and widened by one.
        c = Capture(bench, (1500, 900))
        c.drag((20, 600), (270, 660))
        c.key(*["shift+Left"] * 5)
        moved = lambda: bench.pixel(5, 630) == pattern(5, 30, 23) and bench.pixel(260, 630) != pattern(260, 30, 23)
        check(wait_until(moved), "the region did not move to the monitor's left edge")
        check_label(bench, (0, 600, 250, 660), "250 \u00d7 60", "moved to the monitor's edge")
        c.key(*["ctrl+shift+Left"] * 26)
        c.key("ctrl+Right")
        check_enter_copies(bench, c, samples.expected((0, 600, 2, 660)), "arrows at the monitor's edge")
    finally:
        samples.close()

    # A drawing made after a move is cut to the moved region, not to where it was.
    red = PALETTE[0]
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)                  # REGION (200, 150)-(760, 600)
        c.key("shift+Right")
        bar = wait_operate_bar(bench, at=bar_following(bar, REGION, (210, 150, 770, 600)))
        if check(bar, "the operate bar did not follow the region ten to the right"):
            pick(bench, bar, "rect", colour=1)
            bench.stroke((600, 300), (700, 350), (765, 400))
        image = copied(bench, c, "drawn after a move")
        if image is None:
            return
        # Copied from (210, 150): the last ten columns lie beyond the old right edge.
        strip = [image(x - 10, y) for x in range(REGION[2], REGION[2] + 10) for y in range(295, 405)]
        check(any(near(p, red, 8) for p in strip), "the rectangle is cut at the region's old right edge")
    finally:
        samples.close()


def group_colour(bench):
    samples = Samples(bench, [(300, 200, 400, 300, 24)])
    try:
        bench.mark_clipboard()
        c = Capture(bench, (900, 900))
        c.hover(samples, 0)
        sz = loupe_sizes(bench)
        for spot, keys, text in (((352, 263), "c", "#%02X%02X%02X"), ((611, 418), "shift+c", "%d, %d, %d")):
            bench.xdo("mousemove", *spot)
            check(wait_until(lambda: loupe_at(bench, spot, sz)), f"no loupe at {spot}")
            before = panel(bench, spot, sz)
            c.key(keys)
            # The panel says so for a moment, then shows its hint again.
            check(wait_until(lambda: panel(bench, spot, sz) != before, timeout=5), f"{keys}: the panel did not change")
            expected = text % pattern(spot[0] - 300, spot[1] - 200, 24)
            check(wait_until(lambda: bench.clipboard_text() == expected),
                  f"{keys} at {spot}: {bench.clipboard_text()!r} on the clipboard, expected {expected!r}")
            check(wait_until(lambda: panel(bench, spot, sz) == before, timeout=10),
                  f"{keys}: the panel did not come back to its hint")
        # The capture went on.
        check(c.running(), "the capture ended after a colour was copied")
        bench.xdo("click", 1)
        check_enter_copies(bench, c, samples.expected((300, 200, 700, 500)), "after copying colours")

        # Once the region is fixed the loupe is gone, and C copies nothing.
        bench.mark_clipboard()
        before = bench.clipboard()
        c = Capture(bench, (900, 900))
        c.hover(samples, 0)
        bench.xdo("click", 1)
        c.key("c", "Escape")
        check_clean_exit(bench, c, "C with a fixed region")
        check(bench.clipboard() == before and bench.clipboard_text() is None,
              "C with a fixed region changed the clipboard")
    finally:
        samples.close()


def group_nudge(bench):
    blue = PALETTE[2]
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        pick(bench, bar, "line", colour=3, dot="middle")
        bench.stroke((260, 450), (340, 450), (420, 450))
        click_button(bench, bar, "line")               # no tool: a press picks the line up
        bench.xdo("mousemove", 300, 450, "click", 1)
        c.key("Down", "Down", "Down")
        nudged = lambda: near(bench.pixel(340, 453), blue, 8) and bench.pixel(340, 450) == background(340, 450)
        check(wait_until(nudged),
              f"the line was not nudged: {bench.pixel(340, 450)} at y 450, {bench.pixel(340, 453)} at y 453")
        # The region stayed: its operate bar is where it was.
        check(wait_operate_bar(bench, at=bar), "the region moved with the picked-up line")
        # Put down by a click elsewhere in the region, the arrows move the region again.
        bench.xdo("mousemove", 650, 250, "click", 1)
        c.key("Left")
        check(wait_operate_bar(bench, at=bar_following(bar, REGION, (199, 150, 759, 600))),
              "with the line put down the arrow did not move the region")
        image = copied(bench, c, "nudged line")
        if image is not None:
            # Copied from one pixel left of REGION: image(x + 1, y) is desktop pixel (x, y).
            check(near(image(341, 453), blue, 8), f"copy: the line is not at y 453: {image(341, 453)}")
            check(image(REGION[0], REGION[1]) == background(REGION[0] - 1, REGION[1]),
                  "copy: the region is not one pixel to the left")
    finally:
        samples.close()


GROUPS = {"pointer": group_pointer, "region": group_region, "colour": group_colour, "nudge": group_nudge}


if __name__ == "__main__":
    sys.exit(run_groups({name: (lambda group: lambda bench, args: group(bench))(group)
                         for name, group in GROUPS.items()}))
