#!/usr/bin/env python3
"""Draws the pictures of the call-log list into router/manager/resources/pictures/.

    python3 router/manager/resources/tools/make_calllog_pictures.py   (needs python3-pil)

  calllog_sort.png   32 x 16  two 16 x 16 sort markers on a transparent ground:
                              ascending (triangle pointing up), descending
                              (pointing down); outline grey with a white
                              highlight edge, like an engraved header mark
  calllog_types.png 128 x 16  eight 16 x 16 call-type icons for TYPE 0..7 on
                              white: outgoing = blob left, arrow pointing right;
                              incoming = blob right, arrow pointing left;
                              voice = green blob, data = yellow blob;
                              "+" types = black arrow, "-" types = red arrow

The PNG files are committed; the build only embeds them. The pictures are
drawn at SCALE times their size and reduced, which smooths the edges.
"""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "pictures"))
SCALE = 8

GREY = (96, 96, 96, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
RED = (215, 25, 25, 255)
GREEN = (40, 170, 60, 255)
GREEN_DARK = (20, 105, 35, 255)
YELLOW = (250, 210, 40, 255)
YELLOW_DARK = (170, 130, 10, 255)


def scaled(points):
    return [(x * SCALE, y * SCALE) for x, y in points]


def sort_marker(up):
    img = Image.new("RGBA", (16 * SCALE, 16 * SCALE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    w = int(1.1 * SCALE)
    if up:
        tip, left, right = (8, 4.5), (3.5, 11.5), (12.5, 11.5)
        # shadow edges grey (left slope), lit edges white (right slope, base)
        d.line(scaled([left, tip]), fill=GREY, width=w)
        d.line(scaled([tip, right]), fill=WHITE, width=w)
        d.line(scaled([left, right]), fill=WHITE, width=w)
        d.line(scaled([left, (left[0] + 0.6, left[1])]), fill=GREY, width=w)
    else:
        tip, left, right = (8, 11.5), (3.5, 4.5), (12.5, 4.5)
        d.line(scaled([left, right]), fill=GREY, width=w)
        d.line(scaled([left, tip]), fill=GREY, width=w)
        d.line(scaled([tip, right]), fill=WHITE, width=w)
    return img.resize((16, 16), Image.LANCZOS)


def type_icon(call_type):
    data = bool(call_type & 4)
    incoming = bool(call_type & 2)
    minus = bool(call_type & 1)
    img = Image.new("RGBA", (16 * SCALE, 16 * SCALE), WHITE)
    d = ImageDraw.Draw(img)
    fill, edge = (YELLOW, YELLOW_DARK) if data else (GREEN, GREEN_DARK)
    arrow = RED if minus else BLACK
    cx = 11.0 if incoming else 5.0
    r = 4.0
    d.ellipse(scaled([(cx - r, 8 - r), (cx + r, 8 + r)]), fill=fill, outline=edge, width=SCALE)
    # a short arrow beside the blob
    w = int(1.4 * SCALE)
    if incoming:
        x0, x1 = 6.5, 1.0     # shaft from near the blob to the left, head at x1
        d.line(scaled([(x0, 8), (x1 + 1.5, 8)]), fill=arrow, width=w)
        d.polygon(scaled([(x1, 8), (x1 + 3.5, 4.5), (x1 + 3.5, 11.5)]), fill=arrow)
    else:
        x0, x1 = 9.5, 15.0
        d.line(scaled([(x0, 8), (x1 - 1.5, 8)]), fill=arrow, width=w)
        d.polygon(scaled([(x1, 8), (x1 - 3.5, 4.5), (x1 - 3.5, 11.5)]), fill=arrow)
    return img.resize((16, 16), Image.LANCZOS).convert("RGB")


def main():
    sort = Image.new("RGBA", (32, 16), (0, 0, 0, 0))
    sort.paste(sort_marker(True), (0, 0))
    sort.paste(sort_marker(False), (16, 0))
    sort.save(os.path.join(OUT, "calllog_sort.png"), optimize=True)

    types = Image.new("RGB", (128, 16), (255, 255, 255))
    for t in range(8):
        types.paste(type_icon(t), (16 * t, 0))
    types.save(os.path.join(OUT, "calllog_types.png"), optimize=True)


if __name__ == "__main__":
    main()
