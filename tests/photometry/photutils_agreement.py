#!/usr/bin/env python3
"""zelvane-cli photometry against photutils on noise-free Gaussian stars of known flux on a flat
sky: the centroids lie on the true centres, each sky-corrected flux agrees with photutils'
exact-circle aperture sum minus the annulus median times the area, and a star twice as bright as
its neighbour is 0.753 magnitudes brighter. Skipped (77) without photutils."""
import math
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from astropy.io import fits
    from photutils.aperture import (ApertureStats, CircularAnnulus, CircularAperture,
                                    aperture_photometry)
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

CLI = sys.argv[1]
SIDE, PITCH, SKY = 512, 64, 1000.0
R1, R2, R3 = 8.0, 14.0, 20.0


def erf_share(first, centre, k):
    edges = np.arange(first, first + 2 * 12 + 2) - 0.5
    e = np.array([math.erf((v - centre) * k) for v in edges])
    return 0.5 * (e[1:] - e[:-1])


def main():
    rng = np.random.default_rng(4)
    img = np.full((SIDE, SIDE), SKY)
    stars = []
    fluxes = [5e3, 1e4, 2e4, 4e4, 8e4, 1.6e5, 3.2e5, 6.4e5]
    for j in range(SIDE // PITCH):
        for i in range(SIDE // PITCH):
            # photutils coordinates: pixel centres on whole numbers.
            x = i * PITCH + PITCH / 2 + rng.uniform(-0.5, 0.5)
            y = j * PITCH + PITCH / 2 + rng.uniform(-0.5, 0.5)
            flux, sigma = fluxes[(i + j) % len(fluxes)], rng.uniform(1.2, 2.0)
            k = 1 / (math.sqrt(2) * sigma)
            x0, y0 = int(x) - 12, int(y) - 12
            img[y0:y0 + 25, x0:x0 + 25] += flux * np.outer(erf_share(y0, y, k),
                                                           erf_share(x0, x, k))
            stars.append((x, y, flux))
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "field.fits")
        fits.writeto(path, img.astype(np.float32))
        args = [CLI, "photometry", path, "--csv", "--r1", str(R1), "--r2", str(R2), "--r3", str(R3)]
        for x, y, _ in stars:
            args += ["--star", f"{round(x) + 1},{round(y) - 1}"]  # clicks a little off centre
        out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    rows = [line.split(",") for line in out.splitlines()]
    positions = np.array([(float(r[1]) - 0.5, float(r[2]) - 0.5) for r in rows])
    ours = np.array([float(r[5]) ** 2 for r in rows])  # S/N squared: the flux, all positive here
    aperture = CircularAperture(positions, r=R1)
    sums = np.asarray(aperture_photometry(img, aperture, method="exact")["aperture_sum"])
    median = np.asarray(ApertureStats(img, CircularAnnulus(positions, R2, R3)).median)
    theirs = sums - median * aperture.area
    true = np.array([s[2] for s in stars])

    offset = np.hypot(positions[:, 0] - [s[0] for s in stars], positions[:, 1] - [s[1] for s in stars])
    if offset.max() > 0.01:
        print(f"FAIL: centroids off the true centres by up to {offset.max():.4f} px")
        failures += 1
    worst = np.abs(ours / theirs - 1).max()
    if worst > 1e-3:
        print(f"FAIL: flux differs from photutils by up to {worst:.2e}")
        failures += 1
    if np.abs(ours / true - 1).max() > 1e-3:
        print(f"FAIL: flux differs from the true flux by up to {np.abs(ours / true - 1).max():.2e}")
        failures += 1
    shifts = [float(rows[k][3]) - float(rows[k - 1][3]) for k in range(1, len(rows))
              if k % (SIDE // PITCH) and true[k] == 2 * true[k - 1]]
    if not shifts or max(abs(s + 2.5 * math.log10(2)) for s in shifts) > 0.005:
        print(f"FAIL: twice as bright gives {shifts}")
        failures += 1
    print(f"{len(stars)} stars: centroids within {offset.max():.4f} px, flux within {worst:.1e} "
          f"of photutils; {len(shifts)} pairs twice as bright within "
          f"{max(abs(s + 2.5 * math.log10(2)) for s in shifts):.4f} mag of 0.753")
    sys.exit(1 if failures else 0)


main()
