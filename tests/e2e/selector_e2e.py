#!/usr/bin/env python3
"""End-to-end tests of editing what was drawn: the real program on the two-monitor bench, shapes
drawn with the real bars, then picked up with no tool chosen and moved, reshaped, nudged,
restyled and deleted with the real pointer and keys; the screen read between the steps and the
copied image at the end.

    selector_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

GROUP: edit (an arrow moved, the bars following it; a rectangle reshaped by a corner with
Shift, square, and by an edge; a line nudged with the arrow keys, each step one undo; the arrow
recoloured and resized from the bars; the rectangle deleted; undo and redo of each; Enter with
the arrow still picked up) or end (the capture ended by Enter or Esc right after a release).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import Samples, check, check_clean_exit, run_groups, wait_until  # noqa: E402
from editor_driver import (CHECKED_FACE, PALETTE, SAMPLE, Screen, attr_bar_below, background, centre,  # noqa: E402
                           choose_in_attr, click_button, copied, dot_rects, pick, shows, start_capture,
                           swatch_rect, widgets)

RED, GREEN, BLUE = PALETTE[0], PALETTE[1], PALETTE[2]
HANDLE_FILL = (220, 220, 220)
TOOLS = ["rect", "ellipse", "line", "arrow", "doodle", "highlight", "mask", "word"]


def click(bench, point):
    bench.xdo("mousemove", *point, "click", 1)


def shows_picture(bench, point, timeout=5):
    return shows(bench, point, background(*point), timeout)


def checked_tools(bench, bar):
    """The tool buttons whose face shows the checked colour."""
    s = Screen(bench, bar)
    found = widgets(bench, *("btn_" + name for name in TOOLS)) or {}
    return [name for name in TOOLS if found.get("btn_" + name) and CHECKED_FACE in s.colours(found["btn_" + name].rect)]


def group_edit(bench):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        pick(bench, bar, "arrow", colour=1, dot="big")
        bench.stroke((260, 220), (340, 220), (420, 220))
        pick(bench, bar, "rect", colour=2, dot="middle")
        bench.stroke((480, 200), (560, 250), (640, 300))
        pick(bench, bar, "line", colour=3, dot="middle")
        bench.stroke((260, 450), (340, 450), (420, 450))
        # Other attributes, then no tool at all.
        pick(bench, bar, "ellipse", colour=6, dot="small")
        click_button(bench, bar, "ellipse")
        check(not attr_bar_below(bench, bar, timeout=2), "the attribute bar stayed with no tool chosen")

        # The red arrow picked up by its shaft and moved down 30 pixels.
        bench.drag((340, 220), (340, 250), steps=3)
        check(shows(bench, (340, 250), RED), f"the arrow did not move: {bench.pixel(340, 250)} at (340, 250)")
        check(shows_picture(bench, (340, 220)), "the arrow is still where it was")
        # The bars: the arrow tool, colour 1 and the big dot.
        check(wait_until(lambda: checked_tools(bench, bar) == ["arrow"], timeout=5),
              f"checked tools {checked_tools(bench, bar)}, expected the arrow")
        attr = attr_bar_below(bench, bar)
        if check(attr, "no attribute bar for the picked-up arrow"):
            swatch = swatch_rect(bench)
            s = Screen(bench, attr)
            chosen = swatch and s(*centre(swatch))
            check(chosen == RED, f"chosen colour {chosen}, expected {RED}")
            checked = [i for i, r in enumerate(dot_rects(bench)) if r and CHECKED_FACE in s.colours(r)]
            check(checked == [2], f"checked dot buttons {checked}, expected the big one")

        # The rectangle picked up, its bottom-right corner dragged with Shift: a square from the
        # top-left corner (the frame lies 3 pixels outside the rectangle).
        click(bench, (520, 200))
        check(shows(bench, (643, 303), HANDLE_FILL), "no handle at the rectangle's corner")
        bench.focus(c.dialog, "the capture dialog")
        bench.xdo("mousemove", 643, 303)
        bench.xdo("mousedown", 1)
        bench.xdo("keydown", "shift")
        for p in ((670, 320), (700, 330)):
            bench.xdo("mousemove", *p)
        bench.xdo("mouseup", 1)
        bench.xdo("keyup", "shift")
        check(shows(bench, (700, 300), GREEN), f"square: no right edge at x 700: {bench.pixel(700, 300)}")
        check(shows(bench, (600, 420), GREEN), f"square: no bottom edge at y 420: {bench.pixel(600, 420)}")
        check(shows_picture(bench, (640, 250)), "square: the old right edge is still there")
        # Then its right edge, without Shift.
        bench.drag((703, 310), (733, 310), steps=3)
        check(shows(bench, (730, 300), GREEN), f"edge: no right edge at x 730: {bench.pixel(730, 300)}")
        check(shows_picture(bench, (700, 350)), "edge: the right edge stayed at x 700")

        # The line nudged three right and two down; one undo takes one step back.
        click(bench, (300, 450))
        for key in ("Right", "Right", "Right", "Down", "Down"):
            c.key(key)
        check(shows(bench, (340, 453), BLUE) and shows_picture(bench, (340, 450)),
              f"nudged: {bench.pixel(340, 450)} at y 450, {bench.pixel(340, 453)} at y 453")
        c.key("ctrl+z")
        check(shows(bench, (340, 450), BLUE) and shows_picture(bench, (340, 453)),
              "one undo did not take the line one pixel back up")
        c.key("ctrl+y")
        check(shows(bench, (340, 453), BLUE), "redo did not bring the nudge back")

        # The arrow recoloured and resized from the bars; each change undoes on its own.
        click(bench, (380, 250))
        attr = attr_bar_below(bench, bar)
        if check(attr, "no attribute bar for the arrow picked up again"):
            choose_in_attr(bench, attr, colour_index=3, dot="small")
        shaft = (400, 250)
        check(shows(bench, shaft, BLUE), f"recoloured: the arrow's shaft is {bench.pixel(*shaft)}")
        c.key("ctrl+z")
        check(shows(bench, shaft, RED), "undoing the colour did not bring the red back")
        c.key("ctrl+z")
        c.key("ctrl+y")
        c.key("ctrl+y")
        check(shows(bench, shaft, BLUE), "redo did not bring the blue back")

        # The rectangle deleted, undone, redone, undone again.
        click(bench, (520, 201))
        c.key("Delete")
        check(shows_picture(bench, (600, 200)), "Delete left the rectangle")
        c.key("ctrl+z")
        check(shows(bench, (600, 200), GREEN), "undo did not bring the deleted rectangle back")
        c.key("ctrl+y")
        check(shows_picture(bench, (600, 200)), "redo did not delete the rectangle again")
        c.key("ctrl+z")
        check(shows(bench, (600, 200), GREEN), "the rectangle did not come back")

        # The arrow picked up once more, with its handles, and the capture copied.
        click(bench, (381, 250))
        tail_dot = (256, 253)
        check(shows(bench, tail_dot, HANDLE_FILL), f"no handle at the arrow's tail: {bench.pixel(*tail_dot)}")
        px = copied(bench, c, "edit")
        if px is None:
            return
        for what, point, colour in (("the arrow's shaft", shaft, BLUE),
                                    ("the square's top", (600, 200), GREEN),
                                    ("the rectangle's right edge", (730, 300), GREEN),
                                    ("the rectangle's bottom", (600, 420), GREEN),
                                    ("the nudged line", (340, 453), BLUE)):
            check(px(*point) == colour, f"copied: {what} at {point} is {px(*point)}, expected {colour}")
        for what, point in (("where the arrow was", (340, 220)), ("the rectangle's first right edge", (640, 250)),
                            ("where the line was", (340, 450)), ("the handle at the arrow's tail", tail_dot)):
            check(px(*point) == background(*point), f"copied: {what} at {point} is {px(*point)}, expected the picture")
    finally:
        samples.close()


def group_end(bench):
    """Enter or Esc right after a release that moved a picked-up shape: the program ends cleanly
    (the hit map may still be redrawn when the key comes)."""
    samples = Samples(bench, [SAMPLE])
    try:
        for key in ("Return", "Escape", "Return", "Escape"):
            bench.mark_clipboard()
            c, bar = start_capture(bench)
            pick(bench, bar, "rect", colour=2, dot="middle")
            bench.stroke((300, 250), (400, 300), (500, 350))
            click_button(bench, bar, "rect")
            bench.drag((300, 300), (340, 320), steps=3)
            check(shows(bench, (340, 300), GREEN), f"{key}: the rectangle did not move")
            if key == "Return":
                px = copied(bench, c, f"ended by {key}")
                if px is not None:
                    check(px(340, 300) == GREEN, f"{key}: the moved rectangle is not in the copy")
                    check(px(300, 300) == background(300, 300), f"{key}: the rectangle is where it was")
            else:
                c.key(key)
                check_clean_exit(bench, c, f"ended by {key}")
    finally:
        samples.close()


if __name__ == "__main__":
    sys.exit(run_groups({"edit": lambda bench, args: group_edit(bench),
                         "end": lambda bench, args: group_end(bench)}))
