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
         candidate without pinning, Esc during a composition drops only the composition, Enter
         commits its letters without ending the capture (one Ctrl+Z takes them back), and the
         phrase is in the copy inside the box in the chosen colour
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (Capture, Samples, check, check_clean_exit, decode_bmp,  # noqa: E402
                         decode_png, pattern, run_groups, wait_until)
from capture_e2e import save_through_dialog  # noqa: E402
from toolbars_e2e import EDIT_BORDER, PALETTE, Screen, attr_bar_below, wait_operate_bar  # noqa: E402

SEED = 12
SAMPLE = (100, 100, 900, 700, SEED)
REGION = (200, 150, 760, 600)
BUTTON, BUTTON_GAP, BAR_INSET = 24, 2, 3
BAR_BUTTONS = ["rect", "ellipse", "line", "arrow", "doodle", "highlight", "mask", "word", "last", "revoke",
               "rechoose", "pin", "save", "cancel", "finish"]
FRAME = (255, 30, 50)          # the frame of the box being typed in
FONT_ROWS = ["12", "14", "16", "18", "20"]
LINE_HEIGHT = {"16": 36, "20": 48}  # font pixels + 6 above and below, at scale 1
CHINESE = ["4E2D", "6587", "5B57"]  # 中文字


def background(x, y):
    return pattern(x - SAMPLE[0], y - SAMPLE[1], SEED)


def click_button(bench, bar, name):
    i = BAR_BUTTONS.index(name)
    x = bar[0] + BAR_INSET + i * (BUTTON + BUTTON_GAP) + BUTTON // 2
    y = bar[1] + BAR_INSET + BUTTON // 2
    bench.xdo("mousemove", x, y, "click", 1)
    bench.xdo("mousemove", bar[0] - 40, y)


def start_capture(bench):
    c = Capture(bench, (1500, 900))
    c.drag(REGION[:2], REGION[2:])
    bar = wait_operate_bar(bench, REGION[2], REGION[3] + 10)
    if not check(bar, "no operate bar below the region"):
        raise AssertionError("no operate bar")
    return c, bar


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


def pick_text_tool(bench, bar, colour=None, font=None):
    click_button(bench, bar, "word")
    attr = attr_bar_below(bench, bar)
    if not check(attr, "text tool: no attribute bar"):
        raise AssertionError("no attribute bar")
    if colour:
        check(choose_colour(bench, attr, colour), f"palette colour {colour} not found in the bar")
    if font:
        check(choose_font(bench, attr, font), "the font drop-down not found in the bar")
    return attr


def frame_rect(bench, timeout=5):
    """The rectangle of the box being typed in, from its one-pixel frame on the screen."""
    def found():
        s = Screen(bench, REGION)
        xs, ys = [], []
        for y in range(REGION[1], REGION[3]):
            for x in range(REGION[0], REGION[2]):
                if s(x, y) == FRAME and background(x, y) != FRAME:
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


def pixels_of(bench, colour, rect):
    s = Screen(bench, rect)
    return [(x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2]) if s(x, y) == colour]


def stroke(bench, *points):
    bench.xdo("mousemove", *points[0])
    bench.xdo("mousedown", 1)
    for p in points[1:]:
        bench.xdo("mousemove", *p)
    bench.xdo("mouseup", 1)


def copy(bench, c, what):
    """Ends the capture with Enter; the copied image, read by desktop coordinates."""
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


def region_points(rect=REGION):
    return ((x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2]))


def inside(p, rect):
    return rect[0] <= p[0] < rect[2] and rect[1] <= p[1] < rect[3]


def paste_chinese(bench, c):
    check(bench.wine(bench.probe, "put-text", *CHINESE).returncode == 0, "the probe could not put text")
    c.key("ctrl+v")


# ---- groups -----------------------------------------------------------------------------------
def group_type(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        # A rectangle first: Ctrl+Z while typing must leave it alone.
        click_button(bench, bar, "rect")
        stroke(bench, (230, 500), (280, 540), (330, 580))
        attr = pick_text_tool(bench, bar, colour=3, font="20")
        bench.xdo("mousemove", 300, 250, "click", 1)
        empty = frame_rect(bench)
        if not check(empty, "no text box after a click with the text tool"):
            return
        check(empty[3] - empty[1] == LINE_HEIGHT["20"], f"font 20: box of {empty}, not one 48-pixel line")
        c.key("H")
        bench.xdo("type", "ello")
        latin = wait_frame_change(bench, empty)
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
        check(choose_colour(bench, attr, colour), f"palette colour {colour} not found in the bar")
        check(wait_until(lambda: len(pixels_of(bench, PALETTE[colour - 1], pasted)) > 100, timeout=5),
              "the text did not take the colour chosen while typing")
        # Typed, then undone with Ctrl+Z while the box has the keys: the text is as before.
        bench.xdo("type", " WWW")
        typed_more = wait_frame_change(bench, pasted)
        check(typed_more and typed_more[2] > pasted[2], f"more typing: box {typed_more} after {pasted}")
        c.key("ctrl+z")
        check(wait_until(lambda: frame_rect(bench, timeout=0) == pasted, timeout=5),
              f"Ctrl+Z while typing: box {frame_rect(bench, timeout=0)}, expected {pasted} again")
        check(bench.pixel(280, 500) == PALETTE[0], "Ctrl+Z while typing took the rectangle away")
        # Esc ends the typing; Enter then copies.
        c.key("Escape")
        check(wait_until(lambda: frame_rect(bench, timeout=0) is None, timeout=5), "the frame stays after Esc")
        px = copy(bench, c, "type")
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
        check(px(280, 500) == PALETTE[0], "the rectangle is missing from the copy")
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
        check(not [p for p in text if px(*p) == FRAME], "the box's frame is in the saved file")
        data = bench.clipboard()
        copied = decode_bmp(data)[0] if data else None
        check(copied and sum(copied.pixel(x - REGION[0], y - REGION[1]) == want for x, y in exact) == len(exact),
              "the copy made by saving lacks the text")
    finally:
        samples.close()


def group_empty(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        click_button(bench, bar, "rect")
        stroke(bench, (230, 500), (280, 540), (330, 580))
        pick_text_tool(bench, bar)
        for what, keys in (("empty", []), ("blank", ["space", "space", "Return", "space"])):
            bench.xdo("mousemove", 400, 300, "click", 1)
            box = frame_rect(bench)
            if not check(box, f"{what}: no text box"):
                continue
            for k in keys:
                c.key(k)
            c.key("Escape")
            gone = wait_until(lambda: frame_rect(bench, timeout=0) is None and
                              all(px == background(*p) for p, px in zip(region_points(box),
                                                                         sum(Screen(bench, box).rows, []))),
                              timeout=5)
            check(gone, f"{what}: the box is still on the screen")
        # Nothing of them to undo: the first Ctrl+Z takes the rectangle.
        c.key("ctrl+z")
        check(wait_until(lambda: bench.pixel(280, 500) == background(280, 500), timeout=5),
              "Ctrl+Z after the empty boxes went did not undo the rectangle")
        c.key("Escape")
        check_clean_exit(bench, c, "empty", code=0)
    finally:
        samples.close()


def group_undo(bench, args=None):
    samples = Samples(bench, [SAMPLE])
    try:
        c, bar = start_capture(bench)
        click_button(bench, bar, "rect")
        stroke(bench, (230, 500), (280, 540), (330, 580))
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
        bench.xdo("mousemove", *grip)
        bench.xdo("mousedown", 1)
        bench.xdo("mousemove", grip[0] + 50, grip[1] + 40)
        bench.xdo("mousemove", grip[0] + 100, grip[1] + 80)
        bench.xdo("mouseup", 1)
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
        check(wait_until(lambda: bench.pixel(280, 500) == background(280, 500), timeout=5),
              "undo-all left the rectangle")
        c.key("ctrl+y")
        check(text_at(a) and text_at(moved), "one redo after undo-all did not bring both boxes back")
        check(wait_until(lambda: bench.pixel(280, 500) == PALETTE[0], timeout=5),
              "one redo after undo-all did not bring the rectangle back")

        # Undo-all, then a press: the boxes are gone for good; a redo brings the drawing only.
        c.key("ctrl+alt+z")
        click_button(bench, bar, "rect")
        bench.xdo("mousemove", 650, 250, "click", 1)
        c.key("ctrl+y")
        check(wait_until(lambda: bench.pixel(280, 500) == PALETTE[0], timeout=5),
              "redo after the press did not bring the rectangle back")
        px = copy(bench, c, "undo")
        if px is None:
            return
        left = [p for p in region_points() if px(*p) == want]
        check(not left, f"{len(left)} pixels of the discarded boxes' text in the copy")
        check(px(280, 500) == PALETTE[0], "the rectangle is missing from the copy")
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
            stroke(bench, grip, (grip[0] + 30, grip[1] + 30), (grip[0] + 60, grip[1] + 60))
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


TESTBENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "testbench.sh")
WHITE = (255, 255, 255)


def start_ime(bench, args):
    """Starts the input method on the bench; its settings go into the bench's environment."""
    state = os.path.dirname(os.path.abspath(args.bench_env))
    r = subprocess.run(["bash", TESTBENCH, "ime-start", "dual", state], capture_output=True, text=True, timeout=120)
    if not check(r.returncode == 0, f"the input method did not start: {r.stderr.strip()}"):
        raise AssertionError("no input method")
    with open(r.stdout.strip()) as f:
        for line in f:
            line = line.strip()
            if line.startswith("export ") and "=" in line:
                k, v = line[7:].split("=", 1)
                bench.env[k] = v.strip("'\"")
    return lambda: subprocess.run(["bash", TESTBENCH, "ime-stop", "dual", state], capture_output=True, timeout=60)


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
        px = copy(bench, c, "ime")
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
          "ime": group_ime}

if __name__ == "__main__":
    sys.exit(run_groups(GROUPS))
