"""Decodes every mip level of a legacy-header BC3 DDS file with Pillow.

Usage: check_levels.py file.dds source.png top.rgba
Each level is cut out and given a header of its own, decoded, checked for its size and compared with
the source box-filtered down to that level (RGB PSNR at least 28 dB; small levels hold steep ramps). The decoded top level is written as raw RGBA.
Exit 77 when Pillow is missing.
"""
import io
import math
import struct
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(77)


def psnr(img, pixels):
    decoded = list(img.convert("RGB").getdata())
    se = sum((a[c] - b[c]) ** 2 for a, b in zip(decoded, pixels) for c in range(3))
    return 99.0 if se == 0 else 10 * math.log10(255 * 255 * 3 * len(pixels) / se)


def half(pixels, w, h):
    """2x2 box filter of an opaque RGB picture, halving each side with floor (at least 1)."""
    nw, nh = max(1, w // 2), max(1, h // 2)
    sx, sy = (2 if w > 1 else 1), (2 if h > 1 else 1)
    out = []
    for y in range(nh):
        for x in range(nw):
            texels = [pixels[(y * sy + dy) * w + x * sx + dx] for dy in range(sy) for dx in range(sx)]
            out.append(tuple(round(sum(t[c] for t in texels) / len(texels)) for c in range(3)))
    return out, nw, nh


def main():
    dds_path, png_path, top_path = sys.argv[1:4]
    data = open(dds_path, "rb").read()
    height, width, _, _, levels = struct.unpack_from("<IIIII", data, 12)
    assert data[84:88] == b"DXT5", data[84:88]
    source = Image.open(png_path).convert("RGB")
    expected = list(source.getdata())
    offset, w, h = 128, width, height
    for level in range(levels):
        size = max(1, (w + 3) // 4) * max(1, (h + 3) // 4) * 16
        header = bytearray(data[:128])
        struct.pack_into("<II", header, 12, h, w)
        img = Image.open(io.BytesIO(bytes(header) + data[offset:offset + size]))
        img.load()
        assert img.size == (w, h), (level, img.size, (w, h))
        if level == 0:
            open(top_path, "wb").write(img.convert("RGBA").tobytes())
        quality = psnr(img, expected)
        assert quality >= 28, (level, quality)
        offset += size
        expected, w, h = half(expected, w, h)
    assert offset == len(data), (offset, len(data))
    print("levels", levels)


main()
