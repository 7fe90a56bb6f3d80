#!/usr/bin/python3
"""Writes the reference pictures that tests/core/test_image_ops.cpp and test_image_io.cpp compare against.

Run with the system Python and Pillow 9.4 (Debian python3-pil):
    /usr/bin/python3 tests/tools/make_image_goldens.py
The inputs are made here from a fixed seed and committed beside the results, so the C++ tests need no Python.
"""
import os
import random
import struct
import zlib

from PIL import Image, ImageEnhance, ImageOps

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "golden", "image")


def save(img, name):
    img.save(os.path.join(OUT, name + ".png"))


def noise_rgba(w, h, seed):
    rnd = random.Random(seed)
    img = Image.new("RGBA", (w, h))
    px = []
    for y in range(h):
        for x in range(w):
            # Smooth gradients plus noise, and alpha that includes fully clear and fully opaque pixels.
            r = (x * 11 + rnd.randint(0, 60)) % 256
            g = (y * 15 + rnd.randint(0, 90)) % 256
            b = rnd.randint(0, 255)
            a = rnd.choice([0, 255, 255, rnd.randint(0, 255), rnd.randint(0, 255)])
            px.append((r, g, b, a))
    img.putdata(px)
    return img


def noise_grey(w, h, seed):
    rnd = random.Random(seed)
    img = Image.new("L", (w, h))
    img.putdata([rnd.randint(0, 255) for _ in range(w * h)])
    return img


def png_16bit(path, width, height, channels, samples):
    """A 16-bit PNG (grey or RGBA), which the library cannot write itself."""
    colour_type = {1: 0, 4: 6}[channels]
    raw = b"".join(b"\0" + struct.pack(">%dH" % (width * channels), *samples[y * width * channels:(y + 1) * width * channels])
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, colour_type, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def codec_fixtures(a):
    """One small file per decoder path, and what it decodes to as RGBA."""
    out = os.path.join(OUT, "codec")
    os.makedirs(out, exist_ok=True)
    rgb = a.convert("RGB")
    pal = a.convert("RGB").quantize(16)
    pal.info["transparency"] = 3
    files = {"rgba.png": a, "rgb.png": rgb, "grey.png": a.convert("L"), "grey_alpha.png": a.convert("LA"),
             "palette.png": pal, "photo.bmp": rgb}
    for name, img in files.items():
        img.save(os.path.join(out, name))
    a.save(os.path.join(out, "lossless.webp"), lossless=True)
    rgb.save(os.path.join(out, "photo.jpg"), quality=90)
    for name in list(files) + ["lossless.webp", "photo.jpg"]:
        save(Image.open(os.path.join(out, name)).convert("RGBA"), "codec/expect_" + name.replace(".", "_"))
    rnd = random.Random(7)
    w, h = 7, 5
    samples = [rnd.randint(0, 65535) for _ in range(w * h * 4)]
    png_16bit(os.path.join(out, "rgba16.png"), w, h, 4, samples)
    expect = Image.new("RGBA", (w, h))
    expect.putdata([tuple(v >> 8 for v in samples[i * 4:i * 4 + 4]) for i in range(w * h)])
    save(expect, "codec/expect_rgba16_png")
    grey = [rnd.randint(0, 65535) for _ in range(w * h)]
    png_16bit(os.path.join(out, "grey16.png"), w, h, 1, grey)
    expect = Image.new("L", (w, h))
    expect.putdata([v >> 8 for v in grey])
    save(expect.convert("RGBA"), "codec/expect_grey16_png")


def main():
    os.makedirs(OUT, exist_ok=True)
    a = noise_rgba(23, 17, 1)
    b = noise_rgba(23, 17, 2)
    mask = noise_grey(23, 17, 3)
    small = noise_rgba(9, 6, 4)
    square = noise_rgba(13, 13, 5)
    for img, name in ((a, "in_a"), (b, "in_b"), (mask, "in_mask"), (small, "in_small"), (square, "in_square")):
        save(img, name)

    for w, h in ((46, 34), (61, 40), (11, 8), (5, 3), (1, 1), (1, 17), (23, 1), (23, 40), (7, 17), (100, 2)):
        save(a.resize((w, h), Image.LANCZOS), "resize_%dx%d" % (w, h))
    for w, h in ((10, 10), (30, 5), (100, 100), (23, 40)):
        t = a.copy()
        t.thumbnail((w, h), Image.LANCZOS, reducing_gap=None)
        save(t, "thumbnail_%dx%d" % (w, h))

    enhancers = {"contrast": ImageEnhance.Contrast, "brightness": ImageEnhance.Brightness,
                 "color": ImageEnhance.Color, "sharpness": ImageEnhance.Sharpness}
    for name, cls in enhancers.items():
        for factor in (0, 0.5, 1, 1.55, 4):
            save(cls(a).enhance(factor), "enhance_%s_%s" % (name, factor))

    for t in (-0.3, 0.25, 0.7, 1.6):
        save(Image.blend(a, b, t), "blend_%s" % t)
    save(Image.composite(a, b, mask), "composite")
    for x, y in ((5, 4), (-3, 12), (20, -2)):
        t = a.copy()
        t.paste(small, (x, y), small)
        save(t, "paste_%d_%d" % (x, y))
    t = a.copy()
    t.paste(small, (7, 5), mask.crop((0, 0, 9, 6)))
    save(t, "paste_mask")
    save(Image.alpha_composite(a, b), "over")
    t = a.copy()
    t.alpha_composite(small, (12, 9))
    save(t, "over_12_9")

    grey = a.convert("L")
    save(grey, "grey")
    save(ImageOps.colorize(grey, (200, 30, 90), (20, 250, 140)), "colorize")
    narrow = grey.point(lambda v: 60 + v * 90 // 255)
    save(narrow, "in_narrow")
    for cutoff in (0, 0.5):
        save(ImageOps.autocontrast(grey, cutoff=cutoff), "autocontrast_%s" % cutoff)
        save(ImageOps.autocontrast(narrow, cutoff=cutoff), "autocontrast_narrow_%s" % cutoff)

    for angle in (15, 90, 180, 270, -45.7, 400):
        save(a.rotate(angle), "rotate_%s" % angle)
    for angle in (90, 270):
        save(square.rotate(angle), "rotate_square_%s" % angle)

    h, s, v = a.convert("RGB").convert("HSV").split()
    save(Image.merge("RGB", (h, s, v)), "hsv")
    # HSV back to RGB over a spread of hue, saturation and value triples.
    rnd = random.Random(6)
    hsv = Image.new("RGB", (64, 64))
    hsv.putdata([(rnd.randint(0, 255), rnd.choice([0, 255, rnd.randint(0, 255)]), rnd.randint(0, 255))
                 for _ in range(64 * 64)])
    save(hsv, "in_hsv")
    save(Image.frombytes("HSV", hsv.size, hsv.tobytes()).convert("RGB"), "hsv_to_rgb")

    codec_fixtures(a)


if __name__ == "__main__":
    main()
