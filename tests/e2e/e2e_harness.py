"""What the end-to-end tests share: the bench (pointer and its strokes, keys, screen, clipboard
through the probe, the monitor layout), patterned sample windows whose every pixel a test can
compute, programs that come with Wine for pictures a person recognises, one run of
screenshot.exe, image decoders, and the checks that collect failures. How the capture editor is
driven is editor_driver's."""
import contextlib
import os
import re
import shutil
import struct
import subprocess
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


def png_header(data):
    """A PNG file's (width, height, bit depth, colour type)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">IIBB", data[16:26])


def decode_png(data, alpha=False):
    """Pixels as (r, g, b), or (r, g, b, a) with alpha for an image that has it: true colour of
    8 bits a channel (colour types 2 and 6), or a palette (3) of 1, 2, 4 or 8 bits a pixel with
    its transparency chunk."""
    w, h, depth, colour = png_header(data)
    assert (colour in (2, 6) and depth == 8) or (colour == 3 and depth in (1, 2, 4, 8)), (depth, colour)
    pos, idat, palette, transparency = 8, b"", [], b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, length, 3)]
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    n = {2: 3, 6: 4, 3: 1}[colour]            # the bytes a filter steps back (at least one)
    stride = w * n if colour != 3 else (w * depth + 7) // 8
    if colour == 3:
        rgba = [p + ((transparency[i],) if i < len(transparency) else (255,)) for i, p in enumerate(palette)]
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
        if colour == 3:
            mask, keep = (1 << depth) - 1, 4 if alpha else 3
            indices = [(line[x * depth // 8] >> (8 - depth - x * depth % 8)) & mask for x in range(w)]
            rows.append([rgba[i][:keep] for i in indices])
        else:
            keep = n if alpha else 3
            rows.append([tuple(line[x * n:x * n + keep]) for x in range(w)])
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
def last_lines(path, count):
    """The last count lines of a text file; none when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read().decode(errors="replace").strip().splitlines()[-count:]
    except (OSError, TypeError):
        return []


def ended_with(r):
    """How a finished Windows program ended, for a message: its exit code and the last of what
    it (or Wine, which ends a program with 1 when it cannot go on) wrote on stderr."""
    said = r.stderr.decode(errors="replace").strip()[-1000:]
    return f"exit code {r.returncode}" + (f"; it wrote: {said}" if said else "")


class Bench:
    def __init__(self, args):
        self.wine_run, self.program, self.probe = args.wine_run, args.program, args.probe
        self.work = args.work
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.env = dict(os.environ)
        self.add_env(args.bench_env)
        # The desktop bench has a window manager and a compositor; the bare one has neither.
        self.desktop = bool(self.env.get("SCREENSHOT_WM"))
        self.counter = 0
        self.started = []
        # The desktop's left edge in Windows' coordinates (below 0 with a monitor left of the
        # main one).
        self.desktop_left = 0

    def add_env(self, path):
        """The variables a bench script wrote down (export lines) into the bench's environment."""
        with open(path) as f:
            for line in f:
                line = line.strip()
                if line.startswith("export ") and "=" in line:
                    k, v = line[7:].split("=", 1)
                    self.env[k] = v.strip("'\"")

    def fresh(self, name):
        self.counter += 1
        return os.path.join(self.work, f"{self.counter:02d}_{name}")

    @staticmethod
    def win(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def xdo(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                              text=True, timeout=60)

    def search(self, *args):
        """The windows `xdotool search ARGS` finds. xdotool ends at the first X error, such as a
        window that went while it walked the tree (a capture's, as its pin comes), with the list
        cut short: such a search is made again."""
        for _ in range(10):
            r = self.xdo("search", *args)
            if "X Error" not in r.stderr:
                break
        return r.stdout.split()

    def wine(self, *args, timeout=60):
        return subprocess.run([self.wine_run] + [str(a) for a in args], env=self.env, capture_output=True,
                              timeout=timeout)

    def start(self, *args):
        """Starts a program on the bench; what it (and Wine for it) writes goes to a log in the
        work folder, named in proc.log."""
        log = self.fresh(os.path.basename(str(args[0])) + ".log")
        with open(log, "wb") as out:
            proc = subprocess.Popen([self.wine_run] + [str(a) for a in args], env=self.env,
                                    stdout=out, stderr=subprocess.STDOUT)
        proc.log = log
        self.started.append(proc)
        return proc

    def log_tail(self, proc, lines=6):
        """The last lines a started program wrote, and what the bench's wineserver said (a
        program the server dropped or killed exits with 1 and says nothing), for a message."""
        said = " | ".join(last_lines(getattr(proc, "log", None), lines))
        server = " | ".join(last_lines(self.env.get("SCREENSHOT_WINESERVER_LOG"), lines))
        return said + ("; the wineserver said: " + server if server else "")

    def end_leftovers(self):
        """Ends what the group started and left running (a failed check can leave a capture
        open), so that the next test finds the bench clear."""
        for proc in self.started:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=30)
        self.started.clear()

    def active_window(self):
        return self.xdo("getactivewindow").stdout.strip() or None

    def focus(self, window, what="the window"):
        """The keyboard to a window before keys are sent. Without a window manager nobody hands
        it to Wine's windows (Wine leaves the X focus where it was for popups): the test does what
        a manager would. On the desktop the manager must have done it: waits until the window is
        the active one."""
        if self.desktop:
            return check(wait_until(lambda: self.active_window() == window, 10),
                         f"{what} is not the active window (the active one is {self.active_window()})")
        self.xdo("windowfocus", "--sync", window)
        return True

    def grab(self, x, y, w, h, window="root"):
        """The bytes (r, g, b a pixel, row by row) of a rectangle of the screen, or of one window
        in its own coordinates; shorter than w * h * 3 when the window went meanwhile."""
        return subprocess.run(["import", "-window", window, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                              env=self.env, capture_output=True, timeout=60).stdout

    def screen(self, x, y, w, h):
        return rows_of(self.grab(x, y, w, h), w, h)

    def pixel(self, x, y):
        return self.screen(x, y, 1, 1)[0][0]

    # What the probe's clipboard commands answer besides 0.
    PROBE_CLIPBOARD = {2: "it holds no such format", 3: "it stayed open elsewhere for ten seconds",
                       4: "the probe could not write its file"}

    def clipboard(self):
        """The clipboard's CF_DIB, or None (why: self.clipboard_failure)."""
        out = self.fresh("clipboard.bmp")
        r = self.wine(self.probe, "clipboard", self.win(out))
        self.clipboard_failure = None
        if r.returncode != 0:
            self.clipboard_failure = self.PROBE_CLIPBOARD.get(r.returncode, f"the probe ended: {ended_with(r)}")
            return None
        with open(out, "rb") as f:
            return f.read()

    def clipboard_text(self):
        """The clipboard's text (CF_UNICODETEXT), or None when it holds none."""
        out = self.fresh("clipboard.txt")
        if self.wine(self.probe, "clipboard-text", self.win(out)).returncode != 0:
            return None
        with open(out, "rb") as f:
            return f.read().decode("utf-8")

    def mark_clipboard(self):
        r = self.wine(self.probe, "mark")
        # 3: the clipboard stayed open elsewhere; 5: it refused the marker.
        assert r.returncode == 0, f"the clipboard marker was not set ({ended_with(r)})"

    def window_geometry(self, window):
        """A window's desktop rectangle, or None when it is gone."""
        r = self.xdo("getwindowgeometry", "--shell", window)
        try:
            g = dict(l.split("=", 1) for l in r.stdout.split())
            x, y, w, h = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        except (KeyError, ValueError):
            return None
        return (x, y, x + w, y + h)

    def stroke(self, *points):
        """A press at the first point, moves through the others, the release at the last."""
        self.xdo("mousemove", *points[0])
        self.xdo("mousedown", 1)
        for p in points[1:]:
            self.xdo("mousemove", *p)
        self.xdo("mouseup", 1)

    def drag(self, start, end, steps=4):
        """A stroke along a straight line in `steps` even moves."""
        self.stroke(start, *((start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
                             for i in range(1, steps + 1)))

    def windows_of(self, exe_name):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True).stdout
        return [l for l in tree.splitlines() if f'"{exe_name}"' in l]


def rows_of(data, w, h):
    """Grabbed bytes as rows of (r, g, b)."""
    return [[tuple(data[(j * w + i) * 3:(j * w + i) * 3 + 3]) for i in range(w)] for j in range(h)]


# ---- the monitor layout ------------------------------------------------------------------------
SECOND_OUTPUT = "DUMMY1"  # the bench's second monitor


def xrandr(bench, *args):
    """xrandr on the bench (with no arguments: a full query, which re-probes the outputs)."""
    return subprocess.run(["xrandr"] + list(args), env=bench.env, capture_output=True, text=True, timeout=60)


def output_setting(bench, output):
    """How an output is set now: ["--mode", name, "--pos", "XxY"], and "--primary" if it is."""
    lines = xrandr(bench, "--query").stdout.splitlines()
    for i, line in enumerate(lines):
        m = re.match(rf"{output} connected (primary )?(\d+)x(\d+)\+(\d+)\+(\d+)", line)
        if not m:
            continue
        mode = f"{m.group(2)}x{m.group(3)}"
        for mode_line in lines[i + 1:]:
            if not mode_line.startswith(" "):
                break
            if "*" in mode_line:
                mode = mode_line.split()[0]
                break
        return ["--mode", mode, "--pos", f"{m.group(4)}x{m.group(5)}"] + (["--primary"] if m.group(1) else [])
    raise AssertionError(f"the bench's {output} is not on: {lines[:3]}")


def wine_monitors(bench):
    """The monitors as a Wine program sees them now."""
    out = bench.wine(bench.probe, "display-monitors").stdout.decode(errors="replace")
    return [tuple(int(v) for v in line.split()) for line in out.splitlines() if line.strip()]


def wait_until(condition, timeout=20.0, interval=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    return condition()


def where_threads_wait(bench, exe_name):
    """Where each thread of the bench's Wine processes of one program waits (the kernel's
    wait channel), for a message about something that never came."""
    threads = []
    display = f"DISPLAY={bench.env.get('DISPLAY', '')}".encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            program = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")[0].decode(errors="replace")
            if not program.lower().endswith(exe_name) or \
                    display not in open(f"/proc/{pid}/environ", "rb").read().split(b"\0"):
                continue
            for task in os.listdir(f"/proc/{pid}/task"):
                base = f"/proc/{pid}/task/{task}"
                name = open(f"{base}/comm").read().strip()
                wchan = open(f"{base}/wchan").read().strip()
                threads.append(f"{pid}/{task} {name}: {wchan}")
        except OSError:
            continue
    return "; ".join(threads) or "none"


class Samples:
    """Patterned popup windows, shown before the program starts (it lists windows at start)."""
    # The probe's command that shows them, and the one of them whose pattern is waited for.
    command, shown = "windows", 0

    def __init__(self, bench, specs):
        self.bench, self.specs = bench, specs
        self.file = bench.fresh("samples")
        args = [self.command, bench.win(self.file)]
        for x, y, w, h, seed in specs:
            args += [x, y, w, h, seed]
        self.proc = bench.start(bench.probe, *args)
        assert wait_until(lambda: os.path.exists(self.file)), f"sample windows did not come up ({self.why_not_up()})"
        # A person starts the capture once the windows are on the screen. Under a window manager
        # each is mapped on its own time, so every one is waited for whose centre no later one
        # covers.
        for i in self.on_screen_first():
            x, y, w, h, seed = specs[i]
            if not wait_until(lambda: bench.pixel(x + w // 2, y + h // 2) == pattern(w // 2, h // 2, seed)):
                # With a picture of the screen (check takes one), and what covers the window.
                message = f"sample window {i} not on screen: {bench.pixel(x + w // 2, y + h // 2)} at its centre"
                check(False, message)
                raise AssertionError(message)

    def why_not_up(self):
        if self.proc.poll() is not None:
            return f"the probe ended with {self.proc.returncode}; it wrote: {self.bench.log_tail(self.proc)}"
        probe = os.path.basename(self.bench.probe).lower()
        return f"the probe runs; its threads: {where_threads_wait(self.bench, probe)}; " \
               f"Wine's desktop: {where_threads_wait(self.bench, 'explorer.exe')}"

    def on_screen_first(self):
        """The samples waited for before the program starts."""
        if self.shown != 0:
            return [self.shown % len(self.specs)]

        def covered(i):
            x, y, w, h, _ = self.specs[i]
            cx, cy = x + w // 2, y + h // 2
            return any(ox <= cx < ox + ow and oy <= cy < oy + oh for ox, oy, ow, oh, _ in self.specs[i + 1:])
        return [i for i in range(len(self.specs)) if not covered(i)]

    def expected(self, rect):
        """The frozen pixels of a desktop rectangle that lies within one sample window."""
        l, t, r, b = rect
        for x, y, w, h, seed in reversed(self.specs):
            if x <= l and y <= t and r <= x + w and b <= y + h:
                return [[pattern(i - x, j - y, seed) for i in range(l, r)] for j in range(t, b)]
        raise AssertionError(f"{rect} is not inside one sample window")

    def undimmed(self, index):
        """Sample window `index` shows its own pattern a third into it, where a capture dims
        what is not its hover candidate."""
        x, y, w, h, seed = self.specs[index]
        return self.bench.pixel(x + w // 3, y + h // 3) == pattern(w // 3, h // 3, seed)

    def hovered(self, index):
        """Sample window `index` is the hover candidate: undimmed, and every other sample whose
        point a third into it shows on the same monitor and outside that window dimmed. (Its
        being undimmed alone holds before any hover too, while the candidate is the whole
        monitor.)"""
        if not self.undimmed(index):
            return False
        x, y, w, h, _ = self.specs[index]
        monitor = next((m for m in (MONITOR1, MONITOR2) if m[0] <= x + w // 2 < m[2] and m[1] <= y + h // 2 < m[3]),
                       None)
        if monitor is None:  # a layout of the test's own
            return True

        def shows_apart(j):
            ox, oy, ow, oh, _ = self.specs[j]
            px, py = ox + ow // 3, oy + oh // 3
            on_monitor = monitor[0] <= px < monitor[2] and monitor[1] <= py < monitor[3]
            covered = any(sx <= px < sx + sw and sy <= py < sy + sh for sx, sy, sw, sh, _ in self.specs[j + 1:])
            return on_monitor and not covered and not (x <= px < x + w and y <= py < y + h)
        return not any(self.undimmed(j) for j in range(len(self.specs)) if j != index and shows_apart(j))

    def close(self):
        open(self.file + ".stop", "w").close()
        self.proc.wait(timeout=30)


class WinePrograms:
    """Programs that come with Wine, open as a person has them: the text editor with a page of
    text, the rich-text editor with a formatted note, the configuration dialog; each started by
    its full path and put at its place, last of all on top. Their pixels are Wine's to draw: a
    check compares them only with what the screen showed."""
    NOTEPAD = "C:\\windows\\system32\\notepad.exe"
    WORDPAD = "C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe"
    WINECFG = "C:\\windows\\system32\\winecfg.exe"
    PAGE = ("Screenshot 2.1 - release notes\r\n"
            "Licence: 7Q2F-XK9P-M4TR-88WD-3JHN\r\n\r\n"
            "Pick a region of the screen, draw on it, and copy, save or pin it.\r\n\r\n"
            "  * Hover a window and click: the whole window is picked.\r\n"
            "  * Drag to pick any region; move it, resize it by its handles.\r\n"
            "  * Draw rectangles, ellipses, lines, arrows, pen and highlighter\r\n"
            "    strokes, and mosaic over what should not be seen.\r\n"
            "  * Type text on it, in Chinese as well as Latin.\r\n"
            "  * Enter copies, Ctrl+S saves, Space pins it above every window.\r\n\r\n"
            "A pinned capture stays above the other windows until it is closed:\r\n"
            "drag it aside, zoom it with the wheel, copy it again with Ctrl+C.\r\n")
    NOTE = (r"{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\colortbl;\red200\green30\blue30;\red20\green90\blue170;}"
            r"\f0\fs36\b Meeting notes\b0\par\fs22\par "
            r"\b Agenda\b0\par "
            r"1. The capture on two monitors\par 2. Pinned windows and their shadow\par "
            r"3. The installer\par\par "
            r"\cf1\b Decided:\b0\cf0  ship the \i region tool\i0  first.\par "
            r"\cf2 Next meeting: Thursday, 10:00\cf0\par}")

    def __init__(self, bench, places):
        """places: name ("notepad", "wordpad", "winecfg") -> (x, y, w, h), started in that order;
        the configuration dialog keeps its own size (w, h None)."""
        self.bench, self.procs = bench, []
        folder = bench.fresh("documents")
        os.makedirs(folder)
        page, note = os.path.join(folder, "release-notes.txt"), os.path.join(folder, "meeting-notes.rtf")
        with open(page, "w", newline="") as f:
            f.write(self.PAGE)
        with open(note, "w") as f:
            f.write(self.NOTE)
        runs = {"notepad": ((self.NOTEPAD, bench.win(page)), f"^{os.path.basename(page)} - Notepad$"),
                "wordpad": ((self.WORDPAD, bench.win(note)), f"^{os.path.basename(note)} - Wine Wordpad$"),
                "winecfg": ((self.WINECFG,), "^Wine configuration$")}
        for name, (x, y, w, h) in places.items():
            command, title = runs[name]
            proc = bench.start(*command)
            self.procs.append(proc)
            window = wait_until(lambda: (bench.search("--onlyvisible", "--name", title) or [None])[0], 60)
            assert window, f"{name} did not come up ({bench.log_tail(proc)})"
            bench.xdo("windowmove", "--sync", window, x, y)
            if w:
                bench.xdo("windowsize", "--sync", window, w, h)
            placed = wait_until(lambda: (lambda g: g[:2] == (x, y) and (not w or g[2:] == (w, h)))(
                self.client_area(window)), 10)
            assert placed, f"{name} is at {self.client_area(window)}, not at {(x, y, w, h)}"
            # Painted at its place: its top (a menu, the tabs) shows more than a few colours.
            width = (w or 300) - 20
            assert wait_until(lambda: len(set(bench.grab(x + 10, y + 4, width, 30))) > 4, 20), \
                f"{name} shows nothing at its place"

    def client_area(self, window):
        """(x, y, w, h) of the program's own X window, inside the manager's frame (xdotool's
        geometry of a framed window is off by the frame)."""
        info = subprocess.run(["xwininfo", "-id", window], env=self.bench.env, capture_output=True, text=True).stdout
        values = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info))
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(values[k]) for k in keys) if all(k in values for k in keys) else ()

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=30)


@contextlib.contextmanager
def program_at_scale(bench, helper, percent, logical):
    """For the block, the program run is a copy beside the scale helper's stand-in, which
    answers that the first monitor is at 100 % and the second at `percent` with the size
    `logical` (width, height); yields the file where the stand-in writes down what it was
    asked."""
    folder = bench.fresh(f"scale{percent}")
    os.makedirs(folder)
    program = os.path.join(folder, "screenshot.exe")
    shutil.copyfile(bench.program, program)
    shutil.copyfile(helper, os.path.join(folder, "screen_capture_helper.exe"))
    with open(os.path.join(folder, "answers.txt"), "w") as f:
        f.write("1 100 \\\\.\\DISPLAY1\n")
        f.write(f"1 {percent} \\\\.\\DISPLAY2\n")
        f.write(f"2 {(logical[0] << 16) | logical[1]} \\\\.\\DISPLAY2\n")
    original, bench.program = bench.program, program
    try:
        yield os.path.join(folder, "calls.txt")
    finally:
        bench.program = original


def asked_second_size(calls):
    """The stand-in was asked the second monitor's size."""
    return os.path.exists(calls) and "DISPLAY2" in open(calls).read() and " 2\n" in open(calls).read()


class Capture:
    """One run of screenshot.exe."""

    def __init__(self, bench, pointer):
        self.bench = bench
        bench.xdo("mousemove", *pointer)
        self.proc = bench.start(bench.program)
        self.dialog = wait_until(self.find_dialog, timeout=30)
        assert self.dialog, f"the capture dialog did not appear ({self.why_no_dialog()})"

    @classmethod
    def of(cls, bench, proc, timeout=30):
        """A run started otherwise (proc None: not by this test), its dialog looked for as long
        as timeout (None: not yet; the dialog is None when it was not found)."""
        c = cls.__new__(cls)
        c.bench, c.proc = bench, proc
        c.dialog = wait_until(c.find_dialog, timeout=timeout) if timeout is not None else None
        return c

    def why_no_dialog(self):
        """What a missing dialog leaves to see: whether the program runs, whether its dialog
        exists unseen, and where each of its threads waits."""
        if self.proc.poll() is not None:
            return f"the program ended with {self.proc.returncode}; it wrote: {self.bench.log_tail(self.proc)}"
        hidden = self.bench.search("--name", "^screenshotdlg$")
        return f"running; its dialog windows, shown or not: {hidden}; threads: {where_threads_wait(self.bench, 'screenshot.exe')}"

    def find_dialog(self):
        ids = self.bench.search("--onlyvisible", "--name", "^screenshotdlg$")
        return ids[0] if ids else None

    def geometry(self):
        return self.bench.window_geometry(self.dialog)

    def hover(self, samples, index):
        """Moves onto sample window `index` and waits until it is the hover candidate."""
        x, y, w, h, seed = samples.specs[index]
        cx, cy = x + w // 2, y + h // 2
        self.bench.xdo("mousemove", cx - 3, cy - 3)
        self.bench.xdo("mousemove", cx, cy)
        if not wait_until(lambda: samples.hovered(index)):
            # What the screen showed instead, and whether the program still ran.
            path = self.bench.fresh("no_hover.png")
            subprocess.run(["import", "-window", "root", path], env=self.bench.env, timeout=60)
            running = self.proc is None or self.proc.poll() is None
            raise AssertionError(f"no hover highlight (screen: {path}; the program "
                                 f"{'runs' if running else f'ended with {self.proc.returncode}'})")

    def drag(self, start, end, steps=4):
        self.bench.drag(start, end, steps)

    def key(self, *keys):
        self.bench.focus(self.dialog, "the capture dialog")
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
# Where a failed check leaves a picture of the whole screen (set by a group that wants them).
failure_pictures = {"bench": None}


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
        bench = failure_pictures["bench"]
        if bench is not None:
            path = bench.fresh("failed.png")
            subprocess.run(["import", "-window", "root", path], env=bench.env, timeout=60)
            print("     screen:", path, flush=True)
    return condition


def check_clipboard_is(bench, expected, what):
    data = bench.clipboard()
    if not check(data is not None, f"{what}: no CF_DIB on the clipboard ({bench.clipboard_failure})"):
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


def check_enter_copies(bench, capture, expected, what):
    """Enter ends the capture cleanly with the expected pixels on the clipboard."""
    capture.key("Return")
    check_clean_exit(bench, capture, what)
    check_clipboard_is(bench, expected, what)


def run_groups(groups, extra_arguments=()):
    """The command line of an end-to-end script: GROUP and the bench's arguments (plus the
    script's own, as (flag, help) pairs); runs the group, pictures of the screen on failures,
    and returns the exit code."""
    import argparse
    p = argparse.ArgumentParser()
    p.add_argument("group", choices=sorted(groups))
    for flag in ("--wine-run", "--bench-env", "--program", "--probe", "--work"):
        p.add_argument(flag, required=True)
    for flag, text in extra_arguments:
        p.add_argument(flag, help=text)
    args = p.parse_args()
    bench = Bench(args)
    failure_pictures["bench"] = bench
    try:
        groups[args.group](bench, args)
    finally:
        bench.end_leftovers()
    if failures:
        print(f"{len(failures)} check(s) failed in {args.group}")
        return 1
    print(f"{args.group}: all checks passed")
    return 0
