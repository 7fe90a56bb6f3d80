#!/usr/bin/python3
"""Times the recolour filter's steps done with the reference imaging library (Pillow) on the same 760x608
inputs as bench_filter, single-threaded. Prints one line per case: "<label> <milliseconds per call>"."""
import os
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import make_filter_goldens as reference  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "filter")


def normalize_tone(grey, cutoff, alpha):
    """The opaque-pixel stretch done with the library's own histogram, as fast as it gets without arrays."""
    if alpha is None:
        return reference.ImageOps.autocontrast(grey, cutoff=cutoff)
    hist = grey.histogram(alpha.point(lambda a: 255 if a > 16 else 0))
    n = sum(hist)
    if n == 0:
        return reference.ImageOps.autocontrast(grey, cutoff=cutoff)
    trim = int(n * cutoff / 100)

    def kth(k):
        seen = 0
        for v, count in enumerate(hist):
            seen += count
            if seen > k:
                return v
        return 255

    lo = kth(min(n - 1, trim))
    hi = kth(max(min(n - 1, trim), n - 1 - trim))
    if hi <= lo:
        return grey.copy()
    return grey.point([max(0, min(255, (v - lo) * 255 // (hi - lo))) for v in range(256)])


reference.normalize_tone = normalize_tone

MODES = [("gold", 0.48, 2.0, 1.1, 1.23, 2.0), ("silver", 0.48, 1.8, 1.15, 0.2, 2.0),
         ("camouflage", 0.62, 1.38, 1.28, 1.25, 1.78), ("plastic", 0.45, 1.45, 1.15, 1.68, 1.58),
         ("grayscale", 0.5, 1.5, 1.2, 0.0, 1.5)]


def main():
    icon = Image.open(os.path.join(DATA, "icon_a.png")).convert("RGBA").resize((760, 608), Image.LANCZOS)
    bg = Image.open(os.path.join(DATA, "bg_wide.png")).convert("RGBA").resize((760, 608), Image.LANCZOS)
    cases = []
    for name, intensity, brightness, contrast, saturation, sharpness in MODES:
        kwargs = dict(mode=name, intensity=intensity, brightness=brightness, contrast=contrast,
                      saturation=saturation, sharpness=sharpness)
        cases.append((name, kwargs))
        cases.append((name + " +bg", dict(kwargs, bg_img=bg)))
    cases.append(("gold +bg moved", dict(cases[0][1], bg_img=bg, bg_scale=0.9, bg_rotate=10, bg_x_offset=12,
                                         bg_y_offset=-8)))
    for label, kwargs in cases:
        reference.apply_filter(icon, **kwargs)
        best = float("inf")
        for _ in range(5):
            start = time.process_time()
            for _ in range(3):
                reference.apply_filter(icon, **kwargs)
            best = min(best, (time.process_time() - start) / 3)
        print(f"{label}\t{best * 1000:.2f}")


if __name__ == "__main__":
    main()
