#!/usr/bin/env python3
"""End-to-end tests of drawing on a capture: the real program on the two-monitor bench, the
tools picked in the real bars with the real pointer, the drawing read back from the copied
image (and, between undo steps, from the screen).

    annotate_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

GROUP: draw (each tool in a palette colour and dot size over a known pattern, a stroke
dragged past the region's edge) or undo (undo, redo and undo-all through the keys and the
bar's buttons).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (Capture, Samples, check, check_clean_exit, decode_bmp, pattern,  # noqa: E402
                         run_groups, wait_until)
from toolbars_e2e import (BAR_INSET, BUTTON_GAP, PALETTE, attr_bar_below, choose_in_attr,  # noqa: E402
                          wait_operate_bar)

SEED = 12
SAMPLE = (100, 100, 900, 700, SEED)
REGION = (200, 150, 760, 600)
BUTTON = 24
# The operate bar's buttons, left to right.
BAR_BUTTONS = ["rect", "ellipse", "line", "arrow", "doodle", "highlight", "mask", "word", "last", "revoke",
               "rechoose", "pin", "save", "cancel", "finish"]


def background(x, y):
    return pattern(x - SAMPLE[0], y - SAMPLE[1], SEED)


def click_button(bench, bar, name):
    i = BAR_BUTTONS.index(name)
    x = bar[0] + BAR_INSET + i * (BUTTON + BUTTON_GAP) + BUTTON // 2
    y = bar[1] + BAR_INSET + BUTTON // 2
    bench.xdo("mousemove", x, y, "click", 1)
    bench.xdo("mousemove", bar[0] - 40, y)


def pick(bench, bar, tool, colour=None, dot="big"):
    """Chooses a tool, then its colour (palette index) and dot size in its attribute bar."""
    click_button(bench, bar, tool)
    attr = attr_bar_below(bench, bar)
    if not check(attr, f"{tool}: no attribute bar"):
        return
    if colour is not None or dot:
        choose_in_attr(bench, attr, colour_index=colour or 1, dot=dot)


def stroke(bench, *points):
    bench.xdo("mousemove", *points[0])
    bench.xdo("mousedown", 1)
    for p in points[1:]:
        bench.xdo("mousemove", *p)
    bench.xdo("mouseup", 1)


def start_capture(bench):
    c = Capture(bench, (1500, 900))
    c.drag(REGION[:2], REGION[2:])
    bar = wait_operate_bar(bench, REGION[2], REGION[3] + 10)
    if not check(bar, "no operate bar below the region"):
        raise AssertionError("no operate bar")
    return c, bar


def copied(bench, c, what):
    c.key("Return")
    check_clean_exit(bench, c, what)
    data = bench.clipboard()
    if not check(data is not None, f"{what}: nothing on the clipboard"):
        return None
    image = decode_bmp(data)[0]
    w, h = REGION[2] - REGION[0], REGION[3] - REGION[1]
    if not check((image.width, image.height) == (w, h), f"{what}: image {image.width}x{image.height}"):
        return None
    return lambda x, y: image.pixel(x - REGION[0], y - REGION[1])


def near(a, b, tolerance):
    return a is not None and all(abs(p - q) <= tolerance for p, q in zip(a, b))


def blend(colour, under, alpha):
    return tuple((c * alpha + u * (255 - alpha)) // 255 for c, u in zip(colour, under))


def group_draw(bench):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        pick(bench, bar, "rect", colour=2)
        stroke(bench, (230, 180), (280, 220), (330, 260))
        pick(bench, bar, "ellipse", colour=3)
        stroke(bench, (360, 180), (420, 220), (480, 260))
        pick(bench, bar, "line", colour=1)
        stroke(bench, (230, 300), (280, 340), (330, 380))
        pick(bench, bar, "arrow", colour=5)
        stroke(bench, (360, 300), (420, 340), (480, 380))
        pick(bench, bar, "doodle", colour=7)
        stroke(bench, (520, 180), (540, 200), (560, 220), (580, 200), (600, 180))
        pick(bench, bar, "highlight", colour=4, dot="middle")
        stroke(bench, (520, 300), (610, 300), (700, 300))
        pick(bench, bar, "mask", dot="big")
        stroke(bench, (250, 450), (350, 450), (450, 450))
        # Dragged past the region's right edge: the pen runs along the edge.
        pick(bench, bar, "doodle", colour=1)
        stroke(bench, (700, 560), (800, 560), (900, 560))
        px = copied(bench, c, "draw")
        if px is None:
            return

        opaque = [("rectangle's top edge", (280, 180), PALETTE[1]),
                  ("rectangle's left edge", (230, 220), PALETTE[1]),
                  ("ellipse's top", (420, 180), PALETTE[2]),
                  ("line's middle", (280, 340), PALETTE[0]),
                  ("arrow's shaft near the head", (460, 367), PALETTE[4]),
                  ("pen stroke", (540, 200), PALETTE[6]),
                  ("pen along the region's edge", (759, 560), PALETTE[0])]
        for what, (x, y), colour in opaque:
            check(px(x, y) == colour, f"{what} at {(x, y)}: {px(x, y)}, expected {colour}")
        for what, (x, y) in (("inside the rectangle", (280, 220)), ("inside the ellipse", (420, 220)),
                             ("top-left corner", (200, 150)), ("top-right corner", (759, 150)),
                             ("bottom-left corner", (200, 599)), ("beside the line", (280, 300))):
            check(px(x, y) == background(x, y), f"{what} at {(x, y)}: {px(x, y)}, expected the picture")
        # The highlighter: its colour over the picture at alpha 100.
        for x in (560, 610, 660):
            want = blend(PALETTE[3], background(x, 300), 100)
            check(near(px(x, 300), want, 3), f"highlighter at {(x, 300)}: {px(x, 300)}, expected about {want}")
        # The mosaic: blocks of 10 x 10 (the slider's level) on the monitor's grid, each the
        # average of the picture under it.
        for bx, by in ((260, 440), (340, 450), (420, 440)):
            block = [background(x, y) for y in range(by, by + 10) for x in range(bx, bx + 10)]
            average = tuple(sum(p[i] for p in block) // 100 for i in range(3))
            got = {px(x, y) for y in range(by, by + 10) for x in range(bx, bx + 10)}
            check(got == {average}, f"mosaic block at {(bx, by)}: {sorted(got)[:3]}, expected {average}")
    finally:
        samples.close()


def group_undo(bench):
    samples = Samples(bench, [SAMPLE])
    rect_edge, line_mid = (280, 180), (280, 340)
    try:
        c, bar = start_capture(bench)
        pick(bench, bar, "rect", colour=2)
        stroke(bench, (230, 180), (280, 220), (330, 260))
        pick(bench, bar, "line", colour=1)
        stroke(bench, (230, 300), (280, 340), (330, 380))

        def on_screen(point, colour):
            return wait_until(lambda: bench.pixel(*point) == colour, timeout=5)

        def drawn(rect, line, what):
            check(on_screen(rect_edge, PALETTE[1] if rect else background(*rect_edge)),
                  f"{what}: the rectangle is {'missing' if rect else 'still there'}")
            check(on_screen(line_mid, PALETTE[0] if line else background(*line_mid)),
                  f"{what}: the line is {'missing' if line else 'still there'}")

        drawn(True, True, "both drawn")
        click_button(bench, bar, "revoke")
        drawn(True, False, "the undo button")
        c.key("ctrl+y")
        drawn(True, True, "Ctrl+Y")
        c.key("ctrl+alt+z")
        drawn(False, False, "Ctrl+Alt+Z")
        c.key("ctrl+y")
        drawn(True, True, "Ctrl+Y after undoing everything (one batch)")
        click_button(bench, bar, "rechoose")
        drawn(False, False, "the undo-all button")
        c.key("ctrl+y")
        c.key("ctrl+z")
        drawn(True, False, "Ctrl+Y then Ctrl+Z")
        # A new drawing after an undo: nothing is left to redo.
        pick(bench, bar, "rect", colour=2)
        stroke(bench, (500, 400), (550, 450), (600, 500))
        c.key("ctrl+y")
        px = copied(bench, c, "undo")
        if px is None:
            return
        check(px(*rect_edge) == PALETTE[1], "copied: the rectangle is missing")
        check(px(*line_mid) == background(*line_mid), "copied: the undone line came back")
        check(px(550, 400) == PALETTE[1], "copied: the last rectangle is missing")
    finally:
        samples.close()


if __name__ == "__main__":
    sys.exit(run_groups({"draw": lambda bench, args: group_draw(bench),
                         "undo": lambda bench, args: group_undo(bench)}))
