"""Driving the capture editor as a person does, for the end-to-end groups: where its bars,
buttons, size label and loupe lie (as a test build's program lays them out) and how they look
on the screen, choosing a tool with its colour, dot size or font, the text tool's box, the
shell's save dialog, and the patterned picture the drawing groups capture. The bench, the
program's run and the checks are e2e_harness's."""
import collections
import contextlib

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
    bar = wait_operate_bar(bench, REGION)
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


# ---- where the program lays its widgets out ----------------------------------------------------
# A test build's capture dialog says where its widgets are (by the layout's names), so that
# the driver clicks and reads them without a copy of the layout's sizes; what they must show
# is each test's own expectation, read from the screen.
DIALOG = "screenshotdlg"
# The pinned window's bars while it is edited: the same bars in a window of their own.
PIN_BARS = "ScreenshotPinBars"
# The window the driver asks where the widgets are (asking() changes it for a while).
_asked = [DIALOG]


@contextlib.contextmanager
def asking(title):
    """The widgets (bars, buttons) are those of the window with this title meanwhile."""
    _asked.append(title)
    try:
        yield
    finally:
        _asked.pop()


class Widget:
    """A widget as the program lays it out at the moment it was asked (desktop pixels): its
    rectangle, the part its text goes in, whether it shows, is enabled and checked, its font's
    pixel height, its named children, its text, and for an open drop-down its rows, for the
    magnifier its loupe's sizes (and view while it shows)."""

    def __init__(self, name, fields):
        self.name = name
        self.fields = fields
        self.rect = self.quad("window")
        self.content = self.quad("content")
        self.shown, self.enabled, self.checked = (fields.get(k) == "1" for k in ("shown", "enabled", "checked"))
        self.font = int(fields.get("font", 0))
        self.children = fields["children"].split(",") if "children" in fields else []
        self.text = bytes.fromhex(fields.get("text", "")).decode("utf-8")
        self.rows = [tuple(int(v) for v in row.split(",")) for row in fields["rows"].split(";")] \
            if "rows" in fields else []

    def quad(self, key):
        return tuple(int(v) for v in self.fields[key].split(",")) if key in self.fields else None

    def centre(self):
        return centre(self.rect)

    def __repr__(self):
        return f"{self.name} at {self.rect}{'' if self.shown else ' (hidden)'}"


def centre(rect):
    l, t, r, b = rect
    return ((l + r) // 2, (t + b) // 2)


def widgets(bench, *names, window=None):
    """The capture dialog's widgets (or those of the program's window of that title) by name
    (None for a name it has none of); None as a whole when no such window is on the screen.
    Within asking(), another window's unless a title is given."""
    r = bench.wine(bench.probe, "widgets", window or _asked[-1], *names)
    if r.returncode == 2:
        return None
    if r.returncode != 0:
        raise AssertionError(f"the capture dialog did not say where its widgets are (probe exit code "
                             f"{r.returncode}): is this a test build (SCREENSHOT_WIDGET_GEOMETRY)?")
    found = {}
    for line in r.stdout.decode().splitlines():
        name, *fields = line.split()
        found[name] = None if fields == ["missing"] else Widget(name, dict(f.split("=", 1) for f in fields))
    return found


def widget(bench, name):
    """One widget (None when there is no dialog or the dialog has no such widget)."""
    found = widgets(bench, name)
    return found and found.get(name)


def moved(rect, dx, dy):
    l, t, r, b = rect
    return (l + dx, t + dy, r + dx, b + dy)


# ---- the operate bar ---------------------------------------------------------------------------
def white_box_at(screen, rect):
    """The screen shows a white-edged box (a bar's inset) exactly at rect: its edges white all
    round, and none of the lines just outside them white from end to end. (The region's dotted
    border, white every other pair of pixels, may run beside a bar inside the region.)"""
    l, t, r, b = rect
    row = lambda y, x0, x1: all(screen(x, y) == WHITE for x in range(x0, x1))
    column = lambda x, y0, y1: all(screen(x, y) == WHITE for y in range(y0, y1))
    edges = row(t, l, r) and row(b - 1, l, r) and column(l, t, b) and column(r - 1, t, b)
    beyond = row(t - 1, l, r) or row(b, l, r) or column(l - 1, t, b) or column(r, t, b)
    return edges and not beyond


def bar_on_screen(bench, rect):
    """The screen shows a bar exactly at rect."""
    l, t, r, b = rect
    return white_box_at(Screen(bench, (max(l - 1, bench.desktop_left), max(t - 1, 0), r + 1, b + 1)), rect)


def placed(bar, region, where):
    """The operate bar lies as it should against the region: right-aligned with it, and below
    it, above it, or inside its bottom edge, within a bar's height of that edge."""
    l, t, r, b = bar
    h = b - t
    if r != region[2]:
        return False
    if where == "below":
        return region[3] < t < region[3] + h
    if where == "above":
        return region[1] - h < b < region[1]
    return region[1] < t and region[3] - h < b < region[3]  # inside


def bar_following(bar, before, after):
    """Where an operate bar below a region goes when the region changes from `before` to
    `after`: it keeps its place against the region's bottom-right corner."""
    return moved(bar, after[2] - before[2], after[3] - before[3])


def wait_operate_bar(bench, region=None, where="below", at=None, timeout=10):
    """The operate bar's rectangle once the program shows it placed against the region (or
    exactly at `at`) and the screen shows it there; None otherwise (what the program and the
    screen showed is printed)."""
    def found():
        w = widget(bench, "operate_bar")
        seen["bar"] = w
        if not (w and w.shown) or (at is not None and w.rect != at) or \
                (at is None and not placed(w.rect, region, where)):
            return None
        return w.rect if bar_on_screen(bench, w.rect) else None
    seen = {}
    rect = wait_until(found, timeout=timeout)
    if not rect:
        w = seen.get("bar")
        wanted = at if at is not None else f"{where} {region}, right-aligned"
        print(f"     the program lays the operate bar out as {w} (wanted {wanted})"
              f"{'' if not (w and w.shown) or bar_on_screen(bench, w.rect) else '; the screen does not show it there'}",
              flush=True)
    return rect


def button_rect(bench, name):
    """The rectangle of the button btn_<name> (of either bar) as the program lays it out."""
    w = widget(bench, "btn_" + name)
    if not (w and w.shown):
        raise AssertionError(f"the program shows no button btn_{name} ({w})")
    return w.rect


def click_button(bench, bar, name, clicks=1):
    """Clicks the button btn_<name>; two clicks come as quickly as a person's double click."""
    x, y = centre(button_rect(bench, name))
    bench.xdo("mousemove", x, y, "click", "--repeat", clicks, "--delay", 60, 1)
    # Off the bars again, so that no hover state is left on what the test reads.
    bench.xdo("mousemove", bar[0] - 40 if bar[0] > 40 else bar[2] + 40, y)


# ---- the attribute bar -------------------------------------------------------------------------
FONT_ROWS = ["12", "14", "16", "18", "20"]
DOTS = {"small": "smalldot", "middle": "middledot", "big": "bigdot"}


def attr_bar_below(bench, bar, timeout=5):
    """The attribute bar's rectangle right below the operate bar (left-aligned with it, within
    the operate bar's height under it) once the program shows it and the screen shows it
    there, or None when it is hidden."""
    def found():
        w = widget(bench, "attrbar")
        seen["bar"] = w
        if not (w and w.shown):
            return None
        l, t = w.rect[:2]
        if l != bar[0] or not bar[3] < t < bar[3] + (bar[3] - bar[1]):
            return None
        return w.rect if bar_on_screen(bench, w.rect) else None
    seen = {}
    rect = wait_until(found, timeout=timeout)
    w = seen.get("bar")
    if not rect and w and w.shown:
        print(f"     the program lays the attribute bar out as {w}, not right below the operate bar {bar}, "
              f"or the screen does not show it there", flush=True)
    return rect


def swatch_rect(bench):
    """The chosen colour's swatch inside the attribute bar (None when it does not show)."""
    w = widget(bench, "selected_color")
    return w.rect if w and w.shown else None


def dot_rects(bench):
    """The rectangles of the small, middle and big dot buttons."""
    names = ["btn_" + dot for dot in DOTS.values()]
    found = widgets(bench, *names) or {}
    return [found[n].rect if found.get(n) else None for n in names]


def choose_colour(bench, index):
    """Clicks palette colour `index` (1-18) in the attribute bar once the screen shows its
    colour on its button."""
    w = widget(bench, f"btn_c{index}")
    if not (w and w.shown):
        return False
    if not wait_until(lambda: PALETTE[index - 1] in Screen(bench, w.rect).colours(w.rect), timeout=5):
        return False
    bench.xdo("mousemove", *w.centre(), "click", 1)
    return True


def choose_in_attr(bench, attr, colour_index, dot):
    """Clicks a dot size (small, middle, big), then palette colour `colour_index`."""
    bench.xdo("mousemove", *centre(button_rect(bench, DOTS[dot])), "click", 1)
    choose_colour(bench, colour_index)
    bench.xdo("mousemove", attr[0] - 40, attr[1] - 40)


def choose_font(bench, attr, size):
    """Opens the font drop-down and clicks the row of `size` once the list shows there (a
    click before it came would land on the capture below)."""
    box = widget(bench, "cbx_wordsize")
    if not (box and box.shown):
        return False
    l, t, r, b = box.rect
    # What the screen shows around the box before the list drops there.
    before = Screen(bench, (max(l - 200, 0), max(t - 400, 0), r + 200, b + 400))
    bench.xdo("mousemove", *box.centre(), "click", 1)
    opened = wait_until(lambda: (lambda w: w if w and len(w.rows) == len(FONT_ROWS) else None)(
        widget(bench, "cbx_wordsize")), timeout=5)
    if not opened:
        return False
    at = centre(opened.rows[FONT_ROWS.index(size)])
    if not wait_until(lambda: bench.pixel(*at) != before(*at), 5):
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
        check(choose_colour(bench, colour), f"palette colour {colour} not shown on its button")
    if font:
        check(choose_font(bench, attr, font), "the font drop-down did not open with its rows")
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


def expected_label(bench, text, size, font_px, background):
    """The label's text area of size (w, h) as the program draws it: white text over the
    box's colour."""
    w, h = size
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


def size_label(bench, selection, timeout=5):
    """The size label once the program shows it at the selection's left edge, just above it
    (or at its top inside it, with no room above)."""
    def found():
        w = widget(bench, "text_title")
        if not (w and w.shown):
            return None
        l, t, r, b = w.rect
        above = selection[1] - (b - t) < b <= selection[1]
        inside = t == selection[1] and selection[1] <= b - t
        return w if l == selection[0] and (above or inside) else None
    return wait_until(found, timeout=timeout)


def check_label(bench, selection, text, what):
    """The size label just above the selection's top-left corner reads `text`; returns the
    label as the program lays it out (None when it does not show there)."""
    label = size_label(bench, selection)
    if not check(label, f"{what}: no size label at the top-left corner of {selection} "
                        f"(the program has {widget(bench, 'text_title')})"):
        return None
    box, (l, t, r, b) = label.rect, label.content
    s = Screen(bench, box)
    background = s(box[2] - 1, box[1])  # the box's corner: no text reaches the inset
    if not check(background is not None and max(background) < 40 and label.content != box,
                 f"{what}: no dark label box with an inset at {box}"):
        return None
    expected = expected_label(bench, text, (r - l, b - t), label.font, background)
    if not check(expected, f"{what}: the probe could not draw the label's text"):
        return None
    worst, where = 0, None
    for y, row in enumerate(expected):
        for x, e in enumerate(row):
            got = s(l + x, t + y)
            d = max(abs(a - b) for a, b in zip(got, e))
            if d > worst:
                worst, where = d, (x, y)
    check(worst <= 3, f"{what}: the label does not read {text!r} (pixel {where} off by {worst})")
    return label


# ---- the loupe ---------------------------------------------------------------------------------
def loupe_sizes(bench):
    """The loupe's sizes as the program applies them now (on the monitor the dialog covers):
    the square view, its distance right of and below the pointer, the square it enlarges, the
    panel's height under it, the crosshair's width, the panel's font and line spacing; and
    the view's rectangle while it shows (else None)."""
    w = widget(bench, "magnifier")
    if not w:
        raise AssertionError("the capture dialog has no magnifier")
    first = lambda key: int(w.fields[key].split(",")[0])
    return dict(zoom=first("zoom"), offset=first("offset"), sample=first("sample"), info=int(w.fields["info"]),
                line=int(w.fields["line"]), font=int(w.fields["panelfont"]), spacing=int(w.fields["spacing"]),
                view=w.quad("loupe"))


# ---- the shell's save dialog -------------------------------------------------------------------
SAVE_DIALOG = "^Save( As)?$"
# Rows of the file-type list: PNG FILE, JPEG FILE, BMP FILE, ALL FILE.
FILE_TYPE_ROW = {"png": 0, "jpg": 1, "bmp": 2, "tga": 3, "gif": 3}


def save_through_dialog(bench, c, path, row=None, typed=None):
    """Ctrl+S (to the capture, or to a pinned window; None: to whichever window has the
    keyboard), then in the shell's save dialog: the file type (the path's, or the row given),
    the name (the full path, or the text given; pasted when it is not ASCII, as xdotool cannot
    type it), Enter."""
    if c is None:
        bench.xdo("key", "ctrl+s")
    else:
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
