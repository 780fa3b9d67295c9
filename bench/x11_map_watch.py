"""Tells when a window is mapped on the X server: the watcher listens to the root window's
structure events, so the moment is exact and nothing polls the server meanwhile. It also
reads single screen pixels, cheaply enough to watch one change.

    watcher = MapWatcher()             # before the program starts
    when, window = watcher.wait_map(lambda title, cls: title == "...")
    when = watcher.wait_pixel(x, y, lambda rgb: rgb != before)
"""
import ctypes, ctypes.util, os, select, time

X = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
X.XConnectionNumber.argtypes = [ctypes.c_void_p]
X.XPending.argtypes = [ctypes.c_void_p]
X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_void_p)]
X.XFree.argtypes = [ctypes.c_void_p]
X.XCloseDisplay.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
ZPixmap = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF
XIMAGE_DATA_OFFSET = 16  # XImage: int width, height, xoffset, format; char *data

class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]
X.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]

SubstructureNotifyMask = 1 << 19
MapNotify = 19

# A window may be gone by the time it is looked at; Xlib's default handler would end the
# process over that, so errors are ignored.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
X.XSetErrorHandler.argtypes = [ctypes.c_void_p]
X.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))


class MapWatcher:
    def __init__(self):
        self.d = X.XOpenDisplay(None)
        X.XSelectInput(self.d, X.XDefaultRootWindow(self.d), SubstructureNotifyMask)
        X.XFlush(self.d)
        self.fd = X.XConnectionNumber(self.d)

    def close(self):
        X.XCloseDisplay(self.d)

    def _describe(self, w):
        name = ctypes.c_void_p()
        title = ""
        if X.XFetchName(self.d, w, ctypes.byref(name)) and name.value:
            title = ctypes.string_at(name.value).decode(errors="replace")
            X.XFree(name.value)
        hint = XClassHint()
        cls = ""
        if X.XGetClassHint(self.d, w, ctypes.byref(hint)):
            if hint.res_class:
                cls = ctypes.string_at(hint.res_class).decode(errors="replace")
            for part in (hint.res_name, hint.res_class):
                if part:
                    X.XFree(part)
        return title, cls

    def pixel(self, x, y):
        """The screen's (r, g, b) at (x, y); a 24-bit visual in 32 bits a pixel."""
        image = X.XGetImage(self.d, X.XDefaultRootWindow(self.d), x, y, 1, 1, ALL_PLANES, ZPixmap)
        if not image:
            return None
        data = ctypes.c_void_p.from_address(image + XIMAGE_DATA_OFFSET).value
        value = ctypes.c_uint32.from_address(data).value
        X.XFree(data)
        X.XFree(image)
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

    def wait_pixel(self, x, y, match, timeout=30.0):
        """The monotonic time at which the screen pixel at (x, y) first satisfied match(rgb)
        (read about every millisecond), or None after the timeout."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            rgb = self.pixel(x, y)
            when = time.monotonic()
            if rgb is not None and match(rgb):
                return when
            time.sleep(0.001)
        return None

    def wait_map(self, match, timeout=30.0):
        """The monotonic time at which a window with match(title, class) was mapped, and the
        window; (None, None) after the timeout."""
        end = time.monotonic() + timeout
        buf = (ctypes.c_long * 24)()
        while time.monotonic() < end:
            while X.XPending(self.d):
                X.XNextEvent(self.d, buf)
                if (buf[0] & 0xffffffff) == MapNotify:  # the event type is a 32-bit int
                    when = time.monotonic()
                    w = buf[5]  # XMapEvent: type, serial, send_event, display, event, window
                    if match(*self._describe(w)):
                        return when, w
            select.select([self.fd], [], [], 0.05)
        return None, None
