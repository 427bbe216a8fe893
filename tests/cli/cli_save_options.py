#!/usr/bin/env python3
"""What the JPEG and TIFF save options write: the quality read back from the quantisation tables
(ImageMagick's estimate), progressive scans, and the TIFF compression tag."""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import check, finish, run, write_bmp24  # noqa: E402


def identify(fmt, path):
    return subprocess.run(["identify", "-format", fmt, path], capture_output=True,
                          text=True).stdout


def tiff_compression(path):
    """Tag 259 of the first directory."""
    raw = open(path, "rb").read()
    order = "<" if raw[:2] == b"II" else ">"
    ifd, = struct.unpack_from(order + "I", raw, 4)
    count, = struct.unpack_from(order + "H", raw, ifd)
    for i in range(count):
        tag, kind, _, value = struct.unpack_from(order + "HHII", raw, ifd + 2 + 12 * i)
        if tag == 259:
            return value & 0xFFFF if order == "<" else value >> 16
    return 1


with tempfile.TemporaryDirectory() as d:
    bmp = os.path.join(d, "in.bmp")
    write_bmp24(bmp, [[((x * 37) % 256, (y * 53) % 256, (x * y) % 256) for x in range(64)]
                      for y in range(48)])

    for quality in (1, 35, 90, 100):
        out = os.path.join(d, f"q{quality}.jpg")
        check(f"quality {quality} saves", run("convert", bmp, out, "--quality", str(quality))[0] == 0)
        check(f"quality {quality} in the tables", identify("%Q", out) == str(quality),
              identify("%Q", out))
        check(f"quality {quality} baseline", identify("%[interlace]", out) == "None")
    out = os.path.join(d, "progressive.jpg")
    check("progressive saves", run("convert", bmp, out, "--progressive", "--quality", "60")[0] == 0)
    check("progressive scans", identify("%[interlace]", out) == "JPEG")
    check("progressive quality", identify("%Q", out) == "60")

    # Index of the TIFF options list to the compression tag (CCITT needs 1-bit pictures, so
    # FreeImage writes colour with LZW instead).
    for index, tag in ((0, 1), (1, 32946), (2, 8), (3, 32773), (4, 5), (5, 5)):
        out = os.path.join(d, f"c{index}.tif")
        check(f"compression {index} saves",
              run("convert", bmp, out, "--tiff-compression", str(index))[0] == 0)
        check(f"compression {index} tag", tiff_compression(out) == tag, tiff_compression(out))

finish("cli.save_options")
