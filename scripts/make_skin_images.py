#!/usr/bin/python3
"""Draws the skin's images (the dark look) into cfg/images/ of the source tree.

Every picture is drawn here from simple shapes, so the set can be remade at
will: /usr/bin/python3 scripts/make_skin_images.py. The folders below cfg/images/
are copied beside the programs (img0/, img/), where the image catalogues and
the windows look for them. Needs Debian's python3-cairo.
"""

import math
import os
import sys

import cairo

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cfg", "images")

# The palette of the dark look; the colour files use the same values.
BG = "#101317"
PANEL = "#16191F"
TITLE = "#1D222B"
BORDER = "#2C323C"
TEXT = "#B4BCC8"
BRIGHT = "#E6EAF0"
MUTED = "#5C6470"
ACCENT = "#3D8BFD"
ACCENT_HOT = "#5FA0FF"
ACCENT_DOWN = "#2A6FD6"
GOLD = "#D9A441"
RISE = "#F0423C"
FALL = "#2EBD6B"
CLOSE_HOT = "#D9453D"

# Glyph colour of each button state.
STATE = {"normal": TEXT, "light": BRIGHT, "press": ACCENT, "disabled": MUTED}


def rgba(colour, alpha=1.0):
    c = colour.lstrip("#")
    return (int(c[0:2], 16) / 255, int(c[2:4], 16) / 255, int(c[4:6], 16) / 255, alpha)


def rounded(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def fill(cr, colour, alpha=1.0):
    cr.set_source_rgba(*rgba(colour, alpha))
    cr.fill()


def stroke(cr, colour, width=1.5, alpha=1.0):
    cr.set_source_rgba(*rgba(colour, alpha))
    cr.set_line_width(width)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


# ---- Glyphs: each draws into the square (0, 0, s, s) in one colour ----------

def g_triangle(direction):
    def draw(cr, s, c):
        m = s / 2
        d = s * 0.22
        pts = {
            "up": [(m - d * 1.3, m + d * 0.7), (m + d * 1.3, m + d * 0.7), (m, m - d * 0.9)],
            "down": [(m - d * 1.3, m - d * 0.7), (m + d * 1.3, m - d * 0.7), (m, m + d * 0.9)],
            "left": [(m + d * 0.7, m - d * 1.3), (m + d * 0.7, m + d * 1.3), (m - d * 0.9, m)],
            "right": [(m - d * 0.7, m - d * 1.3), (m - d * 0.7, m + d * 1.3), (m + d * 0.9, m)],
        }[direction]
        cr.move_to(*pts[0])
        for p in pts[1:]:
            cr.line_to(*p)
        cr.close_path()
        fill(cr, c)
    return draw


def g_chevron(direction):
    def draw(cr, s, c):
        m, d = s / 2, s * 0.2
        if direction == "down":
            cr.move_to(m - d * 1.4, m - d * 0.6); cr.line_to(m, m + d * 0.8); cr.line_to(m + d * 1.4, m - d * 0.6)
        elif direction == "up":
            cr.move_to(m - d * 1.4, m + d * 0.6); cr.line_to(m, m - d * 0.8); cr.line_to(m + d * 1.4, m + d * 0.6)
        elif direction == "left":
            cr.move_to(m + d * 0.6, m - d * 1.4); cr.line_to(m - d * 0.8, m); cr.line_to(m + d * 0.6, m + d * 1.4)
        else:
            cr.move_to(m - d * 0.6, m - d * 1.4); cr.line_to(m + d * 0.8, m); cr.line_to(m - d * 0.6, m + d * 1.4)
        stroke(cr, c, max(1.5, s / 10))
    return draw


def g_cross(cr, s, c):
    d = s * 0.28
    cr.move_to(d, d); cr.line_to(s - d, s - d)
    cr.move_to(s - d, d); cr.line_to(d, s - d)
    stroke(cr, c, max(1.5, s / 10))


def g_plus(cr, s, c):
    d = s * 0.25
    cr.move_to(s / 2, d); cr.line_to(s / 2, s - d)
    cr.move_to(d, s / 2); cr.line_to(s - d, s / 2)
    stroke(cr, c, max(1.5, s / 9))


def g_minus(cr, s, c):
    d = s * 0.25
    cr.move_to(d, s / 2); cr.line_to(s - d, s / 2)
    stroke(cr, c, max(1.5, s / 9))


def g_minimise(cr, s, c):
    cr.move_to(s * 0.28, s * 0.62); cr.line_to(s * 0.72, s * 0.62)
    stroke(cr, c, max(1.5, s / 10))


def g_maximise(cr, s, c):
    cr.rectangle(s * 0.28, s * 0.28, s * 0.44, s * 0.44)
    stroke(cr, c, max(1.3, s / 12))


def g_restore(cr, s, c):
    cr.rectangle(s * 0.26, s * 0.38, s * 0.36, s * 0.36)
    cr.move_to(s * 0.38, s * 0.38); cr.line_to(s * 0.38, s * 0.26); cr.line_to(s * 0.74, s * 0.26)
    cr.line_to(s * 0.74, s * 0.62); cr.line_to(s * 0.62, s * 0.62)
    stroke(cr, c, max(1.3, s / 12))


def g_check_box(checked):
    def draw(cr, s, c):
        rounded(cr, s * 0.14, s * 0.14, s * 0.72, s * 0.72, s * 0.12)
        if checked:
            fill(cr, ACCENT if c != MUTED else MUTED)
            cr.move_to(s * 0.3, s * 0.52); cr.line_to(s * 0.45, s * 0.66); cr.line_to(s * 0.71, s * 0.36)
            stroke(cr, BRIGHT, max(1.5, s / 9))
        else:
            stroke(cr, c, max(1.2, s / 14))
    return draw


def g_radio(selected):
    def draw(cr, s, c):
        cr.arc(s / 2, s / 2, s * 0.34, 0, 2 * math.pi)
        stroke(cr, ACCENT if selected else c, max(1.2, s / 14))
        if selected:
            cr.arc(s / 2, s / 2, s * 0.17, 0, 2 * math.pi)
            fill(cr, ACCENT)
    return draw


def g_star(filled):
    def draw(cr, s, c):
        cx, cy, ro, ri = s / 2, s * 0.53, s * 0.38, s * 0.16
        for i in range(10):
            r = ro if i % 2 == 0 else ri
            a = -math.pi / 2 + i * math.pi / 5
            (cr.move_to if i == 0 else cr.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
        cr.close_path()
        if filled:
            fill(cr, GOLD)
        else:
            stroke(cr, c, max(1.2, s / 14))
    return draw


def g_bell(kind):
    def draw(cr, s, c):
        colour = GOLD if kind == "on" else c
        cr.move_to(s * 0.25, s * 0.68)
        cr.curve_to(s * 0.3, s * 0.55, s * 0.28, s * 0.22, s * 0.5, s * 0.2)
        cr.curve_to(s * 0.72, s * 0.22, s * 0.7, s * 0.55, s * 0.75, s * 0.68)
        cr.close_path()
        if kind == "on":
            fill(cr, colour)
        else:
            stroke(cr, colour, max(1.2, s / 14))
        cr.arc(s / 2, s * 0.76, s * 0.07, 0, 2 * math.pi)
        fill(cr, colour)
        if kind == "off":
            cr.move_to(s * 0.2, s * 0.2); cr.line_to(s * 0.8, s * 0.8)
            stroke(cr, RISE, max(1.2, s / 14))
    return draw


def g_lines(cr, s, c):
    for k in range(3):
        y = s * (0.32 + k * 0.18)
        cr.move_to(s * 0.25, y); cr.line_to(s * 0.75, y)
    stroke(cr, c, max(1.3, s / 12))


def g_gear(cr, s, c):
    cr.arc(s / 2, s / 2, s * 0.2, 0, 2 * math.pi)
    stroke(cr, c, max(1.3, s / 12))
    for k in range(8):
        a = k * math.pi / 4
        cr.move_to(s / 2 + s * 0.25 * math.cos(a), s / 2 + s * 0.25 * math.sin(a))
        cr.line_to(s / 2 + s * 0.36 * math.cos(a), s / 2 + s * 0.36 * math.sin(a))
    stroke(cr, c, max(1.5, s / 9))


def g_chart(cr, s, c):
    cr.move_to(s * 0.2, s * 0.7); cr.line_to(s * 0.4, s * 0.45); cr.line_to(s * 0.58, s * 0.58)
    cr.line_to(s * 0.8, s * 0.28)
    stroke(cr, c, max(1.3, s / 12))


def g_candles(cr, s, c):
    for x, top, bot, col in ((0.3, 0.3, 0.7, RISE), (0.5, 0.2, 0.55, FALL), (0.7, 0.35, 0.8, RISE)):
        cr.move_to(s * x, s * top); cr.line_to(s * x, s * bot)
        stroke(cr, col if c != MUTED else MUTED, 1)
        cr.rectangle(s * (x - 0.07), s * (top + 0.08), s * 0.14, s * (bot - top - 0.16))
        fill(cr, col if c != MUTED else MUTED)


def g_refresh(cr, s, c):
    cr.arc(s / 2, s / 2, s * 0.28, math.pi * 0.2, math.pi * 1.8)
    stroke(cr, c, max(1.4, s / 11))
    x, y = s / 2 + s * 0.28 * math.cos(math.pi * 1.8), s / 2 + s * 0.28 * math.sin(math.pi * 1.8)
    cr.move_to(x - s * 0.14, y - s * 0.02); cr.line_to(x + s * 0.02, y - s * 0.02); cr.line_to(x + s * 0.02, y - s * 0.18)
    stroke(cr, c, max(1.4, s / 11))


def g_back(cr, s, c):
    cr.move_to(s * 0.75, s / 2); cr.line_to(s * 0.25, s / 2)
    cr.move_to(s * 0.42, s * 0.32); cr.line_to(s * 0.25, s / 2); cr.line_to(s * 0.42, s * 0.68)
    stroke(cr, c, max(1.4, s / 11))


def g_lock(opened):
    def draw(cr, s, c):
        rounded(cr, s * 0.25, s * 0.45, s * 0.5, s * 0.36, s * 0.06)
        fill(cr, c)
        if opened:
            cr.arc(s * 0.62, s * 0.42, s * 0.14, math.pi, 2 * math.pi)
        else:
            cr.arc(s / 2, s * 0.45, s * 0.16, math.pi, 2 * math.pi)
        stroke(cr, c, max(1.4, s / 11))
    return draw


def g_user(cr, s, c):
    cr.arc(s / 2, s * 0.36, s * 0.16, 0, 2 * math.pi)
    fill(cr, c)
    cr.arc(s / 2, s * 0.86, s * 0.3, math.pi, 2 * math.pi)
    fill(cr, c)


def g_search(cr, s, c):
    cr.arc(s * 0.44, s * 0.44, s * 0.2, 0, 2 * math.pi)
    cr.move_to(s * 0.59, s * 0.59); cr.line_to(s * 0.78, s * 0.78)
    stroke(cr, c, max(1.4, s / 11))


def g_help(cr, s, c):
    cr.arc(s / 2, s / 2, s * 0.36, 0, 2 * math.pi)
    stroke(cr, c, max(1.3, s / 12))
    cr.arc(s / 2, s * 0.42, s * 0.11, math.pi, math.pi * 2.3)
    cr.line_to(s / 2, s * 0.58)
    stroke(cr, c, max(1.3, s / 12))
    cr.arc(s / 2, s * 0.7, s * 0.04, 0, 2 * math.pi)
    fill(cr, c)


def g_info(cr, s, c):
    cr.arc(s / 2, s / 2, s * 0.36, 0, 2 * math.pi)
    stroke(cr, c, max(1.3, s / 12))
    cr.move_to(s / 2, s * 0.45); cr.line_to(s / 2, s * 0.7)
    stroke(cr, c, max(1.5, s / 10))
    cr.arc(s / 2, s * 0.32, s * 0.045, 0, 2 * math.pi)
    fill(cr, c)


def g_heart(cr, s, c):
    cr.move_to(s / 2, s * 0.78)
    cr.curve_to(s * 0.1, s * 0.5, s * 0.25, s * 0.12, s / 2, s * 0.34)
    cr.curve_to(s * 0.75, s * 0.12, s * 0.9, s * 0.5, s / 2, s * 0.78)
    fill(cr, c)


def g_play(cr, s, c):
    cr.arc(s / 2, s / 2, s * 0.36, 0, 2 * math.pi)
    stroke(cr, c, max(1.3, s / 12))
    cr.move_to(s * 0.43, s * 0.34); cr.line_to(s * 0.66, s / 2); cr.line_to(s * 0.43, s * 0.66)
    cr.close_path()
    fill(cr, c)


def g_dot(cr, s, c):
    cr.arc(s / 2, s / 2, s * 0.18, 0, 2 * math.pi)
    fill(cr, c)


def g_signal(up):
    def draw(cr, s, c):
        for k in range(4):
            h = s * (0.15 + 0.15 * k)
            cr.rectangle(s * (0.2 + k * 0.16), s * 0.8 - h, s * 0.1, h)
        fill(cr, FALL if up else MUTED)
        if not up:
            g_cross(cr, s, RISE)
    return draw


def g_keyboard(cr, s, c):
    rounded(cr, s * 0.12, s * 0.28, s * 0.76, s * 0.44, s * 0.06)
    stroke(cr, c, 1.2)
    for row in range(2):
        for col in range(4):
            cr.rectangle(s * (0.2 + col * 0.16), s * (0.36 + row * 0.14), s * 0.08, s * 0.07)
    fill(cr, c)


def g_diagonal(corner):
    def draw(cr, s, c):
        a, b = s * 0.28, s * 0.72
        start, end = {"leftdown": ((b, a), (a, b)), "rightdown": ((a, a), (b, b)),
                      "rightup": ((a, b), (b, a)), "leftup": ((b, b), (a, a))}[corner]
        cr.move_to(*start); cr.line_to(*end)
        ex, ey = end
        dx = -1 if ex > start[0] else 1
        dy = -1 if ey > start[1] else 1
        cr.move_to(ex + dx * s * 0.2, ey); cr.line_to(ex, ey); cr.line_to(ex, ey + dy * s * 0.2)
        stroke(cr, c, max(1.4, s / 11))
    return draw


def g_arrow(up, size):
    colour = RISE if up else FALL

    def draw(cr, s, c):
        h = s * size
        m = s / 2
        if up:
            cr.move_to(m, m - h / 2); cr.line_to(m + h / 2, m + h / 2); cr.line_to(m - h / 2, m + h / 2)
        else:
            cr.move_to(m, m + h / 2); cr.line_to(m + h / 2, m - h / 2); cr.line_to(m - h / 2, m - h / 2)
        cr.close_path()
        fill(cr, colour)
    return draw


def g_text(text, colour=None, size=None):
    def draw(cr, s, c):
        face = "DejaVu Sans" if text.isascii() else "Noto Sans CJK SC"
        cr.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        cr.set_font_size(size or s * 0.5)
        ext = cr.text_extents(text)
        cr.move_to((s - ext.width) / 2 - ext.x_bearing, (s - ext.height) / 2 - ext.y_bearing)
        cr.set_source_rgba(*rgba(colour or c))
        cr.show_text(text)
    return draw


# ---- Picture builders: each returns (width, height, painter) ---------------

def icon(glyph, state="normal", size=20, back=None, radius=3, glyph_size=None):
    """A glyph on a square of `size`; with `glyph_size` the glyph is drawn
    that large in the middle (a button face around a small sign)."""
    def paint(cr, w, h):
        if back:
            rounded(cr, 0, 0, w, h, radius)
            fill(cr, back)
        g = min(w, h) if glyph_size is None else glyph_size
        cr.translate((w - g) / 2, (h - g) / 2)
        glyph(cr, g, STATE.get(state, state))
    return size, size, paint


def sign(glyph, state, w, h, glyph_size):
    """A small sign in the middle of a clear face of w x h (a button's
    images drawn at the button's own size)."""
    def paint(cr, ww, hh):
        cr.translate((ww - glyph_size) / 2, (hh - glyph_size) / 2)
        glyph(cr, glyph_size, STATE.get(state, state))
    return w, h, paint


def proxy_button(state, w=70, h=24):
    """The trade login's title-bar button: a gear and its caption."""
    def paint(cr, ww, hh):
        colour = STATE.get(state, state)
        cr.save()
        cr.translate(4, (hh - 16) / 2)
        g_gear(cr, 16, colour)
        cr.restore()
        cr.select_font_face("Noto Sans CJK SC", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        cr.set_font_size(11)
        ext = cr.text_extents("代理设置")
        cr.move_to(23, (hh - ext.height) / 2 - ext.y_bearing)
        cr.set_source_rgba(*rgba(colour))
        cr.show_text("代理设置")
    return w, h, paint


def button(state, w=80, h=28):
    faces = {"normal": ACCENT, "hover": ACCENT_HOT, "pressed": ACCENT_DOWN, "disabled": BORDER}

    def paint(cr, ww, hh):
        rounded(cr, 0.5, 0.5, ww - 1, hh - 1, 4)
        fill(cr, faces[state])
    return w, h, paint


def face(text, state, w=46, h=24):
    """A button face with its word, in the state's look."""
    fills = {"nor": ACCENT, "hover": ACCENT_HOT, "click": ACCENT_DOWN, "disable": BORDER}
    words = {"nor": BRIGHT, "hover": BRIGHT, "click": BRIGHT, "disable": MUTED}

    def paint(cr, ww, hh):
        rounded(cr, 0.5, 0.5, ww - 1, hh - 1, 3)
        fill(cr, fills[state])
        cr.select_font_face("Noto Sans CJK SC", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        cr.set_font_size(12)
        ext = cr.text_extents(text)
        cr.move_to((ww - ext.width) / 2 - ext.x_bearing, (hh - ext.height) / 2 - ext.y_bearing)
        cr.set_source_rgba(*rgba(words[state]))
        cr.show_text(text)
    return w, h, paint


def edit_frame(colour, w=120, h=26, back=PANEL):
    def paint(cr, ww, hh):
        rounded(cr, 0.5, 0.5, ww - 1, hh - 1, 3)
        cr.set_source_rgba(*rgba(back))
        cr.fill_preserve()
        stroke(cr, colour, 1)
    return w, h, paint


def solid(colour, w, h, line=None):
    def paint(cr, ww, hh):
        cr.rectangle(0, 0, ww, hh)
        fill(cr, colour)
        if line:
            cr.move_to(0, hh - 0.5); cr.line_to(ww, hh - 0.5)
            stroke(cr, line, 1)
    return w, h, paint


def gradient(top, bottom, w, h, glyph=None, glyph_size=0):
    def paint(cr, ww, hh):
        g = cairo.LinearGradient(0, 0, 0, hh)
        g.add_color_stop_rgba(0, *rgba(top))
        g.add_color_stop_rgba(1, *rgba(bottom))
        cr.rectangle(0, 0, ww, hh)
        cr.set_source(g)
        cr.fill()
        if glyph:
            cr.save()
            cr.translate((ww - glyph_size) / 2, (hh - glyph_size) / 2)
            glyph(cr, glyph_size, GOLD)
            cr.restore()
    return w, h, paint


def logo(size):
    def paint(cr, w, h):
        s = min(w, h)
        cr.arc(w / 2, h / 2, s * 0.46, 0, 2 * math.pi)
        g = cairo.LinearGradient(0, 0, s, s)
        g.add_color_stop_rgba(0, *rgba("#F2C76B"))
        g.add_color_stop_rgba(1, *rgba("#A8731E"))
        cr.set_source(g)
        cr.fill()
        # Three rising bars: the product's mark.
        for k in range(3):
            bh = s * (0.18 + 0.12 * k)
            cr.rectangle(w / 2 - s * 0.24 + k * s * 0.17, h / 2 + s * 0.22 - bh, s * 0.12, bh)
        fill(cr, "#1A1408")
    return size, size, paint


def wordmark(w=79, h=26):
    """The title bar's logo: the mark and the product's name, at the button's size."""
    mark_w, mark_h, mark = logo(h - 2)

    def paint(cr, ww, hh):
        cr.save()
        cr.translate(1, 1)
        mark(cr, mark_w, mark_h)
        cr.restore()
        cr.select_font_face("Noto Sans CJK SC", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        cr.set_font_size(15)
        ext = cr.text_extents("默玄台")
        cr.move_to(h + 4 - ext.x_bearing, (hh - ext.height) / 2 - ext.y_bearing)
        cr.set_source_rgba(*rgba("#1A2433"))
        cr.show_text("默玄台")
    return w, h, paint


def scroll_part(kind, state="normal", w=12, h=12):
    thumb = {"normal": "#3A414C", "hover": "#4A525E", "pressed": "#5A6370"}[state]

    def paint(cr, ww, hh):
        if kind == "track":
            cr.rectangle(0, 0, ww, hh)
            fill(cr, PANEL)
        elif kind == "thumb":
            cr.rectangle(2, 0, ww - 4, hh)
            fill(cr, thumb)
        elif kind == "cap":
            rounded(cr, 2, 0, ww - 4, hh, 2)
            fill(cr, thumb)
        else:
            cr.rectangle(0, 0, ww, hh)
            fill(cr, PANEL)
            g_triangle(kind)(cr, min(ww, hh), TEXT)
    return w, h, paint


# ---- The set ------------------------------------------------------------------

STATES4 = ("normal", "light", "press", "disabled")

# What each numbered icon of "img0.json" shows (see the icon list there).
ICON_GLYPHS = {
    0: g_lines, 1: g_check_box(False), 2: g_radio(False), 3: g_chart, 4: g_dot, 5: g_candles,
    6: g_gear, 7: g_dot, 8: g_dot, 9: g_dot, 10: g_dot, 11: g_dot, 12: g_dot, 13: g_cross,
    14: g_dot, 15: g_text("F10", size=8), 16: g_dot, 17: g_bell("none"), 18: g_bell("on"),
    19: g_bell("off"), 20: g_star(False), 21: g_star(True), 22: g_dot, 23: g_dot,
    24: g_chevron("left"), 25: g_chevron("right"), 26: g_lines,
}
# The pressed picture of the check-box and radio icons is their selected look.
ICON_PRESSED = {1: g_check_box(True), 2: g_radio(True)}


def image_set():
    images = {}

    def add(path, picture):
        images[path] = picture

    # Numbered icons of the user interface.
    for n, glyph in ICON_GLYPHS.items():
        for state in STATES4:
            g = ICON_PRESSED.get(n, glyph) if state == "press" else glyph
            add(f"img0/icons/icon_{n:02d}_{state}.png", icon(g, state, 20 if n not in (15,) else 24))

    # Window buttons.
    for name, glyph in (("bigwindows", g_maximise), ("miniwindow", g_minimise), ("closewindow", g_cross)):
        add(f"img0/window/{name}_nor.png", icon(glyph, "normal", 24))
        add(f"img0/window/{name}_down.png", icon(glyph, "disabled", 24))
    add("img0/window/bigwindows_highlight.png", icon(g_maximise, "light", 24, back=BORDER))
    add("img0/window/miniwindow_Highlight.png", icon(g_minimise, "light", 24, back=BORDER))
    add("img0/window/closewindow_highlight.png", icon(g_cross, "light", 24, back=CLOSE_HOT))
    add("img0/window/ui_kit_03.png", icon(g_restore, "normal", 24))
    add("img0/window/ui_kit_03_hover.png", icon(g_restore, "light", 24, back=BORDER))
    for state, look, back in (("nor", "normal", None), ("hover", "light", CLOSE_HOT), ("click", "light", "#B3342D")):
        # As large as the title bar's close button (34 by 34), which shows it unscaled.
        add(f"img0/btn/close_{state}.png", icon(g_cross, look, 34, back=back, radius=0, glyph_size=24))
    add("img0/btn/btn_icon2.png", icon(g_plus, "normal", 12))
    add("img0/btn/btn_icon3.png", icon(g_minus, "normal", 12))
    add("img0/btn/btn_list.png", icon(g_chevron("down"), "normal", 12))
    add("img0/btn/btn_press.png", icon(g_chevron("down"), "press", 12))
    add("img0/btn/BtnPlusLoss.png", icon(g_text("止", BRIGHT, 11), ACCENT, 20, back=ACCENT))
    add("img0/btn/BtnUnwind.png", icon(g_text("平", BRIGHT, 11), ACCENT, 20, back=GOLD))
    add("img0/jiantou/jiantou_do1.png", icon(g_chevron("down"), "normal", 12))
    add("img0/downarrow.png", icon(g_chevron("down"), "normal", 16))
    add("img0/Down_arrow_TradeLogin.png", icon(g_chevron("down"), "normal", 16))

    # Scroll bars (12 pixels thick).
    add("img0/scrollbar/scrollbar_up.png", scroll_part("up"))
    add("img0/scrollbar/scrollbar_down.png", scroll_part("down"))
    add("img0/scrollbar/scrollbar_bg.png", scroll_part("track"))
    add("img0/scrollbar/scrollbar_updown.png", scroll_part("cap", w=12, h=4))
    add("img0/scrollbar/scrollbar_nor.png", scroll_part("thumb", "normal"))
    add("img0/scrollbar/scrollbar_hover.png", scroll_part("thumb", "hover"))
    add("img0/scrollbar/scrollbar_click.png", scroll_part("thumb", "pressed"))

    # Arrows of the quote panels and the status bar.
    for key, up, size in (("bigup", True, 0.7), ("midup", True, 0.5), ("smlup", True, 0.34),
                          ("bigdown", False, 0.7), ("middown", False, 0.5), ("smldown", False, 0.34)):
        add(f"img0/upanddown/{key}.png", icon(g_arrow(up, size), "normal", 12))
    add("img0/upanddown/zhang2.png", icon(g_arrow(True, 0.6), "normal", 12))
    add("img0/upanddown/die2.png", icon(g_arrow(False, 0.6), "normal", 12))

    # Zoom strip and the corner icons of the chart pages.
    for key in ("left", "right", "up", "down"):
        add(f"img0/indent/{key}.png", icon(g_triangle(key), "normal", 12))
    for key in ("leftdown", "rightdown", "rightup", "leftup"):
        add(f"img0/maxmin/{key}.png", icon(g_diagonal(key), "normal", 16))

    # Navigation bar.
    for name, glyph in (("zixuan", g_star(False)), ("hangqing", g_candles), ("zhibo", g_play),
                        ("zixun", g_info), ("tese", g_heart), ("kefu", g_help)):
        add(f"img0/navigation/{name}_nor.png", icon(glyph, "normal", 28))
        add(f"img0/navigation/{name}_down.png", icon(glyph, "press", 28, back=TITLE))
    add("img0/navigation/touxiang.png", icon(g_user, "normal", 48, back=BORDER, radius=24))
    add("img0/navigation/userdefaulttx.png", icon(g_user, "light", 48, back=ACCENT_DOWN, radius=24))

    # Check boxes and radios.
    add("img0/checkbox/Checkbox_nor.png", icon(g_check_box(False), "normal", 16))
    add("img0/checkbox/Checkbox_down.png", icon(g_check_box(True), "normal", 16))
    add("img0/radio/Radio_nor.png", icon(g_radio(False), "normal", 16))
    add("img0/radio/Radio_down.png", icon(g_radio(True), "normal", 16))

    # Status bar, search, locks, net.
    add("img0/youwang.png", icon(g_signal(True), "normal", 16))
    add("img0/wuwang.png", icon(g_signal(False), "normal", 16))
    add("img0/sousuo.png", icon(g_search, "normal", 16))
    add("img0/statusbar.png", solid(TITLE, 4, 24, line=BORDER))
    add("img0/TradeLock/lock.png", icon(g_lock(False), "normal", 16))
    add("img0/TradeLock/Unlock.png", icon(g_lock(True), "normal", 16))
    add("img0/lock.png", icon(g_lock(False), "normal", 16))
    add("img0/user.png", icon(g_user, "normal", 16))
    add("img0/sight.png", icon(g_search, "normal", 16))
    add("img0/pic.png", gradient(TITLE, BG, 240, 300, g_chart, 120))

    # Logos.
    add("img0/logo.png", wordmark())
    add("img0/Pop_up_box_logo.png", logo(20))
    add("img0/Trade_logo.png", logo(24))
    add("img0/Trade_help.png", icon(g_help, "normal", 16))

    # Trade window buttons.
    for state, look in (("nor", "normal"), ("hover", "light"), ("click", "press"), ("disable", "disabled")):
        # The stop-loss list's delete button: 54 x 24, as its column.
        add(f"img0/TradeDeleteBtn/delete_{state}.png", sign(g_cross, look, 54, 24, 14))
        # The title bar's image buttons: 46 x 24 faces with their word.
        add(f"img0/menu_icon/kaihu_{state}.png", face("开户", state))
        add(f"img0/menu_icon/zhuce_{state}.png", face("注册", state))
        add(f"img0/menu_icon/login_{state}.png", face("登录", state))
        add(f"img0/menu_icon/jiaoyi_{state}.png", face("交易", state))
    for state, look in (("nor", "normal"), ("hover", "light"), ("click", "press"), ("disable", "disabled")):
        add(f"img0/TradeRefresh/Refresh_{state}.png", icon(g_refresh, look, 15))
    for state, look in (("Nor", "normal"), ("Hover", "light"), ("Click", "press"), ("Disable", "disabled")):
        add(f"img0/TradeProxySetting/proxysetting{state}.png", proxy_button(look))
    add("img0/icon/tubiao_17_01.png", icon(g_back, "normal", 20))
    add("img0/icon/tubiao_18_01.png", icon(g_refresh, "normal", 20))

    # Soft keyboard button of the password edit.
    add("img0/keyboard/jianpan_01.png", icon(g_keyboard, "normal", 20))
    add("img0/keyboard/jianpan_03.png", icon(g_keyboard, "light", 20))

    # Quote login window.
    add("img0/UserLogin/login_bg.png", gradient("#1A2433", BG, 400, 300))
    add("img0/UserLogin/logo.png", logo(64))
    add("img0/UserLogin/user.png", icon(g_user, "normal", 16))
    add("img0/UserLogin/lock.png", icon(g_lock(False), "normal", 16))
    add("img0/UserLogin/notice.png", icon(g_info, GOLD, 14))
    add("img0/UserLogin/weixin.png", icon(g_text("W", BRIGHT, 14), "normal", 28, back="#2AAE67", radius=14))
    add("img0/UserLogin/weibo.png", icon(g_text("B", BRIGHT, 14), "normal", 28, back="#D9453D", radius=14))
    add("img0/UserLogin/qq.png", icon(g_text("Q", BRIGHT, 14), "normal", 28, back="#2D8CF0", radius=14))
    add("img0/UserLogin/checkbox_selected.png", icon(g_check_box(True), "normal", 16))
    add("img0/UserLogin/checkbox_unselected.png", icon(g_check_box(False), "normal", 16))
    add("img0/UserLogin/closewindow_nor.png", icon(g_cross, "normal", 24))
    add("img0/UserLogin/closewindow_highlight.png", icon(g_cross, "light", 24, back=CLOSE_HOT))
    add("img0/UserLogin/closewindow_down.png", icon(g_cross, "light", 24, back="#B3342D"))
    add("img0/UserLogin/Miniwindow_nor.png", icon(g_minimise, "normal", 24))
    add("img0/UserLogin/miniwindow_Highlight.png", icon(g_minimise, "light", 24, back=BORDER))
    add("img0/UserLogin/miniwindow_down.png", icon(g_minimise, "press", 24, back=BORDER))

    # Updater.
    add("img0/updater/update_bg.png", gradient("#1A2433", BG, 420, 260))
    add("img0/updater/update_logo.png", logo(30))
    add("img0/updater/close_nor.png", icon(g_cross, "normal", 20))
    add("img0/updater/close_hover.png", icon(g_cross, "light", 20, back=CLOSE_HOT))

    # The older catalogue "img.json".
    add("img/back.png", solid(BG, 8, 8))
    for s, state in (("d", "disabled"), ("h", "hover"), ("n", "normal"), ("p", "pressed")):
        add(f"img/btn_style_01_{s}.png", button(state, 96, 30))
    for state in ("hover", "normal", "pressed", "disabled"):
        add(f"img/button_{state}.png", button(state))
    add("img/checkbox_disable.PNG", icon(g_check_box(False), "disabled", 16))
    add("img/checkbox_hover.png", icon(g_check_box(False), "light", 16))
    add("img/checkbox_normal.png", icon(g_check_box(False), "normal", 16))
    add("img/checkbox_part_normal.png", icon(g_minus, ACCENT, 16))
    add("img/checkbox_pressed.png", icon(g_check_box(False), "press", 16))
    add("img/checkbox_selected_disabled.png", icon(g_check_box(True), "disabled", 16))
    add("img/checkbox_selected_hover.png", icon(g_check_box(True), "light", 16))
    add("img/checkbox_selected.png", icon(g_check_box(True), "normal", 16))
    add("img/checkbox_selected_pressed.png", icon(g_check_box(True), "press", 16))
    add("img/editbox_disabled.png", edit_frame(BORDER, back=BG))
    add("img/editbox_focus.png", edit_frame(ACCENT))
    add("img/editbox_normal.png", edit_frame(BORDER))
    for state, colour in (("disabled", BORDER), ("hover", ACCENT_HOT), ("normal", BORDER), ("pressed", ACCENT)):
        add(f"img/input_{state}.png", edit_frame(colour))
    add("img/heart.png", icon(g_heart, "normal", 20))
    add("img/icon_on.png", icon(g_dot, FALL, 12))
    add("img/info.png", icon(g_info, "normal", 20))
    add("img/live.png", icon(g_play, "normal", 20))
    add("img/quot.png", icon(g_candles, "normal", 20))
    add("img/radiobox_normalex.png", icon(g_radio(False), "normal", 16))
    add("img/radiobox_selectedex.png", icon(g_radio(True), "normal", 16))
    add("img/Radio_Disabled.png", icon(g_radio(False), "disabled", 16))
    add("img/Radio_click_Disable.png", icon(g_radio(True), "disabled", 16))
    add("img/refresh.png", icon(g_refresh, "normal", 16))
    for key, kind, state in (("downbacknornal", "track", "normal"), ("downhover", "down", "hover"),
                             ("downnormal", "down", "normal"), ("downpress", "down", "pressed"),
                             ("midbacknormal", "track", "normal"), ("midhover", "thumb", "hover"),
                             ("midnormal", "thumb", "normal"), ("midpress", "thumb", "pressed"),
                             ("upbacknormal", "track", "normal"), ("uphover", "up", "hover"),
                             ("upnormal", "up", "normal"), ("uppress", "up", "pressed")):
        add(f"img/scrollbar_{key}.png", scroll_part(kind, state))
    add("img/searchbtn.png", icon(g_search, "normal", 16))
    add("img/style.png", icon(g_gear, "normal", 16))
    add("img/user.png", icon(g_user, "normal", 20))
    for key, glyph, look in (("minbtn", g_minimise, "normal"), ("normalbtn", g_restore, "normal"),
                             ("closebtn", g_cross, "normal"), ("maxbtn", g_maximise, "normal"),
                             ("normalbtn1", g_restore, "light"), ("minbtn1", g_minimise, "light")):
        add(f"img/sys_{key}.png", icon(glyph, look, 24))
    # The stop-loss cell's button, drawn at its own size in a 28-pixel row.
    add("img/enable.png", face("设", "nor", 40, 20))
    add("img/disable.png", face("设", "disable", 40, 20))
    add("img/userlogin_divided_line.png", solid(BORDER, 200, 1))
    return images


def main():
    images = image_set()
    for path, (w, h, paint) in sorted(images.items()):
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        cr = cairo.Context(surface)
        paint(cr, w, h)
        out = os.path.join(ROOT, path)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        surface.write_to_png(out)
    print(f"{len(images)} images in {os.path.normpath(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
