#!/usr/bin/env python3
"""Writes assets/protocol.wmf, the page background of the call-log printout.

A placeable 16-bit Windows metafile of an A4 portrait page in tenths of a
millimetre (window extent 2100 x 2970): a frame around the page, the logo
area with the maker's mark and the product name at the top left, the title
"Gesprächsprotokoll" at the top right, a frame around the table the printout
draws (header bar at 310, rows from 540 to 2740, x 200 to 1950), and a foot
line. Only records the manager's metafile player supports are used.

Usage: make_protocol_wmf.py [output]   (default: ../assets/protocol.wmf)
"""
import math
import os
import struct
import sys

W, H = 2100, 2970  # page in 0.1 mm


class Wmf:
    def __init__(self):
        self.records = []
        self.objects = 0  # objects created (none is deleted, so this is also the next number)

    def rec(self, func, words=(), raw=b""):
        body = b"".join(struct.pack("<H", w & 0xFFFF) for w in words) + raw
        if len(body) % 2:
            body += b"\0"
        self.records.append(struct.pack("<IH", 3 + len(body) // 2, func) + body)

    # --- state ---
    def set_map_mode(self, mode): self.rec(0x0103, [mode])
    def set_window_org(self, x, y): self.rec(0x020B, [y, x])
    def set_window_ext(self, w, h): self.rec(0x020C, [h, w])
    def set_bk_mode(self, mode): self.rec(0x0102, [mode])
    def set_text_align(self, align): self.rec(0x012E, [align])
    def set_poly_fill_mode(self, mode): self.rec(0x0106, [mode])
    def set_rop2(self, mode): self.rec(0x0104, [mode])
    def set_text_color(self, rgb): self.rec(0x0209, [rgb[0] | rgb[1] << 8, rgb[2]])

    # --- objects: each create returns its object number ---
    def _new(self):
        n = self.objects
        self.objects += 1
        return n

    def pen(self, style, width, rgb):
        self.rec(0x02FA, [style, width, 0, rgb[0] | rgb[1] << 8, rgb[2]])
        return self._new()

    def brush(self, style, rgb=(0, 0, 0)):
        self.rec(0x02FC, [style, rgb[0] | rgb[1] << 8, rgb[2], 0])
        return self._new()

    def font(self, height, weight, face, italic=0, family=0x20 | 2):
        lf = struct.pack("<hhhhhBBBBBBBB", -height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 2, family)
        self.rec(0x02FB, raw=lf + face.encode("cp1252") + b"\0")
        return self._new()

    def select(self, n): self.rec(0x012D, [n])

    # --- drawing ---
    def move_to(self, x, y): self.rec(0x0214, [y, x])
    def line_to(self, x, y): self.rec(0x0213, [y, x])
    def rectangle(self, l, t, r, b): self.rec(0x041B, [b, r, t, l])

    def polygon(self, pts):
        self.rec(0x0324, [len(pts)] + [v for p in pts for v in p])

    def polyline(self, pts):
        self.rec(0x0325, [len(pts)] + [v for p in pts for v in p])

    def poly_polygon(self, polys):
        words = [len(polys)] + [len(p) for p in polys] + [v for p in polys for pt in p for v in pt]
        self.rec(0x0538, words)

    def text(self, x, y, s):
        data = s.encode("cp1252")
        self.rec(0x0A32, [y, x, len(data), 0], data)

    def bytes(self):
        body = b"".join(self.records) + struct.pack("<IH", 3, 0)
        largest = max(len(r) for r in self.records) // 2
        size_words = (18 + len(body)) // 2
        header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, self.objects, largest, 0)
        # Placeable header: key, handle, bounding box, units per inch (254 = 0.1 mm), reserved, checksum.
        ph = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, W, H, 254, 0)
        checksum = 0
        for (w,) in struct.iter_unpack("<H", ph):
            checksum ^= w
        return ph + struct.pack("<H", checksum) + header + body


def circle(cx, cy, r, n=48):
    return [(round(cx + r * math.cos(2 * math.pi * i / n)), round(cy + r * math.sin(2 * math.pi * i / n)))
            for i in range(n)]


def build():
    m = Wmf()
    m.set_map_mode(8)  # anisotropic: the window extent maps onto the page
    m.set_window_org(0, 0)
    m.set_window_ext(W, H)
    m.set_bk_mode(1)
    m.set_text_align(24)  # text positions are baselines
    m.set_rop2(13)

    blue = (31, 78, 154)
    light = (120, 160, 215)
    grey = (150, 150, 150)
    dark = (60, 60, 60)

    # Page frame.
    frame = m.pen(0, 4, grey)
    null_brush = m.brush(1)
    m.select(frame)
    m.select(null_brush)
    m.polyline([(120, 100), (1980, 100), (1980, 2880), (120, 2880), (120, 100)])

    # Logo area: a blue ring around a light disc with a white arrow (the route).
    ring = m.brush(0, blue)
    m.select(ring)
    no_pen = m.pen(5, 0, (0, 0, 0))
    m.select(no_pen)
    m.set_poly_fill_mode(1)  # odd-even: the inner circle is a hole
    m.poly_polygon([circle(290, 205, 85), circle(290, 205, 62)])
    disc = m.brush(0, light)
    m.select(disc)
    m.polygon(circle(290, 205, 62))
    white = m.brush(0, (255, 255, 255))
    m.select(white)
    m.polygon([(245, 190), (300, 190), (300, 165), (345, 205), (300, 245), (300, 220), (245, 220)])
    m.select(ring)

    # Product name beside the logo.
    m.set_text_color(blue)
    name_font = m.font(62, 700, "Arial")
    m.select(name_font)
    m.text(400, 215, "Brindeval")
    m.set_text_color(dark)
    sub_font = m.font(30, 400, "Arial")
    m.select(sub_font)
    m.text(402, 262, "Least Cost Router")

    # Title at the top right.
    title_font = m.font(58, 700, "Arial")
    m.select(title_font)
    m.set_text_color((0, 0, 0))
    m.text(1330, 215, "Gesprächsprotokoll")
    m.select(sub_font)
    m.set_text_color(grey)
    m.text(1333, 262, "Verbindungsnachweis")

    # Rule under the logo area, in the brand colour.
    rule = m.pen(0, 8, blue)
    m.select(rule)
    m.move_to(200, 290)
    m.line_to(1950, 290)

    # Frame of the table area (rows from 540, foot bar ending at most at 2790).
    table = m.pen(0, 2, grey)
    m.select(table)
    m.select(null_brush)
    m.polyline([(190, 440), (1960, 440), (1960, 2800), (190, 2800), (190, 440)])
    # A light band in the brand colour at the left edge of the table.
    band = m.brush(0, (225, 233, 245))
    m.select(band)
    m.rectangle(140, 440, 182, 2800)

    # Foot line and text.
    m.select(rule)
    m.move_to(200, 2830)
    m.line_to(1950, 2830)
    foot_font = m.font(24, 400, "Arial")
    m.select(foot_font)
    m.set_text_color(grey)
    m.text(200, 2862, "Brindeval Manager \u2013 Gesprächsprotokoll")
    m.text(1640, 2862, "Alle Beträge in EUR")
    return m.bytes()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "protocol.wmf")
    with open(out, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
