#!/usr/bin/python3
"""Times the reference library's Lanczos resize of RGBA noise for the cases of bench_resize.cpp.

Prints one line per case: the case name and the best per-call CPU time in milliseconds (CPU time, like the
benchmark's cpu_time column, so that other load on the machine counts less).
"""
import random
import time

from PIL import Image


def noise(width, height):
    """Opaque colour noise, as in bench_resize.cpp (the library's fastest case: no division for alpha)."""
    rnd = random.Random(42)
    rgb = bytes(rnd.getrandbits(8) for _ in range(width * height * 3))
    return Image.frombytes("RGB", (width, height), rgb).convert("RGBA")


def best_ms(img, size, repeats=7, calls=20):
    best = float("inf")
    for _ in range(repeats):
        start = time.process_time()
        for _ in range(calls):
            img.resize(size, Image.LANCZOS)
        best = min(best, (time.process_time() - start) / calls)
    return best * 1000.0


def main():
    cases = (("BM_resize_380x304_to_760x608", (380, 304), (760, 608)),
             ("BM_resize_760x608_to_120x96", (760, 608), (120, 96)))
    for name, src, dst in cases:
        print("%s %.3f" % (name, best_ms(noise(*src), dst)))


if __name__ == "__main__":
    main()
