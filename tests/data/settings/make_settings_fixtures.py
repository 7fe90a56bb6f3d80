#!/usr/bin/python3
"""Writes the settings-store fixtures with Python's json module: a hand-edited legacy file, the document
the store must write after its migrations, and the document after one configuration was saved."""
import json

def dump(doc, name):
    with open(name, "w", newline="") as f:
        f.write(json.dumps(doc, indent=4).replace("\n", "\r\n"))

strengths = {"intensity": 50.0, "brightness": 150.5, "contrast": 120.0, "saturation": 0.0, "sharpness": 150.0}
legacy = {
    "configs": {"old": {"premium_mode": "gold", "x_custom": "kept"}},
    "mode_presets": {
        "MT": dict(strengths),
        "my_gold": dict(strengths),
        "half": dict(strengths, dark_rgb=[1, 2, 3]),
    },
    "notes": "h\u00e4nd edited \u2603 \U0001F600",
}
with open("legacy_input.json", "w", encoding="utf-8") as f:
    f.write(json.dumps(legacy, indent=2, ensure_ascii=False))

adj8 = ["gold_adj_brightness", "gold_adj_contrast", "gold_adj_saturation", "gold_adj_sharpness",
        "silver_adj_brightness", "silver_adj_contrast", "silver_adj_saturation", "silver_adj_sharpness"]
migrated = json.loads(json.dumps(legacy))
migrated["type_creator_presets"] = []
colours = {"MT": ([20, 50, 80], [100, 180, 230]), "my_gold": ([60, 40, 0], [255, 215, 0]),
           "half": ([60, 40, 0], [255, 215, 0])}
for name, preset in migrated["mode_presets"].items():
    preset.setdefault("dark_rgb", colours[name][0])
    preset.setdefault("light_rgb", colours[name][1])
for preset in migrated["mode_presets"].values():
    for key in ["adj_brightness", "adj_contrast", "adj_saturation", "adj_sharpness"]:
        preset.setdefault(key, 100)
for config in migrated["configs"].values():
    for key in adj8:
        config.setdefault(key, 100)
migrated["image_adjustments"] = {key: 100 for key in adj8}
dump(migrated, "legacy_migrated.json")

record = {
    "premium_mode": "gold",
    "premium_intensity": 48 / 100, "premium_brightness": 200 / 100, "premium_contrast": 110 / 100,
    "premium_saturation": 123 / 100, "premium_sharpness": 200 / 100,
    "p_dark_rgb": [60, 40, 0], "p_light_rgb": [255, 215, 0],
    "non_premium_mode": "silver",
    "non_premium_intensity": 47 / 100, "non_premium_brightness": 180 / 100,
    "non_premium_contrast": 115 / 100, "non_premium_saturation": 20 / 100,
    "non_premium_sharpness": 235.0 / 100,
    "np_dark_rgb": [1, 2, 3], "np_light_rgb": [220, 220, 230],
    "background_mode": "nation",
    "background_scale": 100.0, "background_rotation": -12.5,
    "background_x_offset": 3.0, "background_y_offset": 0.0,
    "nation_folder": "Set A", "tier_folder": "", "type_folder": "t\u00fcp",
    "gold_adj_brightness": 100, "gold_adj_contrast": 110, "gold_adj_saturation": 90, "gold_adj_sharpness": 100,
    "silver_adj_brightness": 100, "silver_adj_contrast": 100, "silver_adj_saturation": 100,
    "silver_adj_sharpness": 100,
    "user_image_path": "images/custom/bg.png",
}
migrated["configs"]["gold_silver \u00fc"] = record
dump(migrated, "after_save_config.json")
