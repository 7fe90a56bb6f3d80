"""Helpers for texconv_vs_imagemagick.sh.

make W H OUT.png   writes a deterministic RGBA test picture: smooth gradients, hard-edged shapes, fine
                   noise and a varying alpha channel, like the application's marks and stickers.
psnr SRC.png DDS   prints the RGB PSNR (dB) of the DDS file's top level against the source.
"""
import math
import random
import sys

from PIL import Image, ImageDraw


def make(w, h, out):
    rnd = random.Random(4711)
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            n = rnd.randint(-12, 12)
            r = int(255 * x / (w - 1))
            g = int(255 * y / (h - 1))
            b = int(127 + 100 * math.sin((x + y) / (w / 16)))
            a = int(255 * (0.5 + 0.5 * math.cos(x / (w / 5)) * math.sin(y / (h / 7))))
            px[x, y] = (max(0, min(255, r + n)), max(0, min(255, g + n)), max(0, min(255, b + n)), a)
    draw = ImageDraw.Draw(img)
    for i in range(24):
        x0, y0 = rnd.randrange(w), rnd.randrange(h)
        size = rnd.randrange(w // 32, w // 6)
        colour = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), 255)
        if i % 2:
            draw.ellipse([x0, y0, x0 + size, y0 + size], fill=colour)
        else:
            draw.rectangle([x0, y0, x0 + size, y0 + size // 2], fill=colour)
    img.save(out)


def psnr(src, dds):
    a = Image.open(src).convert("RGBA").tobytes()
    b = Image.open(dds).convert("RGBA").tobytes()
    assert len(a) == len(b), (len(a), len(b))
    se = sum((a[i + c] - b[i + c]) ** 2 for i in range(0, len(a), 4) for c in range(3))
    count = len(a) // 4 * 3
    print("%.2f" % (99.0 if se == 0 else 10 * math.log10(255 * 255 * count / se)))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    else:
        psnr(sys.argv[2], sys.argv[3])
