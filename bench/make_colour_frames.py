"""Writes red.fits, green.fits, blue.fits and luminance.fits into a folder: grey 16-bit frames of
one star field through three colour filters and a clear one, as a camera delivers them (sky
1000 +- 30, stars of every colour up to 65535), each channel moved by a few whole pixels.

usage: make_colour_frames.py FOLDER [SIDE] [--float] [--stretched]

--stretched writes the frames as they look after a display stretch (an arcsinh curve from the
sky up), so that their combination is a picture to look at rather than linear data."""

import os
import sys

import numpy as np

folder = sys.argv[1]
side = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 4096
as_float = "--float" in sys.argv
stretched = "--stretched" in sys.argv
os.makedirs(folder, exist_ok=True)
rng = np.random.default_rng(2024)

stars = max(200, side * side // 6000)
sx = rng.uniform(-20, side + 20, stars)
sy = rng.uniform(-20, side + 20, stars)
bright = 3000 + 60000 * rng.power(0.25, stars)
# A colour per star: hot blue-white to cool orange-red, a few strongly coloured.
temperature = rng.uniform(0, 1, stars)
colour = np.stack([0.45 + 0.55 * (1 - temperature), 0.55 + 0.3 * np.sin(np.pi * temperature),
                   0.35 + 0.65 * temperature], axis=1)
nebula_x, nebula_y = side * 0.35, side * 0.6

# Per channel: filter weights, and the shift of the frame against red.
channels = {"red": (0, (0, 0)), "green": (1, (4, 0)), "blue": (2, (-3, 2)), "luminance": (3, (1, -2))}
yy, xx = np.mgrid[0:side, 0:side].astype(np.float32)
for name, (c, (dx, dy)) in channels.items():
    weight = colour[:, c] if c < 3 else colour.mean(axis=1) * 1.2
    image = np.full((side, side), 1000.0, np.float32)
    # A faint reddish nebula, bluer at its core.
    glow = np.exp(-((xx - nebula_x - dx) ** 2 + (yy - nebula_y - dy) ** 2) / (2 * (side / 9) ** 2))
    image += glow * [900, 350, 250, 700][c]
    image += np.exp(-((xx - nebula_x - dx) ** 2 + (yy - nebula_y - dy) ** 2)
                    / (2 * (side / 30) ** 2)) * [100, 500, 900, 600][c]
    for x, y, b, w in zip(sx + dx, sy + dy, bright, weight):
        x0, y0 = int(np.floor(x)) - 5, int(np.floor(y)) - 5
        if x0 + 11 <= 0 or y0 + 11 <= 0 or x0 >= side or y0 >= side:
            continue
        ys, xs = slice(max(y0, 0), min(y0 + 11, side)), slice(max(x0, 0), min(x0 + 11, side))
        image[ys, xs] += b * w * np.exp(-((xx[ys, xs] - x) ** 2 + (yy[ys, xs] - y) ** 2) / 3.0)
    image += rng.normal(0, 30, image.shape).astype(np.float32)
    if stretched:
        image = np.arcsinh(np.maximum(image - 900, 0) / 150) / np.arcsinh(64000 / 150) * 65535
    image = np.clip(image, 0, 65535)
    cards = ["SIMPLE  = %20s" % "T", "BITPIX  = %20d" % (-32 if as_float else 16),
             "NAXIS   = %20d" % 2, "NAXIS1  = %20d" % side, "NAXIS2  = %20d" % side]
    if not as_float:
        cards += ["BZERO   = %20d" % 32768, "BSCALE  = %20d" % 1]
    cards.append("END")
    header = "".join(card.ljust(80) for card in cards).encode("ascii")
    header += b" " * (-len(header) % 2880)
    data = image
    body = (data.astype(">f4") if as_float
            else (np.round(data).astype(np.int32) - 32768).astype(">i2")).tobytes()
    body += b"\0" * (-len(body) % 2880)
    with open(os.path.join(folder, name + ".fits"), "wb") as f:
        f.write(header + body)
