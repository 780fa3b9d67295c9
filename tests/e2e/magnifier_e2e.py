#!/usr/bin/env python3
"""End-to-end tests of the magnifier on the two-monitor bench: the loupe beside the pointer
as a person sees it, read back from the screen while the real pointer moves (xdotool).

    magnifier_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR
                     [--scale-helper EXE]

GROUP: view (the enlarged pixels, crosshair, printed position and colour over patterned
windows, in the middle and at monitor edges), edges (near every edge and corner of both
monitors the loupe stays on the monitor), motion (it follows a drag, is gone once the region
is fixed, back after a right-button reset, and follows the dialog to the other monitor) or
scale (on a monitor of scale 2, through the program's scale detection with the outside
helper's stand-in, every size doubles).

The loupe is found on the screen by its crosshair: two lines of one colour that span the
view exactly. The sample windows' pattern gives every frozen pixel, so each pixel of the view
is known; the panel's text is drawn by the probe the way the program draws it.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR1, MONITOR2, Capture, Samples, asked_second_size, check,  # noqa: E402
                         check_clean_exit, pattern, program_at_scale, run_groups, wait_until)
from editor_driver import CROSSHAIR, Screen, loupe_sizes, text_mask  # noqa: E402

TEXT_GREY = 220
PANEL = (20, 175)                        # grey 20 at alpha 175
FACE = "\u5B8B\u4F53"                    # the panel's face (mapped to an installed CJK font)
HINT = "\u53CC\u51FB\u590D\u5236\u5230\u526A\u8D34\u677F"
SCREEN = (0, 0, 3200, 1080)              # the X screen both monitors lie in


def place(pointer, sz, monitor):
    """The view's desktop rectangle for a desktop pointer on a monitor."""
    w, h = monitor[2] - monitor[0], monitor[3] - monitor[1]
    px, py = pointer[0] - monitor[0], pointer[1] - monitor[1]
    x = px + sz["offset"]
    if x + sz["zoom"] > w:
        x = px - sz["offset"] - sz["zoom"]
    y = py + sz["offset"]
    if y + sz["info"] + sz["zoom"] > h:
        y = py - sz["info"] - sz["offset"] - sz["zoom"]
    return (monitor[0] + x, monitor[1] + y, monitor[0] + x + sz["zoom"], monitor[1] + y + sz["zoom"])


def div255(x):
    return (x + 1 + (x >> 8)) >> 8


def find_loupe(bench, sz, around):
    """The view's desktop rectangle, found by its crosshair within `around`: a run of the
    crosshair colour exactly as long as the view is wide (its horizontal line; the view's top
    is half a view above it), crossed in its middle by a vertical run within the view of at
    least half its height (the size label may lie over the view's top). None when there is
    none."""
    area = (max(around[0], SCREEN[0]), max(around[1], SCREEN[1]), min(around[2], SCREEN[2]),
            min(around[3], SCREEN[3]))
    s = Screen(bench, area)
    n, width = sz["zoom"], area[2] - area[0]
    run = bytes(CROSSHAIR) * n
    for row in range(area[3] - area[1]):
        line = s.data[row * width * 3:(row + 1) * width * 3]
        at = line.find(run)
        while at >= 0:
            x, y = area[0] + at // 3, area[1] + row
            if at % 3 == 0 and s(x - 1, y) != CROSSHAIR and s(x + n, y) != CROSSHAIR:
                top = y - n // 2 + sz["line"] // 2
                middle = x + n // 2
                up = y
                while up > top and s(middle, up - 1) == CROSSHAIR:
                    up -= 1
                down = y
                while down < top + n - 1 and s(middle, down + 1) == CROSSHAIR:
                    down += 1
                if down + 1 - up >= n // 2 and s(middle, top + n) != CROSSHAIR:
                    return (x, top, x + n, top + n)
            at = line.find(run, at + 1)
    return None


def search_area(pointer, sz):
    reach = sz["offset"] + sz["zoom"] + sz["info"] + 4
    return (pointer[0] - reach, pointer[1] - reach, pointer[0] + reach, pointer[1] + reach)


def wait_loupe(bench, pointer, sz, expected, timeout=10):
    return wait_until(lambda: find_loupe(bench, sz, search_area(pointer, sz)) == expected, timeout=timeout)


def enlarged(pointer, sample, zoom, extent):
    """The monitor coordinate each view pixel along one axis shows, None beyond the monitor."""
    start = pointer - sample // 2
    out = []
    for i in range(zoom):
        s = start + i * sample // zoom
        out.append(s if 0 <= s < extent else None)
    return out


def line_span(low, high, width):
    middle = (low + high) // 2 - width // 2
    return middle, middle + width


class Desk:
    """The frozen picture of a monitor (sample windows over the black desktop) and the
    canvas over it while a window is the hover candidate (undimmed; the rest dimmed)."""

    def __init__(self, samples, monitor, candidate):
        self.samples, self.monitor, self.candidate = samples, monitor, candidate

    def frozen(self, x, y):
        for sx, sy, w, h, seed in reversed(self.samples.specs):
            if sx <= x < sx + w and sy <= y < sy + h:
                return pattern(x - sx, y - sy, seed)
        return (0, 0, 0)

    def canvas(self, x, y):
        c = self.frozen(x, y)
        l, t, w, h, _ = self.candidate
        if l <= x < l + w and t <= y < t + h:
            return c
        return tuple(div255(v * 135) for v in c)

    def panel(self, x, y):
        grey, alpha = PANEL
        return tuple(div255(grey * alpha) + div255(v * (255 - alpha)) for v in self.canvas(x, y))


def panel_line_tops(panel, heights, spacing):
    """Where the program puts the panel's three lines (magnifier_geometry's rule)."""
    tops = [panel[1] + spacing]
    tops.append(tops[0] + heights[0] + 2 * spacing)
    tops.append(panel[3] - spacing - heights[2])
    if tops[2] >= tops[1] + heights[1]:
        return tops
    gap = max(panel[3] - panel[1] - sum(heights), 0) // 4
    tops = [panel[1] + gap]
    tops.append(tops[0] + heights[0] + gap)
    tops.append(tops[1] + heights[1] + gap)
    return tops


def check_loupe(bench, desk, pointer, sz, what, text=True):
    """The loupe of a pointer (desktop) shows the enlarged frozen pixels with the crosshair
    over them exactly, and under it the panel with the position, the colour under the pointer
    and the hint."""
    m = desk.monitor
    expected = place(pointer, sz, m)
    if not check(wait_loupe(bench, pointer, sz, expected),
                 f"{what}: no loupe at {expected} (found at {find_loupe(bench, sz, m)})"):
        return
    l, t, r, b = expected
    s = Screen(bench, (l, t, r, b + sz["info"]))
    px, py = pointer[0] - m[0], pointer[1] - m[1]
    cols = enlarged(px, sz["sample"], sz["zoom"], m[2] - m[0])
    rows = enlarged(py, sz["sample"], sz["zoom"], m[3] - m[1])
    vx = line_span(l, r, sz["line"])
    hy = line_span(t, b, sz["line"])
    wrong, first = 0, None
    for y in range(t, b):
        for x in range(l, r):
            if vx[0] <= x < vx[1] or hy[0] <= y < hy[1]:
                want = CROSSHAIR
            else:
                cx, cy = cols[x - l], rows[y - t]
                want = (0, 0, 0) if cx is None or cy is None else desk.frozen(m[0] + cx, m[1] + cy)
            if s(x, y) != want:
                wrong += 1
                first = first or ((x - l, y - t), s(x, y), want)
    check(wrong == 0, f"{what}: {wrong} view pixels wrong, first at {first and first[0]}: "
                      f"{first and first[1]} instead of {first and first[2]}")
    if not text:
        return
    # The panel: its grey over the canvas, and the three lines of text over that.
    panel = (l, b, r, b + sz["info"])
    colour = desk.frozen(*pointer)
    lines = [f"\u5750\u6807({px},{py})", "RGB({},{},{})".format(*colour), HINT]
    masks = [text_mask(bench, FACE, sz["font"], 0, 0, line) for line in lines]
    if not check(all(masks), f"{what}: the probe could not draw the panel's text"):
        return
    tops = panel_line_tops(panel, [mk.height for mk in masks], sz["spacing"])
    cover = {}
    for mk, top in zip(masks, tops):
        left = panel[0] + (panel[2] - panel[0] - mk.width) // 2
        for y in range(mk.height):
            for x in range(mk.width):
                c = max(mk.pixel(x, y))
                if c:
                    cover[(left + x, top + y)] = max(c, cover.get((left + x, top + y), 0))
    worst, where = 0, None
    for y in range(panel[1], panel[3]):
        for x in range(panel[0], panel[2]):
            under = desk.panel(x, y)
            c = cover.get((x, y), 0)
            want = tuple(div255(TEXT_GREY * c) + div255(v * (255 - c)) for v in under)
            d = max(abs(p - q) for p, q in zip(s(x, y), want))
            if d > worst:
                worst, where = d, (x - panel[0], y - panel[1])
    check(worst <= 3, f"{what}: the panel does not read {lines[0]} / {lines[1]} / the hint "
                      f"(pixel {where} off by {worst})")


def check_on_monitor(rect, monitor, what):
    check(monitor[0] <= rect[0] and monitor[1] <= rect[1] and rect[2] <= monitor[2] and rect[3] <= monitor[3],
          f"{what}: loupe with panel {rect} leaves the monitor {monitor}")


def wait_monitor(c, monitor):
    return wait_until(lambda: c.geometry() == monitor)


# ---- groups ------------------------------------------------------------------------------------
def group_view(bench):
    # A window in the middle of the first monitor, one at its left edge, one in the second
    # monitor's bottom-right corner. Each monitor gets a capture of its own: after the dialog
    # follows the pointer to another monitor, a topmost window there can end up above it
    # under Wine (see the README), and would hide the loupe.
    middle, left, corner = (700, 400, 400, 300, 14), (0, 200, 300, 200, 12), (2880, 704, 320, 320, 13)
    samples = Samples(bench, [middle, left, corner])
    try:
        for start, monitor, cases in (
            ((3100, 900), MONITOR2, (
                # Turned to the left and above; the monitor's last column and row show.
                ((3195, 1019), corner, "bottom-right corner of the second monitor"),)),
            ((900, 480), MONITOR1, (
                ((900, 480), middle, "middle of a window"),
                # The sample straddles the window's corner: pattern and black desktop.
                ((1090, 690), middle, "over a window's corner"),
                # 10 pixels of the sample lie beyond the monitor: the view starts black.
                ((5, 350), left, "5 pixels from the left edge"),
                ((960, 0), (0, 0, 1920, 1080, 0), "top edge"))),
        ):
            c = Capture(bench, start)
            if not check(wait_monitor(c, monitor), f"the dialog did not open on {monitor}"):
                c.proc.kill()
                continue
            sz = loupe_sizes(bench)
            for pointer, candidate, what in cases:
                bench.xdo("mousemove", pointer[0] - 2, pointer[1])
                bench.xdo("mousemove", *pointer)
                check_loupe(bench, Desk(samples, monitor, candidate), pointer, sz, what)
            c.key("Escape")
            check_clean_exit(bench, c, f"view on {monitor}")
    finally:
        samples.close()


def group_edges(bench):
    c = Capture(bench, (960, 540))
    sz = loupe_sizes(bench)
    for monitor in (MONITOR1, MONITOR2):
        l, t, r, b = monitor
        mx, my = (l + r) // 2, (t + b) // 2
        points = {"top-left": (l, t), "top": (mx, t), "top-right": (r - 1, t), "right": (r - 1, my),
                  "bottom-right": (r - 1, b - 1), "bottom": (mx, b - 1), "bottom-left": (l, b - 1), "left": (l, my)}
        bench.xdo("mousemove", mx, my)
        if not check(wait_monitor(c, monitor), f"the dialog did not come to {monitor}"):
            continue
        for name, pointer in points.items():
            what = f"{name} of {monitor}"
            bench.xdo("mousemove", *pointer)
            expected = place(pointer, sz, monitor)
            if not check(wait_loupe(bench, pointer, sz, expected),
                         f"{what}: loupe at {find_loupe(bench, sz, search_area(pointer, sz))}, expected {expected}"):
                continue
            check_on_monitor((expected[0], expected[1], expected[2], expected[3] + sz["info"]), monitor, what)
    c.key("Escape")
    check_clean_exit(bench, c, "edges")


def group_motion(bench):
    c = Capture(bench, (600, 300))
    sz = loupe_sizes(bench)
    b = bench
    check(wait_loupe(b, (600, 300), sz, place((600, 300), sz, MONITOR1)), "at start: no loupe beside the pointer")
    # While the button is held (the canvas has the mouse captured) the loupe follows.
    b.xdo("mousedown", 1)
    for pointer in ((900, 500), (1300, 700)):
        b.xdo("mousemove", pointer[0] - 5, pointer[1] - 5)
        b.xdo("mousemove", *pointer)
        check(wait_loupe(b, pointer, sz, place(pointer, sz, MONITOR1)), f"dragging at {pointer}: the loupe did not follow")
    last = place((1300, 700), sz, MONITOR1)
    b.xdo("mouseup", 1)
    # The region is fixed: the loupe is gone and the dimmed desktop shows where it was.
    where = (last[0] - 5, last[1] - 5, last[2] + 5, last[3] + sz["info"] + 5)
    gone = wait_until(lambda: set(Screen(b, where).data) == {0}, timeout=10)
    check(gone, f"after the region was fixed the loupe is still on the screen at {last}")
    b.xdo("mousemove", 1100, 800)
    check(not find_loupe(b, sz, search_area((1100, 800), sz)), "with the region fixed the loupe came back on a move")
    # A right-button reset: back at the pointer, following it again.
    b.xdo("click", 3)
    check(wait_loupe(b, (1100, 800), sz, place((1100, 800), sz, MONITOR1)), "after the reset: no loupe at the pointer")
    b.xdo("mousemove", 1500, 200)
    check(wait_loupe(b, (1500, 200), sz, place((1500, 200), sz, MONITOR1)), "after the reset: the loupe does not follow")
    # Over to the second monitor: the dialog moves and the loupe with it.
    b.xdo("mousemove", 2600, 500)
    if check(wait_monitor(c, MONITOR2), "the dialog did not move to the second monitor"):
        check(wait_loupe(b, (2600, 500), sz, place((2600, 500), sz, MONITOR2)),
              "on the second monitor: no loupe at the pointer")
        b.xdo("mousemove", 3100, 900)
        check(wait_loupe(b, (3100, 900), sz, place((3100, 900), sz, MONITOR2)),
              "on the second monitor: the loupe does not follow")
    c.key("Escape")
    check_clean_exit(bench, c, "motion")


def group_scale(bench, helper):
    """The second monitor at scale 2: the program's scale check asks the helper (after the
    first press); the loupe takes the new scale when the dialog comes back to that monitor."""
    window = (2200, 250, 800, 700, 15)
    # Created last, the small window on the first monitor is the one Wine activates when the
    # dialog hides to move (see group_view): the patterned one stays below the dialog.
    decoy = (1750, 950, 100, 80, 16)
    samples = Samples(bench, [window, decoy])
    try:
        with program_at_scale(bench, helper, 200, (640, 512)) as calls:
            c = Capture(bench, (2560, 600))
            c.drag((2100, 120), (2150, 180))
            asked = wait_until(lambda: asked_second_size(calls), timeout=20)
            if not check(asked, "the program never asked the helper for the second monitor's size"):
                c.proc.kill()
                return
            bench.xdo("mousemove", 2120, 150, "click", 3)
            bench.xdo("mousemove", 1000, 500)
            one = None
            if check(wait_monitor(c, MONITOR1), "the dialog did not go to the first monitor"):
                one = loupe_sizes(bench)
                check(wait_loupe(bench, (1000, 500), one, place((1000, 500), one, MONITOR1)),
                      f"on the first monitor (scale 1): no {one['zoom']}-pixel loupe")
            pointer = (2600, 500)
            bench.xdo("mousemove", *pointer)
            if one and check(wait_monitor(c, MONITOR2), "the dialog did not come back to the second monitor"):
                # Every size doubles (the crosshair's width too: 1 pixel at scale 1).
                doubled = {k: 2 * v for k, v in one.items() if k != "view"}
                sizes = lambda: {k: v for k, v in loupe_sizes(bench).items() if k != "view"}
                check(wait_until(lambda: sizes() == doubled, timeout=10),
                      f"scale 2: the loupe's sizes are {sizes()}, not twice those at scale 1: {doubled}")
                sz = loupe_sizes(bench)
                check_loupe(bench, Desk(samples, MONITOR2, window), pointer, sz, "scale 2")
                far = (3150, 950)
                bench.xdo("mousemove", *far)
                found = wait_loupe(bench, far, sz, place(far, sz, MONITOR2))
                if check(found, "scale 2: the loupe does not follow to the corner"):
                    r = place(far, sz, MONITOR2)
                    check_on_monitor((r[0], r[1], r[2], r[3] + sz["info"]), MONITOR2, "scale 2 corner")
            # With no region, a right click ends the capture (the keyboard can follow the
            # activated window).
            bench.xdo("click", 3)
            check_clean_exit(bench, c, "scale")
    finally:
        samples.close()


if __name__ == "__main__":
    sys.exit(run_groups({"view": lambda bench, args: group_view(bench),
                         "edges": lambda bench, args: group_edges(bench),
                         "motion": lambda bench, args: group_motion(bench),
                         "scale": lambda bench, args: group_scale(bench, args.scale_helper)},
                        [("--scale-helper", "the scale helper's stand-in")]))
