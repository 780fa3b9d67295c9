#!/usr/bin/env python3
"""Draws the program's images: SVG sources rendered by rsvg-convert into PNGs, plus the
cursors and the icon, and writes images.rc, the resource lines that carry them.

    make_images.py OUTPUT_DIR

Tool icons share one style: a 24-unit glyph, 2-unit round strokes, four states side by
side (normal, hover, pushed/checked, disabled) rendered at 100, 150 and 200 %.
"""
import os
import struct
import subprocess
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else "."
os.makedirs(OUT, exist_ok=True)

# State colours: glyph, background (None = transparent).
STATES = [
    ("#3c4a5c", None),        # normal
    ("#1479d7", "#e3f0fc"),   # hover
    ("#ffffff", "#1479d7"),   # pushed / checked
    ("#b4bcc6", None),        # disabled
]

# Glyphs on a 24 x 24 grid. "{c}" is the glyph colour, "{b}" the state's background (white
# where the bar shows through), for what is cut out of a filled glyph.
S = 'fill="none" stroke="{c}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
GLYPHS = {
    "RECT": f'<rect x="4" y="6" width="16" height="12" rx="1" {S}/>',
    "ELLIPSE": f'<ellipse cx="12" cy="12" rx="8.5" ry="6.5" {S}/>',
    "LINE": f'<path d="M5 19 L19 5" {S}/>',
    "ARROW": f'<path d="M5 19 L18 6 M10 6 H18 V14" {S}/>',
    "DOODLE": f'<path d="M4 17 C7 9 10 9 11 13 S15 18 17 11 S19 6 20 6" {S}/>',
    "HIGHTLIGHT": f'<path d="M14 4 L20 10 L11 19 L6 19 L5 18 L5 13 Z M5 20 H19" {S}/>',
    "MASK": ('<g fill="{c}"><rect x="4" y="4" width="5" height="5"/><rect x="14" y="4" width="6" height="5"/>'
             '<rect x="9" y="9" width="5" height="5"/><rect x="4" y="14" width="5" height="6"/>'
             '<rect x="14" y="14" width="6" height="6"/></g>'
             f'<rect x="4" y="4" width="16" height="16" {S}/>'),
    "WORD": f'<path d="M6 19 L12 5 L18 19 M8.5 14 H15.5" {S}/>',
    "MARKER": ('<circle cx="10.5" cy="10.5" r="8" fill="{c}"/>'
               '<path d="M14.6 16.8 L21 21 L16.8 14.6 Z" fill="{c}" stroke="{c}" stroke-width="1" stroke-linejoin="round"/>'
               '<path d="M8.8 8.2 L11 6.8 V14.4" fill="none" stroke="{b}" stroke-width="2" stroke-linecap="round" '
               'stroke-linejoin="round"/>'),
    "LAST": f'<path d="M4 9 V4 H9 M15 4 H20 V9 M20 15 V20 H15 M9 20 H4 V15 M12 9 V15 M9 12 H15" {S}/>',
    "REVOKE": f'<path d="M9 5 L5 9 L9 13 M5 9 H14 A5 5 0 0 1 14 19 H9" {S}/>',
    "REDO": f'<path d="M15 5 L19 9 L15 13 M19 9 H10 A5 5 0 0 0 10 19 H15" {S}/>',
    "RECHOOSE": f'<path d="M5 12 A7 7 0 1 0 8 6.2 M4 4 V9 H9" {S}/>',
    "PIN": f'<path d="M9 4 H15 M10 4 V10 L7 14 H17 L14 10 V4 M12 14 V20" {S}/>',
    "SAVE": f'<path d="M5 4 H16 L20 8 V20 H5 Z M8 4 V9 H15 V4 M8 20 V14 H16 V20" {S}/>',
    "CANCEL": f'<path d="M6 6 L18 18 M18 6 L6 18" {S}/>',
    "FINISH": f'<path d="M4 12.5 L9.5 18 L20 6" {S}/>',
    "COPY": f'<rect x="8" y="8" width="11" height="12" rx="1" {S}/><path d="M5 16 V5 a1 1 0 0 1 1 -1 H15" {S}/>',
    "OCR": f'<path d="M4 8 V4 H8 M16 4 H20 V8 M20 16 V20 H16 M8 20 H4 V16 M8 8 H16 M12 8 V17" {S}/>',
    "SMALLDOT": '<circle cx="12" cy="12" r="2" fill="{c}"/>',
    "MIDDLEDOT": '<circle cx="12" cy="12" r="3.5" fill="{c}"/>',
    "BIGDOT": '<circle cx="12" cy="12" r="5.5" fill="{c}"/>',
    "MINUS": f'<path d="M6 12 H18" {S}/>',
    "PLUS": f'<path d="M6 12 H18 M12 6 V18" {S}/>',
    # The scrolling capture: its start (a page taller than the frame around it) and the
    # automatic scrolling (a page with an arrow down it).
    "LONGSHOT": f'<path d="M8 3 H16 V21 H8 Z M4 7 V17 M20 7 V17 M11 8 H13 M11 12 H13 M11 16 H13" {S}/>',
    "AUTOSCROLL": f'<path d="M6 3 H14 L18 7 V13 M6 3 V21 H11 M16 15 V21 M13 18 L16 21 L19 18" {S}/>',
}

# The palette of the attribute bar, as R, G, B.
PALETTE = [
    (238, 28, 35), (35, 177, 76), (0, 162, 232), (255, 240, 0), (136, 0, 21), (255, 127, 40),
    (62, 72, 204), (162, 72, 164), (112, 146, 190), (0, 0, 0), (255, 255, 255), (185, 122, 88),
    (255, 174, 200), (255, 200, 14), (180, 230, 30), (152, 217, 235), (127, 127, 127), (200, 190, 230),
]

SCALES = [("100", 1.0), ("150", 1.5), ("200", 2.0)]

rc_lines = []
png_names = []


def render(name, svg, width, height, zoom=1.0):
    """Writes NAME.svg and renders it to NAME.png at the given zoom."""
    src = os.path.join(OUT, name + ".svg")
    png = os.path.join(OUT, name + ".png")
    with open(src, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">{svg}</svg>')
    subprocess.run(["rsvg-convert", "-z", str(zoom), "-o", png, src], check=True)
    return png


def add_png(resname, path):
    png_names.append(resname)
    rc_lines.append(f'{resname} PNG "{path}"')


def states_svg(glyph, cell, states=STATES):
    parts = []
    for i, (fg, bg) in enumerate(states):
        g = f'<g transform="translate({i * cell},0)">'
        if bg:
            g += f'<rect x="1" y="1" width="{cell - 2}" height="{cell - 2}" rx="3" fill="{bg}"/>'
        g += f'<g transform="scale({cell / 24})">' + glyph.replace("{c}", fg).replace("{b}", bg or "#ffffff") + "</g></g>"
        parts.append(g)
    return "".join(parts)


# Tool icons: 4 states of 24 x 24 units.
for base, glyph in GLYPHS.items():
    for suffix, zoom in SCALES:
        name = f"IDB_PNG_{base}{suffix}"
        add_png(name, render(name, states_svg(glyph, 24), 96, 24, zoom))

# Slider thumb: 3 states (normal, hover, pushed) of 14 x 14 units.
thumb = ""
for i, ring in enumerate(["#1479d7", "#2b8ff0", "#0b5ea8"]):
    thumb += (f'<circle cx="{i * 14 + 7}" cy="7" r="5.5" fill="#ffffff" stroke="{ring}" stroke-width="2"/>')
for suffix, zoom in SCALES:
    name = f"IDB_PNG_DRAG_DOT{suffix}"
    add_png(name, render(name, thumb, 42, 14, zoom))

# Slider rails: a rounded bar stretched as a frame.
for base, colour in [("GRAY_BKGND_HOR", "#d3d8de"), ("BLACK_BKGND_HOR", "#1479d7")]:
    for suffix, zoom in SCALES:
        name = f"IDB_PNG_{base}{suffix}"
        add_png(name, render(name, f'<rect x="0" y="0" width="10" height="4" rx="2" fill="{colour}"/>', 10, 4, zoom))

# Colour swatches: 4 states of 11 x 11 pixels in the palette's colours.
for index, (r, g, b) in enumerate(PALETTE, start=1):
    fill = f"rgb({r},{g},{b})"
    cells = [
        f'<rect x="0.5" y="0.5" width="10" height="10" fill="{fill}" stroke="#c8cdd3"/>',
        f'<rect x="11.5" y="0.5" width="10" height="10" fill="{fill}" stroke="#1479d7"/>',
        f'<rect x="22.5" y="0.5" width="10" height="10" fill="{fill}" stroke="#0b5ea8"/>'
        f'<rect x="24.5" y="2.5" width="6" height="6" fill="none" stroke="#ffffff"/>',
        f'<rect x="33.5" y="0.5" width="10" height="10" fill="{fill}" fill-opacity="0.35" stroke="#dde1e6"/>',
    ]
    name = f"IDB_PNG_C{index}"
    add_png(name, render(name, "".join(cells), 44, 11))

# Drop-down button: 3 states of 16 x 16.
cbx = ""
for i, colour in enumerate(["#5d6b7c", "#1479d7", "#0b5ea8"]):
    cbx += f'<path d="M{i * 16 + 4} 6 L{i * 16 + 8} 10 L{i * 16 + 12} 6" fill="none" stroke="{colour}" stroke-width="2"/>'
add_png("IDB_PNG_CBXBTN", render("IDB_PNG_CBXBTN", cbx, 48, 16))

# The pinned window's shadow strips (113 x 13: a 9 x 9 corner at the left, a 100 x 13
# section from x 13 that fades from the window's edge outwards) and the translucent fill.
def shadow(peak):
    return ('<defs><linearGradient id="g" x1="0" y1="1" x2="0" y2="0">'
            f'<stop offset="0" stop-color="#000" stop-opacity="{peak}"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>'
            '<radialGradient id="c" cx="9" cy="9" r="9" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="#000" stop-opacity="{peak}"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient></defs>'
            '<rect x="0" y="0" width="9" height="9" fill="url(#c)"/>'
            '<rect x="13" y="0" width="100" height="13" fill="url(#g)"/>')


add_png("IDB_PNG_PASTE_ACTIVE_SHADOW", render("IDB_PNG_PASTE_ACTIVE_SHADOW", shadow(0.45), 113, 13))
add_png("IDB_PNG_PASTE_DEFAULT_SHADOW", render("IDB_PNG_PASTE_DEFAULT_SHADOW", shadow(0.28), 113, 13))
add_png("IDB_PNG_PASTE_FULL", render("IDB_PNG_PASTE_FULL",
                                     '<rect width="13" height="13" fill="#000" fill-opacity="0.2"/>', 13, 13))

assert len(png_names) == 109, len(png_names)

# The toolkit's system images (borders, buttons, scroll bars, check marks, ...): small
# frames and glyphs in the same palette.
SYS = {
    "SYS_BORDER": ('<rect x="0.5" y="0.5" width="7" height="7" fill="none" stroke="#a9b3bf"/>', 8, 8),
    "SYS_EDIT_BORDER": ('<rect x="0.5" y="0.5" width="7" height="7" fill="#fff" stroke="#a9b3bf"/>', 8, 8),
    "SYS_BTN_NORMAL": (''.join(f'<rect x="{i * 16 + 0.5}" y="0.5" width="15" height="15" rx="2" fill="{c}" stroke="#a9b3bf"/>'
                               for i, c in enumerate(["#f4f6f8", "#e3f0fc", "#cfe3f7", "#eeeeee"])), 64, 16),
    "SYS_CHECKBOX": (''.join(f'<rect x="{i * 14 + 1.5}" y="1.5" width="11" height="11" fill="#fff" stroke="{c}"/>'
                             for i, c in enumerate(["#7d8896", "#1479d7", "#0b5ea8", "#c5cbd2"]))
                     + ''.join(f'<path d="M{i * 14 + 4} 7 L{i * 14 + 6} 9.5 L{i * 14 + 10} 4.5" fill="none" stroke="#1479d7" stroke-width="1.6"/>'
                               for i in range(4, 8)), 112, 14),
    "SYS_RADIO": (''.join(f'<circle cx="{i * 14 + 7}" cy="7" r="5.5" fill="#fff" stroke="#7d8896"/>' for i in range(4))
                  + ''.join(f'<circle cx="{i * 14 + 7}" cy="7" r="5.5" fill="#fff" stroke="#1479d7"/><circle cx="{i * 14 + 7}" cy="7" r="2.5" fill="#1479d7"/>'
                            for i in range(4, 8)), 112, 14),
    "SYS_FOCUS_CHECKBOX": ('<rect x="0.5" y="0.5" width="13" height="13" fill="none" stroke="#1479d7" stroke-dasharray="1,1"/>', 14, 14),
    "SYS_FOCUS_RADIO": ('<circle cx="7" cy="7" r="6.5" fill="none" stroke="#1479d7" stroke-dasharray="1,1"/>', 14, 14),
    "SYS_DROPBTN": (cbx, 48, 16),
    "SYS_TREE_TOGGLE": ('<path d="M3 4 L7 8 L3 12" fill="none" stroke="#5d6b7c" stroke-width="1.5"/>'
                        '<path d="M20 6 L24 10 L28 6" fill="none" stroke="#5d6b7c" stroke-width="1.5"/>', 32, 16),
    "SYS_TREE_CHECKBOX": ('<rect x="1.5" y="1.5" width="11" height="11" fill="#fff" stroke="#7d8896"/>', 14, 14),
    "SYS_TAB_PAGE": ('<rect x="0.5" y="0.5" width="15" height="15" fill="#fff" stroke="#c5cbd2"/>', 16, 16),
    "SYS_TAB_MAIN": ('<rect x="0.5" y="0.5" width="15" height="15" fill="#f4f6f8" stroke="#c5cbd2"/>', 16, 16),
    "SYS_HEADER": ('<rect width="16" height="20" fill="#f4f6f8"/><path d="M15.5 3 V17" stroke="#c5cbd2"/>', 16, 20),
    "SYS_SPLIT_VERT": ('<rect width="4" height="16" fill="#e1e5ea"/>', 4, 16),
    "SYS_SPLIT_HORZ": ('<rect width="16" height="4" fill="#e1e5ea"/>', 16, 4),
    "SYS_PROG_BKGND": ('<rect width="12" height="8" rx="4" fill="#e1e5ea"/>', 12, 8),
    "SYS_PROG_BAR": ('<rect width="12" height="8" rx="4" fill="#1479d7"/>', 12, 8),
    "SYS_VERT_PROG_BKGND": ('<rect width="8" height="12" rx="4" fill="#e1e5ea"/>', 8, 12),
    "SYS_VERT_PROG_BAR": ('<rect width="8" height="12" rx="4" fill="#1479d7"/>', 8, 12),
    "SYS_SLIDER_THUMB": (thumb, 42, 14),
    "SYS_SCROLLBAR": (''.join(f'<rect x="{i * 12 + 2}" y="2" width="8" height="8" rx="4" fill="{c}"/>'
                              for i, c in enumerate(["#c5cbd2", "#a9b3bf", "#7d8896", "#e1e5ea"])), 48, 12),
    "SYS_SPIN_UP": ('<path d="M3 9 L7 5 L11 9" fill="none" stroke="#5d6b7c" stroke-width="1.5"/>', 14, 14),
    "SYS_SPIN_DOWN": ('<path d="M3 5 L7 9 L11 5" fill="none" stroke="#5d6b7c" stroke-width="1.5"/>', 14, 14),
    "SYS_MENU_CHECK": ('<path d="M3 8 L6.5 11.5 L13 4.5" fill="none" stroke="#3c4a5c" stroke-width="1.8"/>', 16, 16),
    "SYS_MENU_SEP": ('<rect y="1" width="8" height="1" fill="#dde1e6"/>', 8, 3),
    "SYS_MENU_BORDER": ('<rect x="0.5" y="0.5" width="7" height="7" fill="#fff" stroke="#c5cbd2"/>', 8, 8),
    "SYS_MENU_SKIN": ('<rect width="8" height="8" fill="#fff"/><rect x="8" width="8" height="8" fill="#e3f0fc"/>', 16, 8),
    "SYS_MENU_ARROW": ('<path d="M5 4 L9 8 L5 12" fill="none" stroke="#5d6b7c" stroke-width="1.5"/>', 16, 16),
    "SYS_ICONS": (''.join(f'<circle cx="{i * 16 + 8}" cy="8" r="6" fill="{c}"/>'
                          for i, c in enumerate(["#1479d7", "#e8a200", "#ee1c23", "#23b14c"])), 64, 16),
    "SYS_WND_BKGND": ('<rect x="0.5" y="0.5" width="15" height="15" fill="#f4f6f8" stroke="#a9b3bf"/>', 16, 16),
    "SYS_BTN_CLOSE": ('<path d="M5 5 L11 11 M11 5 L5 11" stroke="#3c4a5c" stroke-width="1.5"/>', 16, 16),
    "SYS_BTN_MAXIMIZE": ('<rect x="4.5" y="4.5" width="7" height="7" fill="none" stroke="#3c4a5c"/>', 16, 16),
    "SYS_BTN_MINIMIZE": ('<path d="M4 11.5 H12" stroke="#3c4a5c"/>', 16, 16),
    "SYS_BTN_RESTORE": ('<rect x="4.5" y="6.5" width="6" height="6" fill="none" stroke="#3c4a5c"/>'
                        '<path d="M6.5 4.5 H12.5 V10.5" fill="none" stroke="#3c4a5c"/>', 16, 16),
    "SYS_LIST_SELECTED": ('<rect width="8" height="8" fill="#cfe3f7"/>', 8, 8),
}
for name, (svg, w, h) in SYS.items():
    add_png(name, render(name, svg, w, h))
assert len(SYS) == 35, len(SYS)


# ---- cursors and icon ------------------------------------------------------------------
def read_png(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, rows, prev = w * 4, [], bytearray(w * 4)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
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
        rows.append(bytes(line))
        prev = line
    return w, h, rows


def dib_entry(png):
    """An icon/cursor image: 40-byte header, 32-bit BGRA rows bottom-up, then the AND mask."""
    w, h, rows = read_png(png)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b""
    for row in reversed(rows):
        for x in range(w):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(w):
            if row[x * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return w, h, header + pixels + mask


def write_container(path, kind, entries):
    """kind 1: icon (entries are (png, None)); kind 2: cursor (entries are (png, hotspot))."""
    images = [(dib_entry(png), hot) for png, hot in entries]
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for (w, h, blob), hot in images:
        a, b = (1, 32) if kind == 1 else hot
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
    for (w, h, blob), _ in images:
        out += blob
    open(path, "wb").write(out)


CURSORS = {
    # Arrow-like pointer for the program's normal state, and two tool pointers.
    "NORMAL": ('<path d="M2 2 L2 22 L7.5 17 L11 25 L14 23.8 L10.6 16 L18 16 Z" fill="#fff" stroke="#000" stroke-width="1.2"/>', (2, 2)),
    "OPT1": ('<path d="M16 4 V28 M4 16 H28" stroke="#fff" stroke-width="3"/><path d="M16 4 V28 M4 16 H28" stroke="#000"/>', (16, 16)),
    "OPT2": ('<path d="M5 27 L9 19 L23 5 L27 9 L13 23 Z" fill="#fff" stroke="#000" stroke-width="1.2"/>', (5, 27)),
    # The mosaic brush at the three pen sizes.
    "OPT3_1": ('<circle cx="16" cy="16" r="4" fill="none" stroke="#fff" stroke-width="3"/><circle cx="16" cy="16" r="4" fill="none" stroke="#000"/>', (16, 16)),
    "OPT3_2": ('<circle cx="16" cy="16" r="8" fill="none" stroke="#fff" stroke-width="3"/><circle cx="16" cy="16" r="8" fill="none" stroke="#000"/>', (16, 16)),
    "OPT3_3": ('<circle cx="16" cy="16" r="13" fill="none" stroke="#fff" stroke-width="3"/><circle cx="16" cy="16" r="13" fill="none" stroke="#000"/>', (16, 16)),
}
for name, (svg, hot) in CURSORS.items():
    png = render("cursor_" + name, svg, 32, 32)
    cur = os.path.join(OUT, name.lower() + ".cur")
    write_container(cur, 2, [(png, hot)])
    rc_lines.append(f'{name} CURSOR "{cur}"')

LOGO = ('<rect x="1" y="1" width="30" height="30" rx="7" fill="#1479d7"/>'
        '<path d="M8 13 V8 H13 M19 8 H24 V13 M24 19 V24 H19 M13 24 H8 V19" fill="none" stroke="#fff" '
        'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>'
        '<circle cx="16" cy="16" r="3" fill="#fff"/>')
icon_pngs = [render(f"logo{size}", LOGO, 32, 32, size / 32) for size in (16, 32, 48)]
ico = os.path.join(OUT, "logo.ico")
write_container(ico, 1, [(p, None) for p in icon_pngs])
rc_lines.append(f'ICON_LOGO ICON "{ico}"')

with open(os.path.join(OUT, "images.rc"), "w", encoding="utf-8") as f:
    f.write("// Generated by make_images.py.\n" + "\n".join(rc_lines) + "\n")
