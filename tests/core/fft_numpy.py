"""The 2-D transform against numpy's FFT (double precision) on sides beyond the plain-DFT tests:
mixed radices and long lines. With --large: whole planes of 4096 and 8192 squared, of a 26
megapixel frame, and 16384 lines both ways.

usage: fft_numpy.py TOOL [--large], TOOL being zelvane_fft_tool. Exits 77 without numpy."""

import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:
    print("numpy is missing: skipped")
    sys.exit(77)

TOOL = sys.argv[1]
LARGE = "--large" in sys.argv[2:]

if LARGE:  # 4096 for comparison, the round trip at 8192, the planes of a 26 megapixel frame
    SIZES = [(4096, 4096), (8192, 8192), (6250, 4320), (16384, 512), (512, 16384)]
else:
    SIZES = [(1000, 750), (16384, 8), (8, 16384), (13500, 24), (24, 13500), (8192, 40),
             (640, 4320)]

failures = []
rng = np.random.default_rng(11)
with tempfile.TemporaryDirectory() as tmp:
    src, spec, back = (os.path.join(tmp, n) for n in ("in", "spectrum", "plane"))
    for w, h in SIZES:
        plane = rng.uniform(-1.0, 1.0, size=(h, w)).astype(np.float32)
        plane.tofile(src)
        subprocess.run([TOOL, str(w), str(h), src, spec, back], check=True)
        got = np.fromfile(spec, dtype=np.float32).reshape(h, w, 2)
        want = np.fft.fft2(plane)
        err2 = ref2 = 0.0
        for y in range(0, h, 256):  # in bands, so that no full-size temporaries pile up
            g, r = got[y:y + 256], want[y:y + 256]
            err2 += ((g[..., 0] - r.real) ** 2 + (g[..., 1] - r.imag) ** 2).sum()
            ref2 += (np.abs(r) ** 2).sum()
        rel = np.sqrt(err2 / ref2)
        del got, want
        round_trip = np.abs(np.fromfile(back, dtype=np.float32).reshape(h, w) - plane).max()
        print(f"{w} x {h}: rms error {rel:.2e} of the rms spectrum, round trip {round_trip:.2e}")
        # Single precision: rounding grows with the square root of the number of stages.
        if rel > 1e-6 or round_trip > 1e-5:
            failures.append(f"{w} x {h}: rms error {rel:.2e}, round trip {round_trip:.2e}")

if failures:
    sys.exit("\n".join(failures))
print("ok")
