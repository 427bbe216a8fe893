"""zelvane-cli rgb-combine and lrgb-combine on frames made here, against a numpy model of the
combinations written from their description, and the refusals."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import check, finish, read_bmp24, read_pnm, run, write_fits  # noqa: E402

try:
    import numpy as np
except ImportError:
    print("numpy is missing: skipped")
    sys.exit(77)


def read_ppm48(path):
    """A binary 16-bit PPM as an (h, w, 3) array."""
    magic, w, h, maxval, pixels = read_pnm(path)
    assert magic == b"P6" and maxval == 65535, (magic, maxval)
    return np.frombuffer(pixels[:6 * w * h], ">u2").reshape(h, w, 3).astype(int)


def rne(x):
    return np.round(x)  # numpy rounds halves to even


def shifted(a, ox, oy):
    """Output (x, y) reads the source at (x - ox, y - oy); 0 outside."""
    out = np.zeros_like(a)
    h, w = a.shape
    ys, xs = np.mgrid[0:h, 0:w]
    sx, sy = xs - ox, ys - oy
    inside = (sx >= 0) & (sx < w) & (sy >= 0) & (sy < h)
    out[inside] = a[sy[inside], sx[inside]]
    return out, inside


def rgb_model(frames, k, offsets, full):
    planes = []
    for a, kc, (ox, oy) in zip(frames, k, offsets):
        m = max(a.max(), 0)
        v, inside = shifted(a, int(rne(ox)), int(rne(oy)))
        level = rne(rne(v * (full / m)) * kc)
        planes.append(np.where(inside, np.clip(level, 0, full), 0))
    return np.stack(planes, axis=2).astype(int)


def background(a):
    mx = a.max()
    d = 8192 / mx
    bins = rne(d * np.maximum(a, 0)).astype(int)
    counts = np.bincount(bins[bins < 8192].ravel(), minlength=8192)
    counts[counts < 0.25 * counts.max()] = 0
    first = np.nonzero(counts)[0]
    return 0.0 if len(first) == 0 else min(first[0] + 1, 8191) / d * 0.99


def hsv_replace(r, g, b, v):
    mx, mn = np.maximum(np.maximum(r, g), b), np.minimum(np.minimum(r, g), b)
    delta = mx - mn
    s = np.where(mx == 0, 0, delta / np.where(mx == 0, 1, mx))
    dd = np.where(delta == 0, 1, delta)
    h = np.where(r == mx, (g - b) * 60 / dd,
                 np.where(g == mx, (b - r) * 60 / dd + 120, (r - g) * 60 / dd + 240))
    h = np.where(h < 0, h + 360, h)
    hh = np.where(h == 360, 0, h) / 60
    i = np.trunc(hh)
    f = hh - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    table = {0: (v, t, p), 1: (q, v, p), 2: (p, v, t), 3: (p, q, v), 4: (t, p, v), 5: (v, p, q)}
    out = [np.zeros_like(v) for _ in range(3)]
    for sector, channels in table.items():
        for c in range(3):
            out[c] = np.where(i == sector, channels[c], out[c])
    grey = s == 0
    return [np.where(grey, v, o) for o in out]


def lab_replace(r, g, b, lum):
    def lin(u):
        return np.where(u <= 0.04045, u / 12.92, ((u + 0.055) / 1.055) ** 2.4) * 100

    def f(t):
        return np.where(t > 0.008856, np.abs(t) ** 0.333, 7.787 * t + 16 / 116)

    def expand(x):
        return np.where(x ** 3 > 0.008856, x ** 3, (x - 16 / 116) / 7.787)

    def gamma(u):
        return np.where(u <= 0.0031308, 12.92 * u, 1.055 * np.abs(u) ** (1 / 2.4) - 0.055)

    R, G, B = lin(r), lin(g), lin(b)
    fx = f((0.4124 * R + 0.3576 * G + 0.1805 * B) / 95.047)
    fy = f((0.2126 * R + 0.7152 * G + 0.0722 * B) / 100)
    fz = f((0.0193 * R + 0.1192 * G + 0.9505 * B) / 108.883)
    a, bb = 500 * (fx - fy), 200 * (fy - fz)
    fy2 = (lum + 16) / 116
    x, y, z = expand(fy2 + a / 500) * 95.047 / 100, expand(fy2), expand(fy2 - bb / 200) * 108.883 / 100
    return [gamma(3.2406 * x - 1.5372 * y - 0.4986 * z),
            gamma(-0.9689 * x + 1.8758 * y + 0.0415 * z),
            gamma(0.0557 * x - 0.2040 * y + 1.0570 * z)]


def lrgb_model(frames, k, offsets, space, normalize, full):
    mx = [max(a.max(), 0) for a in frames]
    mn = [a.min() for a in frames]
    bg = [background(a) for a in frames]
    mrgb, minbg = max(mx[:3]), min(bg[:3])
    shares = []
    for c in range(3):
        v, inside = shifted(frames[c], int(rne(offsets[c][0])), int(rne(offsets[c][1])))
        if normalize:
            v = v - mn[c]
        n = np.maximum(rne(v * k[c]), 0)
        shares.append(np.where(inside, n, 0) / mx[c])
    l, inside = shifted(frames[3], int(rne(offsets[3][0])), int(rne(offsets[3][1])))
    if normalize:
        l = np.where(l >= bg[3], (l - bg[3]) / (mx[3] - bg[3]) * (mrgb - minbg) + minbg, 0)
    l = np.where(inside, np.maximum(l, 0) * k[3], 0)
    if space == "hsl":
        out = hsv_replace(*shares, l / mx[3])
    else:
        out = [np.abs(c) for c in lab_replace(*shares, l / mx[3] * 100)]
    return np.stack([np.clip(rne(o * (mx[c] / mrgb * full)), 0, full)
                     for c, o in enumerate(out)], axis=2).astype(int)


def star_field(side, shift, seed, peak_scale):
    rng = np.random.default_rng(seed)
    stars = np.random.default_rng(7)
    image = 1000 + rng.normal(0, 20, (side, side))
    ys, xs = np.mgrid[0:side, 0:side]
    for _ in range(side * side // 300):
        x, y = stars.uniform(-10, side + 10, 2)
        peak = stars.uniform(2000, 30000) * peak_scale
        image += peak * np.exp(-((xs - x - shift[0]) ** 2 + (ys - y - shift[1]) ** 2) / 3)
    return np.clip(np.round(image), 0, 65535)


def save(path, a, bitpix=16):
    # The program shows the file's first row at the top.
    rows = [[int(v) if bitpix == 16 else float(v) for v in row] for row in a]
    write_fits(path, bitpix, rows, bzero=32768 if bitpix == 16 else None)


with tempfile.TemporaryDirectory() as d:
    p = lambda name: os.path.join(d, name)  # noqa: E731
    rng = np.random.default_rng(3)
    h, w = 24, 40
    red = rng.integers(0, 5000, (h, w)).astype(float)
    green = rng.integers(0, 3000, (h, w)).astype(float)
    blue = rng.uniform(0, 2.5, (h, w)).astype(np.float32).astype(float)
    save(p("r.fits"), red)
    save(p("g.fits"), green)
    save(p("b.fits"), blue, -32)

    # RGB: 24 bits to BMP, 48 bits to PPM.
    code, err = run("rgb-combine", p("rgb.bmp"), "--red", p("r.fits"), "--green", p("g.fits"),
                    "--blue", p("b.fits"), "--intensity", "1.5,0.7,2", "--offset-red", "3,-2",
                    "--offset-blue", "-2.5,3.5")
    check("rgb-combine 24 runs", code == 0, err)
    if code == 0:
        got = np.array(read_bmp24(p("rgb.bmp")))
        want = rgb_model([red, green, blue], [1.5, 0.7, 2], [(3, -2), (0, 0), (-2.5, 3.5)], 255)
        check("rgb-combine 24 values", np.array_equal(got, want),
              f"{np.argwhere(got != want)[:5]}")
    code, err = run("rgb-combine", p("rgb.ppm"), "--red", p("r.fits"), "--green", p("g.fits"),
                    "--blue", p("b.fits"), "--depth", "48")
    check("rgb-combine 48 runs", code == 0, err)
    if code == 0:
        want = rgb_model([red, green, blue], [1, 1, 1], [(0, 0)] * 3, 65535)
        check("rgb-combine 48 values", np.array_equal(read_ppm48(p("rgb.ppm")), want))

    # LRGB in both spaces, with and without normalisation; within 1 of the model (it rounds
    # ties the same way, but numpy's powers may differ in the last bit).
    lum = np.clip(np.round(red * 0.5 + green * 0.8) + rng.integers(0, 400, (h, w)), 0, 65535)
    save(p("l.fits"), lum)
    for space in ("hsl", "lab"):
        for normalize in (True, False):
            args = ["lrgb-combine", p("lrgb.ppm"), "--red", p("r.fits"), "--green", p("g.fits"),
                    "--blue", p("b.fits"), "--luminance", p("l.fits"), "--space", space,
                    "--intensity", "1.2,1,0.8,1.1", "--offset-green", "2,1",
                    "--offset-luminance", "-1,0"]
            if not normalize:
                args.append("--no-normalize")
            code, err = run(*args)
            check(f"lrgb-combine {space} {normalize} runs", code == 0, err)
            if code != 0:
                continue
            want = lrgb_model([red, green, blue, lum], [1.2, 1, 0.8, 1.1],
                              [(0, 0), (2, 1), (0, 0), (-1, 0)], space, normalize, 65535)
            got = read_ppm48(p("lrgb.ppm"))
            worst = np.abs(got - want).max()
            check(f"lrgb-combine {space} normalize={normalize} values", worst <= 1,
                  f"largest difference {worst} at {np.unravel_index(np.argmax(np.abs(got - want)), got.shape)}")
    code, err = run("lrgb-combine", p("lrgb.bmp"), "--red", p("r.fits"), "--green", p("g.fits"),
                    "--blue", p("b.fits"), "--luminance", p("l.fits"), "--depth", "24")
    check("lrgb-combine 24 runs", code == 0, err)
    if code == 0:
        want = lrgb_model([red, green, blue, lum], [1] * 4, [(0, 0)] * 4, "hsl", True, 255)
        worst = np.abs(np.array(read_bmp24(p("lrgb.bmp"))) - want).max()
        check("lrgb-combine 24 values", worst <= 1, f"largest difference {worst}")

    # Alignment: channels of one star field moved by known whole pixels.
    side = 160
    shifts = {"red": (0, 0), "green": (4, 0), "blue": (-3, 2), "luminance": (1, -5)}
    for i, (name, shift) in enumerate(shifts.items()):
        save(p(name + ".fits"), star_field(side, shift, i, 1 + 0.3 * i))
    channel_args = [a for n in shifts for a in ("--" + n, p(n + ".fits"))]
    code, err = run("lrgb-combine", p("aligned.ppm"), *channel_args, "--align")
    check("lrgb-combine --align runs", code == 0, err)
    import subprocess  # noqa: E402
    from cli_support import CLI  # noqa: E402
    out = subprocess.run([CLI, "lrgb-combine", p("aligned.ppm"), *channel_args, "--align",
                          "--size", "64", "--at", "80,80"], capture_output=True, text=True).stdout
    # The image's content moved by (dx, dy) from red's is read back at (x + dx, y + dy): the
    # offsets are the opposite of the shifts.
    for name, (dx, dy) in shifts.items():
        expected = f"{name} {-dx},{-dy}"
        check(f"--align finds {name}", expected in out, repr(out))
    code, err = run("lrgb-combine", p("x.ppm"), *channel_args, "--align", "--size", "256")
    check("--align too close to the edge", code == 1 and "too close to the edge" in err, err)
    check("nothing written after a refusal", not os.path.exists(p("x.ppm")))

    # Refusals: sizes, kinds, black frames; usage errors.
    save(p("small.fits"), red[:10])
    save(p("black.fits"), np.zeros((h, w)))
    open(p("colour.ppm"), "wb").write(b"P6 40 24 255\n" + bytes(40 * 24 * 3))
    cases = [
        (["rgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("small.fits"), "--blue",
          p("b.fits")], 1, "All images must have the same dimensions."),
        (["rgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits"), "--blue",
          p("colour.ppm")], 1, "blue image is RGB24"),
        (["lrgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("black.fits"), "--blue",
          p("b.fits"), "--luminance", p("l.fits")], 1, "green image has no sample above 0"),
        (["rgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits")], 2, "--blue"),
        (["rgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits"), "--blue",
          p("b.fits"), "--depth", "32"], 2, "--depth"),
        (["rgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits"), "--blue",
          p("b.fits"), "--intensity", "1,20,1"], 2, "--intensity"),
        (["lrgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits"), "--blue",
          p("b.fits"), "--luminance", p("l.fits"), "--space", "rgb"], 2, "--space"),
        (["lrgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits"), "--blue",
          p("b.fits"), "--luminance", p("l.fits"), "--offset-red", "1"], 2, "--offset-red"),
        (["lrgb-combine", p("o.bmp"), "--red", p("r.fits"), "--green", p("g.fits"), "--blue",
          p("b.fits"), "--luminance", p("l.fits"), "--size", "128"], 2, "--align"),
        (["rgb-combine", p("o.bmp"), "--red", p("none.fits"), "--green", p("g.fits"), "--blue",
          p("b.fits")], 1, "none.fits"),
    ]
    for args, want_code, want_text in cases:
        code, err = run(*args)
        check(f"{' '.join(a for a in args if not a.startswith(d))}: exit {want_code}",
              code == want_code and want_text in err, f"got {code}: {err}")
    check("no output from refused runs", not os.path.exists(p("o.bmp")))

finish("cli_combine")
