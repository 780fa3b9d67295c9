#!/usr/bin/env python3
"""End-to-end tests of the capture's tool bars on the two-monitor bench: the size label, the
operate bar and the attribute bar as a person sees and clicks them, read back from the screen.

    toolbars_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR
                    [--scale-helper EXE --images DIR]

GROUP: bars (placement at the monitor's edges, the groups of each tool, deselecting, the
typed position, the right-button reset) or scale (the second monitor at scale 1.25 and 2
through the program's scale detection, with the outside helper's stand-in).

The bench's root window is black, so everything the dialog dims stays black: the bars'
white and the label's box stand out exactly.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR1, Capture, Samples, check, check_clean_exit,  # noqa: E402
                         check_enter_copies, decode_png, program_at_scale, run_groups, wait_until)
from editor_driver import (CHECKED_FACE, DOT_GLYPH, EDIT_BORDER, PALETTE, RAIL_GREY, WHITE, Screen,  # noqa: E402
                           attr_bar_below, bar_height, bar_width, button_rect, capture_on_scaled_monitor, check_label,
                           choose_in_attr, click_button, dot_centres, skin_size, swatch_rect, wait_operate_bar)

# The tools by the identifiers the program gives their buttons, as the messages name them.
TOOL_BUTTON = {31: "rect", 32: "ellipse", 33: "line", 34: "arrow", 35: "doodle", 36: "highlight", 37: "mask",
               38: "word", 30: "last"}


def click_tool(bench, bar, tool):
    click_button(bench, bar, TOOL_BUTTON[tool])


def attr_colours(bench, attr):
    return Screen(bench, attr).colours(attr)


# ---- groups ------------------------------------------------------------------------------------
def group_bars(bench):
    # The labels checked below lie on the black desktop above the sample window.
    samples = Samples(bench, [(100, 330, 700, 500, 11)])
    try:
        c = Capture(bench, (1500, 900))
        # A drag fixes the region: label above it, operate bar below it, right-aligned.
        c.drag((300, 300), (700, 600))
        s = (300, 300, 700, 600)
        bar = wait_operate_bar(bench, s[2], s[3] + 10)
        if not check(bar, "after a drag: no operate bar below the region, right-aligned with it"):
            raise AssertionError("no operate bar")
        check((bar[2] - bar[0], bar[3] - bar[1]) == (bar_width(1), bar_height(1)),
              f"operate bar is {bar[2] - bar[0]}x{bar[3] - bar[1]}, expected {bar_width(1)}x{bar_height(1)}")
        check_label(bench, s, "400 \u00d7 300", 1.0, "after a drag")

        # Each tool shows its groups in the attribute bar below the operate bar.
        signatures = {
            31: dict(palette=True, rail=False, edits=False, dots=True),
            34: dict(palette=True, rail=False, edits=False, dots=True),
            36: dict(palette=True, rail=False, edits=False, dots=True),
            37: dict(palette=False, rail=True, edits=False, dots=True),
            38: dict(palette=True, rail=False, edits=True, dots=False),
            30: dict(palette=False, rail=False, edits=True, dots=False),
        }
        for tool, want in signatures.items():
            click_tool(bench, bar, tool)
            attr = attr_bar_below(bench, bar)
            if not check(attr, f"tool {tool}: no attribute bar below the operate bar"):
                continue
            colours = attr_colours(bench, attr)
            got = dict(palette=all(p in colours for p in PALETTE if p != WHITE), rail=RAIL_GREY in colours,
                       edits=EDIT_BORDER in colours, dots=DOT_GLYPH in colours)
            check(got == want, f"tool {tool}: attribute bar groups {got}, expected {want}")

        # A second click on the chosen tool deselects it: the attribute bar goes, and a press
        # inside the region moves the region again.
        click_tool(bench, bar, 31)
        check(attr_bar_below(bench, bar), "rectangle tool: no attribute bar")
        click_tool(bench, bar, 31)
        check(wait_until(lambda: attr_bar_below(bench, bar, timeout=0) is None, timeout=5),
              "a second click on the chosen tool left the attribute bar")
        c.drag((500, 450), (560, 420))
        s = (360, 270, 760, 570)
        bar = wait_operate_bar(bench, s[2], s[3] + 10)
        check(bar, "a press inside the region after deselecting did not move the region")
        check_label(bench, s, "400 \u00d7 300", 1.0, "after the move")

        # The typed position: the edits hold the region; "更新" makes the typed one the region.
        if bar:
            click_tool(bench, bar, 30)
            attr = attr_bar_below(bench, bar)
            if check(attr, "position bar: no attribute bar"):
                type_position(bench, attr, (150, 330, 321, 123))
                s = (150, 330, 471, 453)
                check(wait_operate_bar(bench, s[2], s[3] + 10), "after 更新: the bars did not follow the typed region")
                check_label(bench, s, "321 \u00d7 123", 1.0, "after 更新")
        check_enter_copies(bench, c, samples.expected((150, 330, 471, 453)), "typed position")

        # At the bottom edge the operate bar goes above the region, beside the label; with no
        # room above either, inside the region's bottom edge.
        for region, top, what in (((300, 700), (800, 1075), "touching the bottom"),
                                  ((300, 10), (800, 1079), "no room above or below")):
            c = Capture(bench, (1500, 900))
            c.drag(region, top)
            h = bar_height(1)
            y = region[1] - h - 4 if what == "touching the bottom" else top[1] - h - 4
            check(wait_operate_bar(bench, top[0], y), f"{what}: no operate bar with its top at {y}")
            c.key("Escape")
            check_clean_exit(bench, c, what)

        # The right-button reset hides the three and puts the defaults back: colour 4, the
        # middle dot.
        c = Capture(bench, (1500, 900))
        c.drag((300, 300), (700, 600))
        s = (300, 300, 700, 600)
        bar = wait_operate_bar(bench, s[2], s[3] + 10)
        if bar:
            click_tool(bench, bar, 31)
            attr = attr_bar_below(bench, bar)
            if attr:
                choose_in_attr(bench, attr, colour_index=2, dot="big")
            bench.xdo("mousemove", 1000, 800, "click", 3)
            bars = (bar[0], bar[1], bar[2], bar[3] + 40)
            gone = wait_until(lambda: WHITE not in Screen(bench, bars).colours(bars), timeout=5)
            check(gone, "after the right-button reset the bars are still on the screen")
            label_box = (s[0], s[1] - 21, s[0] + 105, s[1] - 1)
            check(wait_until(lambda: Screen(bench, label_box).colours(label_box) == {(0, 0, 0)}, timeout=5),
                  "after the right-button reset the size label is still on the screen")
            c.drag((400, 400), (800, 700))
            s = (400, 400, 800, 700)
            bar = wait_operate_bar(bench, s[2], s[3] + 10)
            if check(bar, "after the reset: a new drag shows no operate bar"):
                click_tool(bench, bar, 31)
                attr = attr_bar_below(bench, bar)
                if check(attr, "after the reset: no attribute bar"):
                    chosen, middle_checked = read_attr_state(bench, attr)
                    check(chosen == PALETTE[3], f"after the reset the chosen colour is {chosen}, not colour 4")
                    check(middle_checked, "after the reset the middle dot is not the chosen one")
        c.key("Escape")
        check_clean_exit(bench, c, "after the reset")
    finally:
        samples.close()


def edit_boxes(bench, attr):
    """Left edges of the 62-pixel edits in the position bar, found by their frames."""
    y = (attr[1] + attr[3]) // 2
    s = Screen(bench, (attr[0], y, attr[2], y + 1))
    lefts = []
    x = attr[0]
    while x < attr[2]:
        if s(x, y) == EDIT_BORDER and s(x + 61, y) == EDIT_BORDER:
            lefts.append(x)
            x += 62
        else:
            x += 1
    return lefts, y


def type_position(bench, attr, values):
    lefts, y = edit_boxes(bench, attr)
    if not check(len(lefts) == 4, f"position bar: found {len(lefts)} edits, expected 4"):
        return
    for left, value in zip(lefts, values):
        bench.xdo("mousemove", left + 31, y, "click", 1)
        bench.xdo("key", "End", *(["BackSpace"] * 6))
        bench.xdo("type", str(value))
    # "更新" follows the last edit.
    bench.xdo("mousemove", lefts[3] + 62 + 4 + 31, y, "click", 1)


def read_attr_state(bench, attr):
    s = Screen(bench, attr)
    inside = swatch_rect(bench, attr)
    chosen = s(*inside) if inside else None
    mx, my = dot_centres(attr)[1]
    middle_checked = s(mx - 9, my) == CHECKED_FACE
    return chosen, middle_checked


def group_scale(bench, helper, images):
    """The second monitor at scale 1.25 and at 2: the program's scale check asks the helper
    (after the first press), and the bars take the new scale when the dialog comes back to
    that monitor."""
    for percent, logical, step, suffix in ((125, (1024, 819), 1.25, "150"), (200, (640, 512), 2.0, "200")):
        with program_at_scale(bench, helper, percent, logical) as calls:
            c = capture_on_scaled_monitor(bench, calls, f"{percent}%")
            if c is None:
                continue
            s = (2100, 200, 2700, 600)
            c.drag(s[:2], s[2:])
            bar = wait_operate_bar(bench, s[2], s[3] + 10)
            if check(bar, f"{percent}%: no operate bar below the region"):
                check((bar[2] - bar[0], bar[3] - bar[1]) == (bar_width(step), bar_height(step)),
                      f"{percent}%: operate bar {bar[2] - bar[0]}x{bar[3] - bar[1]}, "
                      f"expected {bar_width(step)}x{bar_height(step)}")
                check_skin(bench, bar, step, os.path.join(images, f"IDB_PNG_RECT{suffix}.png"), f"{percent}%")
            check_label(bench, s, "600 \u00d7 400", step, f"{percent}%")
            # Back on the first monitor (scale 1) the bars are drawn at 100 % again.
            bench.xdo("mousemove", 2600, 500, "click", 3)
            bench.xdo("mousemove", 1000, 500)
            check(wait_until(lambda: c.geometry() == MONITOR1), f"{percent}%: the dialog did not go back")
            c.drag((300, 300), (700, 600))
            bar = wait_operate_bar(bench, 700, 610)
            if check(bar, f"{percent}%: no operate bar on the first monitor"):
                check((bar[2] - bar[0], bar[3] - bar[1]) == (bar_width(1), bar_height(1)),
                      f"{percent}%: back on the first monitor the bar is {bar[2] - bar[0]}x{bar[3] - bar[1]}")
                check_skin(bench, bar, 1.0, os.path.join(images, "IDB_PNG_RECT100.png"), f"{percent}%, monitor 1")
            c.key("Escape")
            check_clean_exit(bench, c, f"{percent}%")


def check_skin(bench, bar, step, png, what):
    """The rectangle tool's button shows the skin drawn for the step, pixel for pixel (its
    normal state, over the bar's white)."""
    image = decode_png(open(png, "rb").read(), alpha=True)
    size = skin_size(step)
    button = button_rect(bar, "rect", step)
    x0, y0 = button[:2]
    s = Screen(bench, button)
    worst = 0
    for y in range(size):
        for x in range(size):
            r, g, b, a = image.pixel(x, y)
            expected = tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))
            worst = max(worst, max(abs(p - q) for p, q in zip(s(x0 + x, y0 + y), expected)))
    check(image.width == 4 * size and worst <= 3,
          f"{what}: the rectangle button is not the {size}-pixel skin (off by {worst})")


if __name__ == "__main__":
    sys.exit(run_groups({"bars": lambda bench, args: group_bars(bench),
                         "scale": lambda bench, args: group_scale(bench, args.scale_helper, args.images)},
                        [("--scale-helper", "the scale helper's stand-in"),
                         ("--images", "the folder of the program's drawn images")]))
