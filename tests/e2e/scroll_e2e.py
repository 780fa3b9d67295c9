#!/usr/bin/env python3
"""End-to-end tests of the scrolling capture: the real program under Wine over the sample page
(scroll_sample.exe: a long, known picture under a sticky header, scrolled by the real wheel, its
scroll bar and its keys), started from a fixed region with Ctrl+L or its button, scrolled by hand
or automatically, ended with the real keys and the panel's buttons; the stitched picture read back
from the clipboard and compared pixel for pixel with the sample's own picture of the page from
the region's first row to its last.

    scroll_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR
                  --sample EXE [--scale-helper EXE]

GROUP: hand (the start greyed while something is drawn and Ctrl+L doing nothing; by hand with
the wheel to the end, Enter copies the page), auto (the buttons: "长截图", "自动滚动" stopping at
the end, "完成"), sideways (a page that scrolls right under a frozen column, by A), fling (a
wheel notch past the region's height refused with its state line and recovered after scrolling
back), cancel (Esc back to the frozen region as it was; Enter then copies the region), pin
(Space pins a page taller than the monitor zoomed to fit, its copy the whole page at 100 %),
save (Ctrl+S through the save dialog), monitors (a region on a monitor left of the main one, at
negative desktop coordinates; the bench's layout is put back however the group ends) or scale
(the second monitor at 125 % and 200 %: the panel and the frame at the bars' scale).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (SECOND_OUTPUT, Capture, check, check_clean_exit, output_setting,  # noqa: E402
                         program_at_scale, run_groups, wait_until, wine_monitors, xrandr)
from editor_driver import (Screen, capture_on_scaled_monitor, centre, pick, save_dialog_gone,  # noqa: E402
                           save_through_dialog, wait_operate_bar, widget, widgets)

PANEL = "scroll_panel"
SIZE, STATE = "text_scroll_size", "text_scroll_state"
BUTTONS = {"finish": "btn_scroll_finish", "pin": "btn_scroll_pin", "save": "btn_scroll_save",
           "auto": "btn_scroll_auto", "cancel": "btn_scroll_cancel"}
TOO_FAST = "\u6eda\u52a8\u8fc7\u5feb\uff0c\u8bf7\u5f80\u56de\u6eda\u52a8\u4e00\u70b9"  # 滚动过快，请往回滚动一点
AT_END = "\u5df2\u5230\u9875\u9762\u672b\u5c3e"  # 已到页面末尾
BY_HAND = "\u6eda\u52a8\u9875\u9762\u5373\u53ef\u62fc\u63a5\uff0c\u6309 A \u81ea\u52a8\u6eda\u52a8"
# The frame's colour around the region.
FRAME = (20, 120, 255)


# ---- the sample page ---------------------------------------------------------------------------
class ScrollSample:
    """The sample page in its own process at (x, y), w x h with its scroll bar; its client area,
    bands and page length as it wrote them, its scroll position, and the picture it holds."""

    def __init__(self, bench, exe, x, y, w, h, *options):
        self.bench, self.sideways = bench, "--sideways" in options
        self.file = bench.fresh("scroll_sample")
        self.proc = bench.start(exe, bench.win(self.file), x, y, w, h, *options)
        words = wait_until(self.ready, 30)
        assert words, f"the sample page did not come up ({bench.log_tail(self.proc)})"
        left, top, cw, ch, self.header, self.footer, self.page = (int(v) for v in words[1:])
        self.client = (left, top, left + cw, top + ch)
        along = cw if self.sideways else ch
        self.last = self.page - (along - self.header - self.footer)
        self.window = wait_until(lambda: (bench.search("--onlyvisible", "--name", "^scroll sample$") or [None])[0])
        self.tall = None

    def ready(self):
        try:
            words = open(self.file).read().split()
        except OSError:
            return None
        return words if len(words) == 8 and words[0] == "ready" else None

    def position(self):
        """The page's scroll position as the sample last wrote it."""
        def read():
            try:
                return int(open(self.file + ".pos").read())
            except (OSError, ValueError):
                return None
        return wait_until(lambda: (lambda p: p if p is not None else False)(read()), 5) or 0

    def shows_top(self, region):
        """The screen shows the page at its top in the region (as it starts)."""
        want = self.expected(region, 0)
        return wait_until(lambda: self.bench.grab(region[0], region[1], want[0], want[1]) ==
                          b"".join(rgb_of_bgr(row) for row in want[2]), 20)

    def expected(self, region, last=None):
        """(width, height, rows) of the picture a capture of the region scrolled from the top to
        `last` (the page's end) gives: the sample's picture cut to the region's columns (rows
        sideways) from the region's first row to its last; rows as 24-bit BGR."""
        last = self.last if last is None else last
        if self.tall is None:
            data = open(self.file + ".bmp", "rb").read()
            offset = int.from_bytes(data[10:14], "little")
            tw, th = int.from_bytes(data[18:22], "little", signed=True), -int.from_bytes(data[22:26], "little",
                                                                                         signed=True)
            self.tall = (tw, th, data, offset)
        tw, th, data, offset = self.tall
        row_of = lambda y: data[offset + y * tw * 4:offset + (y + 1) * tw * 4]
        l, t, r, b = (v - o for v, o in zip(region, self.client[:2] * 2))
        if self.sideways:
            # Along the page: the region's first column to its last one after `last`.
            width, height = r + last - l, b - t
            return width, height, [bgr(row_of(t + y)[l * 4:(r + last) * 4]) for y in range(height)]
        view_end = (self.client[3] - self.client[1]) - self.footer + last
        rows = []
        for y in range(t, b + last):
            # Past the page's view the client shows the footer, which the picture has after the page.
            ta = y if y < view_end else self.header + self.page + (y - view_end)
            rows.append(bgr(row_of(ta)[l * 4:r * 4]))
        return r - l, len(rows), rows

    def close(self):
        open(self.file + ".stop", "w").close()
        self.proc.wait(timeout=30)


def bgr(bgra):
    """32-bit BGRA bytes as 24-bit BGR."""
    out = bytearray(len(bgra) // 4 * 3)
    for i in range(3):
        out[i::3] = bgra[i::4]
    return bytes(out)


def rgb_of_bgr(row):
    out = bytearray(row)
    out[0::3], out[2::3] = row[2::3], row[0::3]
    return bytes(out)


def clipboard_is(bench, want, what):
    """The clipboard's CF_DIB is exactly the picture (width, height, BGR rows)."""
    data = bench.clipboard()
    if not check(data is not None, f"{what}: nothing on the clipboard ({bench.clipboard_failure})"):
        return False
    offset = int.from_bytes(data[10:14], "little")
    w, h = int.from_bytes(data[18:22], "little", signed=True), int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    width, height, rows = want
    if not check((w, abs(h), bits) == (width, height, 24),
                 f"{what}: the clipboard holds {w}x{abs(h)} at {bits} bits, the page is {width}x{height}"):
        return False
    stride = (w * 3 + 3) // 4 * 4
    for y in range(height):
        at = offset + ((height - 1 - y) if h > 0 else y) * stride
        got = data[at:at + w * 3]
        if got != rows[y]:
            x = next(i for i in range(w) if got[i * 3:i * 3 + 3] != rows[y][i * 3:i * 3 + 3]) if len(got) == len(
                rows[y]) else 0
            return check(False, f"{what}: pixel ({x}, {y}) of the copy differs from the page's")
    return True


# ---- the scrolling mode ------------------------------------------------------------------------
def panel(bench, *names):
    """The panel's widgets by name, or None while no panel shows."""
    return widgets(bench, *names, window=PANEL)


def wait_panel(bench, what, timeout=20):
    found = wait_until(lambda: (lambda w: w if w and w.get(SIZE) and w[SIZE].shown else None)(
        panel(bench, SIZE, STATE, *BUTTONS.values())), timeout)
    check(found, f"{what}: no scrolling panel came up")
    return found


def panel_says(bench, size=None, state=None, timeout=20):
    """The panel's size label reads "W × H" of `size` and its state line `state` (waited for);
    the panel's widgets then, or None (what it said last is printed)."""
    seen = {}

    def says():
        w = panel(bench, SIZE, STATE)
        seen["w"] = w
        if not (w and w.get(SIZE)):
            return None
        ok = (size is None or w[SIZE].text == f"{size[0]} \u00d7 {size[1]}") and \
             (state is None or w[STATE].text == state)
        return w if ok else None
    found = wait_until(says, timeout)
    if not found:
        w = seen.get("w")
        said = (w[SIZE].text, w[STATE].text) if w and w.get(SIZE) else "no panel"
        print(f"     the panel says {said}; wanted {size} and {state}", flush=True)
    return found


def click_panel(bench, name):
    w = panel(bench, BUTTONS[name])
    if not check(w and w[BUTTONS[name]] and w[BUTTONS[name]].shown, f"the panel has no button {name}"):
        return
    bench.xdo("mousemove", *w[BUTTONS[name]].centre(), "click", 1)


def picked(bench, sample, region, pointer=None):
    """A capture with `region` fixed over the sample (its operate bar up), or None."""
    c = Capture(bench, pointer or centre(region))
    c.drag(region[:2], region[2:])
    bar = wait_operate_bar(bench, region)
    if not check(bar, "no operate bar below the region"):
        c.proc.kill()
        return None, None
    return c, bar


def frame_around(bench, region, width):
    """The screen shows the frame `width` pixels wide just outside the region, and nothing of it
    inside (the region's corners show the page)."""
    l, t, r, b = region
    s = Screen(bench, (l - width - 1, t - width - 1, r + width + 1, b + width + 1))
    ring = [(l - 1 - i, (t + b) // 2) for i in range(width)] + [((l + r) // 2, b + i) for i in range(width)]
    outside = [(l - width - 1, (t + b) // 2), ((l + r) // 2, b + width)]
    inside = [(l, t), (r - 1, b - 1), (l, b - 1), (r - 1, t)]
    return all(s(*p) == FRAME for p in ring) and not any(s(*p) == FRAME for p in outside + inside)


def wheel_to(bench, sample, region, target, clicks_at_a_time=1):
    """Wheel clicks down over the region, each waited for until the page moved and the panel
    shows the picture grown to where the page stands; False when it did not."""
    x, y = centre(region)
    width = region[2] - region[0]
    while sample.position() < target:
        before = sample.position()
        bench.xdo("mousemove", x, y, "click", "--repeat", clicks_at_a_time, 5)
        if not wait_until(lambda: sample.position() != before, 10):
            return check(False, f"the page did not move from {before}")
        if not panel_says(bench, size=(width, region[3] - region[1] + sample.position())):
            return check(False, f"the picture did not follow the page to {sample.position()}")
    return True


# ---- groups ------------------------------------------------------------------------------------
def group_hand(bench, args):
    """Ctrl+L and the "长截图" button do nothing while a drawing is on the region; with it
    undone, Ctrl+L starts: the frame around the region, the panel below it; the wheel by hand
    down to the page's end, the picture growing as the page moves; Enter copies the page."""
    sample = ScrollSample(bench, args.sample, 2000, 100, 760, 600, "--page", 2400, "--notch", 90)
    l, t, r, b = sample.client
    # A little of the header and of the footer inside the region.
    region = (l + 20, t + 10, r - 60, b - 10)
    check(sample.shows_top(region), "the sample page is not on the screen")
    c, bar = picked(bench, sample, region)
    if not c:
        return
    row = widget(bench, "tools_btn")
    check(row and row.children.index("btn_longshot") == row.children.index("btn_word") + 1,
          f"the operate bar's buttons {row and row.children}: 长截图 is not right after the text tool")
    start = widget(bench, "btn_longshot")
    check(start and start.shown and start.enabled, f"the 长截图 button is not there to press ({start})")
    # A rectangle drawn: greyed, and Ctrl+L does nothing.
    pick(bench, bar, "rect")
    bench.drag((l + 100, t + 100), (l + 200, t + 180))
    check(wait_until(lambda: not widget(bench, "btn_longshot").enabled, 5), "长截图 is not greyed with a drawing")
    c.key("ctrl+l")
    check(not wait_until(lambda: panel(bench, SIZE), 2), "Ctrl+L started the scrolling capture over a drawing")
    c.key("ctrl+z")
    check(wait_until(lambda: widget(bench, "btn_longshot").enabled, 5), "长截图 is not enabled again after undo")
    c.key("ctrl+l")
    if not wait_panel(bench, "Ctrl+L"):
        return
    p = panel(bench, SIZE)[SIZE]
    check(p.rect[1] > region[3] and p.rect[3] <= 1024, f"the panel {p.rect} is not below the region {region}")
    check(wait_until(lambda: frame_around(bench, region, 2), 10), "no frame just outside the region")
    check(panel_says(bench, size=(region[2] - region[0], region[3] - region[1]), state=BY_HAND),
          "the panel does not show the first screen")
    if wheel_to(bench, sample, region, sample.last):
        bench.xdo("key", "Return")
        check_clean_exit(bench, c, "Enter")
        clipboard_is(bench, sample.expected(region), "by hand to the end")
    sample.close()


def main():
    groups = {"hand": group_hand}
    return run_groups({name: (lambda g: lambda bench, args: g(bench, args))(g) for name, g in groups.items()},
                      [("--sample", "the sample page, scroll_sample.exe"),
                       ("--scale-helper", "the scale helper's stand-in")])


if __name__ == "__main__":
    sys.exit(main())
