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
                           attr_bar_below, bar_following, capture_on_scaled_monitor, centre, check_label,
                           choose_in_attr, click_button, dot_rects, size_label, swatch_rect, wait_operate_bar,
                           widget, widgets)


def attr_colours(bench, attr):
    return Screen(bench, attr).colours(attr)


# ---- groups ------------------------------------------------------------------------------------
def group_bars(bench, images):
    # The labels checked below lie on the black desktop above the sample window.
    samples = Samples(bench, [(100, 330, 700, 500, 11)])
    try:
        c = Capture(bench, (1500, 900))
        # A drag fixes the region: label above it, operate bar below it, right-aligned.
        c.drag((300, 300), (700, 600))
        s = (300, 300, 700, 600)
        bar = wait_operate_bar(bench, s)
        if not check(bar, "after a drag: no operate bar below the region, right-aligned with it"):
            raise AssertionError("no operate bar")
        check_skin(bench, bar, os.path.join(images, "IDB_PNG_RECT100.png"), "after a drag")
        check_label(bench, s, "400 \u00d7 300", "after a drag")

        # Each tool shows its groups in the attribute bar below the operate bar.
        signatures = {
            "rect": dict(palette=True, rail=False, edits=False, dots=True),
            "arrow": dict(palette=True, rail=False, edits=False, dots=True),
            "highlight": dict(palette=True, rail=False, edits=False, dots=True),
            "mask": dict(palette=False, rail=True, edits=False, dots=True),
            "word": dict(palette=True, rail=False, edits=True, dots=False),
            "last": dict(palette=False, rail=False, edits=True, dots=False),
        }
        for tool, want in signatures.items():
            click_button(bench, bar, tool)
            attr = attr_bar_below(bench, bar)
            if not check(attr, f"tool {tool}: no attribute bar below the operate bar"):
                continue
            colours = attr_colours(bench, attr)
            got = dict(palette=all(p in colours for p in PALETTE if p != WHITE), rail=RAIL_GREY in colours,
                       edits=EDIT_BORDER in colours, dots=DOT_GLYPH in colours)
            check(got == want, f"tool {tool}: attribute bar groups {got}, expected {want}")

        # A second click on the chosen tool deselects it: the attribute bar goes, and a press
        # inside the region moves the region again.
        click_button(bench, bar, "rect")
        check(attr_bar_below(bench, bar), "rectangle tool: no attribute bar")
        click_button(bench, bar, "rect")
        check(wait_until(lambda: attr_bar_below(bench, bar, timeout=0) is None, timeout=5),
              "a second click on the chosen tool left the attribute bar")
        c.drag((500, 450), (560, 420))
        s, before = (360, 270, 760, 570), s
        bar = wait_operate_bar(bench, at=bar_following(bar, before, s))
        check(bar, "a press inside the region after deselecting did not move the region with its bars")
        check_label(bench, s, "400 \u00d7 300", "after the move")

        # The typed position: the edits hold the region; "更新" makes the typed one the region.
        if bar:
            click_button(bench, bar, "last")
            attr = attr_bar_below(bench, bar)
            if check(attr, "position bar: no attribute bar"):
                type_position(bench, (150, 330, 321, 123))
                s, before = (150, 330, 471, 453), s
                check(wait_operate_bar(bench, at=bar_following(bar, before, s)),
                      "after 更新: the bars did not follow the typed region")
                check_label(bench, s, "321 \u00d7 123", "after 更新")
        check_enter_copies(bench, c, samples.expected((150, 330, 471, 453)), "typed position")

        # At the bottom edge the operate bar goes above the region, beside the label (the region
        # wide enough for both); with no room above either, inside the region's bottom edge.
        for region, where, what in (((200, 700, 800, 1075), "above", "touching the bottom"),
                                    ((300, 10, 800, 1079), "inside", "no room above or below")):
            c = Capture(bench, (1500, 900))
            c.drag(region[:2], region[2:])
            bar = wait_operate_bar(bench, region, where)
            if check(bar, f"{what}: no operate bar {where} the region, right-aligned with it") and where == "above":
                label = size_label(bench, region)
                check(label and label.rect[2] <= bar[0], f"{what}: the operate bar {bar} is not beside the label {label}")
            c.key("Escape")
            check_clean_exit(bench, c, what)

        # The right-button reset hides the three and puts the defaults back: colour 4, the
        # middle dot.
        c = Capture(bench, (1500, 900))
        c.drag((300, 300), (700, 600))
        s = (300, 300, 700, 600)
        bar = wait_operate_bar(bench, s)
        label = size_label(bench, s)
        if bar and check(label, "no size label above the region"):
            click_button(bench, bar, "rect")
            attr = attr_bar_below(bench, bar)
            if attr:
                choose_in_attr(bench, attr, colour_index=2, dot="big")
            bench.xdo("mousemove", 1000, 800, "click", 3)
            bars = (bar[0], bar[1], bar[2], attr[3] if attr else bar[3])
            gone = wait_until(lambda: WHITE not in Screen(bench, bars).colours(bars), timeout=5)
            check(gone, "after the right-button reset the bars are still on the screen")
            box = label.rect
            check(wait_until(lambda: Screen(bench, box).colours(box) == {(0, 0, 0)}, timeout=5),
                  "after the right-button reset the size label is still on the screen")
            hidden = widgets(bench, "operate_bar", "attrbar", "text_title")
            check(hidden and not any(w.shown for w in hidden.values()),
                  f"after the right-button reset the program still shows {hidden}")
            c.drag((400, 400), (800, 700))
            s = (400, 400, 800, 700)
            bar = wait_operate_bar(bench, s)
            if check(bar, "after the reset: a new drag shows no operate bar"):
                click_button(bench, bar, "rect")
                attr = attr_bar_below(bench, bar)
                if check(attr, "after the reset: no attribute bar"):
                    chosen, middle_checked = read_attr_state(bench, attr)
                    check(chosen == PALETTE[3], f"after the reset the chosen colour is {chosen}, not colour 4")
                    check(middle_checked, "after the reset the middle dot is not the chosen one")
        c.key("Escape")
        check_clean_exit(bench, c, "after the reset")
    finally:
        samples.close()


POSITION_EDITS = ["edit_x", "edit_y", "edit_w", "edit_h"]


def type_position(bench, values):
    """Types X, Y, W, H into the position bar's edits (each framed on the screen), then clicks
    "更新"."""
    found = widgets(bench, *POSITION_EDITS, "btn_lastok") or {}
    shown = [found.get(n) for n in POSITION_EDITS + ["btn_lastok"] if found.get(n) and found[n].shown]
    if not check(len(shown) == 5, f"position bar: the program shows {shown}"):
        return
    for edit, value in zip(shown, values):
        check(EDIT_BORDER in Screen(bench, edit.rect).colours(edit.rect), f"position bar: no framed edit at {edit}")
        bench.xdo("mousemove", *edit.centre(), "click", 1)
        bench.xdo("key", "End", *(["BackSpace"] * 6))
        bench.xdo("type", str(value))
    bench.xdo("mousemove", *shown[4].centre(), "click", 1)


def read_attr_state(bench, attr):
    s = Screen(bench, attr)
    swatch = swatch_rect(bench)
    chosen = s(*centre(swatch)) if swatch else None
    middle = dot_rects(bench)[1]
    return chosen, middle is not None and CHECKED_FACE in s.colours(middle)


def group_scale(bench, helper, images):
    """The second monitor at scale 1.25 and at 2: the program's scale check asks the helper
    (after the first press), and the bars take the new scale when the dialog comes back to
    that monitor: the buttons the skin drawn for it, the size label its sizes at 100 % times
    the scale."""
    for percent, logical, step, suffix in ((125, (1024, 819), 1.25, "150"), (200, (640, 512), 2.0, "200")):
        with program_at_scale(bench, helper, percent, logical) as calls:
            c = capture_on_scaled_monitor(bench, calls, f"{percent}%")
            if c is None:
                continue
            # Wider than the bar at 200 %, which would otherwise stop at the monitor's left edge.
            s = (2000, 200, 2900, 600)
            c.drag(s[:2], s[2:])
            bar = wait_operate_bar(bench, s)
            if check(bar, f"{percent}%: no operate bar below the region"):
                check_skin(bench, bar, os.path.join(images, f"IDB_PNG_RECT{suffix}.png"), f"{percent}%")
            scaled = check_label(bench, s, "900 \u00d7 400", f"{percent}%")
            # Back on the first monitor (scale 1) the bars are drawn at 100 % again.
            bench.xdo("mousemove", 2600, 500, "click", 3)
            bench.xdo("mousemove", 1000, 500)
            check(wait_until(lambda: c.geometry() == MONITOR1), f"{percent}%: the dialog did not go back")
            s = (300, 300, 700, 600)
            c.drag(s[:2], s[2:])
            bar = wait_operate_bar(bench, s)
            if check(bar, f"{percent}%: no operate bar on the first monitor"):
                check_skin(bench, bar, os.path.join(images, "IDB_PNG_RECT100.png"), f"{percent}%, monitor 1")
            plain = check_label(bench, s, "400 \u00d7 300", f"{percent}%, monitor 1")
            if scaled and plain:
                sizes = lambda label: (label.rect[2] - label.rect[0], label.rect[3] - label.rect[1], label.font)
                want = tuple(int(v * step) for v in sizes(plain))
                check(sizes(scaled) == want, f"{percent}%: the size label is {sizes(scaled)} (width, height, font), "
                                             f"not {want}: its sizes at 100 % {sizes(plain)} times {step}")
            c.key("Escape")
            check_clean_exit(bench, c, f"{percent}%")


def check_skin(bench, bar, png, what):
    """Every button of the operate bar lies in it, left to right, the size of the skin drawn
    for the monitor's scale (its four states side by side in the image), and the rectangle
    tool's button shows that skin pixel for pixel (its normal state, over the bar's white)."""
    image = decode_png(open(png, "rb").read(), alpha=True)
    size = image.height
    row = widget(bench, "tools_btn")
    buttons = widgets(bench, *row.children) if row and row.children else None
    if not check(buttons and image.width == 4 * size, f"{what}: the program's operate bar has no buttons ({row})"):
        return
    rects = [buttons[name].rect for name in row.children]
    wrong = [name for name, r in zip(row.children, rects) if (r[2] - r[0], r[3] - r[1]) != (size, size)]
    check(not wrong, f"{what}: buttons not of the {size}-pixel skin's size: {[buttons[n] for n in wrong]}")
    inside = all(bar[0] <= r[0] and r[2] <= bar[2] and bar[1] <= r[1] and r[3] <= bar[3] for r in rects)
    in_order = all(a[2] <= b[0] for a, b in zip(rects, rects[1:]))
    check(inside and in_order, f"{what}: the buttons {rects} do not lie side by side in the bar {bar}")
    x0, y0 = buttons["btn_rect"].rect[:2]
    s = Screen(bench, buttons["btn_rect"].rect)
    worst = 0
    for y in range(size):
        for x in range(size):
            r, g, b, a = image.pixel(x, y)
            expected = tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))
            worst = max(worst, max(abs(p - q) for p, q in zip(s(x0 + x, y0 + y), expected)))
    check(worst <= 3, f"{what}: the rectangle button is not the {size}-pixel skin (off by {worst})")


if __name__ == "__main__":
    sys.exit(run_groups({"bars": lambda bench, args: group_bars(bench, args.images),
                         "scale": lambda bench, args: group_scale(bench, args.scale_helper, args.images)},
                        [("--scale-helper", "the scale helper's stand-in"),
                         ("--images", "the folder of the program's drawn images")]))
