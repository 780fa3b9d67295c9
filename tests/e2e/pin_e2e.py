#!/usr/bin/env python3
"""End-to-end tests of pinned captures on the two-monitor bench: the real program under Wine,
a capture pinned with Space, the pinned window driven with the real pointer and keys, read
back from the screen, the clipboard, saved files and, on the bare bench, the buffer the program
hands to UpdateLayeredWindow (under Wine without a compositor the screen shows a window's
translucent pixels over black, so the shadow can only be read there; the probe asks a test
build's window for it). On the desktop bench the compositor shows the pin as a person sees it
(picture, frame and shadow over what lies below), and everything is read from the screen.

    pin_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR
               [--layered-buffer on|off]

GROUP: show (the picture with its drawing at the region's place on either monitor, several
pins, topmost over another window, the two looks, a pin captured by a later capture, the menu
with every item's text whole, Esc and the menu's exit), move (drag, the arrow keys, wheel and
Ctrl+minus zoom with the window's size, the zoom label), fade (Ctrl+wheel fading the pin over
another window, read from the layered buffer on the bare bench and from the composited screen on
the desktop; the copy unfaded; the wheel alone still zooms), paste (Ctrl+V in the capture dialog pinning a
picture exactly at the pointer, and with text doing nothing; 粘贴为贴图(Paste) pinning a CF_DIB
and a CF_BITMAP exactly, centred on the pointer and kept on its monitor, in new processes beside
the pin; text pins nothing), copy (Ctrl+C with its tip, Ctrl+S through the save dialog, a
double click), retry
(a new capture without the pin in its picture; a retry that cannot start the program keeps
the pin), display (the second monitor switched off under a pin on it and one across the
seam, and off and on again; the bench's layout is put back however the group ends), edit (a
capture's rectangle, step markers and text pinned: Space, the rectangle picked up and moved,
the markers' next number following them, the copy composed from the picture and the drawings;
an arrow drawn on the pin at 150 % lands where it was drawn in picture pixels; undo on the pin
takes the last drawing) or demo (pictures for a person, on the desktop bench).
"""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR1, MONITOR2, SECOND_OUTPUT, Capture, Samples, WinePrograms, check,  # noqa: E402
                         decode_bmp, decode_png, ended_with, output_setting, pattern, rows_of, run_groups,
                         wait_until, wine_monitors, xrandr)
from editor_driver import (PALETTE, PIN_BARS, WHITE, Screen, asking, bar_on_screen, click_button, frame_rect, pick,  # noqa: E402
                           pick_text_tool, save_through_dialog, text_extent, wait_operate_bar, widget, TEXT_FRAME)

# The window around the picture at 100 %: 9 pixels left and above, 8 right, 10 below.
LEFT, TOP, RIGHT, BOTTOM = 9, 9, 8, 10
FRAME_ACTIVE, FRAME_INACTIVE, FRAME_AFTER_FLASH = (0x1D, 0xE0, 0xFF), (100, 100, 100), (0x0C, 0xB0, 0xFE)
# The desktop bench's root picture (scripts/testbench.sh), as the bare bench's root.
DESKTOP_ROOT = (0, 0, 0)


# Every program a group started, ended at the group's end if it still runs.
STARTED = []


def pin_windows(bench):
    return bench.search("--onlyvisible", "--name", "^ScreenshotPin$")


def end_leftovers():
    for proc in STARTED:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait(timeout=30)
    STARTED.clear()


def window_for(region):
    l, t, r, b = region
    return (l - LEFT, t - TOP, r + RIGHT, b + BOTTOM)


class Layered:
    """The window's buffer as handed to UpdateLayeredWindow: premultiplied (r, g, b, a)."""

    def __init__(self, data):
        offset = struct.unpack_from("<I", data, 10)[0]
        self.width, h = struct.unpack_from("<ii", data, 18)
        self.height = abs(h)
        self.data, self.offset = data, offset

    def pixel(self, x, y):
        i = self.offset + (y * self.width + x) * 4
        b, g, r, a = self.data[i:i + 4]
        return (r, g, b, a)

    def rgb(self, x, y):
        return self.pixel(x, y)[:3]

    def alpha(self, x, y):
        return self.pixel(x, y)[3]


class ScreenLook:
    """What the screen shows over a window's rectangle (width by height), read over the part
    from (left, top) that the rows cover."""

    def __init__(self, rows, width, height, left=0, top=0):
        self.rows, self.width, self.height, self.left, self.top = rows, width, height, left, top

    def rgb(self, x, y):
        return self.rows[y - self.top][x - self.left]


class Pin:
    """A pinned window, found by its title and its rectangle."""

    def __init__(self, bench, proc, region, before=(), timeout=20):
        """The pinned window at the region that is not one of `before`."""
        self.bench, self.proc, self.region = bench, proc, region
        STARTED.append(proc)
        self.window = wait_until(lambda: self.find(window_for(region), before), timeout)

    def find(self, rect, before=()):
        for i in pin_windows(self.bench):
            if i not in before and self.geometry(i) == rect:
                return i
        return None

    def geometry(self, window=None):
        return self.bench.window_geometry(window or self.window)

    def visible(self):
        return self.window in pin_windows(self.bench)

    def picture_rect(self):
        l, t, r, b = self.geometry()
        return (l + LEFT, t + TOP, r - RIGHT, b - BOTTOM)

    def picture(self):
        l, t, r, b = self.picture_rect()
        return self.bench.screen(l, t, r - l, b - t)

    def activate(self):
        """A click on the picture, as a person gives it the keyboard back (without a window
        manager Wine activates no window for X focus alone); waits for the active look."""
        l, t = self.picture_rect()[:2]
        self.bench.xdo("mousemove", l + 20, t + 20, "click", 1)
        return wait_look(self, FRAME_ACTIVE)

    def key(self, *keys):
        self.bench.focus(self.window, "the pinned window")
        self.bench.xdo("key", *keys)

    def look(self, points=None):
        """The window as it shows, pixel by pixel in window coordinates: the composited screen
        on the desktop, the buffer handed to UpdateLayeredWindow on the bare bench. A check
        that names its points (on the opaque picture, where either bench shows the buffer as
        it is) reads the window's own pixels around them only: a slower read lets a tip or a
        label fade meanwhile."""
        if not self.bench.desktop and not points:
            return self.layered()
        rect = self.geometry()
        if not rect:
            return None
        l, t, r, b = rect
        if not points:
            return ScreenLook(self.bench.screen(l, t, r - l, b - t), r - l, b - t)
        xs = [p[0] if p[0] >= 0 else r - l + p[0] for p in points]
        ys = [p[1] if p[1] >= 0 else b - t + p[1] for p in points]
        x0, y0, x1, y1 = min(xs), min(ys), max(xs) + 1, max(ys) + 1
        # The window's own pixels: a read of the whole root takes long enough for the tip to go.
        w, h = x1 - x0, y1 - y0
        out = self.bench.grab(x0, y0, w, h, window=self.window)
        if len(out) < w * h * 3:
            return None
        return ScreenLook(rows_of(out, w, h), r - l, b - t, x0, y0)

    def layered(self):
        l, t, r, b = self.geometry()
        out = self.bench.fresh("layered.bmp")
        rc = self.bench.wine(self.bench.probe, "layered", "ScreenshotPin", (l + r) // 2, (t + b) // 2,
                             self.bench.win(out)).returncode
        if rc != 0 or not os.path.exists(out):
            return None
        return Layered(open(out, "rb").read())

    def open_menu(self, at=None):
        """Right click at a point of the picture; the point, once the menu shows there (its
        top-left corner), or None."""
        l, t, r, b = self.picture_rect()
        x, y = at or (l + 20, t + 20)
        self.bench.xdo("mousemove", x, y, "click", 3)
        shown = wait_until(lambda: self.bench.pixel(x + 60, y + 8) == WHITE, 10)
        return (x, y) if check(shown, f"the menu did not appear at {x},{y}") else None

    def menu(self, item, at=None):
        """Opens the menu and clicks an item (one of MENU_ITEMS): the point clicked, or None when
        the menu did not appear."""
        corner = self.open_menu(at)
        if corner is None:
            return None
        point = (corner[0] + 60, menu_item_rows(corner, MENU_ITEMS.index(item))[0] + 20)
        self.bench.xdo("mousemove", *point, "click", 1)
        return point

    def wait_exit(self, what, timeout=20):
        if self.proc is None:  # a process the program started itself
            check(wait_until(lambda: not self.visible(), timeout), f"{what}: the pinned window stayed")
            return
        try:
            rc = self.proc.wait(timeout=timeout)
        except Exception:
            self.proc.kill()
            check(False, f"{what}: the pinned window did not end")
            return
        check(rc == 0, f"{what}: exit code {rc}")
        check(wait_until(lambda: not self.visible(), 10), f"{what}: the pinned window stayed")


# The menu's items with their texts, as this build shows them (no product page: no about item),
# drawn in the program's own face and size.
# The menu in a build without a product page (no About item).
MENU_ITEMS = ["edit", "copy", "save", "paste", "retry", "exit"]
MENU_TEXTS = ["\u7F16\u8F91(Edit)", "\u590D\u5236\u5230\u526A\u5207\u677F(Copy)", "\u53E6\u5B58\u4E3A(Save)",
              "\u7C98\u8D34\u4E3A\u8D34\u56FE(Paste)", "\u91CD\u65B0\u622A\u56FE(Retry)",
              "\u9000\u51FA(Exit)"]  # 编辑 复制到剪切板 另存为 粘贴为贴图 重新截图 退出
MENU_FACE, MENU_FONT_PX = "\u5B8B\u4F53", 14  # 宋体


def menu_item_rows(corner, index):
    """The rows (top, bottom) of an item of the menu whose top-left corner is given: items of 40
    pixels inside a 3-pixel border, a separator of 3 before exit."""
    top = corner[1] + 3 + 40 * index + (3 if MENU_ITEMS[index] == "exit" else 0)
    return top, top + 40


def check_menu_whole(bench, pin, what):
    """The pin's menu shows every item's text whole, inside the menu: as wide on the screen as
    the face draws the text. Esc closes it again."""
    corner = pin.open_menu()
    if corner is None:
        return
    x, y = corner
    s = Screen(bench, (x, y, min(x + 600, MONITOR2[2]), menu_item_rows(corner, len(MENU_ITEMS) - 1)[1] + 4))
    left, right = x + 60, x + 60
    while s(left - 1, y + 8) == WHITE:
        left -= 1
    while s(right, y + 8) == WHITE:
        right += 1
    for index, text in enumerate(MENU_TEXTS):
        top, bottom = menu_item_rows(corner, index)
        # Ink: every pixel the text touches, against the item's ground (a hovered item's too),
        # as the face's measure counts every pixel it covers at all (black on white and white
        # on black differ in how much of a half-covered pixel they show).
        ground = s(right - 2, top + 2)
        ink = [px for py in range(top, bottom) for px in range(left, right) if s(px, py) != ground]
        drawn = (min(ink), max(ink) + 1) if ink else None
        whole = text_extent(bench, MENU_FONT_PX, text, face=MENU_FACE, covered=1)
        if not check(whole, f"{what}: the probe could not measure {text!r}"):
            continue
        check(drawn and abs((drawn[1] - drawn[0]) - (whole[2] - whole[1])) <= 1 and drawn[1] < right,
              f"{what}: the item {text!r} shows at columns {drawn} of the menu's {left}-{right}, "
              f"{whole[2] - whole[1]} pixels wide whole")
    bench.xdo("key", "Escape")
    check(wait_until(lambda: bench.pixel(x + 60, y + 8) != WHITE, 10), f"{what}: Esc did not close the menu")


def pin_region(bench, pointer, region, draw=None, capture=None):
    """A capture (started here at the pointer, or the one given) over the region, optionally
    drawn on (draw(bar)), pinned with Space."""
    c = capture or Capture(bench, pointer)
    c.drag(region[:2], region[2:])
    if draw:
        bar = wait_operate_bar(bench, region)
        if not check(bar, "no operate bar below the region"):
            raise AssertionError("no operate bar")
        draw(bar)
    before = pin_windows(bench)
    c.key("space")
    pin = Pin(bench, c.proc, region, before)
    if not check(pin.window, f"no pinned window at {window_for(region)}"):
        raise AssertionError("no pinned window")
    if bench.desktop:
        # As on Windows, the pin comes up active: it takes keys without a click.
        bench.focus(pin.window, "the pinned window, once it appeared,")
    check(wait_until(lambda: not c.find_dialog(), 10), "the capture dialog stayed after the pin")
    return c, pin


def check_picture(pin, expected, what, skip=None):
    """The picture on the screen, pixel for pixel (pixels where skip(x, y) holds left out)."""
    if not (pin.visible() and pin.geometry()):
        check(False, f"{what}: the pinned window is gone ({pin.window} at {pin.geometry()}; shown now: "
                     f"{[(w, pin.geometry(w)) for w in pin_windows(pin.bench)]})")
        return
    shown = pin.picture()
    h, w = len(expected), len(expected[0])
    if not check((len(shown[0]), len(shown)) == (w, h), f"{what}: picture {len(shown[0])}x{len(shown)}, not {w}x{h}"):
        return
    l, t = pin.picture_rect()[:2]
    bad = [(x, y) for y in range(h) for x in range(w) if not (skip and skip(l + x, t + y)) and shown[y][x] != expected[y][x]]
    check(not bad, f"{what}: {len(bad)} pixels differ, the first at {bad[:1]}")


def near_outline(rect, reach):
    l, t, r, b = rect
    return lambda x, y: ((abs(x - l) <= reach or abs(x - r) <= reach) and t - reach <= y <= b + reach) or \
        ((abs(y - t) <= reach or abs(y - b) <= reach) and l - reach <= x <= r + reach)


# ---- groups ------------------------------------------------------------------------------------
SAMPLE_A = (100, 100, 900, 700, 21)
SAMPLE_B = (2050, 80, 1000, 800, 22)


class PlainSamples(Samples):
    """Patterned windows below everything else: not topmost, and never activated (when a window
    ends, Wine activates the next one and, without a window manager, maps it again on top)."""
    command, shown = "plain-windows", -1


class Front:
    """An ordinary window made the active one when it appears (the program a person works in)."""

    def __init__(self, bench, rect, seed):
        self.file = bench.fresh("front")
        x, y, w, h = rect
        self.proc = bench.start(bench.probe, "front", bench.win(self.file), x, y, w, h, seed)
        assert wait_until(lambda: os.path.exists(self.file)), "the front window did not come up"
        assert wait_until(lambda: bench.pixel(x + w // 2, y + h // 2) == pattern(w // 2, h // 2, seed)), \
            "the front window is not on screen"

    def close(self):
        open(self.file + ".stop", "w").close()
        self.proc.wait(timeout=30)


def drag_window(bench, start, by, steps):
    """A press at start, moved by `by` in even steps, released: a pinned window dragged."""
    bench.xdo("mousemove", *start, "mousedown", 1)
    for i in range(1, steps + 1):
        bench.xdo("mousemove", start[0] + by[0] * i // steps, start[1] + by[1] * i // steps)
    bench.xdo("mouseup", 1)


def window_at(bench, x, y):
    return bench.wine(bench.probe, "window-at", x, y).stdout.decode(errors="replace").strip()


def wait_look(pin, frame):
    """The pin as it shows once its frame has the colour of a look (after the opening flash)."""
    return wait_until(lambda: (lambda b: b if b and b.rgb(8, 100) == frame else None)(pin.look()))


def group_show(bench):
    # Ordinary windows on both monitors, and the window a person works in.
    samples = PlainSamples(bench, [SAMPLE_A, SAMPLE_B])
    front = Front(bench, (1200, 150, 500, 400), 23)
    try:
        # A rectangle drawn, then Space: the picture with the drawing, 1:1 where it was taken.
        region1 = (200, 150, 560, 420)
        outline = (260, 200, 400, 320)

        def draw(bar):
            pick(bench, bar, "rect", colour=2)
            bench.stroke(outline[:2], (330, 260), outline[2:])
            check(wait_until(lambda: bench.pixel(330, 200) == PALETTE[1]), "the rectangle is not drawn")

        c1, p1 = pin_region(bench, (1500, 900), region1, draw)
        check(c1.running(), "the process ended with the pin")
        expected1 = samples.expected(region1)
        check_picture(p1, expected1, "pinned on the first monitor", skip=near_outline(outline, 6))
        for x, y in ((330, 200), (260, 260), (400, 300), (330, 320)):
            check(bench.pixel(x, y) == PALETTE[1], f"pinned: the rectangle's edge at {x},{y} is {bench.pixel(x, y)}")
        shown1 = p1.picture()
        if bench.desktop and not bench.layered_buffer:
            check(p1.layered() is None, "a build without the test option handed out the pin's buffer")

        # A pin does not keep a later capture from starting; this one is pinned on the second
        # monitor.
        region2 = (2150, 150, 2550, 450)
        c2, p2 = pin_region(bench, (2600, 700), region2)
        check_picture(p2, samples.expected(region2), "pinned on the second monitor")
        check(p1.visible() and p1.picture() == shown1, "the first pin changed when the second came")

        # Topmost: dragged half over the window a person works in, the pin is above it; once
        # that window is clicked (made active and brought forward) the system's window order
        # still has the pin above it. (Without a window manager Wine's X stacking then shows the
        # clicked window above the pin: see the README.)
        l, t, r, b = p1.geometry()
        drag_window(bench, (300, 300), (809, 48), 4)
        check(wait_until(lambda: p1.geometry() == (l + 809, t + 48, r + 809, b + 48)), f"not dragged: {p1.geometry()}")
        check(p1.picture() == shown1, "the pin is not above the window it was dragged over")
        check(window_at(bench, 1300, 300) == "ScreenshotPin", f"above the pin: {window_at(bench, 1300, 300)!r}")
        bench.xdo("mousemove", 1650, 500, "click", 1)
        inactive = wait_look(p1, FRAME_INACTIVE)
        check(inactive, "the pin did not turn inactive when the other window was clicked")
        check(window_at(bench, 1300, 300) == "ScreenshotPin",
              f"above the pin after the other window was clicked: {window_at(bench, 1300, 300)!r}")
        if bench.desktop:
            # With a window manager the screen keeps the pin above the clicked window too.
            check(wait_until(lambda: p1.picture() == shown1, 5),
                  "the window clicked after the pin shows above it on the screen")
        check(samples.proc.poll() is None and front.proc.poll() is None, "a sample window ended")

        # The looks: the frame's colour and the shadow's alpha from the buffer the window
        # hands over, active again after a click on it.
        bench.xdo("mousemove", 1100, 300, "click", 1)
        active = wait_look(p1, FRAME_ACTIVE)
        if check(active, "a click did not make the pin active") and inactive and bench.desktop:
            # As composited over what lies below: darker where the shadow is, darker still
            # while active, and the window's very edge clear.
            w, h = active.width, active.height
            wl, wt = p1.geometry()[:2]

            def below(x, y):
                for fx, fy, fw, fh, seed in ((1200, 150, 500, 400, 23), SAMPLE_A):
                    if fx <= wl + x < fx + fw and fy <= wt + y < fy + fh:
                        return pattern(wl + x - fx, wt + y - fy, seed)
                return DESKTOP_ROOT
            # Points of the shadow over the front window (the desktop's root is black).
            for x, y in ((w - 60, 4), (w - 5, h // 2), (w - 60, h - 5), (w - 7, h - 9), (w - 7, 7)):
                a, i, u = active.rgb(x, y), inactive.rgb(x, y), below(x, y)
                check(all(p <= q <= r for p, q, r in zip(a, i, u)) and sum(a) < sum(i) < sum(u),
                      f"shadow at {x},{y}: {a} active, {i} inactive over {u}")
            check(active.rgb(0, h // 2) == below(0, h // 2) and active.rgb(w - 1, 0) == below(w - 1, 0),
                  "the window's edge is not clear")
        elif active and inactive:
            w, h = active.width, active.height
            for x, y in ((w // 2, 4), (4, h // 2), (w - 5, h // 2), (w // 2, h - 5), (7, 7), (w - 7, h - 9)):
                check(active.alpha(x, y) > inactive.alpha(x, y) > 0,
                      f"shadow at {x},{y}: alpha {active.alpha(x, y)} active, {inactive.alpha(x, y)} inactive")
            # Where it is opaque, the buffer holds what the screen shows.
            check(all(active.rgb(LEFT + x, TOP + y) == shown1[y][x] and active.alpha(LEFT + x, TOP + y) == 255
                      for y in range(0, len(shown1), 7) for x in range(0, len(shown1[0]), 7)),
                  "the buffer's picture is not the one on the screen")
            check(active.alpha(0, h // 2) == 0 and active.alpha(w - 1, 0) == 0, "the window's edge is not clear")

        # A later capture takes the pin like any window: hovered, it is picked whole.
        front.close()
        check(wait_until(lambda: p1.picture() == shown1), "the pin is not whole on the screen")
        c3 = Capture(bench, (1500, 900))
        wl, wt, wr, wb = p1.geometry()
        bench.xdo("mousemove", (wl + wr) // 2 - 3, (wt + wb) // 2 - 3)
        bench.xdo("mousemove", (wl + wr) // 2, (wt + wb) // 2)
        check(wait_until(lambda: bench.pixel(wl + LEFT + 250, wt + TOP + 20) == shown1[20][250]),
              "the pin is not picked on hover")
        bench.xdo("click", 1)
        c3.key("Return")
        check(c3.wait_exit() == 0, "capturing the pin: the capture did not end well")
        data = bench.clipboard()
        if check(data is not None, "capturing the pin: nothing copied"):
            image = decode_bmp(data)[0]
            check((image.width, image.height) == (wr - wl, wb - wt), f"capturing the pin: {image.width}x{image.height}")
            if image.width == wr - wl:
                check(all(image.pixel(LEFT + x, TOP + y) == shown1[y][x]
                          for y in range(len(shown1)) for x in range(len(shown1[0]))),
                      "capturing the pin: its picture differs")

        # Esc closes one, the menu's exit the other.
        check(p1.activate(), "the pin did not become active again")
        p1.key("Escape")
        p1.wait_exit("Esc")
        check(p2.visible(), "the second pin went with the first")
        check_menu_whole(bench, p2, "the menu")
        if p2.menu("exit"):
            p2.wait_exit("the menu's exit")
    finally:
        if front.proc.poll() is None:
            front.close()
        samples.close()


LABEL_POINTS = ((14, 14), (15, 16), (16, 14))


def label_shown(buffer):
    """The zoom label's box (rgba(22,22,22,180), left of its text) at the view's top-left."""
    return buffer is not None and all(max(buffer.rgb(x, y)) <= 100 for x, y in LABEL_POINTS)


def group_move(bench):
    samples = PlainSamples(bench, [SAMPLE_A])
    try:
        region = (300, 250, 700, 550)
        c, pin = pin_region(bench, (1500, 900), region)
        # A drag moves the window with the pointer.
        l, t, r, b = pin.geometry()
        drag_window(bench, (500, 400), (150, 80), 5)
        moved = (l + 150, t + 80, r + 150, b + 80)
        check(wait_until(lambda: pin.geometry() == moved), f"dragged to {pin.geometry()}, expected {moved}")
        check_picture(pin, samples.expected(region), "after the drag")
        # The arrow keys nudge it: a pixel a press, ten with Shift.
        pin.key("Left", "Left", "shift+Down")
        nudged = (moved[0] - 2, moved[1] + 10, moved[2] - 2, moved[3] + 10)
        check(wait_until(lambda: pin.geometry() == nudged), f"nudged to {pin.geometry()}, expected {nudged}")
        pin.key("Right", "Right", "shift+Up")
        check(wait_until(lambda: pin.geometry() == moved), f"nudged back to {pin.geometry()}, expected {moved}")
        # Ten wheel steps up stop at 200 %: trunc((400 + 17) x p), trunc((300 + 19) x p).
        left, top = moved[:2]
        bench.xdo("mousemove", left + 100, top + 100)
        for step in range(1, 11):
            percent = 100 + 10 * step
            bench.xdo("click", 4)
            size = (417 * percent // 100, 319 * percent // 100)
            check(wait_until(lambda: pin.geometry() == (left, top, left + size[0], top + size[1])),
                  f"{percent} %: window {pin.geometry()}, expected {size}")
        # The label shows the size while zooming: its dark box 5 pixels into the view, over the
        # picture's top-left corner (which is bright red there).
        check(wait_until(lambda: label_shown(pin.look(LABEL_POINTS)), 5), "no zoom label at the window's top-left")
        # An eleventh step changes nothing: one Ctrl+minus then gives 190 %.
        bench.xdo("click", 4)
        pin.key("ctrl+minus")
        size = (417 * 190 // 100, 319 * 190 // 100)
        check(wait_until(lambda: pin.geometry() == (left, top, left + size[0], top + size[1])),
              f"after an eleventh step and Ctrl+minus: {pin.geometry()}, expected 190 % {size}")
        # The picture fills the larger window: its corners show the region's corners.
        expected = samples.expected(region)
        pl, pt, pr, pb = pin.picture_rect()
        check(bench.pixel(pl, pt) == expected[0][0] and bench.pixel(pr - 1, pb - 1) == expected[-1][-1],
              "the zoomed picture's corners are not the region's")
        # The label goes two seconds after the last step.
        check(wait_until(lambda: (lambda b: b and not label_shown(b))(pin.look(LABEL_POINTS)), 10), "the zoom label stayed")
        pin.key("Escape")
        pin.wait_exit("Esc after zooming")
    finally:
        samples.close()


def ctrl_wheel(bench, pin, at, button, times):
    """Wheel steps (button 4 up, 5 down) at a point of the pin with Ctrl held."""
    bench.focus(pin.window, "the pinned window")
    bench.xdo("mousemove", *at)
    bench.xdo("keydown", "ctrl")
    try:
        for _ in range(times):
            bench.xdo("click", button)
    finally:
        bench.xdo("keyup", "ctrl")


def group_fade(bench):
    # The pin dragged over a window of another pattern, then faded: what the screen shows is the
    # two blended, the window's size stays, and the copy is the picture itself.
    under = (1000, 100, 700, 600, 24)
    samples = PlainSamples(bench, [SAMPLE_A, under])
    try:
        region = (200, 150, 500, 400)
        expected = samples.expected(region)
        c, pin = pin_region(bench, (1500, 900), region)
        l, t, r, b = pin.geometry()
        drag_window(bench, (350, 275), (900, 50), 4)
        moved = (l + 900, t + 50, r + 900, b + 50)
        check(wait_until(lambda: pin.geometry() == moved), f"not dragged: {pin.geometry()}, expected {moved}")
        pl, pt = moved[0] + LEFT, moved[1] + TOP
        ctrl_wheel(bench, pin, (pl + 150, pt + 125), 5, 3)
        alpha = 179  # 70 %
        # The label ("不透明度 70%") sits over the picture's top rows: those are left out.
        points = [(x, y) for y in range(40, 250, 9) for x in range(0, 300, 9)]

        def blended(look):
            if look is None:
                return None
            bad = []
            for x, y in points:
                pixel = expected[y][x]
                if bench.desktop:
                    below = pattern(pl + x - under[0], pt + y - under[1], under[4])
                    want = tuple(p * alpha // 255 + u * (255 - alpha) // 255 for p, u in zip(pixel, below))
                    got = look.rgb(LEFT + x, TOP + y)
                    if any(abs(g - w) > 2 for g, w in zip(got, want)):
                        bad.append(((x, y), got, want))
                else:
                    want = tuple(p * alpha // 255 for p in pixel) + (alpha,)
                    if look.pixel(LEFT + x, TOP + y) != want:
                        bad.append(((x, y), look.pixel(LEFT + x, TOP + y), want))
            return bad
        if not wait_until(lambda: blended(pin.look()) == [], 10):
            last = blended(pin.look())
            check(False, f"Ctrl+wheel: the pin is not shown at 70 % over the window beneath: {len(last or points)} "
                         f"of {len(points)} points differ, the first {(last or [None])[:1]} (point, shown, expected)")
        check(pin.geometry() == moved, f"Ctrl+wheel changed the window to {pin.geometry()}")

        # The copy is not faded.
        bench.mark_clipboard()
        pin.key("ctrl+c")
        data = wait_until(lambda: (lambda d: d if d and decode_bmp(d)[0].width == 300 else None)(bench.clipboard()), 10)
        if check(data, "Ctrl+C on a faded pin: nothing copied"):
            image = decode_bmp(data)[0]
            check(all(image.pixel(x, y) == expected[y][x] for y in range(250) for x in range(300)),
                  "Ctrl+C on a faded pin: the copy differs from the region")

        # The wheel alone still zooms.
        bench.xdo("mousemove", pl + 150, pt + 125, "click", 4)
        size = (317 * 110 // 100, 269 * 110 // 100)
        check(wait_until(lambda: pin.geometry() == (moved[0], moved[1], moved[0] + size[0], moved[1] + size[1])),
              f"the wheel after fading: {pin.geometry()}, expected 110 % {size}")
        pin.key("Escape")
        pin.wait_exit("Esc on a faded pin")
    finally:
        samples.close()


def centred_on(size, pointer, monitor):
    """Where a picture pinned from the clipboard goes: centred on the pointer, its window
    (shadow included) kept on the pointer's monitor."""
    w, h = size
    l = min(max(pointer[0] - w // 2 - LEFT, monitor[0]), monitor[2] - (w + LEFT + RIGHT)) + LEFT
    t = min(max(pointer[1] - h // 2 - TOP, monitor[1]), monitor[3] - (h + TOP + BOTTOM)) + TOP
    return (l, t, l + w, t + h)


def put_picture(bench, size, seed, form):
    r = bench.wine(bench.probe, "put-picture", size[0], size[1], seed, form)
    assert r.returncode == 0, f"the probe could not put a {form} picture on the clipboard ({ended_with(r)})"
    return [[pattern(x, y, seed) for x in range(size[0])] for y in range(size[1])]


def paste_pin(bench, pin, at, size, what):
    """粘贴为贴图(Paste) on a pin's menu: the new pin centred where the item was clicked."""
    before = pin_windows(bench)
    clicked = pin.menu("paste", at=at)
    if not clicked:
        return None
    rect = centred_on(size, clicked, MONITOR2)
    pasted = Pin(bench, None, rect, before)
    check(pasted.window, f"{what}: no pin at {window_for(rect)} (pins now: "
                         f"{[pin.geometry(w) for w in pin_windows(bench)]})")
    return pasted if pasted.window else None


def put_text(bench):
    r = bench.wine(bench.probe, "put-text", "6587", "5B57")  # 文字
    assert r.returncode == 0, f"the probe could not put text on the clipboard ({ended_with(r)})"


def group_paste(bench):
    samples = PlainSamples(bench, [SAMPLE_B])
    try:
        # In the capture dialog, Ctrl+V with text on the clipboard pins nothing: the capture goes
        # on, a region is picked and Enter copies it.
        put_text(bench)
        c = Capture(bench, (2600, 700))
        c.key("ctrl+v")
        region = (2700, 150, 3000, 400)
        c.drag(region[:2], region[2:])
        c.key("Return")
        check(c.wait_exit() == 0, "Ctrl+V with text, then Enter: the capture did not end well")
        data = bench.clipboard()
        check(data and decode_bmp(data)[0].rows == samples.expected(region),
              "Ctrl+V with text ended the capture (Enter copied no region after it)")
        # With a picture there, Ctrl+V pins it exactly, centred on the pointer, before any region
        # is picked; the capture ends as for a pin.
        picture = put_picture(bench, (320, 240), 43, "dib24")
        c = Capture(bench, (2800, 500))
        before = pin_windows(bench)
        c.key("ctrl+v")
        first = Pin(bench, c.proc, centred_on((320, 240), (2800, 500), MONITOR2), before)
        if not check(first.window, f"Ctrl+V: no pin at {window_for(first.region)}"):
            return
        check(wait_until(lambda: not c.find_dialog(), 10), "Ctrl+V: the capture dialog stayed")
        check_picture(first, picture, "the picture pinned with Ctrl+V")
        if bench.desktop:
            bench.focus(first.window, "the pinned window, once it appeared,")

        # On a pin, 粘贴为贴图(Paste): a wide bottom-up 24-bit CF_DIB pinned exactly in a new
        # process, centred on the pointer and moved left to stay on the second monitor; the
        # first pin stays.
        picture = put_picture(bench, (900, 300), 41, "dib24")
        wide = paste_pin(bench, first, (first.region[2] - 20, first.region[1] + 20), (900, 300), "a CF_DIB pasted")
        if wide:
            check(wide.region[2] + RIGHT == MONITOR2[2],
                  f"the pasted pin's window is not against the monitor's edge: {wide.region}")
            check_picture(wide, picture, "the pasted CF_DIB")
            check(c.running() and first.visible(), "the pin pasted from went")
        # CF_BITMAP alone, from the pasted pin's own menu.
        if wide:
            small = put_picture(bench, (200, 150), 42, "bitmap")
            second = paste_pin(bench, wide, (wide.region[0] + 28, wide.region[1] + 27), (200, 150),
                               "a CF_BITMAP pasted")
            if second:
                check_picture(second, small, "the pasted CF_BITMAP")
                # Text on the clipboard: nothing is pinned. The pin takes a key after the item,
                # so by its copy's arrival the item has been handled.
                put_text(bench)
                shown = pin_windows(bench)
                if second.menu("paste"):
                    second.key("ctrl+c")
                    data = wait_until(lambda: (lambda d: d if d and decode_bmp(d)[0].width == 200 else None)(
                        bench.clipboard()), 10)
                    check(data, "after pasting text: the pin did not copy")
                    check(sorted(pin_windows(bench)) == sorted(shown),
                          f"pasting text pinned something: {[first.geometry(w) for w in pin_windows(bench)]}")
                second.key("Escape")
                second.wait_exit("Esc on the pin of a CF_BITMAP")
            wide.key("Escape")
            wide.wait_exit("Esc on the pin of a CF_DIB")
        check(first.visible(), "the first pin went with the pasted ones")
        check(first.activate(), "the first pin did not become active again")
        first.key("Escape")
        first.wait_exit("Esc on the first pin")
    finally:
        samples.close()


def group_copy(bench):
    samples = PlainSamples(bench, [SAMPLE_A])
    region = (250, 200, 650, 480)
    expected = samples.expected(region)
    try:
        c, pin = pin_region(bench, (1500, 900), region)
        # A click on the picture first: the keys still reach the pin after it (with a window
        # manager a click once handed the pointer and the keyboard to the manager's move loop).
        bench.xdo("mousemove", 300, 250, "click", 1)
        # Ctrl+C: the tip over the picture, which then goes, and the picture on the clipboard.
        # The tip is looked for first: it shows for about a second and a half, and a read of the
        # clipboard (a program started under Wine) can take that long on a busy machine.
        # The tip's box once it has slid up: 22 pixels into the window's content, its top 57
        # above the content's bottom, 110 x 35; points inside it, away from its text.
        h = 280 + TOP + BOTTOM
        inside = [(25, h - 56), (25, h - 26), (130, h - 56), (130, h - 26), (78, h - 56)]

        def tip_shown(b):
            return b is not None and all(b.rgb(x, y) != expected[y - TOP][x - LEFT] for x, y in inside)

        def tip_gone(b):
            return b is not None and all(b.rgb(x, y) == expected[y - TOP][x - LEFT] for x, y in inside)
        bench.mark_clipboard()
        pin.key("ctrl+c")
        check(wait_until(lambda: tip_shown(pin.look(inside)), 5), "Ctrl+C: no tip")
        data = wait_until(lambda: (lambda d: d if d and decode_bmp(d)[0].width == 400 else None)(bench.clipboard()), 10)
        if check(data, "Ctrl+C: the picture is not on the clipboard"):
            image, hsize, bits, _ = decode_bmp(data)
            check(hsize == 40 and bits == 24, f"Ctrl+C: a {hsize}-byte header, {bits} bits")
            check(all(image.pixel(x, y) == expected[y][x] for y in range(len(expected)) for x in range(400)),
                  "Ctrl+C: the copied picture differs from the region")
        check(wait_until(lambda: tip_gone(pin.look(inside)), 10), "Ctrl+C: the tip stayed")

        # Ctrl+S through the shell's save dialog: the file, and the pin stays.
        path = bench.fresh("pinned.png")
        if save_through_dialog(bench, pin, path):
            check(wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20), "Ctrl+S: no file written")
            if os.path.exists(path):
                png = decode_png(open(path, "rb").read())
                check((png.width, png.height) == (400, 280) and
                      all(png.pixel(x, y) == expected[y][x] for y in range(280) for x in range(400)),
                      "Ctrl+S: the saved picture differs from the region")
            check(c.running() and wait_until(pin.visible, 10), "Ctrl+S: the pin did not stay")
            if bench.desktop:
                # The keyboard comes back to the pin when the dialog closes, as on Windows.
                bench.focus(pin.window, "the pinned window, after the save dialog closed,")

        # A double click copies and closes.
        bench.mark_clipboard()
        bench.xdo("mousemove", 400, 300, "click", "--repeat", 2, "--delay", 60, 1)
        pin.wait_exit("double click")
        data = bench.clipboard()
        check(data is not None and decode_bmp(data)[0].width == 400, "double click: nothing copied")
    finally:
        samples.close()


def group_retry(bench):
    samples = PlainSamples(bench, [(100, 100, 600, 400, 31), (800, 100, 600, 400, 32)])
    try:
        # Moved over the other window, then retried: the fresh capture's picture has that window
        # where the pin was, not the pin.
        region = (200, 200, 400, 350)
        c, pin = pin_region(bench, (1500, 900), region)
        l, t, r, b = pin.geometry()
        drag_window(bench, (300, 300), (700, 0), 5)
        check(wait_until(lambda: pin.geometry() == (l + 700, t, r + 700, b)), f"not dragged: {pin.geometry()}")
        old = c.proc
        if pin.menu("retry", at=(960, 260)):
            pin.wait_exit("retry")
            fresh = Capture.of(bench, None)
            if check(fresh.dialog, "retry: no new capture"):
                moved = (900, 200, 1100, 350)
                fresh.drag(moved[:2], moved[2:])
                fresh.key("Return")
                check(wait_until(lambda: not bench.windows_of("screenshot.exe"), 20), "retry: the new capture stayed")
                data = bench.clipboard()
                if check(data is not None, "retry: nothing copied from the new capture"):
                    image = decode_bmp(data)[0]
                    want = samples.expected(moved)
                    check((image.width, image.height) == (200, 150) and
                          all(image.pixel(x, y) == want[y][x] for y in range(150) for x in range(200)),
                          "retry: the new capture's picture is not what lay under the pin")
        check(old.poll() == 0, f"retry: the pinned process ended with {old.poll()}")

        # A program that cannot be started again (its file is gone): the pin comes back.
        copy_dir = bench.fresh("copy")
        os.makedirs(copy_dir)
        program = os.path.join(copy_dir, "screenshot.exe")
        shutil.copy(bench.program, program)
        bench.xdo("mousemove", 1500, 900)
        proc = bench.start(program)
        c = Capture.of(bench, proc)
        if not check(c.dialog, "the copy did not start"):
            proc.kill()
            return
        c, pin = pin_region(bench, None, region, capture=c)
        os.remove(program)
        if pin.menu("retry"):
            check(wait_until(lambda: not pin.visible(), 10), "failed retry: the pin did not hide")
            check(wait_until(pin.visible, 10), "failed retry: the pin did not come back")
            check(proc.poll() is None, "failed retry: the process ended, the pinned picture is lost")
            check(not c.find_dialog(), "failed retry: a capture started")
            check_picture(pin, samples.expected(region), "after a failed retry")
        if pin.visible():
            pin.key("Escape")
            pin.wait_exit("Esc after a failed retry")
    finally:
        samples.close()


class SecondMonitor:
    """The bench's second output (DUMMY1) switched off, as a pulled cable or a closed lid takes a
    monitor away, and on again in the mode and place it had; on leaving the block it is on again
    whatever happened, and Wine reports both monitors."""

    def __init__(self, bench):
        self.bench = bench
        self.setting = output_setting(bench, SECOND_OUTPUT)

    def xrandr(self, *args):
        return xrandr(self.bench, *args)

    def off(self):
        assert self.xrandr("--output", SECOND_OUTPUT, "--off").returncode == 0, "xrandr could not switch DUMMY1 off"

    def on(self):
        r = self.xrandr("--output", SECOND_OUTPUT, *self.setting)
        assert r.returncode == 0, f"xrandr could not switch DUMMY1 on: {r.stderr}"

    def monitors(self):
        return wine_monitors(self.bench)

    def wait_monitors(self, expected):
        return wait_until(lambda: self.monitors() == expected, 20)

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.on()
        # A full query, as the bench does at its start, so that every client sees the output.
        self.xrandr()
        assert self.wait_monitors([MONITOR1, MONITOR2]), f"Wine does not see both monitors again: {self.monitors()}"
        return False


def threads_of(proc):
    """The Linux threads of a Wine process (one for each of its Windows threads)."""
    try:
        return len(os.listdir(f"/proc/{proc.pid}/task"))
    except OSError:
        return None


def inside(rect, area):
    return area[0] <= rect[0] and area[1] <= rect[1] and rect[2] <= area[2] and rect[3] <= area[3]


def group_display(bench):
    samples = PlainSamples(bench, [SAMPLE_A, SAMPLE_B])
    try:
        with SecondMonitor(bench) as screen:
            # A pin dragged across the seam from the first monitor so that 220 of its 300 columns
            # stay on the first, and one on the second. (The second capture starts with the
            # pointer over a Wine window there: Wine's pointer position follows only those.)
            c2, p2 = pin_region(bench, (1500, 900), (700, 600, 1000, 800))
            l, t, r, b = p2.geometry()
            drag_window(bench, (850, 700), (1000, 0), 4)
            across = (l + 1000, t, r + 1000, b)
            check(wait_until(lambda: p2.geometry() == across), f"not dragged across the seam: {p2.geometry()}")
            region = (2150, 150, 2550, 450)
            c1, p1 = pin_region(bench, (2600, 700), region)

            # The second monitor goes: the pin on it comes whole onto the first, at the same
            # height against the right edge; the one across the seam still shows most of itself
            # and stays.
            screen.off()
            w, h = 400 + LEFT + RIGHT, 300 + TOP + BOTTOM
            moved = (1920 - w, 150 - TOP, 1920, 150 - TOP + h)
            check(wait_until(lambda: p1.geometry() == moved), f"the pin on the second monitor: {p1.geometry()}, "
                  f"expected {moved} whole on the first")
            check(inside(p1.geometry(), MONITOR1), "the moved pin is not whole on the first monitor")
            check(p2.geometry() == across, f"the pin across the seam moved to {p2.geometry()}")
            expected = samples.expected(region)
            check_picture(p1, expected, "the pin moved onto the first monitor")
            threads = threads_of(c1.proc)

            # On, off and on again at once: nothing more moves, nothing ends.
            screen.on()
            screen.off()
            screen.on()
            screen.xrandr()
            check(screen.wait_monitors([MONITOR1, MONITOR2]), f"the monitors after on, off, on: {screen.monitors()}")
            check(c1.running() and c2.running(), "a pin ended when the layout changed twice")
            check(p1.geometry() == moved and p2.geometry() == across,
                  f"pins moved when the monitors came back: {p1.geometry()}, {p2.geometry()}")
            check(threads_of(c1.proc) == threads, f"the pin's threads went from {threads} to {threads_of(c1.proc)}")
            screen.off()
            check(screen.wait_monitors([MONITOR1]), f"the monitors after the last off: {screen.monitors()}")

            # The moved pin works as before: a drag moves it, a wheel step zooms it, Ctrl+C
            # copies the pinned picture, Esc ends it with 0; the other ends by its menu.
            drag_window(bench, (1700, 300), (-600, 200), 4)
            dragged = (moved[0] - 600, moved[1] + 200, moved[2] - 600, moved[3] + 200)
            check(wait_until(lambda: p1.geometry() == dragged), f"the moved pin dragged to {p1.geometry()}, "
                  f"expected {dragged}")
            check_picture(p1, expected, "the moved pin after a drag")
            bench.xdo("mousemove", dragged[0] + 100, dragged[1] + 100, "click", 4)
            zoomed = (dragged[0], dragged[1], dragged[0] + w * 110 // 100, dragged[1] + h * 110 // 100)
            check(wait_until(lambda: p1.geometry() == zoomed), f"the moved pin zoomed to {p1.geometry()}, "
                  f"expected {zoomed}")
            bench.mark_clipboard()
            p1.key("ctrl+c")
            data = wait_until(lambda: (lambda d: d if d and decode_bmp(d)[0].width == 400 else None)(bench.clipboard()))
            if check(data, "Ctrl+C on the moved pin copied nothing"):
                image = decode_bmp(data)[0]
                check((image.width, image.height) == (400, 300) and
                      all(image.pixel(x, y) == expected[y][x] for y in range(300) for x in range(400)),
                      "Ctrl+C on the moved pin: the copied picture differs from the pinned region")
            p1.key("Escape")
            p1.wait_exit("Esc on the moved pin")
            if p2.menu("exit", at=(1800, 700)):
                p2.wait_exit("the menu's exit on the pin across the seam")
    finally:
        samples.close()


def group_demo(bench):
    """For a person to look at (scripts/run.sh, on the desktop bench): a capture of a text
    editor's page drawn on, pinned with Space, dragged aside over the other programs, zoomed one
    step and copied, with its label and tip; 6-pinned.png is the composited screen, the pin's
    frame and shadow over what lies below. Then the pin edited (Space): a pen stroke and a
    step marker on it, the bars below it; 8-pin-editing.png."""
    out = os.environ.get("SCREENSHOT_DEMO_OUT", bench.work)
    os.makedirs(out, exist_ok=True)
    view = (0, 0, 1280, 880)
    programs = WinePrograms(bench, {"winecfg": (820, 400, None, None), "wordpad": (660, 60, 580, 400),
                                    "notepad": (40, 40, 600, 400)})
    try:
        region = (44, 56, 564, 276)

        def draw(bar):
            pick(bench, bar, "rect", colour=3)
            bench.stroke((46, 130), (200, 140), (362, 148))
            pick(bench, bar, "arrow", colour=1)
            bench.stroke((480, 200), (420, 170), (368, 142))

        c, pin = pin_region(bench, (1500, 900), region, draw)
        check(wait_until(lambda: (lambda b: b and b.rgb(8, 100) in (FRAME_AFTER_FLASH, FRAME_ACTIVE))(pin.look(((8, 100),)))),
              "demo: the frame did not end its flash in blue")
        l, t, r, b = pin.geometry()
        by = (560, 380)
        drag_window(bench, (300, 230), by, 4)
        check(wait_until(lambda: pin.geometry() == (l + by[0], t + by[1], r + by[0], b + by[1])), "demo: not dragged")
        bench.xdo("click", 4)
        size = ((region[2] - region[0] + 17) * 110 // 100, (region[3] - region[1] + 19) * 110 // 100)
        check(wait_until(lambda: pin.geometry()[2:] == (l + by[0] + size[0], t + by[1] + size[1])), "demo: not zoomed")
        pin.key("ctrl+c")
        # The copy flashes the frame as the tip fades in: once the frame is blue again the tip
        # shows whole, and the zoom label is still up.
        flashed = wait_until(lambda: (lambda buf: buf and buf.rgb(8, 100) not in (FRAME_AFTER_FLASH, FRAME_ACTIVE))(
            pin.look(((8, 100),))), 5)
        shown = flashed and wait_until(lambda: (lambda buf: buf and label_shown(buf) and
                                                buf.rgb(8, 100) in (FRAME_AFTER_FLASH, FRAME_ACTIVE))(
            pin.look(LABEL_POINTS + ((8, 100),))), 5)
        if check(shown, "demo: no label and tip"):
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (view[2], view[3], view[0], view[1]),
                            os.path.join(out, "6-pinned.png")], env=bench.env, timeout=60)
        pin.key("space")
        with asking(PIN_BARS):
            shown = wait_until(lambda: (lambda w: w if w and w.shown else None)(widget(bench, "operate_bar")), 10)
        bar = shown.rect if shown else None
        if check(bar, "demo: no bars beside the pin"):
            pl, pt, pr, pb = pin.picture_rect()
            with asking(PIN_BARS):
                pick(bench, bar, "doodle", colour=5)
                bench.stroke((pl + 300, pt + 150), (pl + 360, pt + 200), (pl + 440, pt + 170), (pl + 520, pt + 215))
                check(wait_until(lambda: bench.pixel(pl + 440, pt + 170) == PALETTE[4], 5), "demo: no pen stroke")
                pick(bench, bar, "marker", colour=1)
                bench.drag((pl + 250, pt + 90), (pl + 300, pt + 145), steps=4)
                check(wait_until(lambda: bench.pixel(pl + 238, pt + 90) == PALETTE[0], 5), "demo: no marker")
                # The bar shows the number the next marker takes once the marker is placed.
                number = lambda: (lambda n: n and n.text)(widget(bench, "text_marker_number"))
                check(wait_until(lambda: number() == "2", 5),
                      f"demo: the next marker number is {number()!r}, not '2', after the first marker")
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (view[2], view[3], view[0], view[1]),
                            os.path.join(out, "8-pin-editing.png")], env=bench.env, timeout=60)
            pin.key("Escape")
            check(bars_gone(bench), "demo: Esc left the bars")
        pin.key("Escape")
        pin.wait_exit("demo")
    finally:
        programs.close()


# ---- editing a pin ----------------------------------------------------------------------------
def pin_bars(bench, pin, timeout=10):
    """The pin's operate bar once its bars show, placed below its picture (right-aligned, 10
    pixels down) and drawn there on the screen; None otherwise."""
    l, t, r, b = pin.picture_rect()

    def found():
        with asking(PIN_BARS):
            w = widget(bench, "operate_bar")
        seen["bar"] = w
        if not (w and w.shown) or w.rect[2] != r or w.rect[1] != b + 10:
            return None
        return w.rect if bar_on_screen(bench, w.rect) else None
    seen = {}
    rect = wait_until(found, timeout)
    if not rect:
        print(f"     the pin's bars: {seen.get('bar')} (wanted below {pin.picture_rect()}, right-aligned)", flush=True)
    return rect


def bars_gone(bench, timeout=10):
    return wait_until(lambda: not bench.search("--onlyvisible", "--name", f"^{PIN_BARS}$"), timeout)


def copied_picture(bench, pin, size, what):
    """Ctrl+C on the pin: the picture on the clipboard, as rows of (r, g, b)."""
    bench.mark_clipboard()
    pin.key("ctrl+c")
    data = wait_until(lambda: (lambda d: d if d and decode_bmp(d)[0].width == size[0] else None)(bench.clipboard()), 10)
    if not check(data, f"{what}: nothing copied"):
        return None
    image = decode_bmp(data)[0]
    return [[image.pixel(x, y) for x in range(size[0])] for y in range(size[1])]


def differing(picture, expected, keep):
    """The pixels where the picture is not what is expected, leaving out those keep(x, y) names."""
    return [(x, y) for y in range(len(expected)) for x in range(len(expected[0]))
            if not keep(x, y) and picture[y][x] != expected[y][x]]


def ink_columns(screen, area, ink):
    """The columns of the area where the screen shows `ink`, each with its rows."""
    columns = {}
    for x in range(area[0], area[2]):
        ys = [y for y in range(area[1], area[3]) if screen(x, y) == ink]
        if ys:
            columns[x] = ys
    return columns


def caret_column(bench, area, ink, height):
    """The column where a caret blinks in the area: `ink` at least `height` rows tall in one look
    at the screen and gone in another while other ink stays (the text's stems never go)."""
    tall = set()

    def found():
        columns = ink_columns(Screen(bench, area), area, ink)
        gone = [x for x in tall if x not in columns]
        tall.update(x for x, ys in columns.items() if max(ys) - min(ys) + 1 >= height and len(ys) >= height)
        return gone[0] if gone and columns else None
    return wait_until(found, 5)


def group_edit(bench):
    samples = PlainSamples(bench, [SAMPLE_A])
    region = (250, 200, 650, 480)
    w, h = region[2] - region[0], region[3] - region[1]
    ground = samples.expected(region)
    red = PALETTE[1 - 1]
    # A rectangle drawn on the capture, picture pixels 50,50 to 170,160, in the big dot, and a
    # text box typed at the bottom left.
    rect = (50, 50, 170, 160)
    # Two step markers (1 and 2) placed by clicks, and the boxes their discs lie in.
    markers = [(300, 60), (350, 60)]
    marker_boxes = [(x - 22, y - 22, x + 23, y + 23) for x, y in markers]
    typed = {}
    try:
        def draw(bar):
            pick(bench, bar, "rect", colour=2)
            bench.stroke((region[0] + rect[0], region[1] + rect[1]), (region[0] + 100, region[1] + 100),
                         (region[0] + rect[2], region[1] + rect[3]))
            check(wait_until(lambda: bench.pixel(region[0] + 110, region[1] + rect[1]) == PALETTE[1]),
                  "the rectangle is not drawn")
            # Two quick clicks on a tool button are two clicks: the marker tool is chosen and let
            # go again, so the next click chooses it.
            click_button(bench, bar, "marker", clicks=2)
            pick(bench, bar, "marker", colour=1)
            for x, y in markers:
                bench.xdo("mousemove", region[0] + x, region[1] + y, "click", 1)
                check(wait_until(lambda: bench.pixel(region[0] + x, region[1] + y) != ground[y][x], 5),
                      f"no marker at {(x, y)}")
            pick_text_tool(bench, bar, colour=3)
            bench.xdo("mousemove", region[0] + 30, region[1] + 210, "click", 1)
            box = frame_rect(bench, region=region, ground=lambda x, y: ground[y - region[1]][x - region[0]])
            if check(box, "no text box"):
                bench.xdo("type", "Pin")
                area = (region[0], region[1] + 180, region[0] + 130, region[1] + 270)
                check(wait_until(lambda: (lambda s: s(box[0] + 40, box[1] + 20) is not None and
                                          PALETTE[2] in s.colours((box[0] + 25, box[1], box[2] + 30, box[3])))(
                    Screen(bench, area)), 5), "the text typed does not show")
                typed["box"] = (0, 180, 130, 270)
                typed["frame"] = (box[0] - region[0], box[1] - region[1], box[2] - region[0], box[3] - region[1])
            # Esc ends the typing: Space then pins.
            c.key("Escape")

        c = Capture(bench, (1500, 900))
        c, pin = pin_region(bench, None, region, draw, capture=c)
        pinned = copied_picture(bench, pin, (w, h), "Ctrl+C on the pin as it came")
        # Space: the bars below the pin. The rectangle's top edge is picked up with no tool
        # chosen and dragged 100 right and 80 down.
        pin.key("space")
        bar = pin_bars(bench, pin)
        if not check(bar, "Space: no bars beside the pin"):
            return
        pl, pt = pin.picture_rect()[:2]
        on_edge = (pl + 110, pt + rect[1])
        bench.drag(on_edge, (on_edge[0] + 100, on_edge[1] + 80), steps=5)
        moved = (rect[0] + 100, rect[1] + 80, rect[2] + 100, rect[3] + 80)
        # The selector draws the picked-up rectangle with its handles (its edge within a pixel
        # or two of where the shapes layer will put it).
        check(wait_until(lambda: PALETTE[1] in Screen(bench, (pl + 210, pt + moved[1] - 3, pl + 211, pt + moved[1] + 4))
                         .colours((pl + 210, pt + moved[1] - 3, pl + 211, pt + moved[1] + 4)), 5),
              "the picked-up rectangle does not show at its new place")
        # The text box came as a box: dragged by its frame 280 right and 100 up, clear of the
        # rectangle and the markers.
        shift = (280, -100)
        if typed:
            f = typed["frame"]
            # With no tool chosen, a click on the box's text (off its frame) takes up the text tool
            # (its button shows chosen) and types in the box there: a letter typed widens the
            # box's text (nothing else lies right of it), BackSpace takes it out again.
            boxed = (pl + f[0], pt + f[1], pl + f[2] + 40, pt + f[3])
            first = ink_columns(Screen(bench, boxed), boxed, PALETTE[2])
            # The box fits its text once it is not typed in: the click goes to the text's middle.
            if first:
                bench.xdo("mousemove", (min(first) + max(first)) // 2, pt + (f[1] + f[3]) // 2, "click", 1)
            with asking(PIN_BARS):
                check(wait_until(lambda: (lambda b: b and b.checked)(widget(bench, "btn_word")), 5),
                      "a click in a text box with no tool chosen did not take up the text tool on the pin's bars")

            def right_end():
                return (lambda c: c and max(c))(ink_columns(Screen(bench, boxed), boxed, PALETTE[2]))
            bench.xdo("type", "m")
            check(first and wait_until(lambda: (right_end() or 0) > max(first) + 4, 5),
                  "a letter typed after a click in the pin's text box does not show in it")
            pin.key("BackSpace")
            check(first and wait_until(lambda: right_end() == max(first), 5),
                  f"BackSpace in the pin's text box leaves its text ending at {right_end()}, not {first and max(first)}")
            grip = (pl + (f[0] + f[2]) // 2, pt + f[1] + 1)
            bench.drag(grip, (grip[0] + shift[0], grip[1] + shift[1]), steps=5)
            typed["moved"] = (f[0] + shift[0] - 2, f[1] + shift[1] - 2, f[2] + shift[0] + 2, f[3] + shift[1] + 2)
            ml, mt, mr, mb = typed["moved"]
            check(wait_until(lambda: PALETTE[2] in Screen(bench, (pl + ml, pt + mt, pl + mr, pt + mb))
                             .colours((pl + ml, pt + mt, pl + mr, pt + mb)), 5),
                  "the text box dragged on the pin does not show at its new place")
            # The box dragged is typed in, as on the capture: Esc ends the typing (Space would
            # type a blank) and editing goes on.
            pin.key("Escape")
            check(pin_bars(bench, pin), "Esc after the drag ended editing, not the typing")
        # Space leaves editing: the bars go, the pin stays where it was.
        geometry = pin.geometry()
        pin.key("space")
        check(bars_gone(bench), "Space again: the bars stayed")
        check(pin.geometry() == geometry, f"the drag moved the pin: {pin.geometry()}, was {geometry}")

        # The copy: the rectangle at its new place, the picture's own pixels where it was.
        def on_outline(r, x, y, reach=6):
            near = r[0] - reach <= x <= r[2] + reach and r[1] - reach <= y <= r[3] + reach
            inside = r[0] + reach < x < r[2] - reach and r[1] + reach < y < r[3] - reach
            return near and not inside
        copy = copied_picture(bench, pin, (w, h), "Ctrl+C after the move")
        if copy:
            boxes = [typed.get("moved", (0, 0, 0, 0))] + marker_boxes
            bad = differing(copy, ground, lambda x, y: on_outline(moved, x, y) or
                            any(l <= x < r and t <= y < b for l, t, r, b in boxes))
            check(not bad, f"the copy differs from the picture off the moved rectangle at {len(bad)} pixels, "
                           f"the first {bad[:3]}: the old place is not the picture's own")
            edges = [(moved[0] + 60, moved[1]), (moved[0], moved[1] + 50), (moved[2], moved[1] + 50),
                     (moved[0] + 60, moved[3])]
            check(all(copy[y][x] == PALETTE[1] for x, y in edges),
                  f"the copy lacks the moved rectangle: {[copy[y][x] for x, y in edges]}")
            # The markers keep their numbers: their discs read as the capture drew them.
            if pinned:
                check(all(copy[y][x] == pinned[y][x] for l, t, r, b in marker_boxes
                          for y in range(t, b) for x in range(l, r)) and
                      any(pinned[y][x] != ground[y][x] for l, t, r, b in marker_boxes
                          for y in range(t, b) for x in range(l, r)),
                      "the markers handed over do not read as the capture drew them")
            # The capture's text came as a box: the copy has it at its new place, drawn as the
            # capture drew it, and the picture's own pixels where it was.
            if pinned and typed:
                ml, mt, mr, mb = typed["moved"]
                bl, bt, br, bb = typed["box"]
                check(any(pinned[y][x] != ground[y][x] for y in range(bt, bb) for x in range(bl, br)),
                      "the pin's first copy lacks the text typed on the capture")
                check(PALETTE[2] in {copy[y][x] for y in range(mt, mb) for x in range(ml, mr)},
                      "the copy lacks the text box at its new place")
        # Ctrl+Z on the pin undoes the text box's drag: its text is back where it was typed, and
        # the copy has it as the capture drew it there. Ctrl+Y drags it again: the copy has it
        # as after the drag.
        if typed and pinned and copy:
            f, m = typed["frame"], typed["moved"]
            for key, (al, at, ar, ab), expected, what in (("ctrl+z", f, pinned, "the undo"),
                                                          ("ctrl+y", m, copy, "the redo")):
                pin.key("space")
                if not check(pin_bars(bench, pin), f"Space: no bars beside the pin for {what}"):
                    break
                pin.key(key)
                check(wait_until(lambda: PALETTE[2] in Screen(bench, (pl + al, pt + at, pl + ar, pt + ab))
                                 .colours((pl + al, pt + at, pl + ar, pt + ab)), 5),
                      f"{key} on the pin does not show the text box at {(al, at, ar, ab)}")
                pin.key("space")
                check(bars_gone(bench), f"Space after {what}: the bars stayed")
                got = copied_picture(bench, pin, (w, h), f"Ctrl+C after {what}")
                if got:
                    bad = [(x, y, got[y][x], expected[y][x]) for y in range(at, ab) for x in range(al, ar)
                           if got[y][x] != expected[y][x]]
                    check(not bad, f"after {what} the copy differs in the text box at {len(bad)} pixels, "
                                   f"the first {bad[:3]}")

        # Zoomed to 150 % (five wheel steps up), edited with the menu, an arrow is drawn: it
        # lands on the picture pixels the pointer showed.
        bench.xdo("mousemove", pl + 300, pt + 30)
        for _ in range(5):
            bench.xdo("click", 4)
        size = ((w + 17) * 150 // 100, (h + 19) * 150 // 100)
        check(wait_until(lambda: (lambda g: (g[2] - g[0], g[3] - g[1]) == size)(pin.geometry())),
              f"not zoomed to 150 %: {pin.geometry()}")
        pin.menu("edit")
        bar = wait_until(lambda: (lambda r: r if r else None)(pin_bars(bench, pin, 2)), 10)
        if not check(bar, "编辑(Edit): no bars beside the zoomed pin"):
            return
        # Editing again starts with no tool chosen, whatever the last editing left chosen (the
        # text tool, taken up by the click in the box).
        if typed:
            with asking(PIN_BARS):
                check(wait_until(lambda: (lambda b: b and not b.checked)(widget(bench, "btn_word")), 5),
                      "editing the pin again starts with the text tool still chosen")
        zl, zt, zr, zb = pin.picture_rect()

        def zoomed(p):
            return (zl + p[0] * (zr - zl) // w, zt + p[1] * (zb - zt) // h)

        def red_near(p):
            x, y = zoomed(p)
            area = (x - 4, y - 4, x + 5, y + 5)
            return PALETTE[1] in Screen(bench, area).colours(area)
        # Two quick clicks on a tool button are two clicks, as on the capture's bars: the marker
        # tool is chosen and let go again. The next click chooses it (the markers came as records:
        # its next number follows them), a click on the pin places marker 3, and the pin still
        # shows its drawing as it is: the moved rectangle where it went, then the arrow.
        with asking(PIN_BARS):
            click_button(bench, bar, "marker", clicks=2)
            click_button(bench, bar, "marker")
            shown = wait_until(lambda: (lambda n: n if n and n.shown else None)(widget(bench, "text_marker_number")), 5)
            check(shown and shown.text == "3", f"the pin's next marker number is {shown and shown.text!r}, not '3'")
        third = (340, 220)
        before = bench.pixel(*zoomed(third))
        bench.xdo("mousemove", *zoomed(third), "click", 1)
        check(wait_until(lambda: bench.pixel(*zoomed(third)) != before, 5),
              "after two quick clicks on the bars a click on the pin places no marker")
        # The bar's next number follows the marker just placed.
        with asking(PIN_BARS):
            check(wait_until(lambda: (lambda n: n and n.text == "4")(widget(bench, "text_marker_number")), 5),
                  f"after marker 3 on the pin the next number is "
                  f"{(lambda n: n and n.text)(widget(bench, 'text_marker_number'))!r}, not '4'")
        check(wait_until(lambda: red_near((moved[0] + 60, moved[1])) and not red_near((rect[0] + 60, rect[1])), 5),
              "after two quick clicks on the bars the rectangle shows at its old place")
        # The text tool on the zoomed pin: a click makes a box there, the keys type in it (Space
        # a blank), Esc ends the typing and Space then leaves editing. The copy has the text at
        # the click's picture pixel (the box starts 8 pixels left of it, its line centred on it).
        ink, spot = PALETTE[7 - 1], (80, 60)
        near = (spot[0] - 40, spot[1] - 40, spot[0] + 110, spot[1] + 40)
        with asking(PIN_BARS):
            pick_text_tool(bench, bar, colour=7)
        bench.xdo("mousemove", *zoomed(spot), "click", 1)
        bench.xdo("type", "P n")
        sl, st = zoomed(near[:2])
        sr, sb = zoomed(near[2:])
        check(wait_until(lambda: ink in Screen(bench, (sl, st, sr, sb)).colours((sl, st, sr, sb)), 5),
              "the text typed in a box made on the zoomed pin does not show")
        caret = caret_column(bench, (sl, st, sr, sb), ink, (zb - zt) * 16 // h)
        check(caret, "no caret blinks on the zoomed pin while its text box is typed in")
        typing_frame = lambda: TEXT_FRAME in Screen(bench, (sl, st, sr, sb)).colours((sl, st, sr, sb))  # noqa: E731
        check(wait_until(typing_frame, 5), "the box typed in on the zoomed pin shows no frame")
        pin.key("Escape")
        check(wait_until(lambda: not typing_frame(), 5), "the box's frame stayed after Esc ended the typing")
        check(pin_bars(bench, pin), "Esc while typing on the pin ended editing, not the typing")
        if caret:
            text = wait_until(lambda: ink_columns(Screen(bench, (sl, st, sr, sb)), (sl, st, sr, sb), ink), 5)
            check(text and caret not in text and caret > max(text) - 2,
                  f"the caret blinked at column {caret}, not after the text ({text and (min(text), max(text))})")
        pin.key("space")
        check(bars_gone(bench), "Esc, then Space: the bars stayed (Space typed into the box)")
        copy = copied_picture(bench, pin, (w, h), "Ctrl+C after the text on the pin")
        if copy:
            inked = [(x, y) for y in range(near[1], near[3]) for x in range(near[0], near[2]) if copy[y][x] == ink != ground[y][x]]
            xs, ys = [x for x, _ in inked], [y for _, y in inked]
            check(inked and spot[0] - 8 <= min(xs) < spot[0] + 10 and spot[1] - 18 <= min(ys) and
                  max(ys) <= spot[1] + 18 and max(xs) > spot[0] + 20,
                  f"the text made on the pin is not at picture pixel {spot} in the copy: its ink spans "
                  f"{inked and (min(xs), min(ys), max(xs), max(ys))}")
        pin.menu("edit")
        check(pin_bars(bench, pin), "编辑(Edit) after the text: no bars")
        with asking(PIN_BARS):
            pick(bench, bar, "arrow", colour=1)
        tail, head = (zl + 60, zt + 330), (zl + 300, zt + 250)
        bench.drag(tail, head, steps=6)

        def to_picture(p):
            return ((p[0] - zl) * w // (zr - zl), (p[1] - zt) * h // (zb - zt))
        ptail, phead = to_picture(tail), to_picture(head)
        middle = ((ptail[0] + phead[0]) // 2, (ptail[1] + phead[1]) // 2)
        shown = ((tail[0] + head[0]) // 2, (tail[1] + head[1]) // 2)
        check(wait_until(lambda: bench.pixel(*shown) == red, 5), "the arrow does not show on the zoomed pin")
        pin.key("Escape")
        check(bars_gone(bench), "Esc: the bars stayed")
        check(pin.visible(), "Esc while editing closed the pin")
        copy = copied_picture(bench, pin, (w, h), "Ctrl+C after the arrow")
        if copy:
            check(copy[middle[1]][middle[0]] == red,
                  f"the arrow's middle is not at picture pixel {middle}: {copy[middle[1]][middle[0]]}")
            check(copy[ptail[1]][ptail[0] + 40] == ground[ptail[1]][ptail[0] + 40],
                  "the arrow is drawn off its line (the pointer was not mapped to the picture)")

        # Undo on the pin removes the last drawing: the arrow goes, the moved rectangle stays.
        pin.key("space")
        check(pin_bars(bench, pin), "Space: no bars the second time")
        pin.key("ctrl+z")
        pin.key("space")
        check(bars_gone(bench), "the bars stayed after the undo")
        copy = copied_picture(bench, pin, (w, h), "Ctrl+C after the undo")
        if copy:
            check(copy[middle[1]][middle[0]] == ground[middle[1]][middle[0]], "Ctrl+Z left the arrow")
            check(copy[moved[1]][moved[0] + 60] == PALETTE[1], "Ctrl+Z took the rectangle's move too")
        pin.key("Escape")
        pin.wait_exit("Esc after editing")

        # A capture with nothing drawn hands the pin nothing: its first edit starts from the
        # pin's own picture, with the bars' first attributes what draws (the pen chosen alone
        # draws in their red).
        c, pin = pin_region(bench, None, region, capture=Capture(bench, (1500, 900)))
        pin.key("space")
        bar = pin_bars(bench, pin)
        if check(bar, "Space on a pin with nothing drawn: no bars"):
            pl, pt = pin.picture_rect()[:2]
            stroke = ((pl + 300, pt + 40), (pl + 340, pt + 44), (pl + 380, pt + 40))
            before = bench.pixel(*stroke[1])
            with asking(PIN_BARS):
                click_button(bench, bar, "doodle")
            bench.stroke(*stroke)
            check(before != red and wait_until(lambda: bench.pixel(*stroke[1]) == red, 5),
                  f"the first pen stroke on a pin with nothing drawn is {bench.pixel(*stroke[1])}, not the bars' red")
            pin.key("Escape")
        pin.key("Escape")
        pin.wait_exit("Esc on the pin with nothing drawn")
    finally:
        samples.close()


GROUPS = {"show": group_show, "move": group_move, "fade": group_fade, "paste": group_paste, "copy": group_copy,
          "retry": group_retry, "display": group_display, "edit": group_edit, "demo": group_demo}


def run(group, bench, args):
    assert not pin_windows(bench), "pinned windows are left from before"
    bench.layered_buffer = args.layered_buffer == "on"
    try:
        group(bench)
    finally:
        end_leftovers()


if __name__ == "__main__":
    sys.exit(run_groups({name: (lambda group: lambda bench, args: run(group, bench, args))(group)
                         for name, group in GROUPS.items()},
                        [("--layered-buffer", "on when the program is a test build that hands out its pins' buffers")]))
