#!/usr/bin/env python3
"""End-to-end tests of the numbered step markers and of the region's two quick keys: the real
program on a bench, the tool picked in the real bars, markers placed, picked up, moved and
deleted with the real pointer and keys; the screen read between the steps and the copied image
at the end.

    marker_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

GROUP: markers (three markers, the second deleted: the third reads exactly as the second did;
undo brings the three back pixel for pixel; a marker dragged out points where the drag ended
and keeps pointing there when its disc is moved; the copy shows them as the screen did), whole
(Ctrl+A makes the whole monitor the region, before a region is fixed and on a fixed one with
nothing drawn, not once something is drawn) or square (Shift while dragging a new region keeps
it square, Shift on a corner handle keeps its proportions).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (Capture, Samples, check, check_clean_exit, decode_bmp, pattern, run_groups,  # noqa: E402
                         wait_until)
from editor_driver import (PALETTE, SAMPLE, Screen, background, click_button, copied, pick,  # noqa: E402
                           shows, start_capture, widget)

RED = PALETTE[0]
HANDLE_FILL = (220, 220, 220)
# The big dot's disc at scale 1 (the benches' first monitor).
DIAMETER = 40
RADIUS = DIAMETER // 2
# Three markers placed by clicks in a row, and one dragged out with a tail.
PLACES = [(300, 250), (400, 250), (500, 250)]
TAILED_PRESS, TAILED_RELEASE = (320, 420), (440, 500)


def click(bench, point):
    bench.xdo("mousemove", *point, "click", 1)


def disc_box(centre):
    """The square a marker's disc lies in, with a pixel to spare."""
    x, y = centre
    return (x - RADIUS - 1, y - RADIUS - 1, x + RADIUS + 2, y + RADIUS + 2)


def inner_points(centre):
    """The pixels well inside a disc: the disc's colour or its number, whatever lies beneath."""
    x0, y0 = centre
    r = RADIUS - 1.5
    return [(x, y) for y in range(y0 - RADIUS, y0 + RADIUS + 1) for x in range(x0 - RADIUS, x0 + RADIUS + 1)
            if math.hypot(x - x0, y - y0) < r]


def patch(read, centre):
    """A disc's inner pixels relative to its centre."""
    return {(x - centre[0], y - centre[1]): read(x, y) for x, y in inner_points(centre)}


def numbered(read, centre):
    """The disc shows its colour and a number on it (white ink: the palette's red is dark)."""
    colours = set(patch(read, centre).values())
    return RED in colours and (255, 255, 255) in colours


def screen_of(bench, *centres):
    l = min(disc_box(c)[0] for c in centres)
    t = min(disc_box(c)[1] for c in centres)
    r = max(disc_box(c)[2] for c in centres)
    b = max(disc_box(c)[3] for c in centres)
    return Screen(bench, (l, t, r, b))


def along(start, end, back):
    """The point `back` pixels before `end` on the line from start."""
    dx, dy = end[0] - start[0], end[1] - start[1]
    length = math.hypot(dx, dy)
    return (round(end[0] - dx * back / length), round(end[1] - dy * back / length))


def tail_ends(read, centre, end):
    """A tail from the disc at centre tapers to its point at end: solid on its line well before
    the end, drawn just before it, and nothing just past it."""
    solid, tip, past = along(centre, end, 30), along(centre, end, 4), along(centre, end, -3)
    if read(*solid) == RED and read(*tip) != background(*tip) and read(*past) == background(*past):
        return True
    print(f"     on the tail's line: {read(*solid)} at {solid}, {read(*tip)} at {tip} (the picture "
          f"{background(*tip)}), {read(*past)} at {past} (the picture {background(*past)})", flush=True)
    return False


def around(centre, end):
    return (min(centre[0], end[0]) - 5, min(centre[1], end[1]) - 5, max(centre[0], end[0]) + 6,
            max(centre[1], end[1]) + 6)


def group_markers(bench):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        pick(bench, bar, "marker", colour=1, dot="big")
        for place in PLACES:
            click(bench, place)
            check(wait_until(lambda: numbered(screen_of(bench, place), place), timeout=5),
                  f"no numbered marker at {place}")
        # The bar's next number follows the markers placed.
        number = lambda: (lambda n: n and n.text)(widget(bench, "text_marker_number"))
        check(wait_until(lambda: number() == "4", timeout=5),
              f"after three markers the next number is {number()!r}, not '4'")
        before = screen_of(bench, *PLACES)
        second, third = patch(before, PLACES[1]), patch(before, PLACES[2])
        check(second != third, "the second and third markers look alike: their numbers do not differ")

        # The second picked up (no tool chosen) and deleted: the third now reads as the second did.
        click_button(bench, bar, "marker")
        click(bench, PLACES[1])
        c.key("Delete")
        check(wait_until(lambda: patch(screen_of(bench, PLACES[2]), PLACES[2]) == second, timeout=5),
              "after the second was deleted the third does not read exactly as the second did")
        check(shows(bench, PLACES[1], background(*PLACES[1])), "the deleted marker still shows")

        # Undo: the three exactly as they were, edges and all.
        c.key("ctrl+z")
        boxes = [disc_box(p) for p in PLACES]
        same = lambda s: all(s(x, y) == before(x, y) for l, t, r, b in boxes for y in range(t, b) for x in range(l, r))
        check(wait_until(lambda: same(screen_of(bench, *PLACES)), timeout=5),
              "undo did not bring the three markers back as they were")

        # A marker dragged out: its tail points where the drag ended, and still does once its
        # disc is moved away (no tool chosen: the press picks it up). Picking the marker up
        # made its tool the bars' tool again.
        bench.drag(TAILED_PRESS, TAILED_RELEASE, steps=6)
        box = around(TAILED_PRESS, TAILED_RELEASE)
        check(wait_until(lambda: tail_ends(Screen(bench, box), TAILED_PRESS, TAILED_RELEASE), timeout=5),
              f"no tail from {TAILED_PRESS} ending at {TAILED_RELEASE}")
        check(numbered(screen_of(bench, TAILED_PRESS), TAILED_PRESS), "the dragged marker's disc is not at the press")
        click_button(bench, bar, "marker")
        moved_to = (TAILED_PRESS[0] + 60, TAILED_PRESS[1] - 40)
        bench.drag(TAILED_PRESS, moved_to, steps=4)
        check(wait_until(lambda: numbered(screen_of(bench, moved_to), moved_to), timeout=5),
              f"the dragged disc is not at {moved_to}")
        # Picked up, it shows its one handle on the tail's end.
        solid = along(moved_to, TAILED_RELEASE, 30)
        check(shows(bench, solid, RED) and bench.pixel(*TAILED_RELEASE) == HANDLE_FILL,
              f"the moved marker's tail does not run to its handle at {TAILED_RELEASE}: {bench.pixel(*solid)} at "
              f"{solid}, {bench.pixel(*TAILED_RELEASE)} at the end")

        # The copy shows the markers as the screen does.
        shown = screen_of(bench, *PLACES)
        px = copied(bench, c, "markers")
        if px is None:
            return
        for place in PLACES:
            a, b = patch(px, place), patch(shown, place)
            diff = [(k, a[k], b[k]) for k in a if a[k] != b[k]]
            check(not diff, f"the copied marker at {place} differs from the screen's at {len(diff)} pixels: {diff[:4]}")
        check(numbered(px, moved_to) and tail_ends(px, moved_to, TAILED_RELEASE),
              f"the copy has no marker at {moved_to} with its tail ending at {TAILED_RELEASE}")
    finally:
        samples.close()


def copied_size(bench, c, what):
    """Ends the capture with Enter; the copied image, or None."""
    c.key("Return")
    check_clean_exit(bench, c, what)
    data = bench.clipboard()
    if not check(data is not None, f"{what}: nothing on the clipboard"):
        return None
    return decode_bmp(data)[0]


# Patterned windows in the first monitor's corners, beside the one the region is dragged over.
CORNERS = [(0, 0, 40, 40, 3), (1880, 1040, 40, 40, 4)]


def whole_monitor_copied(bench, c, what):
    """Enter copies the whole first monitor, its corners included."""
    image = copied_size(bench, c, what)
    if image is None:
        return
    if not check((image.width, image.height) == (1920, 1080), f"{what}: copied {image.width}x{image.height}"):
        return
    for x, y, w, h, seed in [SAMPLE] + CORNERS:
        for dx, dy in ((0, 0), (w - 1, h - 1)):
            want = pattern(dx, dy, seed)
            check(image.pixel(x + dx, y + dy) == want,
                  f"{what}: copied {image.pixel(x + dx, y + dy)} at {(x + dx, y + dy)}, the window shows {want}")


def group_whole(bench):
    samples = Samples(bench, [SAMPLE] + CORNERS)
    try:
        # Before a region is fixed.
        c = Capture(bench, (1500, 900))
        c.key("ctrl+a")
        whole_monitor_copied(bench, c, "Ctrl+A before a region")

        # Something drawn on a fixed region: Ctrl+A leaves the region as it is; undone, the
        # region becomes the whole monitor.
        c, bar = start_capture(bench)
        pick(bench, bar, "rect", colour=1)
        bench.stroke((300, 250), (350, 300), (400, 350))
        # Keys are taken in order: once the undo shows, Ctrl+A before it has been taken too.
        c.key("ctrl+a", "ctrl+z")
        check(shows(bench, (350, 250), background(350, 250)), "Ctrl+Z did not undo the rectangle")
        now = widget(bench, "operate_bar")
        check(now and now.rect == bar, f"Ctrl+A moved the region though something was drawn on it: bar at {now}")
        c.key("ctrl+a")
        whole_monitor_copied(bench, c, "Ctrl+A on a region with nothing drawn")
    finally:
        samples.close()


def shift_drag(bench, c, press, *moves):
    """A press, moves and the release at the last of them, Shift held throughout. Shift goes to
    the capture dialog once it has the keyboard (on the desktop the window manager hands it over
    a moment after the dialog shows; a key pressed before goes to no window of the program)."""
    bench.focus(c.dialog, "the capture dialog")
    bench.xdo("mousemove", *press)
    bench.xdo("keydown", "shift")
    bench.xdo("mousedown", 1)
    for p in moves:
        bench.xdo("mousemove", *p)
    bench.xdo("mouseup", 1)
    bench.xdo("keyup", "shift")


def group_square(bench):
    samples = Samples(bench, [SAMPLE])
    try:
        c = Capture(bench, (1500, 900))
        # A new region dragged 200 across and 120 down with Shift: 200 x 200.
        shift_drag(bench, c, (300, 200), (350, 230), (420, 270), (500, 320))
        # The bar right-aligned with the region and below it: below y 400, not below 320.
        check(wait_until(lambda: (lambda w: w and w.shown and w.rect[2] == 500 and w.rect[1] >= 400)(
                  widget(bench, "operate_bar"))),
              f"no operate bar below a square region (300, 200, 500, 400): {widget(bench, 'operate_bar')}")
        # Its bottom-right corner dragged with Shift 100 further across and 20 down: 300 x 300.
        shift_drag(bench, c, (500, 400), (540, 405), (570, 412), (600, 420))
        image = copied_size(bench, c, "square")
        if image is None:
            return
        check((image.width, image.height) == (300, 300),
              f"a square region resized in proportion: copied {image.width}x{image.height}, not 300x300")
        for x, y in ((0, 0), (299, 299), (150, 150)):
            check(image.pixel(x, y) == background(300 + x, 200 + y),
                  f"square: copied {image.pixel(x, y)} at {(x, y)}, the picture has {background(300 + x, 200 + y)}")
    finally:
        samples.close()


if __name__ == "__main__":
    sys.exit(run_groups({"markers": lambda bench, args: group_markers(bench),
                         "whole": lambda bench, args: group_whole(bench),
                         "square": lambda bench, args: group_square(bench)}))
