#!/usr/bin/env python3
"""Writes the small PNG images the toolkit tests and the gallery use (no third-party modules)."""
import struct, sys, zlib, os


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
STATES = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (128, 128, 128, 255)]
# Four 10x10 states side by side: red, green, blue, grey.
png(os.path.join(out, "btn4.png"), 40, 10, lambda x, y: STATES[x // 10])
# Three 8x8 states: red, green, blue.
png(os.path.join(out, "btn3.png"), 24, 8, lambda x, y: STATES[x // 8])


def frame(x, y):
    # 6x6, margins 2: corners red, top/bottom edges green, left/right edges yellow, centre blue.
    cx, cy = x // 2, y // 2
    if cx != 1 and cy != 1:
        return (255, 0, 0, 255)
    if cx == 1 and cy != 1:
        return (0, 255, 0, 255)
    if cy == 1 and cx != 1:
        return (255, 255, 0, 255)
    return (0, 0, 255, 255)
png(os.path.join(out, "frame.png"), 6, 6, frame)
# One opaque white pixel and one half-transparent red pixel (straight alpha in the file).
png(os.path.join(out, "alpha.png"), 2, 1, lambda x, y: (255, 255, 255, 255) if x == 0 else (255, 0, 0, 128))


def gallery_button(x, y):
    # 4 states of 72x28 with a 1-pixel border: light, hover blue, pressed darker, disabled grey.
    s, lx = x // 72, x % 72
    faces = [(236, 240, 245), (214, 234, 252), (176, 208, 240), (235, 235, 235)]
    edges = [(150, 160, 175), (30, 120, 215), (20, 80, 150), (200, 200, 200)]
    if lx in (0, 71) or y in (0, 27):
        return edges[s] + (255,)
    f = faces[s]
    shade = int(12 * y / 27)
    return (max(f[0] - shade, 0), max(f[1] - shade, 0), max(f[2] - shade, 0), 255)
png(os.path.join(out, "gallery_btn.png"), 288, 28, gallery_button)


def gallery_icon(x, y):
    # A round dot icon, 4 states of 24x24 with soft alpha edges.
    s, lx = x // 24, x % 24
    colours = [(56, 94, 139), (20, 168, 255), (5, 120, 200), (170, 170, 170)]
    d = ((lx - 11.5) ** 2 + (y - 11.5) ** 2) ** 0.5
    a = max(0.0, min(1.0, 9.5 - d))
    return colours[s] + (int(255 * a),)
png(os.path.join(out, "gallery_icon.png"), 96, 24, gallery_icon)


def gallery_panel(x, y):
    # 16x16 nine-grid panel: 4-pixel rounded border, translucent white face.
    def inside(px, py):
        r = 4
        cx = min(max(px, r), 15 - r)
        cy = min(max(py, r), 15 - r)
        return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 <= r
    if not inside(x, y):
        return (0, 0, 0, 0)
    edge = not inside(x - 1, y) or not inside(x + 1, y) or not inside(x, y - 1) or not inside(x, y + 1)
    return (120, 140, 170, 255) if edge else (250, 252, 255, 235)
png(os.path.join(out, "gallery_panel.png"), 16, 16, gallery_panel)
