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
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR1, Capture, Samples, check, check_clean_exit, check_clipboard_is,  # noqa: E402
                         decode_bmp, decode_png, run_groups, wait_until)

WHITE = (255, 255, 255)
LABEL_FACE = "\u5FAE\u8F6F\u96C5\u9ED1"  # the label's face (mapped to an installed CJK font)

# The operate bar at scale step 1: fifteen buttons of 24 pixels, 2 apart, inside 3 pixels.
BUTTONS, BUTTON_GAP, BAR_INSET = 15, 2, 3
PALETTE = [(238, 28, 35), (35, 177, 76), (0, 162, 232), (255, 240, 0), (136, 0, 21), (255, 127, 40),
           (62, 72, 204), (162, 72, 164), (112, 146, 190), (0, 0, 0), (255, 255, 255), (185, 122, 88),
           (255, 174, 200), (255, 200, 14), (180, 230, 30), (152, 217, 235), (127, 127, 127), (200, 190, 230)]
# Colours that only one group of the attribute bar draws.
RAIL_GREY = (211, 216, 222)      # the mosaic slider's rail
EDIT_BORDER = (169, 179, 191)    # the edits' and the font drop-down's frame
DOT_GLYPH = (60, 74, 92)         # an unchecked dot button's dot
CHECKED_FACE = (20, 121, 215)    # a checked button's face
SWATCH_FRAME = (9, 145, 255)     # the frame around the chosen colour
TOOL_INDEX = {31: 0, 32: 1, 33: 2, 34: 3, 35: 4, 36: 5, 37: 6, 38: 7, 30: 8}  # button order in the bar


class Screen:
    """One grab of a screen rectangle, read by desktop coordinates."""

    def __init__(self, bench, rect):
        self.rect = rect
        l, t, r, b = rect
        self.rows = bench.screen(l, t, r - l, b - t)

    def __call__(self, x, y):
        l, t, r, b = self.rect
        if not (l <= x < r and t <= y < b):
            return None
        return self.rows[y - t][x - l]

    def colours(self, rect):
        l, t, r, b = rect
        return {self(x, y) for y in range(t, b) for x in range(l, r)}


def skin_size(step):
    """The tool buttons take the size of their skin, drawn at 100, 150 or 200 %."""
    return {1.0: 24, 1.25: 36, 2.0: 48}[step]


def bar_width(step):
    return BUTTONS * skin_size(step) + (BUTTONS - 1) * BUTTON_GAP + 2 * BAR_INSET


def bar_height(step):
    return skin_size(step) + 2 * BAR_INSET


def white_box(screen, x, y):
    """The white rectangle whose top-right pixel is (x, y): its top row and right column are
    the bar's white edges."""
    if screen(x, y) != WHITE:
        return None
    left = x
    while screen(left - 1, y) == WHITE:
        left -= 1
    bottom = y
    while screen(x, bottom + 1) == WHITE:
        bottom += 1
    return (left, y, x + 1, bottom + 1)


def operate_bar_at(bench, right, top):
    """The operate bar's rectangle when its top-right corner is at (right - 1, top), checked
    to start exactly there (nothing white beside or above the corner)."""
    s = Screen(bench, (max(right - 1200, 0), max(top - 2, 0), min(right + 2, 3200), top + 120))
    box = white_box(s, right - 1, top)
    # Beside the corner lies the dimmed picture, or, for a bar inside the region, the region's
    # dotted border (white every other pixel).
    if box and ((s(right, top) == WHITE and s(right, top + 1) == WHITE) or s(right - 1, top - 1) == WHITE):
        return None
    return box


def wait_operate_bar(bench, right, top, timeout=10):
    return wait_until(lambda: operate_bar_at(bench, right, top), timeout=timeout)


def click_tool(bench, bar, tool, step=1.0):
    button = skin_size(step)
    i = TOOL_INDEX[tool]
    x = bar[0] + BAR_INSET + i * (button + BUTTON_GAP) + button // 2
    y = bar[1] + BAR_INSET + button // 2
    bench.xdo("mousemove", x, y, "click", 1)
    # Off the bars again, so that no hover state is left on what the test reads.
    bench.xdo("mousemove", bar[0] - 40 if bar[0] > 40 else bar[2] + 40, y)


def attr_bar_below(bench, bar, timeout=5):
    """The attribute bar's rectangle right below the operate bar, or None when it is hidden."""
    top = bar[3] + 2

    def found():
        s = Screen(bench, (bar[0] - 2, top - 1, min(bar[0] + 1200, 1920), top + 80))
        if s(bar[0], top) != WHITE or s(bar[0], top - 1) == WHITE:
            return None
        right = bar[0]
        while s(right + 1, top) == WHITE:
            right += 1
        return white_box(s, right, top)
    return wait_until(found, timeout=timeout)


def attr_colours(bench, attr):
    return Screen(bench, attr).colours(attr)


# ---- the size label ----------------------------------------------------------------------------
def expected_label(bench, text, box, inset, font_px, background):
    """The label's text area as the program draws it: white text over the box's colour, the
    coverage of each pixel from the probe (same font, same drawing calls)."""
    w, h = box[2] - box[0] - inset[0] - inset[2], box[3] - box[1] - inset[1] - inset[3]
    out = bench.fresh("mask.bmp")
    r = bench.wine(bench.probe, "text-mask", LABEL_FACE, font_px, w, h, text, bench.win(out))
    if r.returncode != 0:
        return None
    mask, _, _, _ = decode_bmp(open(out, "rb").read())
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            cov = max(mask.pixel(x, y))
            row.append(tuple(c + (255 - c) * cov // 255 for c in background))
        rows.append(row)
    return rows


def check_label(bench, selection, text, step, what):
    """The size label just above the selection's top-left corner reads `text`."""
    w, h = int(105 * step), int(20 * step)
    top = selection[1] - 1 - h
    if top < 0:
        top = selection[1]
    box = (selection[0], top, selection[0] + w, top + h)
    inset = (4, 2, 4, 2)
    s = Screen(bench, box)
    background = s(box[2] - 2, box[1] + 1)  # the box's right end holds no text
    if not check(background is not None and max(background) < 40, f"{what}: no label box at {box}"):
        return
    expected = expected_label(bench, text, box, inset, int(11 * step), background)
    if not check(expected, f"{what}: the probe could not draw the label's text"):
        return
    worst, where = 0, None
    for y, row in enumerate(expected):
        for x, e in enumerate(row):
            got = s(box[0] + inset[0] + x, box[1] + inset[1] + y)
            d = max(abs(a - b) for a, b in zip(got, e))
            if d > worst:
                worst, where = d, (x, y)
    check(worst <= 3, f"{what}: the label does not read {text!r} (pixel {where} off by {worst})")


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
        c.key("Return")
        check_clean_exit(bench, c, "typed position")
        check_clipboard_is(bench, samples.expected((150, 330, 471, 453)), "typed position")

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


def swatch_rect(bench, attr):
    """The chosen-colour swatch: the inside of the blue frame."""
    s = Screen(bench, attr)
    for y in range(attr[1], attr[3]):
        for x in range(attr[0], attr[2]):
            if s(x, y) == SWATCH_FRAME:
                return (x + 2, y + 2)
    return None


def dot_centres(bench, attr):
    """Centres of the three dot buttons: the first three 24-pixel buttons after the inset."""
    y = (attr[1] + attr[3]) // 2
    first = attr[0] + 6 + 12
    return [(first, y), (first + 25, y), (first + 50, y)], y


def choose_in_attr(bench, attr, colour_index, dot):
    centres, _ = dot_centres(bench, attr)
    x, y = centres[{"small": 0, "middle": 1, "big": 2}[dot]]
    bench.xdo("mousemove", x, y, "click", 1)
    s = Screen(bench, attr)
    target = PALETTE[colour_index - 1]
    for yy in range(attr[1], attr[3]):
        for xx in range(attr[0], attr[2]):
            if s(xx, yy) == target and s(xx + 2, yy + 2) == target:
                bench.xdo("mousemove", xx + 2, yy + 2, "click", 1)
                break
        else:
            continue
        break
    bench.xdo("mousemove", attr[0] - 40, attr[1] - 40)


def read_attr_state(bench, attr):
    s = Screen(bench, attr)
    inside = swatch_rect(bench, attr)
    chosen = s(*inside) if inside else None
    centres, _ = dot_centres(bench, attr)
    mx, my = centres[1]
    middle_checked = s(mx - 9, my) == CHECKED_FACE
    return chosen, middle_checked


def group_scale(bench, helper, images):
    """The second monitor at scale 1.25 and at 2: the program's scale check asks the helper
    (after the first press), and the bars take the new scale when the dialog comes back to
    that monitor."""
    for percent, logical, step, suffix in ((125, (1024, 819), 1.25, "150"), (200, (640, 512), 2.0, "200")):
        folder = bench.fresh(f"scale{percent}")
        os.makedirs(folder)
        program = os.path.join(folder, "screenshot.exe")
        shutil.copyfile(bench.program, program)
        shutil.copyfile(helper, os.path.join(folder, "screen_capture_helper.exe"))
        with open(os.path.join(folder, "answers.txt"), "w") as f:
            f.write("1 100 \\\\.\\DISPLAY1\n")
            f.write(f"1 {percent} \\\\.\\DISPLAY2\n")
            f.write(f"2 {(logical[0] << 16) | logical[1]} \\\\.\\DISPLAY2\n")
        calls = os.path.join(folder, "calls.txt")
        original, bench.program = bench.program, program
        try:
            c = Capture(bench, (2560, 600))
            # A first press pauses the watcher; its scale check then asks the helper.
            c.drag((2100, 200), (2300, 400))
            asked = wait_until(lambda: os.path.exists(calls) and "DISPLAY2" in open(calls).read()
                               and " 2\n" in open(calls).read(), timeout=20)
            if not check(asked, f"{percent}%: the program never asked the helper for the second monitor's size"):
                c.proc.kill()
                continue
            # Back to region selection, over to the first monitor and back: the bars apply
            # the second monitor's scale.
            bench.xdo("mousemove", 2200, 300, "click", 3)
            bench.xdo("mousemove", 1000, 500)
            check(wait_until(lambda: c.geometry() == MONITOR1), f"{percent}%: the dialog did not go to the first monitor")
            bench.xdo("mousemove", 2600, 500)
            check(wait_until(lambda: c.geometry() != MONITOR1), f"{percent}%: the dialog did not come back")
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
        finally:
            bench.program = original


def check_skin(bench, bar, step, png, what):
    """The rectangle tool's button shows the skin drawn for the step, pixel for pixel (its
    normal state, over the bar's white)."""
    image = decode_png(open(png, "rb").read(), alpha=True)
    size = skin_size(step)
    x0, y0 = bar[0] + BAR_INSET, bar[1] + BAR_INSET
    s = Screen(bench, (x0, y0, x0 + size, y0 + size))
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
