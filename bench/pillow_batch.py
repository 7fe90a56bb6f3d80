#!/usr/bin/python3
"""The batch export's per-icon work done with Pillow, as the yardstick for bench/compare_batch.sh.

    pillow_batch.py make-icons FOLDER COUNT    writes COUNT synthetic 760 x 608 icons
    pillow_batch.py render FOLDER OUT_FOLDER   renders every icon like the batch (metallic "silver",
                                               both standard sizes) and prints icons per second
                                               (wall clock, then processor time)

Per icon: decode, the metallic recolour path of the filter (lightness, tone stretch over the opaque
pixels, gradient, sheen and highlight masks, contrast, colour and sharpness finishing, the user
contrast), two Lanczos resizes and two PNG encodes written to files.
"""
import os
import random
import sys
import time

from PIL import Image, ImageDraw, ImageEnhance, ImageOps

SILVER = ((100, 100, 110), (220, 220, 230))
SIZES = (("x120x96", (120, 96)), ("x380x304", (380, 304)))
SHEEN_METALLIC = [max(0, min(255, (p - 165) * 3)) for p in range(256)]
SPEC_METALLIC = [max(0, min(255, (p - 220) * 10)) for p in range(256)]
OPAQUE = [255 if a > 16 else 0 for a in range(256)]


def make_icon(seed):
    rng = random.Random(seed)
    w, h = 760, 608
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rectangle((int(w * 0.1), int(h * 0.5), int(w * 0.9), int(h * 0.8)), fill=(120, 130, 100, 255))
    draw.ellipse((int(w * 0.32), int(h * 0.30), int(w * 0.68), int(h * 0.54)), fill=(110, 120, 90, 255))
    draw.rectangle((w // 2, int(h * 0.38), int(w * 0.95), int(h * 0.44)), fill=(100, 110, 80, 255))
    # shading and grain like the C++ benchmark's icons
    noise = Image.frombytes("L", (w, h), rng.randbytes(w * h)).point(lambda v: v % 17)
    shade = Image.linear_gradient("L").resize((w, h))
    r, g, b, a = img.split()
    grain = Image.merge("RGB", (noise, noise, noise))
    rgb = Image.blend(Image.merge("RGB", (r, g, b)), Image.merge("RGB", (shade, shade, shade)), 0.3)
    rgb = Image.blend(rgb, grain, 0.1)
    return Image.merge("RGBA", (*rgb.split(), a))


def normalize_tone(grey, alpha):
    hist = grey.histogram(mask=alpha.point(OPAQUE))
    used = [v for v in range(256) if hist[v]]
    if not used:
        return ImageOps.autocontrast(grey)
    lo, hi = used[0], used[-1]
    if hi <= lo:
        return grey.copy()
    return grey.point([max(0, min(255, (v - lo) * 255 // (hi - lo))) for v in range(256)])


def render(img):
    img = img.convert("RGBA")
    alpha = img.getchannel("A")
    rgb = img.convert("RGB")
    grey = rgb.convert("HSV").getchannel("V")
    n = normalize_tone(grey, alpha)
    k = ImageOps.colorize(n, SILVER[0], SILVER[1])
    b = Image.blend(n.convert("RGB"), k, 0.65)
    out = Image.composite(k, b, n.point(SHEEN_METALLIC))
    out = Image.composite(Image.new("RGB", out.size, (255, 255, 255)), out, n.point(SPEC_METALLIC))
    out = ImageEnhance.Contrast(out).enhance(1.55)
    out = ImageEnhance.Color(out).enhance(0.72)
    out = ImageEnhance.Sharpness(out).enhance(1.5)
    out = ImageEnhance.Contrast(out).enhance(1.1)
    out.putalpha(alpha)
    return out


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "make-icons":
        os.makedirs(sys.argv[2], exist_ok=True)
        for i in range(int(sys.argv[3])):
            make_icon(i).save(os.path.join(sys.argv[2], "icon_%03d.png" % i))
        return
    if len(sys.argv) != 4 or sys.argv[1] != "render":
        sys.exit(__doc__)
    src, out = sys.argv[2], sys.argv[3]
    names = sorted(n for n in os.listdir(src) if n.lower().endswith(".png"))
    for folder, _ in SIZES:
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    start, start_cpu = time.perf_counter(), time.process_time()
    for name in names:
        with Image.open(os.path.join(src, name)) as img:
            rendered = render(img)
        for folder, size in SIZES:
            rendered.resize(size, Image.LANCZOS).save(os.path.join(out, folder, name))
    elapsed, cpu = time.perf_counter() - start, time.process_time() - start_cpu
    # icons per second of wall time and of processor time (the latter is steadier on a busy machine)
    print("%.3f %.3f" % (len(names) / elapsed, len(names) / cpu))


if __name__ == "__main__":
    main()
