#!/usr/bin/python3
"""Draws filecopy.gif, the transfer dialog's animation: a sheet of data flies
in an arc from the device (left) to the PC (right), the device's LEDs blink.
16 frames, 80 ms each, looping forever, transparent background.

    python3 make_filecopy_gif.py ../assets/filecopy.gif
"""
import math
import sys

from PIL import Image, ImageDraw

W, H = 272, 60
FRAMES = 16
DELAY = 80
KEY = (255, 0, 255)  # the transparent colour


def device(d, t):
    # A flat router box with a front panel and three LEDs.
    d.rectangle([8, 28, 72, 50], fill=(70, 78, 92), outline=(30, 34, 40))
    d.rectangle([8, 24, 72, 28], fill=(110, 120, 138), outline=(30, 34, 40))
    d.line([12, 44, 48, 44], fill=(40, 44, 52))
    for i in range(3):
        on = (t + i * 3) % 6 < 3
        colour = (60, 230, 90) if on else (20, 90, 40)
        d.ellipse([54 + i * 6, 40, 58 + i * 6, 44], fill=colour)
    # cable stub
    d.line([72, 44, 80, 44], fill=(30, 34, 40), width=2)


def computer(d):
    # Monitor with a blue screen, foot and keyboard.
    d.rectangle([202, 8, 256, 42], fill=(200, 200, 196), outline=(60, 60, 60))
    d.rectangle([207, 12, 251, 37], fill=(30, 80, 170))
    for y in (17, 22, 27, 32):
        d.line([211, y, 240 - (y % 7) * 2, y], fill=(150, 190, 240))
    d.rectangle([222, 42, 236, 47], fill=(170, 170, 166), outline=(60, 60, 60))
    d.rectangle([206, 48, 252, 54], fill=(185, 185, 180), outline=(60, 60, 60))


def sheet(d, x, y, angle):
    # A page with text lines, tilted a little while flying.
    w, h = 16, 20
    c, s = math.cos(angle), math.sin(angle)
    def pt(px, py):
        return (x + px * c - py * s, y + px * s + py * c)
    corners = [pt(-w / 2, -h / 2), pt(w / 2, -h / 2), pt(w / 2, h / 2), pt(-w / 2, h / 2)]
    d.polygon(corners, fill=(255, 255, 250), outline=(40, 40, 40))
    for i in range(4):
        yy = -h / 2 + 5 + i * 4
        d.line([pt(-w / 2 + 3, yy), pt(w / 2 - 3 - (i % 2) * 3, yy)], fill=(90, 90, 120))


def frame(t):
    img = Image.new("RGB", (W, H), KEY)
    d = ImageDraw.Draw(img)
    device(d, t)
    computer(d)
    # dotted path
    for i in range(0, 21):
        u = i / 20
        x = 84 + u * 112
        y = 36 - math.sin(u * math.pi) * 26
        d.point((x, y), fill=(150, 150, 150))
    u = t / (FRAMES - 1)
    x = 84 + u * 112
    y = 34 - math.sin(u * math.pi) * 24
    sheet(d, x, y, (u - 0.5) * 0.8)
    return img


def main(out):
    rgb = [frame(t) for t in range(FRAMES)]
    # One palette for all frames, taken from all of them side by side.
    sheet_all = Image.new("RGB", (W * FRAMES, H))
    for t, im in enumerate(rgb):
        sheet_all.paste(im, (t * W, 0))
    palette = sheet_all.quantize(colors=64, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    frames = [im.quantize(palette=palette, dither=Image.Dither.NONE) for im in rgb]
    pal = palette.getpalette()
    key = min(range(len(pal) // 3),
              key=lambda i: sum((a - b) ** 2 for a, b in zip(pal[i * 3:i * 3 + 3], KEY)))
    frames[0].save(out, save_all=True, append_images=frames[1:], duration=DELAY, loop=0,
                   transparency=key, disposal=2, optimize=False)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "filecopy.gif")
