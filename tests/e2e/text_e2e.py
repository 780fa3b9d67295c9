#!/usr/bin/env python3
"""End-to-end tests of the text tool: the real program on the two-monitor bench, the text tool,
its colour and font size picked in the real bars, text typed with the real keys and pasted
from the clipboard, boxes dragged by their frames with the real pointer; read back from the
screen and from the copied image.

    text_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

GROUP:
  type   Latin typed and Chinese pasted in a palette colour and font size; Ctrl+Z while
         typing edits the text, not the drawings; Enter copies the text inside the box
  save   Ctrl+S while a box has the keys saves (a PNG) with the text in it, and copies it
  empty  a box left empty (or blank) vanishes once it loses the focus, with nothing to undo
  undo   a frame drag and its undo; undo-all then one redo brings back the whole batch;
         undo-all then a press discards the boxes
  blink  the caret blink time another program reads is the same before, during and after a
         capture, also after one that ended in the middle of a frame drag
  ime    pinyin typed through the bench's input method (ibus with libpinyin, started for this
         group only): the composition shows in the box while typing, Space takes the first
         candidate without pinning and the caret is drawn where the committed phrase puts it,
         Esc during a composition drops only the composition, Enter commits its letters without
         ending the capture (one Ctrl+Z takes them back), and the phrase is in the copy inside
         the box in the chosen colour
  caret  the caret is drawn where the next character goes, read from the screen: after a phrase
         typed a key at a time, Left twice, Home and End, in a box that wraps at the region's
         edge; a selection made with Shift+arrows shows over the characters it holds
  caret_scale  the same on a monitor of scale 1.25 and of scale 2 (the second one, through the
         scale helper's stand-in: --scale-helper EXE)
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (Samples, check, check_clean_exit, decode_bmp, decode_png, pattern,  # noqa: E402
                         program_at_scale, run_groups, wait_until)
from editor_driver import (FONT_PX, LINE_HEIGHT, PALETTE, REGION, SAMPLE, TEXT_FRAME, WHITE, Screen,  # noqa: E402
                           attr_bar_below, background, blinking_caret, capture_on_scaled_monitor, choose_colour,
                           choose_font, click_button, copied, frame_rect, ink_span, inside_frame, pick_text_tool,
                           save_through_dialog, shows, start_capture, text_extent, type_into_box,
                           wait_frame_change, wait_operate_bar)

CHINESE = ["4E2D", "6587", "5B57"]  # 中文字


def pixels_of(bench, colour, rect):
    s = Screen(bench, rect)
    return [(x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2]) if s(x, y) == colour]


def region_points(rect=REGION):
    return ((x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2]))


def inside(p, rect):
    return rect[0] <= p[0] < rect[2] and rect[1] <= p[1] < rect[3]


# A rectangle below the text, in the first colour, and a point of its top edge.
RECT_EDGE = (280, 500)


def draw_rectangle(bench, bar):
    click_button(bench, bar, "rect")
    bench.stroke((230, 500), (280, 540), (330, 580))


def paste_chinese(bench, c):
    check(bench.wine(bench.probe, "put-text", *CHINESE).returncode == 0, "the probe could not put text")
    c.key("ctrl+v")


# ---- the caret ---------------------------------------------------------------------------------
class CaretCheck:
    """Where the caret of a box is drawn, against where its text puts the next character: every
    column is worked out from the text's ink on the screen (the caret's line) and the face's own
    measures of the characters at its ends, and must match within a pixel. The caret stays on
    the box's last line."""

    def __init__(self, bench, c, box, text, font_px, colour, ground, what):
        self.bench, self.c, self.box, self.text = bench, c, box, text
        self.colour, self.ground, self.what = colour, ground, what
        self.rect = inside_frame(box)
        self.first, self.last, self.last_two = (text_extent(bench, font_px, t) for t in (text[0], text[-1], text[-2:]))
        self.measured = check(all((self.first, self.last, self.last_two)),
                              f"{what}: the probe could not measure {text!r}")
        self.seen = None

    def columns(self, caret):
        """The caret's places in its line, from the grab without it: at the end, before the last
        two characters, at the start (the first line's, which every line shares)."""
        off, rect = caret.off, self.rect
        line = ink_span(off, rect, range(caret.top, caret.bottom), self.colour, self.ground)
        above = ink_span(off, rect, range(rect[1], caret.top), self.colour, self.ground)
        below = ink_span(off, rect, range(caret.bottom, rect[3]), self.colour, self.ground)
        if line is None or below is not None:
            return None
        end = line[1] + self.last[0] - self.last[2]
        start = (above or line)[0] - self.first[1]
        return {"end": end, "before the last two": end - self.last_two[0], "start": start}

    def blinks_at(self, place, timeout=5):
        """Waits until the caret blinks at its place; the caret and its places seen last are
        kept for the message."""
        grabs = [Screen(self.bench, self.rect)]

        def there():
            now = Screen(self.bench, self.rect)
            caret = blinking_caret(grabs[-1], now, self.rect, self.colour)
            grabs[-1] = now
            if caret is None:
                return False
            self.seen = (caret, self.columns(caret))
            return self.seen[1] is not None and abs(caret.x - self.seen[1][place]) <= 1
        return wait_until(there, timeout=timeout)

    def after(self, keys, place):
        """Presses the keys, then the caret must blink at its place."""
        if keys:
            self.c.key(*keys)
        if self.blinks_at(place):
            return True
        if self.seen is None:
            return check(False, f"{self.what}: after {' '.join(keys) or 'typing'} no caret blinks in {self.box}")
        caret, places = self.seen
        where = f"the text puts it at {places[place]}" if places else "not on the text's last line"
        return check(False, f"{self.what}: after {' '.join(keys) or 'typing'} the caret blinks at x={caret.x} "
                            f"(rows {caret.top}-{caret.bottom}); {where} ({place})")

    def walk(self):
        """At the end after typing, then Left twice, Home, End."""
        return (self.measured and self.after((), "end") and self.after(("Left", "Left"), "before the last two")
                and self.after(("Home",), "start") and self.after(("End",), "end"))

    def selection_shows(self):
        """Shift+Left twice from the end: the selection's ground covers the last two characters
        (the line's top row, above the letters, holds it), and no other run of it in that row.
        End then puts the caret at the end again."""
        caret, places = self.seen
        self.c.key("shift+Left", "shift+Left")
        row = caret.top + 1
        want = (places["before the last two"], places["end"])
        got = []

        def covered():
            s = Screen(self.bench, (self.rect[0], row, self.rect[2], row + 1))
            runs, x = [], self.rect[0]
            while x < self.rect[2]:
                run = x
                while run + 1 < self.rect[2] and s(run + 1, row) == s(x, row):
                    run += 1
                if run - x >= 3 and s(x, row) != self.ground(x, row):
                    runs.append((x, run + 1))
                x = run + 1
            got[:] = runs
            return len(runs) == 1 and all(abs(a - b) <= 1 for a, b in zip(runs[0], want))
        check(wait_until(covered, timeout=5),
              f"{self.what}: Shift+Left twice: the selection shows over {got}, the last two characters are at {want}")
        return self.after(("End",), "end")


def shown_whole(bench, text, font_px, colour, ground=background, timeout=10, **where):
    """The box being typed in once it shows the whole text on one line (its ink as wide as the
    face draws the text), or None."""
    whole = text_extent(bench, font_px, text)
    if not check(whole, f"the probe could not measure {text!r}"):
        return None

    def shown():
        box = frame_rect(bench, timeout=0, ground=ground, **where)
        if not box:
            return None
        rect = inside_frame(box)
        span = ink_span(Screen(bench, rect), rect, range(rect[1], rect[3]), colour, ground)
        return box if span and abs((span[1] - span[0]) - (whole[2] - whole[1])) <= 1 else None
    return wait_until(shown, timeout=timeout)


def check_caret(bench, c, box, text, font_px, colour, what, ground=background, selection=False):
    caret = CaretCheck(bench, c, box, text, font_px, colour, ground, what)
    if caret.walk() and selection:
        caret.selection_shows()


# ---- groups -----------------------------------------------------------------------------------
def group_type(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        # A rectangle first: Ctrl+Z while typing must leave it alone.
        draw_rectangle(bench, bar)
        attr = pick_text_tool(bench, bar, colour=3, font="20")
        bench.xdo("mousemove", 300, 250, "click", 1)
        empty = frame_rect(bench)
        if not check(empty, "no text box after a click with the text tool"):
            return
        check(empty[3] - empty[1] == LINE_HEIGHT["20"], f"font 20: box of {empty}, not one 48-pixel line")
        # A key at a time, each waited for: a busy program shows "H" alone before the rest.
        c.key("H")
        latin = type_into_box(bench, wait_frame_change(bench, empty), "ello")
        check(latin and latin[2] - latin[0] > empty[2] - empty[0] - 20, f"typed: box {latin} after {empty}")
        paste_chinese(bench, c)
        pasted20 = wait_frame_change(bench, latin)
        if not check(pasted20 and pasted20[2] > latin[2] + 3 * 30, f"Chinese pasted: box {pasted20} after {latin}"):
            return
        # While typing, a smaller font size and another colour from the bars change the box.
        choose_font(bench, attr, "16")
        pasted = wait_frame_change(bench, pasted20)
        if not check(pasted and pasted[3] - pasted[1] == LINE_HEIGHT["16"] and pasted[2] < pasted20[2],
                     f"font 16 while typing: box {pasted} after {pasted20}"):
            return
        colour = 6
        check(choose_colour(bench, colour), f"palette colour {colour} not found in the bar")
        check(wait_until(lambda: len(pixels_of(bench, PALETTE[colour - 1], pasted)) > 100, timeout=5),
              "the text did not take the colour chosen while typing")
        # Typed, then undone with Ctrl+Z while the box has the keys: the text is as before.
        bench.xdo("type", " WWW")
        typed_more = wait_frame_change(bench, pasted)
        check(typed_more and typed_more[2] > pasted[2], f"more typing: box {typed_more} after {pasted}")
        c.key("ctrl+z")
        check(wait_until(lambda: frame_rect(bench, timeout=0) == pasted, timeout=5),
              f"Ctrl+Z while typing: box {frame_rect(bench, timeout=0)}, expected {pasted} again")
        check(bench.pixel(*RECT_EDGE) == PALETTE[0], "Ctrl+Z while typing took the rectangle away")
        # Esc ends the typing; Enter then copies.
        c.key("Escape")
        check(wait_until(lambda: frame_rect(bench, timeout=0) is None, timeout=5), "the frame stays after Esc")
        px = copied(bench, c, "type")
        if px is None:
            return
        want = PALETTE[colour - 1]
        text = [p for p in region_points() if inside(p, (200, 150, 760, 480)) and px(*p) != background(*p)]
        exact = [p for p in text if px(*p) == want]
        stray = [p for p in text if not inside(p, pasted)]
        check(len(exact) > 150, f"only {len(exact)} pixels of the text colour {want} in the copy")
        check(not stray, f"{len(stray)} text pixels outside the box {pasted}, e.g. {stray[:3]}")
        # The Chinese characters make up the right part of the line.
        chinese_from = pasted[0] + (pasted[2] - pasted[0]) * 65 // 100
        check(sum(x >= chinese_from for x, _ in exact) > 40, "no text right of 'Hello': the pasted characters are missing")
        check(px(*RECT_EDGE) == PALETTE[0], "the rectangle is missing from the copy")
    finally:
        samples.close()


def group_save(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        colour = 5
        want = PALETTE[colour - 1]
        pick_text_tool(bench, bar, colour=colour)
        bench.xdo("mousemove", 300, 250, "click", 1)
        first = frame_rect(bench)
        bench.xdo("type", "Saved text")
        box = wait_frame_change(bench, first)
        if not check(box, "no text box grew with the typing"):
            return
        path = bench.fresh("text.png")
        # Ctrl+S is not held back while the box has the keys.
        if not save_through_dialog(bench, c, path):
            c.proc.kill()
            return
        check_clean_exit(bench, c, "save")
        if not check(os.path.exists(path), "no file written"):
            return
        image = decode_png(open(path, "rb").read())
        px = lambda x, y: image.pixel(x - REGION[0], y - REGION[1])  # noqa: E731
        text = [p for p in region_points() if px(*p) != background(*p)]
        exact = [p for p in text if px(*p) == want]
        stray = [p for p in text if not inside(p, box)]
        check(len(exact) > 150, f"only {len(exact)} pixels of the text colour {want} in the saved file")
        check(not stray, f"{len(stray)} changed pixels outside the box {box}, e.g. {stray[:3]}")
        # The frame and the caret are the screen's, not the picture's.
        check(not [p for p in text if px(*p) == TEXT_FRAME], "the box's frame is in the saved file")
        data = bench.clipboard()
        copy = decode_bmp(data)[0] if data else None
        check(copy and sum(copy.pixel(x - REGION[0], y - REGION[1]) == want for x, y in exact) == len(exact),
              "the copy made by saving lacks the text")
    finally:
        samples.close()


def group_empty(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        draw_rectangle(bench, bar)
        pick_text_tool(bench, bar)
        # Each box at a point of its own: two clicks at one point within the double-click time
        # are a double click, which copies and ends the capture.
        for what, keys, at in (("empty", [], (400, 300)), ("blank", ["space", "space", "Return", "space"], (440, 360))):
            bench.xdo("mousemove", *at, "click", 1)
            box = frame_rect(bench)
            if not check(box, f"{what}: no text box"):
                continue
            for k in keys:
                c.key(k)
            c.key("Escape")
            gone = wait_until(lambda: frame_rect(bench, timeout=0) is None and
                              (lambda s: all(s(*p) == background(*p) for p in region_points(box)))(Screen(bench, box)),
                              timeout=5)
            check(gone, f"{what}: the box is still on the screen")
        # Nothing of them to undo: the first Ctrl+Z takes the rectangle.
        c.key("ctrl+z")
        check(shows(bench, RECT_EDGE, background(*RECT_EDGE)),
              "Ctrl+Z after the empty boxes went did not undo the rectangle")
        c.key("Escape")
        check_clean_exit(bench, c, "empty", code=0)
    finally:
        samples.close()


def group_undo(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        draw_rectangle(bench, bar)
        colour = 7
        want = PALETTE[colour - 1]
        pick_text_tool(bench, bar, colour=colour)
        boxes = []
        for at, word in (((300, 250), "AAAA"), ((500, 350), "BBBB")):
            bench.xdo("mousemove", *at, "click", 1)
            boxes.append(type_into_box(bench, frame_rect(bench), word))
        if not check(all(boxes), f"boxes: {boxes}"):
            return
        a, b = boxes

        def text_at(rect, present=True):
            def ok():
                n = len(pixels_of(bench, want, rect))
                return n > 40 if present else n == 0
            return wait_until(ok, timeout=5)

        # The second box dragged by its frame, 100 to the right and 80 down.
        grip = (b[0] + 2, (b[1] + b[3]) // 2)
        bench.stroke(grip, (grip[0] + 50, grip[1] + 40), (grip[0] + 100, grip[1] + 80))
        moved = (b[0] + 100, b[1] + 80, b[2] + 100, b[3] + 80)
        check(wait_until(lambda: frame_rect(bench, timeout=0) == moved, timeout=5),
              f"frame drag: box at {frame_rect(bench, timeout=0)}, expected {moved}")
        c.key("Escape")
        check(text_at(moved) and text_at(b, present=False), "the dragged text is not where it was dragged")
        c.key("ctrl+z")
        check(text_at(b) and text_at(moved, present=False), "Ctrl+Z did not bring the box back before its drag")
        c.key("ctrl+y")
        check(text_at(moved), "Ctrl+Y did not drag the box again")

        # Undo-all, then one redo: everything comes back at once.
        c.key("ctrl+alt+z")
        check(text_at(a, present=False) and text_at(moved, present=False), "undo-all left text on the screen")
        check(shows(bench, RECT_EDGE, background(*RECT_EDGE)),
              "undo-all left the rectangle")
        c.key("ctrl+y")
        check(text_at(a) and text_at(moved), "one redo after undo-all did not bring both boxes back")
        check(shows(bench, RECT_EDGE, PALETTE[0]),
              "one redo after undo-all did not bring the rectangle back")

        # Undo-all, then a press: the boxes are gone for good; a redo brings the drawing only.
        c.key("ctrl+alt+z")
        click_button(bench, bar, "rect")
        bench.xdo("mousemove", 650, 250, "click", 1)
        c.key("ctrl+y")
        check(shows(bench, RECT_EDGE, PALETTE[0]),
              "redo after the press did not bring the rectangle back")
        px = copied(bench, c, "undo")
        if px is None:
            return
        left = [p for p in region_points() if px(*p) == want]
        check(not left, f"{len(left)} pixels of the discarded boxes' text in the copy")
        check(px(*RECT_EDGE) == PALETTE[0], "the rectangle is missing from the copy")
    finally:
        samples.close()


def group_blink(bench, args=None):
    def blink():
        r = bench.wine(bench.probe, "blink")
        return r.stdout.decode().strip() if r.returncode == 0 else None

    samples = Samples(bench, [SAMPLE])
    try:
        before = blink()
        check(before, "the probe could not read the caret blink time")
        # A capture with a box typed in and dragged, copied.
        c, bar = start_capture(bench)
        pick_text_tool(bench, bar)
        bench.xdo("mousemove", 300, 250, "click", 1)
        box = frame_rect(bench)
        bench.xdo("type", "blink")
        check(blink() == before, f"during a capture another program reads {blink()}, before {before}")
        if box:
            grip = (box[0] + 2, (box[1] + box[3]) // 2)
            bench.stroke(grip, (grip[0] + 30, grip[1] + 30), (grip[0] + 60, grip[1] + 60))
        c.key("Escape")
        c.key("Return")
        check_clean_exit(bench, c, "blink: copied")
        check(blink() == before, f"after a capture another program reads {blink()}, before {before}")

        # A capture that ends (Esc twice) while a box's frame is being dragged.
        c, bar = start_capture(bench)
        pick_text_tool(bench, bar)
        bench.xdo("mousemove", 300, 250, "click", 1)
        box = frame_rect(bench)
        bench.xdo("type", "drag")
        if check(box, "blink: no text box"):
            grip = (box[0] + 2, (box[1] + box[3]) // 2)
            bench.xdo("mousemove", *grip)
            bench.xdo("mousedown", 1)
            bench.xdo("mousemove", grip[0] + 40, grip[1] + 40)
            check(blink() == before, f"in a frame drag another program reads {blink()}, before {before}")
            c.key("Escape")
            c.key("Escape")
            check_clean_exit(bench, c, "blink: ended mid-drag")
            bench.xdo("mouseup", 1)
        check(blink() == before, f"after a capture ended mid-drag another program reads {blink()}, before {before}")
    finally:
        samples.close()


# A phrase of one line, and one that wraps after "now" in a box at WRAP_AT (the region's right
# edge leaves room for "Fix this now " only).
PHRASE, WRAPPING = "Fix this now", "Fix this now again"
WRAP_AT = (540, 350)


def group_caret(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        pick_text_tool(bench, bar, colour=1, font="20")
        font_px, colour = FONT_PX["20"], PALETTE[0]
        # A key every 60 ms, the way a person types.
        bench.xdo("mousemove", 300, 250, "click", 1)
        frame_rect(bench)
        bench.xdo("type", "--delay", "60", PHRASE)
        box = shown_whole(bench, PHRASE, font_px, colour)
        if check(box, f"the box never showed {PHRASE!r} whole"):
            check_caret(bench, c, box, PHRASE, font_px, colour, "one line", selection=True)
        c.key("Escape")
        # The box wraps at the region's edge.
        bench.xdo("mousemove", *WRAP_AT, "click", 1)
        frame_rect(bench)
        bench.xdo("type", "--delay", "60", WRAPPING)
        two_lines = wait_until(lambda: (lambda r: r if r and r[3] - r[1] > 2 * font_px else None)(
            frame_rect(bench, timeout=0)), timeout=10)
        if check(two_lines, f"{WRAPPING!r} at {WRAP_AT}: the box did not wrap onto a second line"):
            check_caret(bench, c, two_lines, WRAPPING, font_px, colour, "wrapped")
        c.key("Escape")
        c.key("Escape")
        check_clean_exit(bench, c, "caret", code=0)
    finally:
        samples.close()


def group_caret_scale(bench, args):
    # The picture on the second monitor, and a small window on the first that Wine activates
    # when the dialog hides to move (see magnifier_e2e's scale group).
    window, decoy = (1950, 50, 1230, 900, 15), (1750, 950, 100, 80, 16)
    region = (2050, 150, 3050, 550)
    where = dict(region=region, ground=lambda x, y: pattern(x - window[0], y - window[1], window[4]))
    samples = Samples(bench, [window, decoy])
    try:
        # The right click that brought the dialog back reset the font size to 20: 36 pixels up
        # to scale 1.49, three times that from 1.99.
        for percent, logical, font_px in ((125, (1024, 819), FONT_PX["20"]), (200, (640, 512), 3 * FONT_PX["20"])):
            what = f"{percent}%"
            with program_at_scale(bench, args.scale_helper, percent, logical) as calls:
                c = capture_on_scaled_monitor(bench, calls, what)
                if c is None:
                    continue
                c.drag(region[:2], region[2:])
                bar = wait_operate_bar(bench, region)
                if not check(bar, f"{what}: no operate bar below the region"):
                    c.proc.kill()
                    continue
                click_button(bench, bar, "word")
                attr = attr_bar_below(bench, bar)
                if check(attr, f"{what}: no attribute bar for the text tool"):
                    check(choose_colour(bench, 1), f"{what}: palette colour 1 not found in the bar")
                bench.xdo("mousemove", region[0] + 100, region[1] + 100, "click", 1)
                frame_rect(bench, **where)
                bench.xdo("type", "--delay", "60", PHRASE)
                box = shown_whole(bench, PHRASE, font_px, PALETTE[0], **where)
                if check(box, f"{what}: the box never showed {PHRASE!r} whole"):
                    check_caret(bench, c, box, PHRASE, font_px, PALETTE[0], what, ground=where["ground"])
                c.key("Escape")
                c.key("Escape")
                check_clean_exit(bench, c, f"caret at {what}", code=0)
    finally:
        samples.close()


TESTBENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "testbench.sh")


def start_ime(bench, args):
    """Starts the input method on the bench; its settings go into the bench's environment."""
    state = os.path.dirname(os.path.abspath(args.bench_env))
    kind = os.environ.get("SCREENSHOT_BENCH", "dual")
    r = subprocess.run(["bash", TESTBENCH, "ime-start", kind, state], capture_output=True, text=True, timeout=120)
    if not check(r.returncode == 0, f"the input method did not start: {r.stderr.strip()}"):
        raise AssertionError("no input method")
    bench.add_env(r.stdout.strip())
    return lambda: subprocess.run(["bash", TESTBENCH, "ime-stop", kind, state], capture_output=True, timeout=60)


def group_ime(bench, args):
    stop_ime = start_ime(bench, args)
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        pick_text_tool(bench, bar, colour=3, font="20")
        bench.xdo("mousemove", 300, 250, "click", 1)
        empty = frame_rect(bench)
        if not check(empty, "no text box after a click with the text tool"):
            return
        # Composing: the box widens to show the composition on its white ground at the caret.
        c.key("n")
        bench.xdo("type", "--delay", "60", "ihao")
        composing = wait_frame_change(bench, empty, timeout=10)
        if not check(composing, "the box did not change while composing"):
            return
        # (The text services' own way showed it as selected text, in the selection's colours.)
        check(len(pixels_of(bench, WHITE, composing)) > 200 and len(pixels_of(bench, PALETTE[2], composing)) > 30,
              f"no composition in the chosen colour on a white ground in the box {composing}")
        # Space takes the first candidate (你好): into the text, the capture goes on.
        bench.xdo("key", "space")
        check(wait_until(lambda: len(pixels_of(bench, WHITE, frame_rect(bench, timeout=0) or empty)) < 50,
                         timeout=10), "the composition is still shown after Space")
        phrase = frame_rect(bench)
        check(c.running() and c.find_dialog(), "Space choosing a candidate ended the capture")
        check(phrase and len(pixels_of(bench, PALETTE[2], phrase)) > 60, f"no phrase in the box {phrase}")
        if phrase:
            check_caret(bench, c, phrase, "\u4F60\u597D", FONT_PX["20"], PALETTE[2], "\u4F60\u597D committed")
        # Esc during a composition drops it; the box keeps the keys and its phrase.
        bench.xdo("type", "--delay", "60", "hao")
        check(wait_frame_change(bench, phrase, timeout=10), "the second composition did not show")
        bench.xdo("key", "Escape")
        check(wait_until(lambda: frame_rect(bench, timeout=0) == phrase, timeout=10),
              f"Esc while composing: box {frame_rect(bench, timeout=0)}, expected {phrase}")
        check(c.running() and c.find_dialog(), "Esc while composing ended the capture")
        # Enter during a composition commits its letters, no new line, and copies nothing;
        # Ctrl+Z then takes the letters back at once.
        bench.xdo("type", "--delay", "60", "hao")
        check(wait_frame_change(bench, phrase, timeout=10), "the third composition did not show")
        bench.xdo("key", "Return")
        letters = wait_until(lambda: (lambda r: r if r and r != phrase and
                                      len(pixels_of(bench, WHITE, r)) < 50 else None)(frame_rect(bench, timeout=0)),
                             timeout=10)
        check(letters and letters[3] == phrase[3] and letters[2] > phrase[2],
              f"Enter while composing: box {letters}, expected one line wider than {phrase}")
        check(c.running() and c.find_dialog(), "Enter while composing ended the capture")
        c.key("ctrl+z")
        check(wait_until(lambda: frame_rect(bench, timeout=0) == phrase, timeout=10),
              f"Ctrl+Z after the letters: box {frame_rect(bench, timeout=0)}, expected {phrase}")
        # Esc ends the typing; Enter copies the phrase in the chosen colour inside the box.
        c.key("Escape")
        check(wait_until(lambda: frame_rect(bench, timeout=0) is None, timeout=5), "the frame stays after Esc")
        px = copied(bench, c, "ime")
        if px is None or not phrase:
            return
        want = PALETTE[2]
        exact = [p for p in region_points() if px(*p) == want and px(*p) != background(*p)]
        stray = [p for p in exact if not inside(p, phrase)]
        check(len(exact) > 60, f"only {len(exact)} pixels of the text colour {want} in the copy")
        check(not stray, f"{len(stray)} text pixels outside the box {phrase}, e.g. {stray[:3]}")
    finally:
        samples.close()
        stop_ime()


GROUPS = {"type": group_type, "save": group_save, "empty": group_empty, "undo": group_undo, "blink": group_blink,
          "ime": group_ime, "caret": group_caret, "caret_scale": group_caret_scale}

if __name__ == "__main__":
    sys.exit(run_groups(GROUPS, [("--scale-helper", "the scale helper's stand-in (caret_scale)")]))
