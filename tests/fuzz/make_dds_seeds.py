"""Writes small valid DDS files of every layout the decoder reads into the given folder (fuzzing seeds)."""
import os
import struct
import sys


def header(w, h, pf_flags, fourcc=b"\0\0\0\0", bits=0, masks=(0, 0, 0, 0), mips=1):
    pf = struct.pack("<II4sI4I", 32, pf_flags, fourcc, bits, *masks)
    body = struct.pack("<7I", 124, 0xA1007, h, w, 0, 1, mips) + b"\0" * 44 + pf
    body += struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    return b"DDS " + body


def dx10(w, h, dxgi):
    return header(w, h, 4, b"DX10") + struct.pack("<5I", dxgi, 3, 0, 1, 0)


def blocks(w, h, size):
    count = max(1, (w + 3) // 4) * max(1, (h + 3) // 4)
    return bytes((i * 37 + 11) % 256 for i in range(count * size))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "bc1.dds": header(8, 4, 4, b"DXT1") + blocks(8, 4, 8),
        "bc2.dds": header(5, 7, 4, b"DXT3") + blocks(5, 7, 16),
        "bc3.dds": header(4, 4, 4, b"DXT5", mips=3) + blocks(4, 4, 16) * 3,
        "rgba.dds": header(3, 2, 0x41, bits=32, masks=(0xFF, 0xFF00, 0xFF0000, 0xFF000000)) + bytes(range(24)),
        "bgrx.dds": header(2, 2, 0x40, bits=32, masks=(0xFF0000, 0xFF00, 0xFF, 0)) + bytes(range(16)),
        "dx10_bc3_srgb.dds": dx10(6, 6, 78) + blocks(6, 6, 16),
        "dx10_bgra.dds": dx10(2, 3, 87) + bytes(range(24)),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


main(sys.argv[1])
