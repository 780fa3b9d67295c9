#!/usr/bin/env python3
"""End-to-end tests of screenshot.exe on the two-monitor bench: the real program under
Wine, driven with the real pointer and keys (xdotool), results read back from the
clipboard (CF_DIB, through the probe) and from saved files.

    capture_e2e.py GROUP --wine-run W --bench-env ENV --program EXE --probe EXE --work DIR

Sample windows show a pattern whose every pixel the test can compute, so a capture is
checked pixel for pixel against where it was taken.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

MONITOR1 = (0, 0, 1920, 1080)
MONITOR2 = (1920, 0, 3200, 1024)


def pattern(x, y, seed):
    return ((x * 7 + seed * 40) & 0xFF, (y * 5 + seed * 90) & 0xFF, ((x + y) * 3 + seed * 60) & 0xFF)


# ---- image decoding ----------------------------------------------------------------------------
class Image:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows: lists of (r, g, b)

    def pixel(self, x, y):
        return self.rows[y][x]


def decode_bmp(data):
    """Returns (image, header size, bit count, bottom-up)."""
    offset = struct.unpack_from("<I", data, 10)[0]
    hsize, w, h, _, bits = struct.unpack_from("<IiiHH", data, 14)
    bottom_up = h > 0
    h = abs(h)
    bpp = bits // 8
    stride = (w * bits + 31) // 32 * 4
    rows = []
    for y in range(h):
        start = offset + y * stride
        row = [(data[start + x * bpp + 2], data[start + x * bpp + 1], data[start + x * bpp]) for x in range(w)]
        rows.append(row)
    if bottom_up:
        rows.reverse()
    return Image(w, h, rows), hsize, bits, bottom_up


def decode_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            n = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * n
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b = prev[i]
            c = prev[i - n] if i >= n else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * n:x * n + 3]) for x in range(w)])
        prev = line
    return Image(w, h, rows)


def decode_tga(data):
    idlen, _, kind = data[0], data[1], data[2]
    w, h, bits, desc = struct.unpack_from("<HHBB", data, 12)
    assert kind in (2, 10) and bits in (24, 32), (kind, bits)
    n = bits // 8
    pos = 18 + idlen
    pixels = []
    total = w * h
    while len(pixels) < total:
        if kind == 2:
            pixels.append(data[pos:pos + n])
            pos += n
            continue
        head = data[pos]
        pos += 1
        count = (head & 0x7F) + 1
        if head & 0x80:
            pixels.extend([data[pos:pos + n]] * count)
            pos += n
        else:
            for _ in range(count):
                pixels.append(data[pos:pos + n])
                pos += n
    rows = [[(p[2], p[1], p[0]) for p in pixels[y * w:(y + 1) * w]] for y in range(h)]
    if not desc & 0x20:
        rows.reverse()
    return Image(w, h, rows)


# ---- the bench ---------------------------------------------------------------------------------
class Bench:
    def __init__(self, args):
        self.wine_run, self.program, self.probe = args.wine_run, args.program, args.probe
        self.work = args.work
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.env = dict(os.environ)
        with open(args.bench_env) as f:
            for line in f:
                line = line.strip()
                if line.startswith("export ") and "=" in line:
                    k, v = line[7:].split("=", 1)
                    self.env[k] = v.strip("'\"")
        self.counter = 0

    def fresh(self, name):
        self.counter += 1
        return os.path.join(self.work, f"{self.counter:02d}_{name}")

    @staticmethod
    def win(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def xdo(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                              text=True, timeout=60)

    def wine(self, *args, timeout=60):
        return subprocess.run([self.wine_run] + [str(a) for a in args], env=self.env, capture_output=True,
                              timeout=timeout)

    def start(self, *args):
        return subprocess.Popen([self.wine_run] + [str(a) for a in args], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screen(self, x, y, w, h):
        out = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, timeout=60).stdout
        return [[tuple(out[(j * w + i) * 3:(j * w + i) * 3 + 3]) for i in range(w)] for j in range(h)]

    def pixel(self, x, y):
        return self.screen(x, y, 1, 1)[0][0]

    def clipboard(self):
        out = self.fresh("clipboard.bmp")
        r = self.wine(self.probe, "clipboard", self.win(out))
        if r.returncode != 0:
            return None
        with open(out, "rb") as f:
            return f.read()

    def mark_clipboard(self):
        assert self.wine(self.probe, "mark").returncode == 0

    def windows_of(self, exe_name):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True).stdout
        return [l for l in tree.splitlines() if f'"{exe_name}"' in l]


def wait_until(condition, timeout=20.0, interval=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    return condition()


class Samples:
    """Patterned popup windows, shown before the program starts (it lists windows at start)."""

    def __init__(self, bench, specs):
        self.bench, self.specs = bench, specs
        self.file = bench.fresh("samples")
        args = ["windows", bench.win(self.file)]
        for x, y, w, h, seed in specs:
            args += [x, y, w, h, seed]
        self.proc = bench.start(bench.probe, *args)
        assert wait_until(lambda: os.path.exists(self.file)), "sample windows did not come up"
        x, y, w, h, seed = specs[0]
        assert wait_until(lambda: bench.pixel(x + w // 2, y + h // 2) == pattern(w // 2, h // 2, seed)), \
            "sample window not on screen"

    def expected(self, rect):
        """The frozen pixels of a desktop rectangle that lies within one sample window."""
        l, t, r, b = rect
        for x, y, w, h, seed in reversed(self.specs):
            if x <= l and y <= t and r <= x + w and b <= y + h:
                return [[pattern(i - x, j - y, seed) for i in range(l, r)] for j in range(t, b)]
        raise AssertionError(f"{rect} is not inside one sample window")

    def close(self):
        open(self.file + ".stop", "w").close()
        self.proc.wait(timeout=30)


class Capture:
    """One run of screenshot.exe."""

    def __init__(self, bench, pointer):
        self.bench = bench
        bench.xdo("mousemove", *pointer)
        self.proc = bench.start(bench.program)
        self.dialog = wait_until(self.find_dialog, timeout=30)
        assert self.dialog, "the capture dialog did not appear"

    def find_dialog(self):
        r = self.bench.xdo("search", "--onlyvisible", "--name", "^screenshotdlg$")
        ids = r.stdout.split()
        return ids[0] if ids else None

    def geometry(self):
        r = self.bench.xdo("getwindowgeometry", "--shell", self.dialog)
        g = dict(l.split("=", 1) for l in r.stdout.split())
        x, y, w, h = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        return (x, y, x + w, y + h)

    def hover(self, samples, index):
        """Moves onto sample window `index` and waits until it stands out undimmed."""
        x, y, w, h, seed = samples.specs[index]
        cx, cy = x + w // 2, y + h // 2
        self.bench.xdo("mousemove", cx - 3, cy - 3)
        self.bench.xdo("mousemove", cx, cy)
        probe = (x + w // 3, y + h // 3)
        assert wait_until(lambda: self.bench.pixel(*probe) == pattern(w // 3, h // 3, seed)), "no hover highlight"

    def drag(self, start, end, steps=4):
        b = self.bench
        b.xdo("mousemove", *start)
        b.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            b.xdo("mousemove", start[0] + (end[0] - start[0]) * i // steps,
                  start[1] + (end[1] - start[1]) * i // steps)
        b.xdo("mouseup", 1)

    def key(self, *keys):
        # Without a window manager nobody hands the keyboard to the full-screen dialog (Wine
        # leaves the X focus where it was for popups); do what the window manager would.
        self.bench.xdo("windowfocus", "--sync", self.dialog)
        self.bench.xdo("key", *keys)

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise AssertionError("screenshot.exe did not end")

    def running(self):
        return self.proc.poll() is None


# ---- checks ------------------------------------------------------------------------------------
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def check_clipboard_is(bench, expected, what):
    data = bench.clipboard()
    if not check(data is not None, f"{what}: no CF_DIB on the clipboard"):
        return
    image, hsize, bits, bottom_up = decode_bmp(data)
    check(hsize == 40, f"{what}: header is {hsize} bytes, not 40")
    check(bits == 24, f"{what}: {bits} bits a pixel, not 24")
    check(bottom_up, f"{what}: rows are not bottom-up")
    check_pixels(image, expected, what)


def check_pixels(image, expected, what, mean_tolerance=None):
    """Exact pixels; for lossy files the mean difference a channel must stay within bounds."""
    h, w = len(expected), len(expected[0])
    if not check((image.width, image.height) == (w, h),
                 f"{what}: size {image.width}x{image.height}, expected {w}x{h}"):
        return
    worst, where, total = 0, None, 0
    for y in range(h):
        for x in range(w):
            diffs = [abs(a - b) for a, b in zip(image.pixel(x, y), expected[y][x])]
            total += sum(diffs)
            if max(diffs) > worst:
                worst, where = max(diffs), (x, y)
    if mean_tolerance is None:
        check(worst == 0, f"{what}: pixel {where} differs by {worst}")
    else:
        mean = total / (w * h * 3)
        check(mean <= mean_tolerance, f"{what}: mean difference {mean:.1f} (tolerance {mean_tolerance})")


def check_clean_exit(bench, capture, what, code=0):
    rc = capture.wait_exit()
    check(rc == code, f"{what}: exit code {rc}, expected {code}")
    check(wait_until(lambda: not bench.windows_of("screenshot.exe"), timeout=10),
          f"{what}: windows left behind: {bench.windows_of('screenshot.exe')}")


# ---- groups ------------------------------------------------------------------------------------
def group_select(bench):
    samples = Samples(bench, [(100, 120, 500, 400, 1), (700, 150, 600, 500, 2), (2100, 100, 400, 300, 3)])
    try:
        # Hover a window, click it, Enter: exactly that window's pixels.
        c = Capture(bench, (900, 900))
        c.hover(samples, 1)
        bench.xdo("click", 1)
        c.key("Return")
        check_clean_exit(bench, c, "hover click Enter")
        check_clipboard_is(bench, samples.expected((700, 150, 1300, 650)), "hover click Enter")

        # Drag, move, then drag the top-left handle past the bottom-right corner (flip).
        c = Capture(bench, (1000, 800))
        c.drag((750, 200), (950, 350))            # (750,200)-(950,350)
        c.drag((850, 275), (950, 325))            # moved by (100, 50): (850,250)-(1050,400)
        c.drag((849, 249), (1150, 450))           # flipped: (1050,400)-(1150,450)
        c.key("Return")
        check_clean_exit(bench, c, "drag move flip")
        check_clipboard_is(bench, samples.expected((1050, 400, 1150, 450)), "drag move flip")

        # A move towards the monitor's corner stops there with the size kept.
        c = Capture(bench, (1000, 800))
        c.drag((120, 140), (220, 200))            # (120,140)-(220,200), 100 x 60
        c.drag((170, 170), (10, 10))              # wants (-40,-20): stops at (0,0)-(100,60)
        c.drag((50, 30), (151, 151))              # moved by (101, 121): (101,121)-(201,181)
        c.key("Return")
        check_clean_exit(bench, c, "move stops at the edge")
        check_clipboard_is(bench, samples.expected((101, 121, 201, 181)), "move stops at the edge")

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
        c.key("Return")
        check_clean_exit(bench, c, "right click resets")
        check_clipboard_is(bench, samples.expected((800, 300, 900, 380)), "right click resets")

        # A move flagged with the left button but without a press on the canvas (Wine sends
        # such a move when it comes just before a press) is a hover, not a drag selection:
        # the click that follows still fixes the window under the pointer.
        c = Capture(bench, (900, 900))
        c.hover(samples, 0)
        check(bench.wine(bench.probe, "move-held", "screenshotdlg", 350, 320).returncode == 0,
              "held move: the dialog was not found")
        bench.xdo("click", 1)
        c.key("Return")
        check_clean_exit(bench, c, "held move then click")
        check_clipboard_is(bench, samples.expected((100, 120, 600, 520)), "held move then click")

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


SAVE_DIALOG = "^Save( As)?$"
# Rows of the file-type list: PNG FILE, JPEG FILE, BMP FILE, ALL FILE.
FILE_TYPE_ROW = {"png": 0, "jpg": 1, "bmp": 2, "tga": 3, "gif": 3}


def save_through_dialog(bench, c, path):
    """Ctrl+S, then in the shell's save dialog: the file type, the full path, Enter."""
    c.key("ctrl+s")
    found = wait_until(lambda: bench.xdo("search", "--onlyvisible", "--name", SAVE_DIALOG).stdout.split(), 30)
    if not check(found, "the save dialog did not appear"):
        return False
    bench.xdo("windowfocus", "--sync", found[0])
    # The type first (the dialog rewrites the name's extension when the type changes).
    rows = FILE_TYPE_ROW[path.rsplit(".", 1)[1]]
    bench.xdo("key", "Tab", *(["Down"] * rows), "shift+Tab")
    bench.xdo("key", "ctrl+a")
    bench.xdo("type", "--delay", 20, bench.win(path))
    bench.xdo("key", "Return")
    return True


def group_save(bench):
    samples = Samples(bench, [(200, 150, 640, 420, 4)])
    region = (300, 200, 500, 330)
    try:
        for ext in ("png", "jpg", "bmp", "tga"):
            path = bench.fresh(f"shot.{ext}")
            c = Capture(bench, (1000, 800))
            c.drag(region[:2], region[2:])
            if not save_through_dialog(bench, c, path):
                c.proc.kill()
                continue
            check_clean_exit(bench, c, f"save .{ext}")
            if not check(os.path.exists(path), f"save .{ext}: no file written"):
                continue
            data = open(path, "rb").read()
            expected = samples.expected(region)
            if ext == "png":
                check_pixels(decode_png(data), expected, "saved .png")
            elif ext == "bmp":
                check_pixels(decode_bmp(data)[0], expected, "saved .bmp")
            elif ext == "tga":
                check_pixels(decode_tga(data), expected, "saved .tga")
            else:
                out = bench.fresh("decoded.bmp")
                check(bench.wine(bench.probe, "decode", bench.win(path), bench.win(out)).returncode == 0,
                      "saved .jpg does not decode")
                if os.path.exists(out):
                    check_pixels(decode_bmp(open(out, "rb").read())[0], expected, "saved .jpg", mean_tolerance=10)
            # Saving copies as well.
            check_clipboard_is(bench, expected, f"clipboard after saving .{ext}")

        # An unknown extension writes nothing and the capture stays open for another try.
        path = bench.fresh("shot.gif")
        c = Capture(bench, (1000, 800))
        c.drag(region[:2], region[2:])
        if save_through_dialog(bench, c, path):
            check(wait_until(lambda: not bench.xdo("search", "--onlyvisible", "--name", SAVE_DIALOG).stdout.split(), 20),
                  ".gif: the save dialog stayed")
            check(not os.path.exists(path), ".gif: a file was written")
            check(c.running() and wait_until(c.find_dialog, 10), ".gif: the capture ended")
            bench.xdo("mousemove", 1000, 800)
            c.key("Return")
            check_clean_exit(bench, c, "finish after the .gif attempt")
            check_clipboard_is(bench, samples.expected(region), "finish after the .gif attempt")
        else:
            c.proc.kill()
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
        c.key("Return")
        check_clean_exit(bench, c, "after the monitor switch")
        check_clipboard_is(bench, samples.expected((100, 120, 600, 520)), "after the monitor switch")
    finally:
        samples.close()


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
            c = Capture.__new__(Capture)
            c.bench, c.proc = bench, proc
            c.dialog = wait_until(c.find_dialog, timeout=30)
            if not check(c.dialog, f"only {cls!r}/{title!r}: the capture did not start"):
                proc.kill()
                continue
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
        sample = bench.xdo("search", "--onlyvisible", "--name", "^sample$").stdout.split()
        bench.xdo("mousemove", 300, 300, "windowfocus", "--sync", sample[0])
        bench.xdo("keydown", "super", "key", "Left", "keyup", "super")
        check(log.wait_for(f"up {VK_LWIN}", 2), "after the capture the Windows key did not pass")
        check(f"down {VK_LEFT}" in log.lines() and f"up {VK_LEFT}" in log.lines(),
              f"after the capture Windows+Left was still swallowed: {log.lines()}")
    finally:
        log.close()
        samples.close()


def group_demo(bench):
    """For a person to look at (scripts/run.sh): a capture driven on the second monitor,
    with pictures of the dialog along the way and the captured image at the end."""
    out = os.environ.get("SCREENSHOT_DEMO_OUT", bench.work)
    os.makedirs(out, exist_ok=True)
    samples = Samples(bench, [(2000, 80, 520, 360, 7), (2600, 300, 480, 420, 8), (300, 200, 600, 400, 9)])
    try:
        c = Capture(bench, (2560, 900))
        shot = lambda name: subprocess.run(["import", "-window", "root", "-crop", "1280x1024+1920+0",
                                            os.path.join(out, name)], env=bench.env, timeout=60)
        c.hover(samples, 1)
        shot("1-hover.png")
        bench.xdo("click", 1)                              # the window under the pointer
        c.drag((2599, 299), (2700, 380))                   # its top-left handle, inwards
        shot("2-resized.png")
        c.key("Return")
        check_clean_exit(bench, c, "demo")
        data = bench.clipboard()
        if check(data is not None, "demo: nothing on the clipboard"):
            with open(os.path.join(out, "captured.bmp"), "wb") as f:
                f.write(data)
            subprocess.run(["convert", os.path.join(out, "captured.bmp"), os.path.join(out, "captured.png")])
    finally:
        samples.close()


GROUPS = {"demo": group_demo, "select": group_select, "save": group_save, "monitors": group_monitors,
          "instance": group_instance, "keys": group_keys}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("group", choices=sorted(GROUPS))
    p.add_argument("--wine-run", required=True)
    p.add_argument("--bench-env", required=True)
    p.add_argument("--program", required=True)
    p.add_argument("--probe", required=True)
    p.add_argument("--work", required=True)
    args = p.parse_args()
    bench = Bench(args)
    GROUPS[args.group](bench)
    if failures:
        print(f"{len(failures)} check(s) failed in {args.group}")
        return 1
    print(f"{args.group}: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
