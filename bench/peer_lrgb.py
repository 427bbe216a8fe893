"""The yardstick for zelvane-cli lrgb-combine: the same HSL combination of four FITS frames in
numpy, with scikit-image's hsv conversions, written as a 48-bit PPM.

usage: peer_lrgb.py RED GREEN BLUE LUMINANCE OUT.ppm"""
import sys

import numpy as np
from astropy.io import fits
from skimage.color import hsv2rgb, rgb2hsv

paths, out = sys.argv[1:5], sys.argv[5]
frames = [fits.getdata(p).astype(np.float64) for p in paths]
mx = [max(f.max(), 0) for f in frames]
mn = [f.min() for f in frames]


def background(a):
    d = 8192 / a.max()
    bins = np.round(d * np.maximum(a, 0)).astype(np.int64)
    counts = np.bincount(bins[bins < 8192].ravel(), minlength=8192)
    counts[counts < 0.25 * counts.max()] = 0
    first = np.nonzero(counts)[0]
    return 0.0 if len(first) == 0 else min(first[0] + 1, 8191) / d * 0.99


bg = [background(f) for f in frames]
mrgb, minbg = max(mx[:3]), min(bg[:3])
rgb = np.stack([np.maximum(np.round(frames[c] - mn[c]), 0) / mx[c] for c in range(3)], axis=-1)
l = frames[3]
l = np.where(l >= bg[3], (l - bg[3]) / (mx[3] - bg[3]) * (mrgb - minbg) + minbg, 0)
hsv = rgb2hsv(rgb)
hsv[..., 2] = np.maximum(l, 0) / mx[3]
result = hsv2rgb(hsv) * (np.array(mx[:3]) / mrgb * 65535)
result = np.clip(np.round(result), 0, 65535).astype(">u2")
h, w = result.shape[:2]
with open(out, "wb") as f:
    f.write(b"P6 %d %d 65535\n" % (w, h))
    f.write(result.tobytes())
