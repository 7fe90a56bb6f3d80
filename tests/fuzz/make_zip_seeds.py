"""Writes small valid ZIP archives (stored, deflated, ZIP64 sizes, backslash names) into the given folder
(fuzzing seeds)."""
import io
import os
import sys
import zipfile


def archive(members, force_zip64=False):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data, method in members:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = method
            with z.open(info, "w", force_zip64=force_zip64) as f:
                f.write(data)
    return out.getvalue()


def main(folder):
    os.makedirs(folder, exist_ok=True)
    text = bytes((i * 37 + 11) % 256 for i in range(300))
    seeds = {
        "stored.zip": archive([("gui/maps/icons/vehicle/x380x304/a.png", text, zipfile.ZIP_STORED)]),
        "deflated.zip": archive([("a.dds", text * 4, zipfile.ZIP_DEFLATED), ("b/", b"", zipfile.ZIP_STORED)]),
        "zip64.zip": archive([("big.bin", b"\0" * 64, zipfile.ZIP_DEFLATED)], force_zip64=True),
        "backslash.zip": archive([("gui\\maps\\vehicles\\decals\\insignia\\gun_usa_1.dds", text,
                                   zipfile.ZIP_STORED)]),
        "empty.zip": archive([]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


main(sys.argv[1])
