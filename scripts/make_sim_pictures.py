#!/usr/bin/python3
"""Draws the account pictures of the simulated web side into sim/web/img/user/.

One JPEG per quote account of sim/data/accounts.json, named as its
headImgUrl: a coloured disc with the account's first letter. Remake them with
/usr/bin/python3 scripts/make_sim_pictures.py. Needs Debian's python3-cairo
and python3-gi with GdkPixbuf.
"""

import json
import os

import cairo
import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SIZE = 96
COLOURS = [(0.24, 0.55, 0.99), (0.85, 0.64, 0.25), (0.18, 0.74, 0.42), (0.94, 0.26, 0.24)]


def draw(letter, colour, path):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, SIZE, SIZE)
    cr = cairo.Context(surface)
    cr.set_source_rgb(0.09, 0.10, 0.12)
    cr.paint()
    cr.arc(SIZE / 2, SIZE / 2, SIZE / 2 - 4, 0, 6.2832)
    cr.set_source_rgb(*colour)
    cr.fill()
    cr.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(SIZE * 0.5)
    extents = cr.text_extents(letter)
    cr.move_to(SIZE / 2 - extents.width / 2 - extents.x_bearing, SIZE / 2 - extents.height / 2 - extents.y_bearing)
    cr.set_source_rgb(1, 1, 1)
    cr.show_text(letter)
    surface.flush()
    png = os.path.join(os.path.dirname(path), ".tmp.png")
    surface.write_to_png(png)
    GdkPixbuf.Pixbuf.new_from_file(png).savev(path, "jpeg", ["quality"], ["90"])
    os.remove(png)


def main():
    with open(os.path.join(ROOT, "sim", "data", "accounts.json"), encoding="utf-8") as f:
        accounts = json.load(f)["accounts"]
    for i, account in enumerate(accounts):
        url = account.get("headImgUrl", "")
        if not url.startswith("/img/"):
            continue
        path = os.path.join(ROOT, "sim", "web", url.lstrip("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        draw(account["UserId"][:1].upper(), COLOURS[i % len(COLOURS)], path)
        print(path)


if __name__ == "__main__":
    main()
