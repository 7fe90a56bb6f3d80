#!/usr/bin/python3
"""Golden pictures for the recolour filter, rendered by a plain Pillow rendition of the same steps.

Writes tests/data/filter/: the source fixtures (icon_*.png, bg_*.png), cases.json (one entry per case, with
every parameter of the filter) and expected/<case>.png. Run with /usr/bin/python3 (Pillow 9.4)."""
import json
import math
import os
import random

from PIL import Image, ImageDraw, ImageEnhance, ImageOps

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "filter")

SHEEN_LUT_METALLIC = [max(0, min(255, (p - 165) * 3)) for p in range(256)]
SPEC_LUT_METALLIC = [max(0, min(255, (p - 220) * 10)) for p in range(256)]
SHEEN_LUT_OTHER = [255 if p > 220 else 0 for p in range(256)]
PLASTIC_MODES = {"plastic"}
MATTE_MODES = {"stone", "concrete"}
METALLIC_MODES = {"gold", "silver", "steel", "copper", "bronze", "chrome", "titanium", "platinum", "gunmetal",
                  "rose_gold", "metal_dull", "metal_shiny", "platinum_luxe", "mystic_silver", "onyx_obsidian",
                  "aged_brass", "carbon_fibre", "LT", "MT", "HT", "TD", "SPG", "wheeled", "collector"}
COLOR_MAP = {
    "gold": ((60, 40, 0), (255, 215, 0)), "silver": ((100, 100, 110), (220, 220, 230)),
    "steel": ((50, 60, 70), (200, 210, 220)), "copper": ((150, 60, 0), (255, 120, 60)),
    "bronze": ((180, 100, 20), (255, 175, 100)), "LT": ((20, 50, 20), (80, 200, 80)),
    "MT": ((43, 40, 3), (173, 161, 13)), "HT": ((48, 21, 21), (194, 83, 84)),
    "TD": ((18, 26, 59), (73, 104, 236)), "SPG": ((44, 25, 59), (176, 101, 236)),
    "platinum": ((80, 80, 100), (220, 220, 240)), "rose_gold": ((120, 60, 60), (255, 192, 203)),
    "gunmetal": ((40, 50, 50), (150, 160, 160)), "chrome": ((70, 70, 70), (255, 255, 255)),
    "titanium": ((60, 70, 80), (220, 230, 240)), "wheeled": ((20, 60, 40), (100, 220, 140)),
    "collector": ((50, 30, 70), (200, 150, 220)), "camouflage": ((40, 50, 20), (140, 160, 80)),
    "rose_gold_dream": ((183, 110, 121), (247, 211, 211)), "platinum_luxe": ((163, 168, 163), (229, 228, 226)),
    "iridescent_fantasy": ((167, 198, 237), (232, 244, 252)), "emerald_shine": ((80, 200, 120), (178, 242, 199)),
    "amethyst_aura": ((153, 102, 204), (221, 170, 255)), "ruby_radiance": ((155, 17, 30), (248, 154, 158)),
    "sapphire_sparkle": ((15, 82, 186), (123, 198, 232)), "onyx_obsidian": ((53, 56, 57), (138, 146, 149)),
    "mystic_silver": ((168, 179, 176), (228, 241, 241)), "deep_space": ((28, 28, 28), (160, 160, 160)),
    "metal_dull": ((30, 35, 40), (140, 145, 150)), "metal_shiny": ((10, 10, 15), (255, 255, 255)),
    "plastic": ((20, 30, 60), (180, 200, 255)), "stone": ((50, 50, 50), (200, 200, 200)),
    "concrete": ((60, 58, 55), (190, 185, 178)), "rust": ((100, 35, 10), (210, 100, 50)),
    "carbon_fibre": ((15, 15, 20), (70, 75, 85)), "aged_brass": ((80, 60, 20), (200, 170, 80)),
}


def luminance_mask(rgb):
    return rgb.convert("HSV").split()[2]


def normalize_tone(grey, cutoff, alpha):
    if alpha is None:
        return ImageOps.autocontrast(grey, cutoff=cutoff)
    values = sorted(g for g, a in zip(grey.getdata(), alpha.getdata()) if a > 16)
    if not values:
        return ImageOps.autocontrast(grey, cutoff=cutoff)
    n = len(values)
    trim = int(n * cutoff / 100)
    lo = values[min(n - 1, trim)]
    hi = values[max(min(n - 1, trim), n - 1 - trim)]
    if hi <= lo:
        return grey.copy()
    return grey.point([max(0, min(255, (v - lo) * 255 // (hi - lo))) for v in range(256)])


def enhance_rgb(img, contrast, brightness, saturation, sharpness):
    alpha = img.getchannel("A")
    rgb = img.convert("RGB")
    if contrast != 1.0:
        rgb = ImageEnhance.Contrast(rgb).enhance(contrast)
    if brightness != 1.0:
        rgb = ImageEnhance.Brightness(rgb).enhance(brightness)
    if saturation != 1.0:
        rgb = ImageEnhance.Color(rgb).enhance(saturation)
    if sharpness != 1.0:
        rgb = ImageEnhance.Sharpness(rgb).enhance(sharpness)
    out = rgb.convert("RGBA")
    out.putalpha(alpha)
    return out


def apply_filter(img, mode="grayscale", intensity=0.5, brightness=1.0, contrast=1.0, saturation=1.0,
                 sharpness=1.0, bg_img=None, bg_scale=1.0, bg_rotate=0, bg_x_offset=0, bg_y_offset=0,
                 adj_brightness=1.0, adj_contrast=1.0, adj_saturation=1.0, adj_sharpness=1.0,
                 custom_dark=None, custom_light=None):
    img = img.convert("RGBA")
    alpha = img.getchannel("A")
    if mode != "none":
        rgb = img.convert("RGB")
        grey = luminance_mask(rgb)
        dark = custom_dark or COLOR_MAP.get(mode, ((0, 0, 0), (255, 255, 255)))[0]
        light = custom_light or COLOR_MAP.get(mode, ((0, 0, 0), (255, 255, 255)))[1]
        if mode == "grayscale":
            n = normalize_tone(grey, 0.5, alpha)
            res = Image.merge("RGB", (n, n, n))
        elif mode in METALLIC_MODES:
            n = normalize_tone(grey, 0, alpha)
            k = ImageOps.colorize(n, dark, light)
            b = Image.blend(n.convert("RGB"), k, max(intensity, 0.65))
            res = Image.composite(k, b, n.point(SHEEN_LUT_METALLIC))
            res = Image.composite(Image.new("RGB", img.size, (255, 255, 255)), res, n.point(SPEC_LUT_METALLIC))
            res = ImageEnhance.Contrast(res).enhance(1.55)
            res = ImageEnhance.Color(res).enhance(0.72)
            res = ImageEnhance.Sharpness(res).enhance(1.5)
        else:
            n = normalize_tone(grey, 0.5, alpha)
            k = ImageOps.colorize(n, dark, light)
            t = min(intensity, 0.05) if mode in PLASTIC_MODES else intensity
            b = Image.blend(n.convert("RGB"), k, t)
            res = Image.composite(k, b, n.point(SHEEN_LUT_OTHER))
            if mode in PLASTIC_MODES:
                res = ImageEnhance.Color(res).enhance(2.8)
                res = ImageEnhance.Contrast(res).enhance(1.6)
            if mode in MATTE_MODES:
                res = ImageEnhance.Color(res).enhance(0.15)
        res = res.convert("RGBA")
        res.putalpha(alpha)
        img = enhance_rgb(res, contrast * 1.1, brightness, saturation, sharpness)
    if bg_img is not None:
        new_w = round(bg_img.width * bg_scale)
        new_h = round(bg_img.height * bg_scale)
        if new_w > 0 and new_h > 0:
            bg = bg_img.resize((new_w, new_h), Image.LANCZOS).rotate(bg_rotate, expand=False)
            canvas = Image.new("RGBA", img.size, (0, 0, 0, 0))
            x = round((img.width - bg.width) / 2 + bg_x_offset)
            y = round((img.height - bg.height) / 2 + bg_y_offset)
            canvas.paste(bg, (x, y), bg)
            canvas.paste(img, (0, 0), img)
            img = canvas
    if mode != "none":
        img = enhance_rgb(img, adj_contrast, adj_brightness, adj_saturation, adj_sharpness)
    return img


def make_icon(w, h, seed):
    """A vehicle-like shape: shaded hull and turret, soft edges, low-alpha specks, coloured transparent area."""
    rnd = random.Random(seed)
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), 0)
    draw = ImageDraw.Draw(img)
    draw.rectangle((3, h // 2, w - 4, h - 5), fill=(90, 110, 70, 255))
    draw.ellipse((w // 4, h // 5, 3 * w // 4, h // 2 + 4), fill=(140, 150, 100, 255))
    draw.line((w // 2, h // 3, w - 2, h // 4), fill=(230, 240, 250, 255), width=2)
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            if a:
                shade = rnd.randrange(-40, 41) + (x * 60) // w
                px[x, y] = (max(0, min(255, r + shade)), max(0, min(255, g + shade)),
                            max(0, min(255, b + shade // 2)), 255 if 0 < x < w - 1 else 128)
    for _ in range(12):
        x, y = rnd.randrange(w), rnd.randrange(h)
        px[x, y] = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), rnd.choice([10, 16, 17, 200]))
    return img


def make_background(w, h, seed):
    rnd = random.Random(seed)
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            a = 255 if (x + y) % 7 else rnd.choice([0, 60, 128])
            px[x, y] = ((x * 255) // w, (y * 255) // h, rnd.randrange(256), a)
    return img


def main():
    os.makedirs(os.path.join(OUT, "expected"), exist_ok=True)
    sources = {
        "icon_a.png": make_icon(48, 40, 1),
        "icon_b.png": make_icon(37, 29, 2),
        "icon_uniform.png": Image.new("RGBA", (20, 16), (120, 80, 40, 255)),
        "icon_clear.png": make_icon(20, 16, 3).copy(),
        "icon_tiny.png": make_icon(2, 2, 4),
        "bg_a.png": make_background(49, 27, 5),
        "bg_wide.png": make_background(80, 50, 6),
    }
    sources["icon_clear.png"].putalpha(0)
    tiny = sources["icon_tiny.png"]
    tiny.putalpha(Image.new("L", (2, 2), 255))
    for name, picture in sources.items():
        picture.save(os.path.join(OUT, name))

    gold = dict(mode="gold", intensity=0.48, brightness=2.0, contrast=1.1, saturation=1.23, sharpness=2.0,
                custom_dark=[60, 40, 0], custom_light=[255, 215, 0])
    cases = [
        dict(name="gold_default", icon="icon_a.png", **gold),
        dict(name="gold_low_intensity", icon="icon_a.png", **dict(gold, intensity=0.2)),
        dict(name="silver_colour_map", icon="icon_b.png", mode="silver", intensity=0.48, brightness=1.8,
             contrast=1.15, saturation=0.2, sharpness=2.0),
        dict(name="ht_metallic_strong", icon="icon_a.png", mode="HT", intensity=1.7, brightness=0.5,
             contrast=4.0, saturation=0.0, sharpness=4.0),
        dict(name="standard_extrapolate", icon="icon_a.png", mode="camouflage", intensity=2.0,
             brightness=1.5, contrast=1.2, saturation=1.25, sharpness=1.7),
        dict(name="standard_unknown_no_colours", icon="icon_b.png", mode="my preset", intensity=0.6),
        dict(name="standard_no_sharpness", icon="icon_a.png", mode="rust", intensity=0.7, brightness=1.3,
             contrast=0.9, saturation=1.4, custom_dark=[10, 20, 30], custom_light=[250, 100, 5]),
        dict(name="plastic", icon="icon_a.png", mode="plastic", intensity=1.5, brightness=1.42,
             contrast=1.15, saturation=1.58, sharpness=1.58),
        dict(name="matte_stone", icon="icon_b.png", mode="stone", intensity=0.55, brightness=1.45,
             contrast=1.18, saturation=0.28, sharpness=1.78),
        dict(name="grayscale", icon="icon_a.png", mode="grayscale", intensity=0.5, brightness=1.5,
             contrast=1.2, saturation=0.0, sharpness=1.5),
        dict(name="grayscale_zero", icon="icon_b.png", mode="grayscale", brightness=0.0, contrast=0.0),
        dict(name="none_plain", icon="icon_a.png", mode="none", brightness=3.0, adj_contrast=2.0),
        dict(name="none_background", icon="icon_a.png", mode="none", bg="bg_a.png", adj_contrast=2.0),
        dict(name="gold_background", icon="icon_a.png", bg="bg_a.png", **gold),
        dict(name="gold_background_moved", icon="icon_a.png", bg="bg_wide.png", bg_scale=1.3, bg_rotate=30,
             bg_x_offset=-3.5, bg_y_offset=2, adj_brightness=0.8, adj_contrast=1.3, adj_saturation=1.5,
             adj_sharpness=0.4, **gold),
        dict(name="standard_background_small", icon="icon_b.png", mode="camouflage", intensity=0.62,
             brightness=1.38, contrast=1.28, saturation=1.25, sharpness=1.78, bg="bg_wide.png", bg_scale=0.35,
             bg_rotate=-90, bg_x_offset=7.5, bg_y_offset=-2.5, adj_sharpness=2.0, adj_saturation=0.0),
        dict(name="grayscale_background_scale_zero", icon="icon_b.png", mode="grayscale", bg="bg_a.png",
             bg_scale=0.01, adj_brightness=1.2),
        dict(name="plastic_background_post", icon="icon_a.png", mode="plastic", intensity=0.3, bg="bg_a.png",
             bg_scale=2.0, bg_rotate=180, adj_brightness=1.7, adj_contrast=0.6, adj_saturation=1.9,
             adj_sharpness=1.9),
        dict(name="uniform_icon", icon="icon_uniform.png", **gold),
        dict(name="uniform_icon_standard", icon="icon_uniform.png", mode="camouflage", intensity=0.5),
        dict(name="clear_icon", icon="icon_clear.png", mode="camouflage", intensity=0.5, sharpness=2.0),
        dict(name="clear_icon_metallic", icon="icon_clear.png", mode="chrome", intensity=0.5),
        dict(name="tiny_icon", icon="icon_tiny.png", **gold),
    ]
    for case in cases:
        kwargs = {k: v for k, v in case.items() if k not in ("name", "icon", "bg")}
        for key in ("custom_dark", "custom_light"):
            if key in kwargs:
                kwargs[key] = tuple(kwargs[key])
        if "bg" in case:
            kwargs["bg_img"] = Image.open(os.path.join(OUT, case["bg"])).convert("RGBA")
        icon = Image.open(os.path.join(OUT, case["icon"]))
        apply_filter(icon, **kwargs).save(os.path.join(OUT, "expected", case["name"] + ".png"))
    with open(os.path.join(OUT, "cases.json"), "w") as f:
        json.dump(cases, f, indent=1)


if __name__ == "__main__":
    main()
