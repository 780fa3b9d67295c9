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
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (SECOND_OUTPUT, Capture, WinePrograms, check, check_clean_exit,  # noqa: E402
                         program_at_scale, run_groups, wait_until, wine_monitors)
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
    """The clipboard's CF_DIB (24 bits a pixel) is exactly the picture (width, height, BGR rows)."""
    data = bench.clipboard()
    if not check(data is not None, f"{what}: nothing on the clipboard ({bench.clipboard_failure})"):
        return False
    return bmp_is(data, want, what, bits=24)


def bmp_is(data, want, what, bits=None):
    """A .bmp file's pixels (24 or 32 bits, either way up) are exactly the picture."""
    offset = int.from_bytes(data[10:14], "little")
    w, h = int.from_bytes(data[18:22], "little", signed=True), int.from_bytes(data[22:26], "little", signed=True)
    depth = int.from_bytes(data[28:30], "little")
    width, height, rows = want
    if not check((w, abs(h)) == (width, height) and depth in ((bits,) if bits else (24, 32)),
                 f"{what}: the picture is {w}x{abs(h)} at {depth} bits, the page is {width}x{height}"):
        return False
    n = depth // 8
    stride = (w * n + 3) // 4 * 4
    for y in range(height):
        at = offset + ((height - 1 - y) if h > 0 else y) * stride
        got = data[at:at + w * n]
        if n == 4:
            got = bgr(got)
        if got != rows[y]:
            x = next((i for i in range(w) if got[i * 3:i * 3 + 3] != rows[y][i * 3:i * 3 + 3]), 0)
            return check(False, f"{what}: pixel ({x}, {y}) differs from the page's")
    return True


class XShifted:
    """The bench seen in Windows' desktop coordinates when they are not X's (the main monitor
    is not X's first): the pointer's moves and the screen's grabs shifted by `shift` pixels."""

    def __new__(cls, bench, shift):
        import copy
        shifted = copy.copy(bench)

        class Shifted(type(bench)):
            def xdo(self, *args):
                args = list(args)
                for i, a in enumerate(args[:-2]):
                    if a == "mousemove":
                        args[i + 1] = int(args[i + 1]) + shift
                return super().xdo(*args)

            def grab(self, x, y, w, h, window="root"):
                return super().grab(x + shift if window == "root" else x, y, w, h, window)

            def window_geometry(self, window):
                g = super().window_geometry(window)
                return g and (g[0] - shift, g[1], g[2] - shift, g[3])
        shifted.__class__ = Shifted
        shifted.desktop_left = -shift
        return shifted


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
    c = Capture(bench, centre(region))
    # No region yet: Ctrl+L does nothing.
    c.key("ctrl+l")
    check(not wait_until(lambda: panel(bench, SIZE), 2), "Ctrl+L started the scrolling capture with no region")
    c.drag(region[:2], region[2:])
    bar = wait_operate_bar(bench, region)
    if not check(bar, "no operate bar below the region"):
        return
    row = widget(bench, "tools_btn")
    check(row and row.children.index("btn_longshot") == row.children.index("btn_marker") + 1 and
          row.children.index("btn_marker") == row.children.index("btn_word") + 1,
          f"the operate bar's buttons {row and row.children}: 长截图 is not right after the text tool and 序号")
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


def started(bench, c, how, what):
    """The scrolling capture started by Ctrl+L or the "长截图" button; False when no panel came."""
    if how == "key":
        c.key("ctrl+l")
    else:
        x, y = widget(bench, "btn_longshot").centre()
        bench.xdo("mousemove", x, y, "click", 1)
    return bool(wait_panel(bench, what))


def auto_to_the_end(bench, sample, how, what):
    """Automatic scrolling (A, or "自动滚动") runs to the page's end and says so."""
    if how == "key":
        bench.xdo("key", "a")
    else:
        click_panel(bench, "auto")
    ok = panel_says(bench, state=AT_END, timeout=120)
    check(ok, f"{what}: automatic scrolling did not stop at the end")
    check(sample.position() == sample.last, f"{what}: the page stopped at {sample.position()}, not at its end "
                                            f"{sample.last}")
    return bool(ok)


def scrolled_to_the_end(bench, sample, region):
    """A capture of the region started with Ctrl+L and scrolled by A to the page's end; None
    when it did not get there."""
    c, bar = picked(bench, sample, region)
    return c if c and started(bench, c, "key", "Ctrl+L") and auto_to_the_end(bench, sample, "key", "A") else None


def automatic_copy(bench, sample, region, what):
    """A capture of the region scrolled by A to the page's end and ended with Enter: the copy is
    the page whole."""
    c = scrolled_to_the_end(bench, sample, region)
    if c:
        bench.xdo("key", "Return")
        check_clean_exit(bench, c, f"{what}: Enter")
        clipboard_is(bench, sample.expected(region), what)


def group_auto(bench, args):
    """The buttons: "长截图" starts, "自动滚动" scrolls by itself and stops at the page's end,
    "完成" copies the whole page."""
    sample = ScrollSample(bench, args.sample, 2000, 80, 720, 640, "--page", 5000, "--notch", 60)
    region = sample.client
    check(sample.shows_top(region), "the sample page is not on the screen")
    c, bar = picked(bench, sample, region)
    if c and started(bench, c, "button", "长截图") and auto_to_the_end(bench, sample, "button", "自动滚动"):
        click_panel(bench, "finish")
        check_clean_exit(bench, c, "完成")
        clipboard_is(bench, sample.expected(region), "automatic scrolling to the end")
    sample.close()


def group_sideways(bench, args):
    """A page that scrolls right under a frozen first column, by A to its end: the copy is the
    page from the region's first column to its last, the frozen column once."""
    sample = ScrollSample(bench, args.sample, 1960, 300, 1100, 360, "--sideways", "--page", 4000, "--notch", 200,
                          "--header", 70)
    l, t, r, b = sample.client
    region = (l + 5, t + 20, r - 30, b - 20)
    check(sample.shows_top(region), "the sample page is not on the screen")
    automatic_copy(bench, sample, region, "sideways")
    sample.close()


def group_fling(bench, args):
    """A wheel notch that moves the page farther than the region's height is refused, the state
    line saying so and the picture as it was; a notch back and the page's own arrow key carry
    on from the last good take to the end, and the copy is the page whole."""
    # A notch moves the page 400 rows, more than the region's; the arrow key 20.
    sample = ScrollSample(bench, args.sample, 2000, 100, 720, 400, "--page", 900, "--notch", 400)
    l, t, r, b = sample.client
    region = (l + 10, t + 4, r - 10, b - 4)
    width, height = region[2] - region[0], region[3] - region[1]
    check(sample.shows_top(region), "the sample page is not on the screen")
    c, bar = picked(bench, sample, region)
    if not (c and started(bench, c, "key", "Ctrl+L")):
        return
    x, y = centre(region)
    # The page's own keys: the keyboard is the page's once the capture steps aside.
    bench.xdo("mousemove", x, y, "key", "Down")
    if not check(panel_says(bench, size=(width, height + 20), state=BY_HAND), "the arrow key's 20 rows not stitched"):
        return
    bench.xdo("click", 5)
    check(wait_until(lambda: sample.position() == 420, 10), f"the fling left the page at {sample.position()}")
    check(panel_says(bench, size=(width, height + 20), state=TOO_FAST), "the fling was not refused")
    bench.xdo("click", 4)
    check(wait_until(lambda: sample.position() == 20, 10), f"back up, the page is at {sample.position()}")
    check(panel_says(bench, size=(width, height + 20), state=BY_HAND), "back where it was, the state line stayed")
    while sample.position() < sample.last:
        before = sample.position()
        bench.xdo("key", "Down")
        if not (wait_until(lambda: sample.position() != before, 10) and
                panel_says(bench, size=(width, height + sample.position()), state=BY_HAND)):
            check(False, f"the arrow key from {before} was not stitched")
            break
    else:
        bench.xdo("key", "Return")
        check_clean_exit(bench, c, "Enter")
        clipboard_is(bench, sample.expected(region), "after the fling")
    sample.close()


def group_cancel(bench, args):
    """Esc while scrolling: the panel and the frame go, and the dialog is back over its frozen
    picture, the region and its bar where they were (the page scrolled meanwhile shows as it was
    picked); Enter then copies the region as it was frozen."""
    sample = ScrollSample(bench, args.sample, 2000, 100, 760, 600, "--page", 2400, "--notch", 90)
    l, t, r, b = sample.client
    region = (l + 20, t + 10, r - 60, b - 10)
    check(sample.shows_top(region), "the sample page is not on the screen")
    c, bar = picked(bench, sample, region)
    if not (c and started(bench, c, "key", "Ctrl+L")):
        return
    check(wheel_to(bench, sample, region, 180), "the wheel did not scroll the page")
    bench.xdo("key", "Escape")
    check(wait_until(lambda: not panel(bench, SIZE), 10), "the panel stayed after Esc")
    check(wait_until(lambda: c.find_dialog(), 10), "the capture dialog did not come back")
    check(wait_operate_bar(bench, region, at=bar), "the operate bar is not back where it was")
    check(sample.position() == 180, "the page moved")
    # Inside the border and the handle dots drawn along the region's edges.
    inner = (region[0] + 8, region[1] + 8, region[2] - 8, region[3] - 8)
    check(sample.shows_top(inner), "the screen does not show the frozen region as it was picked")
    check(not frame_around(bench, region, 2), "the frame stayed")
    c.key("Return")
    check_clean_exit(bench, c, "Enter after Esc")
    clipboard_is(bench, sample.expected(region, 0), "the region after Esc")
    sample.close()


def pin_window(bench):
    found = bench.search("--onlyvisible", "--name", "^ScreenshotPin$")
    return found[0] if found else None


def group_pin(bench, args):
    """Space pins a page taller than the monitor: the pin opens at the largest zoom step that
    fits the monitor (its size that of the page at that step), and its Ctrl+C copies the whole
    page at 100 %."""
    sample = ScrollSample(bench, args.sample, 2000, 60, 620, 640, "--page", 2600, "--notch", 300)
    region = sample.client
    check(sample.shows_top(region), "the sample page is not on the screen")
    c = scrolled_to_the_end(bench, sample, region)
    if not c:
        return
    page = sample.expected(region)
    bench.xdo("key", "space")
    pin = wait_until(lambda: pin_window(bench), 20)
    if not check(pin, "Space: no pinned window"):
        return
    rect = wait_until(lambda: bench.window_geometry(pin), 10)
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    monitor = next(m for m in wine_monitors(bench) if m[0] <= region[0] < m[2])
    # The window at p % is the page and its margins (17 across, 19 down at 100 %) at p %.
    size_at = lambda p: ((page[0] + 17) * p // 100, (page[1] + 19) * p // 100)
    fits = lambda p: size_at(p)[0] <= monitor[2] - monitor[0] and size_at(p)[1] <= monitor[3] - monitor[1]
    steps = [p for p in range(10, 101, 10) if size_at(p) == (w, h)]
    check(steps and steps[0] < 100 and fits(steps[0]) and not fits(steps[0] + 10),
          f"the pin is {w}x{h}: not the page {page[0]}x{page[1]} at the largest step that fits {monitor}")
    check(monitor[1] <= rect[1] and rect[3] <= monitor[3], f"the pin {rect} is not on the monitor {monitor}")
    if not bench.desktop:
        # Without a window manager Wine lets the page's window, activated again once the
        # capture's dialog goes, over the topmost pin (as over any pin): the page closes first.
        sample.close()
    # A click gives it the keyboard (no window manager hands it over on the bare bench).
    bench.xdo("mousemove", rect[0] + 30, rect[1] + 30, "click", 1)
    bench.focus(pin, "the pinned window")
    bench.xdo("key", "ctrl+c")
    check(wait_until(lambda: (lambda d: d and len(d) > page[0] * page[1] * 3)(bench.clipboard()), 10),
          "the pin copied nothing the size of the page")
    clipboard_is(bench, page, "the pin's copy")
    bench.xdo("key", "Escape")
    check_clean_exit(bench, c, "the pin closed")
    if bench.desktop:
        sample.close()


def group_save(bench, args):
    """Ctrl+S while scrolling: the save dialog, and the file is the stitched page."""
    sample = ScrollSample(bench, args.sample, 2000, 100, 660, 500, "--page", 1000, "--notch", 150)
    region = sample.client
    check(sample.shows_top(region), "the sample page is not on the screen")
    c = scrolled_to_the_end(bench, sample, region)
    if not c:
        return
    path = os.path.join(bench.work, "page.bmp")
    if save_through_dialog(bench, None, path):
        check(save_dialog_gone(bench), "the save dialog stayed")
        check_clean_exit(bench, c, "Ctrl+S", code=0)
        check(wait_until(lambda: os.path.exists(path), 10), "nothing was saved")
        bmp_is(open(path, "rb").read(), sample.expected(region), "the saved file")
    sample.close()


def main_output(bench, args, output):
    """The bench's output made the main one, and Wine started over to see it (testbench.sh)."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "testbench.sh")
    env = os.path.abspath(args.bench_env)  # STATE_DIR/<bench>.env
    subprocess.run(["bash", script, "main-output", os.path.basename(env)[:-len(".env")], os.path.dirname(env),
                    output], check=True, timeout=120)


def group_monitors(bench, args):
    """The second monitor made the main one: the first lies left of it, at negative desktop
    coordinates; a region there scrolled automatically to the end copies the page whole. The
    bench's layout is put back however the group ends."""
    try:
        main_output(bench, args, SECOND_OUTPUT)
        if not check(any(m[0] < 0 for m in wine_monitors(bench)),
                     f"Wine put no monitor left of the main one: {wine_monitors(bench)}"):
            return
        # xdotool and the screen's grabs are in X's coordinates, where the first output is at 0.
        xbench = XShifted(bench, -min(m[0] for m in wine_monitors(bench)))
        sample = ScrollSample(xbench, args.sample, -1800, 120, 720, 600, "--page", 3000, "--notch", 120)
        l, t, r, b = sample.client
        region = (l + 30, t + 6, r - 50, b - 6)
        check(l < 0 and sample.shows_top(region), f"the sample page is not on the screen at {sample.client}")
        automatic_copy(xbench, sample, region, "at negative coordinates")
        sample.close()
    finally:
        main_output(bench, args, "DUMMY0")
        check(min(m[0] for m in wine_monitors(bench)) == 0, f"the layout is not back: {wine_monitors(bench)}")


def group_scale(bench, args):
    """The second monitor at 125 % and 200 %: the panel and its buttons at the bars' scale, the
    frame as much wider, below the region; the copy is the region itself."""
    for percent, logical, step in ((125, (1024, 819), 1.25), (200, (640, 512), 2.0)):
        # Wide enough for the operate bar at 200 % to lie right-aligned below the region.
        sample = ScrollSample(bench, args.sample, 1960, 100, 1160, 500, "--page", 1200, "--notch", 90)
        with program_at_scale(bench, args.scale_helper, percent, logical) as calls:
            c = capture_on_scaled_monitor(bench, calls, f"{percent}%")
            if c is None:
                sample.close()
                continue
            l, t, r, b = sample.client
            region = (l + 20, t + 10, r - 60, b - 10)
            c.drag(region[:2], region[2:])
            if not (check(wait_operate_bar(bench, region), f"{percent}%: no operate bar") and
                    started(bench, c, "key", f"Ctrl+L at {percent}%")):
                sample.close()
                continue
            w = panel(bench, *BUTTONS.values())
            window = (bench.search("--onlyvisible", "--name", f"^{PANEL}$") or [None])[0]
            box = window and bench.window_geometry(window)
            want = (round(440 * step), round(64 * step))
            check(box and (box[2] - box[0], box[3] - box[1]) == want and box[1] > region[3],
                  f"{percent}%: the panel is {box}, not {want[0]}x{want[1]} below the region {region}")
            # The buttons' skin is the one drawn for the step (24 pixels at 100 %, 36 at 150 %,
            # 48 at 200 %), as the operate bar's.
            skin = {1.25: 36, 2.0: 48}[step]
            sizes = {(b.rect[2] - b.rect[0], b.rect[3] - b.rect[1]) for b in (w[n] for n in BUTTONS.values())}
            check(sizes == {(skin, skin)}, f"{percent}%: the panel's buttons are {sizes}, not {skin} pixels")
            # Everything in it laid out at the step: inside the panel, nothing over anything else.
            parts = panel(bench, "scroll_preview_box", SIZE, STATE, *BUTTONS.values())
            rects = {n: parts[n].rect for n in parts}
            inside = lambda r: box and box[0] <= r[0] and r[2] <= box[2] and box[1] <= r[1] and r[3] <= box[3]
            apart = lambda a, b: a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]
            names = list(rects)
            overlapping = [(a, b) for i, a in enumerate(names) for b in names[i + 1:] if not apart(rects[a], rects[b])]
            check(all(inside(r) for r in rects.values()) and not overlapping,
                  f"{percent}%: the panel's parts {rects} overlap ({overlapping}) or lie outside it {box}")
            frame = max(1, int(2 * step + 0.5))
            check(wait_until(lambda: frame_around(bench, region, frame), 10),
                  f"{percent}%: no frame {frame} pixels wide around the region")
            bench.xdo("key", "Return")
            check_clean_exit(bench, c, f"Enter at {percent}%")
            clipboard_is(bench, sample.expected(region, 0), f"the region at {percent}%")
        sample.close()


class ReleaseHistory(WinePrograms):
    """The text editor with a page longer than its window: a program's release history."""
    PAGE = "".join(
        f"Screenshot {major}.{minor} - {when}\r\n"
        f"  * {what}\r\n"
        f"  * {fix}\r\n\r\n"
        for (major, minor, when, what, fix) in [
            (2, 9, "December", "Scrolling capture: a page longer than the screen, stitched exactly.",
             "A sticky header and footer appear once, where they are."),
            (2, 8, "November", "Automatic scrolling stops by itself at the page's end.",
             "Scrolling back adds nothing and loses nothing."),
            (2, 7, "October", "Pages that scroll sideways: a spreadsheet wider than the monitor.",
             "A blinking caret no longer stops the matching."),
            (2, 6, "September", "A pin taller than the monitor opens zoomed to fit.",
             "Its copy and save are always the whole page at 100 %."),
            (2, 5, "August", "Pinned captures: drag, zoom, copy again.", "The shadow follows the pin."),
            (2, 4, "July", "Text boxes in Chinese through an input method.", "The caret is drawn where the text goes."),
            (2, 3, "June", "The mosaic brush and the highlighter.", "Undo and redo of every step."),
            (2, 2, "May", "Two monitors, scaled ones too.", "The bars keep the monitor's scale."),
            (2, 1, "April", "Pick a region, draw on it, copy, save or pin it.", "Enter copies, Ctrl+S saves."),
            (2, 0, "March", "Two endings more: save and pin.", "A per-user installer with a Start-menu entry."),
            (1, 9, "February", "The loupe shows the colour under the pointer.", "C copies it as #RRGGBB."),
            (1, 8, "January", "Arrow keys move the region a pixel at a time.", "Shift moves it ten."),
            (1, 7, "December", "Hover a window and click: the whole window is picked.", "Menus and tips too."),
            (1, 6, "November", "Eight handles resize the region.", "The size label follows it."),
            (1, 5, "October", "Rectangles, ellipses, lines and arrows.", "Three sizes and 18 colours."),
            (1, 4, "September", "Copy to the clipboard as a bitmap.", "Exact to the pixel."),
            (1, 3, "August", "Save as PNG, JPEG, BMP or TGA.", "Names in any language."),
            (1, 2, "July", "The monitor under the pointer freezes.", "The rest dims."),
            (1, 1, "June", "A single instance at a time.", "Esc cancels."),
            (1, 0, "May", "The first release.", "A region of the screen, copied."),
        ])


def group_demo(bench, args):
    """For a person to look at (scripts/run.sh, on the desktop bench): the text editor's release
    history scrolled automatically under the frame with the panel below it (7-scrolling.png), and
    the stitched page copied (scrolled.png)."""
    out = os.environ.get("SCREENSHOT_DEMO_OUT", bench.work)
    os.makedirs(out, exist_ok=True)
    programs = ReleaseHistory(bench, {"notepad": (60, 60, 620, 360)})
    try:
        # The editor's text, below its menu and left of its scroll bar.
        region = (64, 84, 648, 392)
        c, bar = picked(bench, None, region, pointer=(900, 700))
        if not (c and started(bench, c, "key", "Ctrl+L")):
            return
        bench.xdo("key", "a")
        height = region[3] - region[1]
        if check(wait_until(lambda: (lambda w: w and int(w[SIZE].text.split()[-1]) > 2 * height)(
                panel(bench, SIZE)), 60), "demo: the picture did not grow"):
            subprocess.run(["import", "-window", "root", "-crop", "760x560+20+20",
                            os.path.join(out, "7-scrolling.png")], env=bench.env, timeout=60)
        check(panel_says(bench, state=AT_END, timeout=120), "demo: automatic scrolling did not stop")
        bench.xdo("key", "Return")
        check_clean_exit(bench, c, "demo")
        data = bench.clipboard()
        if check(data, "demo: nothing copied"):
            copy = bench.fresh("scrolled.bmp")
            open(copy, "wb").write(data)
            subprocess.run(["convert", copy, os.path.join(out, "scrolled.png")], check=True, timeout=60)
    finally:
        programs.close()


def main():
    groups = {"hand": group_hand, "auto": group_auto, "sideways": group_sideways, "fling": group_fling,
              "cancel": group_cancel, "pin": group_pin, "save": group_save, "monitors": group_monitors,
              "scale": group_scale, "demo": group_demo}
    return run_groups({name: (lambda g: lambda bench, args: g(bench, args))(g) for name, g in groups.items()},
                      [("--sample", "the sample page, scroll_sample.exe"),
                       ("--scale-helper", "the scale helper's stand-in")])


if __name__ == "__main__":
    sys.exit(main())
