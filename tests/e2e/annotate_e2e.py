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
from e2e_harness import Samples, check, run_groups  # noqa: E402
from editor_driver import (PALETTE, SAMPLE, background, click_button, copied, near, pick,  # noqa: E402
                           shows, start_capture)


# The drawings: the tool, its colour (palette index) and dot chosen in its bar, the stroke.
STROKES = {"rectangle": ("rect", dict(colour=2), [(230, 180), (280, 220), (330, 260)]),
           "ellipse": ("ellipse", dict(colour=3), [(360, 180), (420, 220), (480, 260)]),
           "line": ("line", dict(colour=1), [(230, 300), (280, 340), (330, 380)]),
           "arrow": ("arrow", dict(colour=5), [(360, 300), (420, 340), (480, 380)]),
           "pen": ("doodle", dict(colour=7), [(520, 180), (540, 200), (560, 220), (580, 200), (600, 180)]),
           "highlighter": ("highlight", dict(colour=4, dot="middle"), [(520, 300), (610, 300), (700, 300)]),
           "mosaic": ("mask", dict(dot="big"), [(250, 450), (350, 450), (450, 450)]),
           # Dragged past the region's right edge: the pen runs along the edge.
           "pen past the edge": ("doodle", dict(colour=1), [(700, 560), (800, 560), (900, 560)])}


def draw(bench, bar, *names):
    for name in names:
        tool, options, points = STROKES[name]
        pick(bench, bar, tool, **options)
        bench.stroke(*points)


def blend(colour, under, alpha):
    return tuple((c * alpha + u * (255 - alpha)) // 255 for c, u in zip(colour, under))


def group_draw(bench):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        draw(bench, bar, *STROKES)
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
        draw(bench, bar, "rectangle", "line")

        def drawn(rect, line, what):
            check(shows(bench, rect_edge, PALETTE[1] if rect else background(*rect_edge)),
                  f"{what}: the rectangle is {'missing' if rect else 'still there'}")
            check(shows(bench, line_mid, PALETTE[0] if line else background(*line_mid)),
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
        bench.stroke((500, 400), (550, 450), (600, 500))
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
