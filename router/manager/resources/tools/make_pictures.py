#!/usr/bin/env python3
"""Draws the manager's pictures into router/manager/resources/pictures/.

    python3 router/manager/resources/tools/make_pictures.py   (needs python3-pil)

The PNG files are committed; the build only embeds them. Small pictures are
drawn at SCALE times their size and reduced, which smooths their edges.

  icon16.png, icon32.png  program icon
  ../icons/hicolor/<n>x<n>/apps/brindeval-manager.png (n = 16 ... 256) and
  ../icons/hicolor/scalable/apps/brindeval-manager.svg
                          the same icon for the desktop's menus (installed)
  tree.png     208 x 16   thirteen 16 x 16 tree images (index 0 and 1 unused):
                          2 status, 3 settings, 4 charges, 5 info, 6 providers,
                          7 call log, 8 extensions, 9 PBX, 10 speed dials,
                          11 blocked numbers, 12 call-log statistics
  toolbar.png  96 x 15    new, open, save, read, send, info (16 x 15 each)
  start.png    350 x 371  start page: the device with the product name
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "pictures"))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SCALE = 8

BLUE = (31, 84, 160, 255)
BLUE_LIGHT = (96, 150, 220, 255)
DARK = (45, 50, 60, 255)
GREY = (120, 128, 140, 255)
GREY_LIGHT = (200, 205, 212, 255)
WHITE = (255, 255, 255, 255)
GREEN = (40, 160, 60, 255)
RED = (205, 40, 40, 255)
GOLD = (225, 170, 30, 255)
GOLD_DARK = (160, 110, 10, 255)
PAPER = (252, 250, 238, 255)
YELLOW = (245, 200, 60, 255)


def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


class Canvas:
    """A w x h picture drawn in cell units (floats) at SCALE times the size."""

    def __init__(self, w, h, scale=SCALE):
        self.w, self.h, self.s = w, h, scale
        self.img = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def p(self, *xy):
        return [v * self.s for v in xy]

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0, radius=0):
        self.d.rounded_rectangle(self.p(x0, y0, x1, y1), radius=radius * self.s, fill=fill,
                                 outline=outline, width=max(1, int(width * self.s)))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0):
        self.d.ellipse(self.p(x0, y0, x1, y1), fill=fill, outline=outline, width=max(1, int(width * self.s)))

    def poly(self, pts, fill=None, outline=None, width=1.0):
        flat = [c * self.s for pt in pts for c in pt]
        self.d.polygon(flat, fill=fill)
        if outline:
            self.d.line(flat + flat[:2], fill=outline, width=max(1, int(width * self.s)), joint="curve")

    def line(self, pts, fill, width=1.0):
        flat = [c * self.s for pt in pts for c in pt]
        self.d.line(flat, fill=fill, width=max(1, int(width * self.s)), joint="curve")

    def text(self, cx, cy, s, size, fill, bold=True):
        f = font(int(size * self.s), bold)
        self.d.text((cx * self.s, cy * self.s), s, font=f, fill=fill, anchor="mm")

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---- tree images (16 x 16) -------------------------------------------------

def tree_folder(c):
    c.poly([(1, 4), (6, 4), (7.5, 5.5), (15, 5.5), (15, 14), (1, 14)], fill=YELLOW, outline=GOLD_DARK, width=0.8)


def tree_document(c):
    c.poly([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)], fill=WHITE, outline=GREY, width=0.8)
    c.poly([(10, 1), (10, 4), (13, 4)], fill=GREY_LIGHT)


def tree_status(c):
    # screen with a pulse line
    c.rect(1, 2, 15, 12, fill=DARK, radius=1.2)
    c.rect(2.2, 3.2, 13.8, 10.8, fill=(20, 40, 30, 255))
    c.line([(2.5, 7.5), (5.5, 7.5), (7, 4), (8.5, 10.5), (10, 6), (11, 7.5), (13.5, 7.5)], fill=(90, 230, 110, 255), width=1.1)
    c.rect(6, 12, 10, 13.5, fill=GREY)
    c.rect(4, 13.5, 12, 15, fill=GREY, radius=0.5)


def gear(c, cx, cy, r_out, r_in, teeth, fill, hole):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.poly(pts, fill=fill, outline=DARK, width=0.6)
    c.ellipse(cx - hole, cy - hole, cx + hole, cy + hole, fill=WHITE, outline=DARK, width=0.6)


def tree_settings(c):
    gear(c, 8, 8, 7.3, 5.3, 8, GREY, 2.2)


def coin(c, x, y, w, h):
    c.ellipse(x, y + 1.2, x + w, y + h + 1.2, fill=GOLD_DARK)
    c.ellipse(x, y, x + w, y + h, fill=GOLD, outline=GOLD_DARK, width=0.6)


def tree_charges(c):
    coin(c, 0.5, 9.5, 10, 4)
    coin(c, 0.5, 7, 10, 4)
    c.ellipse(5, 1, 15.5, 11.5, fill=GOLD, outline=GOLD_DARK, width=0.8)
    c.text(10.3, 6.4, "€", 7.5, GOLD_DARK)


def tree_info(c):
    c.ellipse(0.5, 0.5, 15.5, 15.5, fill=BLUE, outline=(20, 55, 110, 255), width=0.6)
    c.ellipse(7, 2.8, 9.2, 5, fill=WHITE)
    c.rect(6.9, 6.5, 9.3, 13, fill=WHITE, radius=0.3)


def tree_providers(c):
    # globe
    c.ellipse(0.8, 0.8, 15.2, 15.2, fill=BLUE_LIGHT, outline=BLUE, width=0.8)
    c.poly([(3, 4), (7, 3), (8, 6), (5, 8), (4.5, 11), (2.5, 9)], fill=GREEN)
    c.poly([(9, 8), (13, 7), (14, 10), (11, 14), (9.5, 12)], fill=GREEN)
    c.ellipse(5, 0.8, 11, 15.2, outline=BLUE, width=0.5)
    c.line([(1, 8), (15, 8)], fill=BLUE, width=0.5)


def tree_call_log(c):
    c.rect(2.5, 1, 14, 15, fill=PAPER, outline=GREY, width=0.8, radius=0.8)
    c.rect(1.5, 2.5, 4, 3.8, fill=DARK, radius=0.4)
    c.rect(1.5, 7.3, 4, 8.6, fill=DARK, radius=0.4)
    c.rect(1.5, 12, 4, 13.3, fill=DARK, radius=0.4)
    for y in (4, 6.5, 9, 11.5):
        c.line([(5.5, y), (12.5, y)], fill=BLUE, width=0.9)


def handset(c, x, y, k, fill):
    pts = [(0, 3), (3, 0), (5.5, 2.5), (4, 4), (8, 8), (9.5, 6.5), (12, 9), (9, 12), (7, 12), (0, 5)]
    c.poly([(x + px * k, y + py * k) for px, py in pts], fill=fill)


def tree_extensions(c):
    handset(c, 1.5, 1.5, 1.1, DARK)
    c.ellipse(10.5, 0.5, 15.5, 5.5, fill=GREEN)


def tree_pbx(c):
    c.rect(0.5, 3, 15.5, 13, fill=GREY_LIGHT, outline=DARK, width=0.8, radius=1.5)
    for i, col in enumerate((GREEN, GREEN, YELLOW, BLUE_LIGHT)):
        x = 2 + i * 3.3
        c.rect(x, 8, x + 2.4, 11, fill=DARK, radius=0.3)
        c.ellipse(x + 0.5, 4.6, x + 1.9, 6, fill=col)


def tree_speed_dials(c):
    for r in range(3):
        for k in range(3):
            x, y = 1 + k * 3.6, 4 + r * 3.8
            c.rect(x, y, x + 2.6, y + 2.6, fill=GREY, outline=DARK, width=0.5, radius=0.5)
    c.poly([(11, 0.5), (15.5, 0.5), (12.8, 5.5), (15.5, 5.5), (9, 15.5), (11, 8), (8.5, 8)], fill=YELLOW, outline=GOLD_DARK, width=0.6)


def tree_blocked(c):
    c.ellipse(0.8, 0.8, 15.2, 15.2, fill=RED, outline=(140, 20, 20, 255), width=0.6)
    c.rect(3, 6.6, 13, 9.4, fill=WHITE, radius=0.4)


def tree_statistics(c):
    # a bar chart: axes and three bars, the middle one in the savings green
    c.rect(2.2, 8, 5.2, 14, fill=RED)
    c.rect(6.5, 3.5, 9.5, 14, fill=GREEN)
    c.rect(10.8, 6, 13.8, 14, fill=BLUE_LIGHT)
    c.line([(1, 1), (1, 14.8), (15.5, 14.8)], fill=DARK, width=1.1)


TREE = [tree_folder, tree_document, tree_status, tree_settings, tree_charges, tree_info,
        tree_providers, tree_call_log, tree_extensions, tree_pbx, tree_speed_dials, tree_blocked,
        tree_statistics]


# ---- toolbar images (16 x 15) ----------------------------------------------

def tool_new(c):
    c.poly([(3, 0.5), (10, 0.5), (13, 3.5), (13, 14.5), (3, 14.5)], fill=WHITE, outline=GREY, width=0.8)
    c.poly([(10, 0.5), (10, 3.5), (13, 3.5)], fill=GREY_LIGHT, outline=GREY, width=0.6)
    c.poly([(11.5, 8), (12.3, 10.2), (14.5, 11), (12.3, 11.8), (11.5, 14), (10.7, 11.8), (8.5, 11), (10.7, 10.2)], fill=GOLD)


def tool_open(c):
    c.poly([(0.5, 2.5), (5, 2.5), (6.5, 4), (13, 4), (13, 13.5), (0.5, 13.5)], fill=GOLD, outline=GOLD_DARK, width=0.7)
    c.poly([(3, 7), (15.5, 7), (13, 13.5), (0.5, 13.5)], fill=YELLOW, outline=GOLD_DARK, width=0.7)


def tool_save(c):
    # a floppy disk: metal shutter at the top, white label below
    c.poly([(1, 0.5), (13, 0.5), (15, 2.5), (15, 14.5), (1, 14.5)], fill=BLUE, outline=(20, 55, 110, 255), width=0.6)
    c.rect(4, 0.5, 11.5, 5.2, fill=GREY_LIGHT)
    c.rect(8.8, 1.2, 10.6, 4.5, fill=DARK)
    c.rect(3, 7.5, 13, 14.5, fill=WHITE, radius=0.6)
    for y in (9.5, 11.5):
        c.line([(4.5, y), (11.5, y)], fill=GREY, width=0.6)


def small_device(c, x, y):
    c.rect(x, y, x + 15, y + 5, fill=DARK, radius=1.2)
    for i in range(4):
        c.ellipse(x + 2 + i * 3, y + 1.8, x + 3.6 + i * 3, y + 3.4, fill=(90, 230, 110, 255))


def arrow(c, x, y0, y1, fill):
    down = y1 > y0
    head = 4 if down else -4
    c.rect(x - 1.2, min(y0, y1 - head), x + 1.2, max(y0, y1 - head), fill=fill)
    c.poly([(x - 3.5, y1 - head), (x + 3.5, y1 - head), (x, y1)], fill=fill)


def tool_read(c):
    # device -> manager: arrow out of the device
    small_device(c, 0.5, 0.3)
    arrow(c, 8, 5.5, 14.7, GREEN)


def tool_send(c):
    # manager -> device: arrow into the device
    arrow(c, 8, 14.7, 5.5, RED)
    small_device(c, 0.5, 0.3)


def tool_info(c):
    c.ellipse(1, 0, 15, 14, fill=BLUE)
    c.ellipse(7, 2.2, 9, 4.2, fill=WHITE)
    c.rect(6.9, 5.6, 9.1, 11.8, fill=WHITE, radius=0.3)


TOOLS = [tool_new, tool_open, tool_save, tool_read, tool_send, tool_info]


# ---- icons ----------------------------------------------------------------

def icon(c, size):
    u = size / 16.0
    c.rect(0.3 * u, 0.3 * u, 15.7 * u, 15.7 * u, fill=BLUE, outline=(20, 55, 110, 255), width=0.6 * u, radius=3 * u)
    c.text(7.4 * u, 8.6 * u, "B", 11 * u, WHITE)
    c.ellipse(11.6 * u, 2 * u, 14.2 * u, 4.6 * u, fill=(90, 230, 110, 255))


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_DIR = os.path.normpath(os.path.join(HERE, "..", "icons", "hicolor"))


def rgba(c):
    return "#%02x%02x%02x" % c[:3]


def icon_svg():
    """The icon of icon() as SVG on a 16 x 16 grid, same shapes and colours."""
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16">\n'
        '  <rect x="0.3" y="0.3" width="15.4" height="15.4" rx="3" ry="3" fill="%s" stroke="%s" stroke-width="0.6"/>\n'
        '  <text x="7.4" y="8.6" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="11"'
        ' fill="%s" text-anchor="middle" dominant-baseline="central">B</text>\n'
        '  <circle cx="12.9" cy="3.3" r="1.3" fill="%s"/>\n'
        '</svg>\n' % (rgba(BLUE), rgba((20, 55, 110, 255)), rgba(WHITE), rgba((90, 230, 110, 255))))


def desktop_icons():
    for size in ICON_SIZES:
        folder = os.path.join(ICON_DIR, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        # Large sizes need no supersampling beyond a smooth edge.
        c = Canvas(size, size, scale=max(2, SCALE * 32 // size))
        icon(c, size)
        c.result().save(os.path.join(folder, "brindeval-manager.png"))
    folder = os.path.join(ICON_DIR, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "brindeval-manager.svg"), "w") as f:
        f.write(icon_svg())


# ---- start picture ---------------------------------------------------------

def start_picture():
    W, H, S = 350, 371, 3
    img = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def P(*v):
        return [x * S for x in v]

    # background card with a soft gradient
    bg = Image.new("RGBA", (W * S, H * S))
    bd = ImageDraw.Draw(bg)
    for y in range(H * S):
        t = y / (H * S)
        bd.line([(0, y), (W * S, y)], fill=(int(236 - 40 * t), int(243 - 30 * t), 255, 255))
    mask = Image.new("L", (W * S, H * S), 0)
    ImageDraw.Draw(mask).rounded_rectangle(P(2, 2, W - 3, H - 3), radius=18 * S, fill=255)
    img.paste(bg, (0, 0), mask)
    d.rounded_rectangle(P(2, 2, W - 3, H - 3), radius=18 * S, outline=(150, 170, 205, 255), width=2 * S)

    # product name
    d.text((W * S / 2, 52 * S), "Brindeval", font=font(44 * S), fill=(25, 60, 125, 255), anchor="mm")
    d.text((W * S / 2, 90 * S), "Manager", font=font(20 * S, bold=False), fill=(60, 80, 110, 255), anchor="mm")

    # shadow of the device
    sh = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
    ImageDraw.Draw(sh).ellipse(P(58, 262, 300, 292), fill=(40, 50, 80, 90))
    sh = sh.filter(ImageFilter.GaussianBlur(6 * S))
    img.alpha_composite(sh)

    # the device: top face, front face
    top = [(70, 170), (280, 170), (305, 195), (45, 195)]
    d.polygon([c * S for pt in top for c in pt], fill=(205, 212, 225, 255), outline=(120, 130, 150, 255))
    d.rounded_rectangle(P(45, 195, 305, 275), radius=10 * S, fill=(70, 78, 95, 255), outline=(35, 40, 50, 255), width=2 * S)
    d.rounded_rectangle(P(55, 205, 295, 265), radius=6 * S, fill=(48, 54, 68, 255))
    # display window
    d.rounded_rectangle(P(66, 215, 170, 255), radius=4 * S, fill=(25, 55, 40, 255), outline=(20, 25, 30, 255), width=2 * S)
    d.text((118 * S, 229 * S), "LCR", font=font(12 * S), fill=(110, 240, 140, 255), anchor="mm")
    d.text((118 * S, 245 * S), "0,06 EUR", font=font(9 * S, bold=False), fill=(110, 240, 140, 255), anchor="mm")
    # LEDs with labels
    for i, (col, lab) in enumerate((((80, 220, 90, 255), "S0"), ((80, 220, 90, 255), "LCR"),
                                    ((250, 190, 40, 255), "DATA"), ((230, 60, 60, 255), "ERR"))):
        x = 192 + i * 26
        d.ellipse(P(x - 5, 220, x + 5, 230), fill=col, outline=(20, 20, 20, 255), width=S)
        d.text((x * S, 244 * S), lab, font=font(7 * S, bold=False), fill=(200, 205, 215, 255), anchor="mm")
    # brand plate on the top face
    d.text((175 * S, 183 * S), "BRINDEVAL", font=font(10 * S), fill=(90, 100, 120, 255), anchor="mm")

    # cables to a telephone socket and a PC plug
    d.line(P(95, 275, 95, 305, 60, 318), fill=(60, 60, 70, 255), width=3 * S, joint="curve")
    d.line(P(255, 275, 255, 305, 292, 318), fill=(60, 60, 70, 255), width=3 * S, joint="curve")
    d.rounded_rectangle(P(34, 310, 66, 334), radius=4 * S, fill=(235, 235, 235, 255), outline=(120, 120, 130, 255), width=S)
    d.text((50 * S, 322 * S), "ISDN", font=font(7 * S), fill=(60, 60, 70, 255), anchor="mm")
    d.rounded_rectangle(P(284, 310, 316, 334), radius=4 * S, fill=(235, 235, 235, 255), outline=(120, 120, 130, 255), width=S)
    d.text((300 * S, 322 * S), "PC", font=font(7 * S), fill=(60, 60, 70, 255), anchor="mm")

    # signal waves above the device
    for r in (14, 25, 36):
        d.arc(P(175 - r, 150 - r, 175 + r, 150 + r), start=215, end=325, fill=(70, 120, 200, 255), width=3 * S)
    d.ellipse(P(171, 146, 179, 154), fill=(70, 120, 200, 255))

    d.text((W * S / 2, 352 * S), "Least-Cost-Router und ISDN-Telefonanlagen", font=font(10 * S, bold=False),
           fill=(60, 80, 110, 255), anchor="mm")
    return img.resize((W, H), Image.LANCZOS)


def strip(painters, w, h):
    out = Image.new("RGBA", (w * len(painters), h), (0, 0, 0, 0))
    for i, paint in enumerate(painters):
        c = Canvas(w, h)
        paint(c)
        out.alpha_composite(c.result(), (i * w, 0))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    strip(TREE, 16, 16).save(os.path.join(OUT, "tree.png"))
    strip(TOOLS, 16, 15).save(os.path.join(OUT, "toolbar.png"))
    for size in (16, 32):
        c = Canvas(size, size)
        icon(c, size)
        c.result().save(os.path.join(OUT, "icon%d.png" % size))
    start_picture().save(os.path.join(OUT, "start.png"))
    desktop_icons()


if __name__ == "__main__":
    main()
