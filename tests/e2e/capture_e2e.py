#!/usr/bin/env python3
"""End-to-end tests of screenshot.exe on the two-monitor bench: the real program under
Wine, driven with the real pointer and keys (xdotool), results read back from the
clipboard (CF_DIB, through the probe) and from saved files.

    capture_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

Sample windows show a pattern whose every pixel the test can compute, so a capture is
checked pixel for pixel against where it was taken.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (MONITOR1, MONITOR2, Capture, Samples, check, check_clean_exit,  # noqa: E402
                         check_clipboard_is, check_enter_copies, check_pixels, decode_bmp, decode_png,
                         decode_tga, pattern, png_header, run_groups, wait_until, WinePrograms)
from editor_driver import (CROSSHAIR, FILE_TYPE_ROW, PALETTE, SAVE_DIALOG, attr_bar_below, centre,  # noqa: E402
                           click_button, loupe_sizes, save_dialog_gone, save_through_dialog, wait_operate_bar)

# ---- groups ------------------------------------------------------------------------------------
def group_select(bench):
    samples = Samples(bench, [(100, 120, 500, 400, 1), (700, 150, 600, 500, 2), (2100, 100, 400, 300, 3)])
    try:
        # Hover a window, click it, Enter: exactly that window's pixels.
        c = Capture(bench, (900, 900))
        c.hover(samples, 1)
        bench.xdo("click", 1)
        check_enter_copies(bench, c, samples.expected((700, 150, 1300, 650)), "hover click Enter")

        # Drag, move, then drag the top-left handle past the bottom-right corner (flip).
        c = Capture(bench, (1000, 800))
        c.drag((750, 200), (950, 350))            # (750,200)-(950,350)
        c.drag((850, 275), (950, 325))            # moved by (100, 50): (850,250)-(1050,400)
        c.drag((849, 249), (1150, 450))           # flipped: (1050,400)-(1150,450)
        check_enter_copies(bench, c, samples.expected((1050, 400, 1150, 450)), "drag move flip")

        # A move towards the monitor's corner stops there with the size kept.
        c = Capture(bench, (1000, 800))
        c.drag((120, 140), (220, 200))            # (120,140)-(220,200), 100 x 60
        c.drag((170, 170), (10, 10))              # wants (-40,-20): stops at (0,0)-(100,60)
        c.drag((50, 30), (151, 151))              # moved by (101, 121): (101,121)-(201,181)
        check_enter_copies(bench, c, samples.expected((101, 121, 201, 181)), "move stops at the edge")

        # A double click on a hover candidate fixes it, copies it and ends.
        c = Capture(bench, (900, 900))
        c.hover(samples, 0)
        bench.xdo("click", "--repeat", 2, "--delay", 60, 1)
        check_clean_exit(bench, c, "double click")
        check_clipboard_is(bench, samples.expected((100, 120, 600, 520)), "double click")

        # A right click with a fixed region and nothing drawn goes back to region selection:
        # a press outside the old region then starts a new one.
        c = Capture(bench, (1000, 800))
        c.drag((150, 150), (250, 250))
        bench.xdo("click", 3)
        c.hover(samples, 1)                       # hovering picks windows again
        c.drag((800, 300), (900, 380))
        check_enter_copies(bench, c, samples.expected((800, 300, 900, 380)), "right click resets")

        # A move flagged with the left button but without a press on the canvas (Wine sends
        # such a move when it comes just before a press) is a hover, not a drag selection:
        # the click that follows still fixes the window under the pointer.
        c = Capture(bench, (900, 900))
        c.hover(samples, 0)
        check(bench.wine(bench.probe, "move-held", "screenshotdlg", 350, 320).returncode == 0,
              "held move: the dialog was not found")
        bench.xdo("click", 1)
        check_enter_copies(bench, c, samples.expected((100, 120, 600, 520)), "held move then click")

        # A click whose moves never came (lost while the window was being shown) takes the
        # window it is on, not the candidate of the last move.
        c = Capture(bench, (900, 900))
        check(bench.wine(bench.probe, "click-unmoved", "screenshotdlg", 1000, 400).returncode == 0,
              "unmoved click: the dialog was not found")
        check_enter_copies(bench, c, samples.expected((700, 150, 1300, 650)), "click without a move")

        # Esc and a right click with no region end with 0 and leave the clipboard alone.
        for how in ("Escape", "right click"):
            bench.mark_clipboard()
            before = bench.clipboard()
            c = Capture(bench, (900, 900))
            c.hover(samples, 1)
            if how == "Escape":
                c.key("Escape")
            else:
                bench.xdo("click", 3)
            check_clean_exit(bench, c, f"cancel by {how}")
            check(bench.clipboard() == before, f"cancel by {how}: the clipboard changed")
    finally:
        samples.close()


def check_saved(bench, path, ext, expected, what):
    """The file at path is an image of the type ext with the expected pixels."""
    if not check(os.path.exists(path), f"{what}: no file written at {path}"):
        return
    data = open(path, "rb").read()
    magic = {"png": b"\x89PNG", "jpg": b"\xff\xd8", "bmp": b"BM"}
    if ext in magic and not check(data.startswith(magic[ext]), f"{what}: not a {ext} file ({data[:4]!r})"):
        return
    if ext == "png":
        check_pixels(decode_png(data), expected, what)
    elif ext == "bmp":
        check_pixels(decode_bmp(data)[0], expected, what)
    elif ext == "tga":
        check_pixels(decode_tga(data), expected, what)
    else:
        out = bench.fresh("decoded.bmp")
        check(bench.wine(bench.probe, "decode", bench.win(path), bench.win(out)).returncode == 0,
              f"{what}: the .jpg does not decode")
        if os.path.exists(out):
            check_pixels(decode_bmp(open(out, "rb").read())[0], expected, what, mean_tolerance=10)


def check_refused(bench, c, path, region_pixels, what, dialog_may_stay=False):
    """A save that cannot write: no file, the capture still open, and Enter still copies. Where
    the dialog itself refuses the name (Wine's stays open on a folder that does not exist), the
    person cancels it."""
    if dialog_may_stay and not save_dialog_gone(bench, timeout=5):
        check(not os.path.exists(path), f"{what}: a file was written")
        found = bench.search("--onlyvisible", "--name", SAVE_DIALOG)
        if found:
            bench.xdo("windowfocus", "--sync", found[0])
            bench.xdo("key", "Escape")
    check(save_dialog_gone(bench), f"{what}: the save dialog stayed")
    check(not os.path.exists(path), f"{what}: a file was written")
    check(c.running() and wait_until(c.find_dialog, 10), f"{what}: the capture ended")
    bench.xdo("mousemove", 1000, 800)
    check_enter_copies(bench, c, region_pixels, f"finish after {what}")


def group_save(bench):
    samples = Samples(bench, [(200, 150, 640, 420, 4)])
    region = (300, 200, 500, 330)
    expected = samples.expected(region)
    try:
        for ext in ("png", "jpg", "bmp", "tga"):
            path = bench.fresh(f"shot.{ext}")
            c = Capture(bench, (1000, 800))
            c.drag(region[:2], region[2:])
            if not save_through_dialog(bench, c, path):
                c.proc.kill()
                continue
            check_clean_exit(bench, c, f"save .{ext}")
            check_saved(bench, path, ext, expected, f"saved .{ext}")
            # Saving copies as well.
            check_clipboard_is(bench, expected, f"clipboard after saving .{ext}")

        # An unknown extension writes nothing and the capture stays open for another try.
        path = bench.fresh("shot.gif")
        c = Capture(bench, (1000, 800))
        c.drag(region[:2], region[2:])
        if save_through_dialog(bench, c, path):
            check_refused(bench, c, path, expected, ".gif")
        else:
            c.proc.kill()
    finally:
        samples.close()


def group_text(bench):
    """Ctrl+S of a region of a text window (Wine's notepad with its page): a PNG that decodes to
    the region's pixels as they were on the screen, written as a palette exactly when the region
    has at most 256 colours (anti-aliased text on white does)."""
    programs = WinePrograms(bench, {"notepad": (300, 200, 720, 440)})
    try:
        # Below the first line, where the caret blinks, and over the lines of the page.
        l, t, r, b = region = (310, 262, 760, 480)

        def drawn_and_still():
            """The region's pixels once the page is drawn in it and holds still."""
            first = bench.screen(l, t, r - l, b - t)
            if len({p for row in first for p in row}) > 2 and first == bench.screen(l, t, r - l, b - t):
                return first
            return None
        before = wait_until(drawn_and_still)
        if not check(before, f"notepad's text did not come up in {region}"):
            return
        path = bench.fresh("text.png")
        c = Capture(bench, ((l + r) // 2, (t + b) // 2))
        c.drag((l, t), (r, b))
        if not save_through_dialog(bench, c, path):
            c.proc.kill()
            return
        check_clean_exit(bench, c, "save the text")
        check_saved(bench, path, "png", before, "the text saved")
        if os.path.exists(path):
            colours = len({p for row in before for p in row})
            kind = png_header(open(path, "rb").read())[3]
            check(kind == (3 if colours <= 256 else 2),
                  f"the text saved: colour type {kind} for a region of {colours} colours")
    finally:
        programs.close()


def group_names(bench):
    """What a person may type in the save dialog: Chinese and blanks, another of our
    extensions while PNG is the selected type, a name too long for the file system, a folder
    that cannot be made because a file is in the way."""
    samples = Samples(bench, [(200, 150, 640, 420, 4)])
    region = (300, 200, 500, 330)
    expected = samples.expected(region)

    def capture():
        c = Capture(bench, (1000, 800))
        c.drag(region[:2], region[2:])
        return c

    try:
        folder = bench.fresh("截图 文件夹")
        os.makedirs(folder)
        path = os.path.join(folder, "屏幕 截图.png")
        c = capture()
        if save_through_dialog(bench, c, path):
            check_clean_exit(bench, c, "a Chinese folder with a blank")
            check_saved(bench, path, "png", expected, "a Chinese folder with a blank")
        else:
            c.proc.kill()

        # Typed with .jpg, .bmp or .tga while the type list says PNG: the typed format.
        for ext in ("jpg", "bmp", "tga"):
            path = bench.fresh(f"typed.{ext}")
            c = capture()
            if not save_through_dialog(bench, c, path, row=FILE_TYPE_ROW["png"]):
                c.proc.kill()
                continue
            check_clean_exit(bench, c, f"typed .{ext}")
            check(not os.path.exists(path + ".png"), f"typed .{ext}: written as {path}.png")
            check_saved(bench, path, ext, expected, f"typed .{ext} with PNG selected")

        # Nothing written and the capture kept: a name of 300 bytes (Linux takes 255, and Wine
        # would cut it short, extension and all), and a folder whose name a file already has.
        blocker = bench.fresh("blocker")
        open(blocker, "w").close()
        for what, path, dialog_may_stay in (
                ("a name too long", os.path.join(bench.work, "长" * 100 + ".png"), False),
                ("a file in the folder's way", os.path.join(blocker, "shot.png"), True)):
            c = capture()
            if save_through_dialog(bench, c, path):
                check_refused(bench, c, path, expected, what, dialog_may_stay)
            else:
                c.proc.kill()
        check(not [n for n in os.listdir(bench.work) if n.startswith("长")], "a name too long: a file was written")
    finally:
        samples.close()


def group_monitors(bench):
    samples = Samples(bench, [(100, 120, 500, 400, 5), (2100, 100, 400, 300, 6)])
    try:
        c = Capture(bench, (2560, 600))
        check(wait_until(lambda: c.geometry() == MONITOR2), f"dialog at {c.geometry()}, not on the second monitor")
        # 49 pixels beyond the left edge is not far enough; the dialog stays (watched for a
        # while: the watcher polls every 16 ms).
        bench.xdo("mousemove", MONITOR2[0] - 49, 600)
        stayed = not wait_until(lambda: c.geometry() != MONITOR2, timeout=1.5)
        check(stayed, "49 px beyond the edge moved the dialog")
        bench.xdo("mousemove", MONITOR2[0] - 50, 600)
        check(wait_until(lambda: c.geometry() == MONITOR1), f"50 px beyond: dialog at {c.geometry()}")
        # The picture there is freshly frozen: a window on the first monitor can be captured.
        c.hover(samples, 0)
        bench.xdo("click", 1)
        check_enter_copies(bench, c, samples.expected((100, 120, 600, 520)), "after the monitor switch")

    finally:
        samples.close()

    # After following the pointer to the other monitor the dialog is above that monitor's
    # topmost windows (with the pointer over one, the other is dimmed) and takes the keys
    # without a click first: Esc ends it.
    samples = Samples(bench, [(2100, 100, 400, 300, 6), (2550, 550, 100, 100, 7)])
    try:
        for attempt in range(3):
            c = Capture(bench, (1000, 800))
            bench.xdo("mousemove", 2600, 600)
            if not check(wait_until(lambda: c.geometry() == MONITOR2), f"switch {attempt}: the dialog did not follow"):
                c.proc.kill()
                break
            raw = pattern(200, 150, 6)
            check(wait_until(lambda: bench.pixel(2300, 250) not in (raw, None) and bench.pixel(2300, 250) != raw,
                             timeout=5), f"switch {attempt}: a topmost window stayed above the dialog")
            c.key("Escape")
            check_clean_exit(bench, c, f"Esc right after switch {attempt}")
    finally:
        samples.close()


# ADDR_NO_RANDOMIZE in /proc/PID/personality
NO_RANDOMIZE = 0x0040000


def check_fixed_layout(bench, proc):
    """A 64-bit program the bench starts runs with address randomization off, where the bench
    could set it (scripts/wine.sh: a randomly placed loader heap can take the page Wine maps into
    every process, and the program ends before it runs)."""
    if not bench.env.get("WINE64_SETARCH"):
        return
    with open(f"/proc/{proc.pid}/personality") as f:
        personality = int(f.read(), 16)
    check(personality & NO_RANDOMIZE, f"the program runs with personality {personality:#x}: "
          "address randomization is on")


def group_instance(bench):
    for cls, title, blocks in (("au_screen_shot", "au_screen_shot_dlg", True),
                               ("au_screen_shot", "other", False),
                               ("other_class", "au_screen_shot_dlg", False)):
        file = bench.fresh("guard")
        guard = bench.start(bench.probe, "guard", cls, title, bench.win(file))
        assert wait_until(lambda: os.path.exists(file)), "guard window did not come up"
        bench.xdo("mousemove", 1000, 800)
        proc = bench.start(bench.program)
        if blocks:
            try:
                rc = proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                proc.kill()
                rc = None
            check(rc in (-1, 255), f"class and title present: exit code {rc}, expected -1")
            check(not bench.windows_of("screenshot.exe"), "class and title present: a window appeared")
        else:
            c = Capture.of(bench, proc)
            if not check(c.dialog, f"only {cls!r}/{title!r}: the capture did not start"):
                proc.kill()
                continue
            check_fixed_layout(bench, proc)
            c.key("Escape")
            check_clean_exit(bench, c, f"only {cls!r}/{title!r}")
        open(file + ".stop", "w").close()
        guard.wait(timeout=30)


class KeyLog:
    """The probe's low-level keyboard hook, hooked before the program starts, so that it only
    logs the keys the program's own hook lets through."""

    def __init__(self, bench):
        self.file = bench.fresh("keys")
        self.proc = bench.start(bench.probe, "keys", bench.win(self.file))
        assert wait_until(lambda: os.path.exists(self.file)), "the key log did not come up"
        assert open(self.file).read().strip() == "ready", "the key log could not hook the keyboard"

    def lines(self):
        with open(self.file + ".log") as f:
            return [l.strip() for l in f if l.strip()]

    def wait_for(self, line, count=1):
        return wait_until(lambda: self.lines().count(line) >= count, timeout=10)

    def close(self):
        open(self.file + ".stop", "w").close()
        self.proc.wait(timeout=30)


def group_keys(bench):
    VK_LWIN, VK_LEFT, VK_RIGHT = "5B", "25", "27"
    samples = Samples(bench, [(100, 120, 500, 400, 10)])
    log = KeyLog(bench)
    try:
        c = Capture(bench, (960, 540))
        bench.xdo("windowfocus", "--sync", c.dialog)
        # Windows+Left would move or snap the full-screen dialog: the arrow is swallowed, its
        # press and its release; the Windows key itself passes, and so does an arrow alone.
        bench.xdo("keydown", "super", "key", "Left", "keyup", "super")
        bench.xdo("key", "Right")
        check(log.wait_for(f"up {VK_RIGHT}"), "the arrow alone did not pass")
        check(log.lines() == [f"down {VK_LWIN}", f"up {VK_LWIN}", f"down {VK_RIGHT}", f"up {VK_RIGHT}"],
              f"during the capture the keys passed were {log.lines()}")
        c.key("Escape")
        check_clean_exit(bench, c, "after Windows+arrow")
        # With the capture gone, Windows+Left reaches other programs again.
        sample = bench.search("--onlyvisible", "--name", "^sample$")
        bench.xdo("mousemove", 300, 300, "windowfocus", "--sync", sample[0])
        bench.xdo("keydown", "super", "key", "Left", "keyup", "super")
        check(log.wait_for(f"up {VK_LWIN}", 2), "after the capture the Windows key did not pass")
        check(f"down {VK_LEFT}" in log.lines() and f"up {VK_LEFT}" in log.lines(),
              f"after the capture Windows+Left was still swallowed: {log.lines()}")
    finally:
        log.close()
        samples.close()


def group_demo(bench):
    """For a person to look at (scripts/run.sh, on the desktop bench): a capture over programs
    that come with Wine on the second monitor, with pictures of the dialog along the way (the
    loupe, the bars, drawings, a text box) and the captured image at the end."""
    out = os.environ.get("SCREENSHOT_DEMO_OUT", bench.work)
    os.makedirs(out, exist_ok=True)
    # The text editor last, on top: the program a person works in and captures.
    programs = WinePrograms(bench, {"winecfg": (2030, 560, None, None), "wordpad": (2480, 330, 680, 460),
                                    "notepad": (1970, 50, 720, 440)})
    try:
        aside = (2900, 700)                                # on the rich-text editor, away from the region
        before = bench.pixel(*aside)
        c = Capture(bench, (2300, 400))
        shot = lambda name: subprocess.run(["import", "-window", "root", "-crop", "1280x1024+1920+0",
                                            os.path.join(out, name)], env=bench.env, timeout=60)
        # On the page's first line: the page is the hover candidate, the rest of the monitor
        # dimmed, and the loupe shows the letters under the pointer enlarged.
        bench.xdo("mousemove", 2032, 79)
        bench.xdo("mousemove", 2035, 82)
        check(wait_until(lambda: sum(bench.pixel(*aside)) < sum(before)), "demo: the rest is not dimmed")
        view = lambda: loupe_sizes(bench)["view"]
        check(wait_until(lambda: view() and bench.pixel(*centre(view())) == CROSSHAIR), "demo: no loupe")
        shot("1-hover.png")
        # A region dragged over the page's text, then its bottom-right handle pulled outwards.
        c.drag((1974, 68), (2600, 256))
        c.drag((2600, 256), (2620, 272))
        bar = wait_operate_bar(bench, (1974, 68, 2620, 272))
        if not check(bar, "demo: no operate bar"):
            return
        shot("2-resized.png")
        # The rectangle tool (the bar's first button) opens the attribute bar below.
        away = (bar[0] - 40, bar[1] + 15)
        click_button(bench, bar, "rect")
        bench.xdo("mousemove", *away)
        check(attr_bar_below(bench, bar), "demo: no attribute bar")
        shot("3-toolbars.png")
        # A red rectangle round a line (the first colour; the tool is chosen already), the
        # highlighter over another, the licence key under a mosaic, an arrow to the rectangle.
        for tool, points in ((None, [(1976, 140), (2100, 150), (2290, 158)]),
                             ("highlight", [(1980, 219), (2150, 219), (2314, 219)]),
                             ("mask", [(2024, 93), (2100, 93), (2184, 93)]),
                             ("arrow", [(2392, 180), (2340, 165), (2298, 152)])):
            if tool:
                click_button(bench, bar, tool)
            bench.stroke(*points)
        bench.xdo("mousemove", *away)
        check(wait_until(lambda: bench.pixel(1976, 149) == PALETTE[0]), "demo: the rectangle is not drawn")
        shot("4-drawn.png")
        # A text box at the arrow's tail: the text tool, a click, Chinese pasted and Latin typed;
        # Esc ends the typing.
        red = lambda: sum(p == PALETTE[0] for row in bench.screen(2390, 170, 220, 40) for p in row)
        drawn = red()
        click_button(bench, bar, "word")
        bench.xdo("mousemove", 2398, 176, "click", 1)
        bench.wine(bench.probe, "put-text", "622A", "56FE")  # 截图
        c.key("ctrl+v")
        bench.xdo("type", " 2.1 - ship it")
        bench.xdo("mousemove", *away)
        check(wait_until(lambda: red() > drawn + 100), "demo: the text is not shown")
        shot("5-text.png")
        c.key("Escape")
        c.key("Return")
        check_clean_exit(bench, c, "demo")
        data = bench.clipboard()
        if check(data is not None, "demo: nothing on the clipboard"):
            with open(os.path.join(out, "captured.bmp"), "wb") as f:
                f.write(data)
            subprocess.run(["convert", os.path.join(out, "captured.bmp"), os.path.join(out, "captured.png")])
    finally:
        programs.close()


GROUPS = {"demo": group_demo, "select": group_select, "save": group_save, "text": group_text, "names": group_names,
          "monitors": group_monitors,
          "instance": group_instance, "keys": group_keys}


if __name__ == "__main__":
    sys.exit(run_groups({name: (lambda group: lambda bench, args: group(bench))(group)
                         for name, group in GROUPS.items()}))
