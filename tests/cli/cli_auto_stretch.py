#!/usr/bin/env python3
"""zelvane-cli display --auto on a linear camera frame made here: sky 1000 +- 30, a faint disc
of glow 60 counts above it and 300 stars up to 65535. The sky must show between 40 and 90 of
255 and the glow at least 15 levels above it; degenerate frames must not fail."""
import math
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import check, finish, read_bmp24, run, write_fits  # noqa: E402


def shown_levels(image, picture, *options):
    """The grey levels zelvane-cli display shows for image, read back through a BMP copy."""
    code, err = run("display", image, picture + ".png", *options)
    check(f"display {os.path.basename(image)} {' '.join(options)}", code == 0, err)
    if code != 0 or run("convert", picture + ".png", picture + ".bmp")[0] != 0:
        return None
    return [[pixel[0] for pixel in row] for row in read_bmp24(picture + ".bmp")]


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


W, H = 400, 300
GX, GY, GR = W // 3, H // 2, min(W, H) // 5


def sky_frame():
    rng = random.Random(1801)
    signal = [[1000.0 + (60 if (x - GX) ** 2 + (y - GY) ** 2 < GR * GR else 0) for x in range(W)]
              for y in range(H)]
    for _ in range(300):
        cx, cy = rng.random() * W, rng.random() * H
        peak = 200 + 80000 * rng.random() ** 6
        for y in range(max(0, int(cy) - 6), min(H, int(cy) + 7)):
            for x in range(max(0, int(cx) - 6), min(W, int(cx) + 7)):
                signal[y][x] += peak * math.exp(-((x - cx) ** 2 + (y - cy) ** 2) / 4.5)
    return [[min(65535, max(0, round(v + rng.gauss(0, 30)))) for v in row] for row in signal]


def levels(shown, inside):
    return [shown[y][x] for y in range(H) for x in range(W)
            if inside((x - GX) ** 2 + (y - GY) ** 2)]


with tempfile.TemporaryDirectory() as d:
    frame = os.path.join(d, "frame.fits")
    write_fits(frame, 16, sky_frame(), bzero=32768)
    for name, options in (("plain", []), ("auto", ["--auto"])):
        shown = shown_levels(frame, os.path.join(d, name), *options)
        if shown is None:
            continue
        sky = median(levels(shown, lambda r2: r2 > (1.2 * GR) ** 2))
        glow = median(levels(shown, lambda r2: r2 < (0.8 * GR) ** 2))
        if name == "plain":
            check("the data range leaves the sky black", sky < 10, f"sky {sky}")
        else:
            check("sky near a quarter", 40 <= sky <= 90, f"sky {sky}")
            check("glow visible above the sky", glow - sky >= 15, f"sky {sky} glow {glow}")

    # Degenerate frames: a constant one shows at a quarter, NaN samples are left out.
    constant = os.path.join(d, "constant.fits")
    write_fits(constant, 16, [[1000] * 6 for _ in range(4)], bzero=32768)
    shown = shown_levels(constant, constant, "--auto")
    check("constant frame at a quarter", shown and shown[0][1] == 64, str(shown))
    holes = os.path.join(d, "nan.fits")
    write_fits(holes, -32, [[math.nan if (x + y) % 3 == 0 else 5.0 + x for x in range(6)]
                            for y in range(4)])
    shown = shown_levels(holes, holes, "--auto")
    check("NaN samples black, the others spread",
          shown and shown[0][0] == 0 and len({v for row in shown for v in row}) > 3, str(shown))
    only_nan = os.path.join(d, "only-nan.fits")
    write_fits(only_nan, -32, [[math.nan] * 3 for _ in range(2)])
    shown = shown_levels(only_nan, only_nan, "--auto")
    check("a frame of NaN only shows black", shown and shown[0][0] == 0, str(shown))

    code, err = run("display", frame, os.path.join(d, "x.png"), "--auto", "--low", "5")
    check("--auto with --low is a usage error", code == 2 and "--auto" in err, err)
    check("no picture after a usage error", not os.path.exists(os.path.join(d, "x.png")))

finish("cli auto stretch")
