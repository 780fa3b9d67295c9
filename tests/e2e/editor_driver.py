"""Driving the capture editor as a person does, for the end-to-end groups: where its bars and
their buttons lie and how they look, finding them on the screen, choosing a tool with its colour,
dot size or font, the size label, the loupe's sizes, the text tool's box, the shell's save
dialog, and the patterned picture the drawing groups capture. The bench, the program's run and
the checks are e2e_harness's."""
import collections

from e2e_harness import (MONITOR1, MONITOR2, Capture, asked_second_size, check, check_clean_exit, decode_bmp,
                         pattern, wait_until)

WHITE = (255, 255, 255)
PALETTE = [(238, 28, 35), (35, 177, 76), (0, 162, 232), (255, 240, 0), (136, 0, 21), (255, 127, 40),
           (62, 72, 204), (162, 72, 164), (112, 146, 190), (0, 0, 0), (255, 255, 255), (185, 122, 88),
           (255, 174, 200), (255, 200, 14), (180, 230, 30), (152, 217, 235), (127, 127, 127), (200, 190, 230)]
# Colours that only one group of the attribute bar draws.
RAIL_GREY = (211, 216, 222)      # the mosaic slider's rail
EDIT_BORDER = (169, 179, 191)    # the edits' and the font drop-down's frame
DOT_GLYPH = (60, 74, 92)         # an unchecked dot button's dot
CHECKED_FACE = (20, 121, 215)    # a checked button's face
SWATCH_FRAME = (9, 145, 255)     # the frame around the chosen colour
TEXT_FRAME = (255, 30, 50)       # the frame of the text box being typed in
CROSSHAIR = (12, 176, 255)       # the loupe's crosshair


# ---- reading the screen ------------------------------------------------------------------------
class Screen:
    """One grab of a screen rectangle, read by desktop coordinates (None outside it)."""

    def __init__(self, bench, rect):
        l, t, r, b = rect
        self.rect, self.width = rect, r - l
        self.data = bench.grab(l, t, r - l, b - t)

    def __call__(self, x, y):
        l, t, r, b = self.rect
        if not (l <= x < r and t <= y < b):
            return None
        i = ((y - t) * self.width + (x - l)) * 3
        return tuple(self.data[i:i + 3])

    def colours(self, rect):
        l, t, r, b = rect
        return {self(x, y) for y in range(t, b) for x in range(l, r)}


def shows(bench, point, colour, timeout=5):
    """The screen shows the colour at the point (waited for)."""
    return wait_until(lambda: bench.pixel(*point) == colour, timeout=timeout)


def near(a, b, tolerance):
    return a is not None and all(abs(p - q) <= tolerance for p, q in zip(a, b))


# ---- the picture the drawing groups capture ----------------------------------------------------
SEED = 12
SAMPLE = (100, 100, 900, 700, SEED)
REGION = (200, 150, 760, 600)


def background(x, y):
    """The sample window's pixel at a desktop point."""
    return pattern(x - SAMPLE[0], y - SAMPLE[1], SEED)


def start_capture(bench):
    """A capture of REGION with its operate bar up; returns the capture and the bar."""
    c = Capture(bench, (1500, 900))
    c.drag(REGION[:2], REGION[2:])
    bar = wait_operate_bar(bench, REGION[2], REGION[3] + 10)
    if not check(bar, "no operate bar below the region"):
        raise AssertionError("no operate bar")
    return c, bar


def capture_on_scaled_monitor(bench, calls, what):
    """A capture whose dialog is on the second monitor at the scale the stand-in answers (see
    program_at_scale): a first press there has the program ask the helper, and the dialog takes
    the scale when it comes back to that monitor from the first; returns the capture, no region
    fixed, or None."""
    c = Capture(bench, (2560, 600))
    c.drag((2100, 200), (2300, 400))
    if not check(wait_until(lambda: asked_second_size(calls), timeout=20),
                 f"{what}: the program never asked the helper for the second monitor's size"):
        c.proc.kill()
        return None
    # Back to region selection, over to the first monitor and back.
    bench.xdo("mousemove", 2200, 300, "click", 3)
    bench.xdo("mousemove", 1000, 500)
    check(wait_until(lambda: c.geometry() == MONITOR1), f"{what}: the dialog did not go to the first monitor")
    bench.xdo("mousemove", 2600, 500)
    # Over the second monitor, not merely off the first: while it switches the dialog can be
    # between the two, or not to be found at all.
    check(wait_until(lambda: c.geometry() == MONITOR2), f"{what}: the dialog did not come back")
    return c


def copied(bench, c, what):
    """Ends the capture with Enter; the copied image, read by desktop coordinates (the copy
    of REGION)."""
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


# ---- the operate bar ---------------------------------------------------------------------------
# Fifteen buttons the size of their skin, 2 apart, inside 3 pixels; left to right.
BUTTON_GAP, BAR_INSET = 2, 3
BAR_BUTTONS = ["rect", "ellipse", "line", "arrow", "doodle", "highlight", "mask", "word", "last", "revoke",
               "rechoose", "pin", "save", "cancel", "finish"]


def skin_size(step):
    """The tool buttons take the size of their skin, drawn at 100, 150 or 200 %."""
    return {1.0: 24, 1.25: 36, 2.0: 48}[step]


def bar_width(step):
    n = len(BAR_BUTTONS)
    return n * skin_size(step) + (n - 1) * BUTTON_GAP + 2 * BAR_INSET


def bar_height(step):
    return skin_size(step) + 2 * BAR_INSET


def bar_at(right, top, step=1.0):
    """The operate bar's rectangle when its top-right corner is at (right - 1, top)."""
    return (right - bar_width(step), top, right, top + bar_height(step))


def button_rect(bar, name, step=1.0):
    size = skin_size(step)
    left = bar[0] + BAR_INSET + BAR_BUTTONS.index(name) * (size + BUTTON_GAP)
    top = bar[1] + BAR_INSET
    return (left, top, left + size, top + size)


def button_centre(bar, name, step=1.0):
    l, t, r, b = button_rect(bar, name, step)
    return ((l + r) // 2, (t + b) // 2)


def click_button(bench, bar, name, step=1.0):
    x, y = button_centre(bar, name, step)
    bench.xdo("mousemove", x, y, "click", 1)
    # Off the bars again, so that no hover state is left on what the test reads.
    bench.xdo("mousemove", bar[0] - 40 if bar[0] > 40 else bar[2] + 40, y)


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


# ---- the attribute bar -------------------------------------------------------------------------
FONT_ROWS = ["12", "14", "16", "18", "20"]


def attr_bar_below(bench, bar, timeout=5):
    """The attribute bar's rectangle right below the operate bar, or None when it is hidden."""
    top = bar[3] + 2

    def found():
        s = Screen(bench, (bar[0] - 2, top - 1, min(bar[0] + 1200, MONITOR2[2]), top + 80))
        if s(bar[0], top) != WHITE or s(bar[0], top - 1) == WHITE:
            return None
        right = bar[0]
        while s(right + 1, top) == WHITE:
            right += 1
        return white_box(s, right, top)
    return wait_until(found, timeout=timeout)


def swatch_rect(bench, attr):
    """The chosen-colour swatch: the inside of the blue frame."""
    s = Screen(bench, attr)
    for y in range(attr[1], attr[3]):
        for x in range(attr[0], attr[2]):
            if s(x, y) == SWATCH_FRAME:
                return (x + 2, y + 2)
    return None


def dot_centres(attr):
    """Centres of the three dot buttons: the first three 24-pixel buttons after the inset."""
    y = (attr[1] + attr[3]) // 2
    first = attr[0] + 6 + 12
    return [(first, y), (first + 25, y), (first + 50, y)]


def choose_colour(bench, attr, index):
    """Clicks palette colour `index` (1-18) in the attribute bar."""
    s = Screen(bench, attr)
    target = PALETTE[index - 1]
    for y in range(attr[1], attr[3]):
        for x in range(attr[0], attr[2]):
            if s(x, y) == target and s(x + 2, y + 2) == target:
                bench.xdo("mousemove", x + 2, y + 2, "click", 1)
                return True
    return False


def choose_in_attr(bench, attr, colour_index, dot):
    """Clicks a dot size (small, middle, big), then palette colour `colour_index`."""
    x, y = dot_centres(attr)[{"small": 0, "middle": 1, "big": 2}[dot]]
    bench.xdo("mousemove", x, y, "click", 1)
    choose_colour(bench, attr, colour_index)
    bench.xdo("mousemove", attr[0] - 40, attr[1] - 40)


def choose_font(bench, attr, size):
    """Opens the font drop-down (the framed box in the bar) and clicks the row of `size`."""
    y = (attr[1] + attr[3]) // 2
    s = Screen(bench, attr)
    left = next((x for x in range(attr[0], attr[2]) if s(x, y) == EDIT_BORDER), None)
    if left is None:
        return False
    # The list drops below the box: rows of 25 pixels. The row is clicked once the list shows
    # there (a click before it came would land on the capture below).
    row = FONT_ROWS.index(size)
    at = (left + 20, attr[3] + 12 + 25 * row)
    before = bench.pixel(*at)
    bench.xdo("mousemove", left + 20, y, "click", 1)
    if not wait_until(lambda: bench.pixel(*at) != before, 5):
        return False
    bench.xdo("mousemove", *at, "click", 1)
    bench.xdo("mousemove", attr[0] - 40, attr[1] - 40)
    return True


def pick(bench, bar, tool, colour=None, dot="big"):
    """Chooses a tool, then its colour (palette index) and dot size in its attribute bar."""
    click_button(bench, bar, tool)
    attr = attr_bar_below(bench, bar)
    if not check(attr, f"{tool}: no attribute bar"):
        return
    if colour is not None or dot:
        choose_in_attr(bench, attr, colour_index=colour or 1, dot=dot)


def pick_text_tool(bench, bar, colour=None, font=None):
    """Chooses the text tool, then its colour (palette index) and font size; returns its
    attribute bar."""
    click_button(bench, bar, "word")
    attr = attr_bar_below(bench, bar)
    if not check(attr, "text tool: no attribute bar"):
        raise AssertionError("no attribute bar")
    if colour:
        check(choose_colour(bench, attr, colour), f"palette colour {colour} not found in the bar")
    if font:
        check(choose_font(bench, attr, font), "the font drop-down not found in the bar")
    return attr


# ---- the text box ------------------------------------------------------------------------------
LINE_HEIGHT = {"16": 36, "20": 48}  # font pixels + 6 above and below, at scale 1


def frame_rect(bench, timeout=5, region=REGION, ground=background):
    """The rectangle of the box being typed in (within the region, over the picture `ground`
    gives), from its one-pixel frame on the screen."""
    def found():
        s = Screen(bench, region)
        xs, ys = [], []
        for y in range(region[1], region[3]):
            for x in range(region[0], region[2]):
                if s(x, y) == TEXT_FRAME and ground(x, y) != TEXT_FRAME:
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 40:
            return None
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
    return wait_until(found, timeout=timeout)


def wait_frame_change(bench, old, timeout=5):
    return wait_until(lambda: (lambda r: r if r and r != old else None)(frame_rect(bench, timeout=0)),
                      timeout=timeout)


def type_into_box(bench, box, word):
    """Types the word a key at a time, each waited for until the box has grown with it, so
    that the box returned holds the whole word (a busy program may lag several keys behind)."""
    for ch in word:
        bench.xdo("type", ch)
        box = wait_frame_change(bench, box)
        if box is None:
            return None
    return box


# ---- the caret and the text as drawn -----------------------------------------------------------
# The text's pixel height for a font size on a monitor of scale below 1.49 (twice that below
# 1.99, three times from there).
FONT_PX = {"16": 24, "20": 36}


def inside_frame(box):
    return (box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1)


# The caret as the screen shows it: the one column of the box that blinks (all that differs
# between two grabs a blink apart), its rows (top, bottom), and the grab of the box without it.
Caret = collections.namedtuple("Caret", "x top bottom off")


def blinking_caret(screen_before, screen_after, rect, colour):
    """The caret found between two grabs of rect, or None when the two differ in no column or
    in more than one (the text changed between them)."""
    changed = [(x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2])
               if screen_before(x, y) != screen_after(x, y)]
    if not changed or len({x for x, _ in changed}) != 1:
        return None
    x = changed[0][0]
    ys = [y for _, y in changed]
    top, bottom = min(ys), max(ys) + 1

    def lit(s):
        return sum(s(x, y) == colour for y in range(top, bottom))
    off = screen_before if lit(screen_before) < lit(screen_after) else screen_after
    return Caret(x, top, bottom, off)


def ink_span(screen, rect, rows, colour, ground):
    """The columns (first, end) of the text's ink in these rows: pixels nearer the text's colour
    than the picture's (at least half covered), or None."""
    def ink(x, y):
        p, g = screen(x, y), ground(x, y)
        return sum(abs(a - b) for a, b in zip(p, colour)) < sum(abs(a - b) for a, b in zip(p, g))
    xs = [x for y in rows for x in range(rect[0], rect[2]) if ink(x, y)]
    return (min(xs), max(xs) + 1) if xs else None


def text_extent(bench, font_px, text, face=None, covered=128):
    """(advance, first ink column, end of ink) of the text in a face (the text boxes', which is
    the label's, by default), as GDI draws it (ink: covered at least `covered` / 255), or None."""
    mask = text_mask(bench, face or LABEL_FACE, font_px, 0, 0, text)
    if mask is None:
        return None
    cols = [x for x in range(mask.width) if any(max(mask.pixel(x, y)) >= covered for y in range(mask.height))]
    return (mask.width, min(cols), max(cols) + 1) if cols else None


# ---- the size label ----------------------------------------------------------------------------
LABEL_FACE = "\u5FAE\u8F6F\u96C5\u9ED1"  # the label's face (mapped to an installed CJK font)


def text_mask(bench, face, font_px, width, height, text):
    """The coverage of text as the program draws it (same font, same drawing calls), drawn by
    the probe in a box of width x height (0 x 0: the text's own size), or None."""
    out = bench.fresh("mask.bmp")
    r = bench.wine(bench.probe, "text-mask", face, font_px, width, height, text, bench.win(out))
    if r.returncode != 0:
        return None
    return decode_bmp(open(out, "rb").read())[0]


def expected_label(bench, text, box, inset, font_px, background):
    """The label's text area as the program draws it: white text over the box's colour."""
    w, h = box[2] - box[0] - inset[0] - inset[2], box[3] - box[1] - inset[1] - inset[3]
    mask = text_mask(bench, LABEL_FACE, font_px, w, h, text)
    if mask is None:
        return None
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


# ---- the loupe ---------------------------------------------------------------------------------
def loupe_sizes(step):
    """The loupe's sizes at a scale step, as the program scales them: the view 130 pixels
    square, 15 right of and below the pointer, enlarging 30 pixels, the panel 54 high under it."""
    return dict(zoom=int(130 * step), offset=int(15 * step), sample=int(30 * step), info=int(54 * step),
                line=2 if step >= 2 else 1, font=int(12 * step), spacing=int(3 * step), step=step)


# ---- the shell's save dialog -------------------------------------------------------------------
SAVE_DIALOG = "^Save( As)?$"
# Rows of the file-type list: PNG FILE, JPEG FILE, BMP FILE, ALL FILE.
FILE_TYPE_ROW = {"png": 0, "jpg": 1, "bmp": 2, "tga": 3, "gif": 3}


def save_through_dialog(bench, c, path, row=None, typed=None):
    """Ctrl+S (to the capture, or to a pinned window), then in the shell's save dialog: the file
    type (the path's, or the row given), the name (the full path, or the text given; pasted
    when it is not ASCII, as xdotool cannot type it), Enter."""
    c.key("ctrl+s")
    found = wait_until(lambda: bench.search("--onlyvisible", "--name", SAVE_DIALOG), 30)
    if not check(found, "the save dialog did not appear"):
        return False
    bench.focus(found[0], "the save dialog")
    # The type first (the dialog rewrites the name's extension when the type changes).
    rows = FILE_TYPE_ROW[path.rsplit(".", 1)[1]] if row is None else row
    bench.xdo("key", "Tab", *(["Down"] * rows), "shift+Tab")
    bench.xdo("key", "ctrl+a")
    text = bench.win(path) if typed is None else typed
    if text.isascii():
        bench.xdo("type", "--delay", 20, text)
    else:
        put = bench.wine(bench.probe, "put-text", *(f"{ord(ch):04X}" for ch in text))
        check(put.returncode == 0, "the probe could not put the name on the clipboard")
        bench.xdo("key", "ctrl+v")
    bench.xdo("key", "Return")
    return True


def save_dialog_gone(bench, timeout=20):
    return wait_until(lambda: not bench.search("--onlyvisible", "--name", SAVE_DIALOG), timeout)
