"""Aperture photometry of zelvane-cli against photutils on synthetic Gaussian stars of known flux
on a flat sky, in one run.

usage: /usr/bin/python3 bench/peer_photometry.py compare CLI
           accuracy: each star's sky-corrected flux from zelvane-cli (S/N squared) next to
           photutils' aperture_photometry (exact circle r1) minus the annulus median times the
           aperture's area, at zelvane's own centroids; and pairs of stars twice as bright.
       /usr/bin/python3 bench/peer_photometry.py time CLI
           whole commands on a 4096 x 4096 float field with 100 stars, taken in turn five times:
           zelvane-cli photometry against this script's photutils mode (load, centroids within
           r1, apertures, annulus medians, magnitudes); medians of wall and CPU seconds
       /usr/bin/python3 bench/peer_photometry.py photutils IN.fits STARS.txt
           the peer's whole command
"""

import math
import os
import resource
import subprocess
import sys
import tempfile
import time

import numpy as np
from astropy.io import fits
from scipy.special import erf

R1, R2, R3 = 10.0, 20.0, 25.0
SKY = 1000.0


def add_star(img, x, y, flux, sigma):
    """A Gaussian integrated over each pixel; pixel (i, j) covers i - 0.5 .. i + 0.5."""
    h, w = img.shape
    r = int(math.ceil(sigma * 8))
    x0, x1 = max(int(x) - r, 0), min(int(x) + r + 1, w)
    y0, y1 = max(int(y) - r, 0), min(int(y) + r + 1, h)
    k = 1 / (math.sqrt(2) * sigma)
    ex = 0.5 * (erf((np.arange(x0, x1) + 0.5 - x) * k) - erf((np.arange(x0, x1) - 0.5 - x) * k))
    ey = 0.5 * (erf((np.arange(y0, y1) + 0.5 - y) * k) - erf((np.arange(y0, y1) - 0.5 - y) * k))
    img[y0:y1, x0:x1] += flux * np.outer(ey, ex)


def field(side, stars, noise, seed):
    """stars: (x, y, flux, sigma) in photutils coordinates (pixel centres at integers)."""
    img = np.full((side, side), SKY)
    for x, y, flux, sigma in stars:
        add_star(img, x, y, flux, sigma)
    if noise:
        rng = np.random.default_rng(seed)
        img = rng.poisson(img).astype(np.float64)  # photon noise: sky about 32 per pixel
    return img.astype(np.float32)


def zelvane(cli, path, clicks):
    args = [cli, "photometry", path, "--csv", "--r1", str(R1), "--r2", str(R2), "--r3", str(R3)]
    for x, y in clicks:
        args += ["--star", f"{x},{y}"]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    rows = [line.split(",") for line in out.splitlines()]
    # Aperture No, CX, CY, Magnitude, Difference, S/N, Uncertainty; flux = (S/N)^2 when positive.
    return [(float(r[1]) - 0.5, float(r[2]) - 0.5, float(r[3]) if r[3] != "-" else None,
             float(r[5]) ** 2) for r in rows]


def photutils_flux(img, positions, r1=R1, mode_sky=False):
    """mode_sky: the sky as 3 x median - 2 x mean of the annulus, as zelvane estimates it."""
    from photutils.aperture import (ApertureStats, CircularAnnulus, CircularAperture,
                                    aperture_photometry)
    aperture = CircularAperture(positions, r=r1)
    annulus = CircularAnnulus(positions, r_in=R2, r_out=R3)
    sums = aperture_photometry(img, aperture, method="exact")["aperture_sum"]
    stats = ApertureStats(img, annulus, sum_method="center")
    sky = np.asarray(stats.median)
    if mode_sky:
        sky = 3 * sky - 2 * np.asarray(stats.mean)
    return np.asarray(sums) - sky * aperture.area


def compare(cli):
    rng = np.random.default_rng(3)
    side, pitch = 1024, 128
    stars = []
    fluxes = [5e3, 1e4, 2e4, 4e4, 8e4, 1.6e5, 3.2e5, 6.4e5]
    for j in range(side // pitch):
        for i in range(side // pitch):
            x = i * pitch + pitch / 2 + rng.uniform(-0.5, 0.5)
            y = j * pitch + pitch / 2 + rng.uniform(-0.5, 0.5)
            stars.append((x, y, fluxes[(i + j) % len(fluxes)], rng.uniform(1.2, 2.2)))
    clicks = [(int(round(x)) + 1, int(round(y)) - 1) for x, y, _, _ in stars]  # a bit off centre
    for noise in (False, True):
        img = field(side, stars, noise, 11)
        with tempfile.NamedTemporaryFile(suffix=".fits") as f:
            fits.writeto(f.name, img, overwrite=True)
            zel = zelvane(cli, f.name, clicks)
        positions = np.array([(z[0], z[1]) for z in zel])
        true = np.array([s[2] for s in stars])
        zf = np.array([z[3] for z in zel])
        pf = photutils_flux(img, positions)
        pf_wide = photutils_flux(img, positions, R1 + 0.5)
        pf_mode = photutils_flux(img, positions, mode_sky=True)
        offset = np.hypot(positions[:, 0] - [s[0] for s in stars],
                          positions[:, 1] - [s[1] for s in stars])
        rel = (zf - pf) / pf
        print(f"{'photon noise' if noise else 'no noise'}: {len(stars)} stars, flux 5e3..6.4e5, "
              f"sigma 1.2..2.2, sky {SKY:g}, r {R1:g}/{R2:g}/{R3:g}")
        print(f"  centroid offset from the true centre: median {np.median(offset):.4f} px, "
              f"max {offset.max():.4f} px")
        print(f"  zelvane / photutils flux - 1: median {np.median(rel):+.5f}, "
              f"median |.| {np.median(np.abs(rel)):.5f}, max |.| {np.abs(rel).max():.5f}")
        print(f"  zelvane - photutils in flux units: median {np.median(zf - pf):+.1f}, "
              f"rms {np.sqrt(np.mean((zf - pf) ** 2)):.1f}")
        print(f"  photutils at r1 + 0.5 - photutils at r1: median {np.median(pf_wide - pf):+.1f}")
        print(f"  with zelvane's sky (3 median - 2 mean) in photutils: zelvane - photutils rms "
              f"{np.sqrt(np.mean((zf - pf_mode) ** 2)):.1f}, its median |relative| "
              f"{np.median(np.abs((zf - pf_mode) / pf_mode)):.5f}")
        for name, f_ in (("zelvane", zf), ("photutils", pf)):
            r = f_ / true - 1
            print(f"  {name:9s} / true flux - 1: median {np.median(r):+.5f}, "
                  f"rms {np.sqrt(np.mean(r ** 2)):.5f}")
        by_flux = {}
        for t, z, p in zip(true, zf, pf):
            by_flux.setdefault(t, []).append((z - p) / p)
        print("  per flux, median (zelvane / photutils - 1): " +
              ", ".join(f"{t:g}: {np.median(v):+.4f}" for t, v in sorted(by_flux.items())))
        # Stars of the grid with twice the flux of their left neighbour.
        for floor, label in ((0, "all"), (8e4, "standard 8e4 or brighter")):
            dm_z, dm_p = [], []
            for k in range(len(stars)):
                if k % (side // pitch) and true[k] == 2 * true[k - 1] and true[k - 1] >= floor:
                    dm_z.append(-2.5 * math.log10(zf[k] / zf[k - 1]))
                    dm_p.append(-2.5 * math.log10(pf[k] / pf[k - 1]))
            err_z = np.array(dm_z) + 2.5 * math.log10(2)
            err_p = np.array(dm_p) + 2.5 * math.log10(2)
            print(f"  twice as bright, {label} ({len(dm_z)} pairs), magnitude difference "
                  f"(true -0.7526): zelvane median {np.median(dm_z):+.4f} rms error "
                  f"{np.sqrt(np.mean(err_z ** 2)):.4f} max {np.abs(err_z).max():.4f}; "
                  f"photutils median {np.median(dm_p):+.4f} rms error "
                  f"{np.sqrt(np.mean(err_p ** 2)):.4f} max {np.abs(err_p).max():.4f}")
        mags = [z[2] for z in zel]
        print(f"  zelvane magnitudes of the first pair's standard and partner: {mags[0]:.3f}, "
              f"{mags[1]:.3f}")


def timing_field(out, stars_path):
    side, grid = 4096, 10
    pitch = side // grid
    rng = np.random.default_rng(5)
    stars = [(i * pitch + pitch / 2 + rng.uniform(-0.5, 0.5),
              j * pitch + pitch / 2 + rng.uniform(-0.5, 0.5), 5e4, 1.6)
             for j in range(grid) for i in range(grid)]
    fits.writeto(out, field(side, stars, True, 13), overwrite=True)
    with open(stars_path, "w") as f:
        f.write(" ".join(f"{int(round(x))},{int(round(y))}" for x, y, _, _ in stars) + "\n")


def run_timed(args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)


def time_whole(cli):
    with tempfile.TemporaryDirectory() as tmp:
        image, stars = os.path.join(tmp, "field.fits"), os.path.join(tmp, "stars.txt")
        timing_field(image, stars)
        ours = [cli, "photometry", image, "--csv"]
        for s in open(stars).read().split():
            ours += ["--star", s]
        peer = [sys.executable, os.path.abspath(__file__), "photutils", image, stars]
        runs = {"zelvane-cli": [], "photutils": []}
        for _ in range(5):
            runs["zelvane-cli"].append(run_timed(ours))
            runs["photutils"].append(run_timed(peer))
    med = {k: (np.median([w for w, _ in v]), np.median([c for _, c in v])) for k, v in runs.items()}
    for k, (w, c) in med.items():
        print(f"{k:12s} median wall {w:.3f} s, cpu {c:.3f} s")
    print(f"zelvane-cli / photutils: wall {med['zelvane-cli'][0] / med['photutils'][0]:.3f}, "
          f"cpu {med['zelvane-cli'][1] / med['photutils'][1]:.3f}")


def photutils_whole(path, stars_path):
    from photutils.centroids import centroid_com, centroid_sources
    img = fits.getdata(path).astype(np.float64)
    clicks = [tuple(map(int, s.split(","))) for s in open(stars_path).read().split()]
    xs, ys = centroid_sources(img, [c[0] for c in clicks], [c[1] for c in clicks],
                              box_size=int(2 * R1 + 1), centroid_func=centroid_com)
    flux = photutils_flux(img, np.transpose([xs, ys]))
    mags = -2.5 * np.log10(flux / flux[0]) + 10
    for k, (x, y, m) in enumerate(zip(xs, ys, mags)):
        print(f"{k},{x + 0.5:.3f},{y + 0.5:.3f},{m:.3f}")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "compare":
        compare(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "time":
        time_whole(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "photutils":
        photutils_whole(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
