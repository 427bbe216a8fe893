#!/usr/bin/env python3
"""Every zelvane-cli command on small fixtures made here, compared byte for byte with the
checksums in cli_outputs.sha256 (what the commands wrote when each was recorded; the outputs of
the sharpening, stacking, combining and photometry commands were first checked against the models
of their own tests).

    cli_outputs.py CLI MAKE_SAMPLE            compare
    cli_outputs.py CLI MAKE_SAMPLE --record   rewrite the checksum file

A change that is meant to alter an output re-records the file and says why in its commit.
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SUMS = os.path.join(HERE, "cli_outputs.sha256")


class Noise:
    """A small linear congruential generator: the same fixtures on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self, limit):
        self.state = (self.state * 1103515245 + 12345) % 2**31
        return self.state % limit


def write_fits(path, bitpix, width, height, value):
    cards = ["SIMPLE  = %20s" % "T", "BITPIX  = %20d" % bitpix, "NAXIS   = %20d" % 2,
             "NAXIS1  = %20d" % width, "NAXIS2  = %20d" % height]
    if bitpix == 16:
        cards += ["BZERO   = %20d" % 32768, "BSCALE  = %20d" % 1]
    cards.append("END")
    header = "".join(c.ljust(80) for c in cards)
    header = header.ljust(-(-len(header) // 2880) * 2880).encode()
    if bitpix == 16:
        data = b"".join(struct.pack(">h", value(x, y) - 32768)
                        for y in range(height) for x in range(width))
    else:
        data = b"".join(struct.pack(">f", value(x, y)) for y in range(height) for x in range(width))
    with open(path, "wb") as f:
        f.write(header + data.ljust(-(-len(data) // 2880) * 2880, b"\0"))


def write_ppm(path, width, height, maxval, rgb):
    fmt = ">H" if maxval > 255 else "B"
    body = b"".join(struct.pack(fmt, c) for y in range(height) for x in range(width)
                    for c in rgb(x, y))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n%d\n" % (width, height, maxval) + body)


def write_bmp8(path, width, height, index):
    stride = (width + 3) & ~3
    palette = b"".join(bytes((i * 7 % 256, i * 3 % 256, 255 - i, 0)) for i in range(256))
    rows = b"".join(bytes(index(x, y) for x in range(width)).ljust(stride, b"\0")
                    for y in reversed(range(height)))
    offset = 14 + 40 + len(palette)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835,
                            256, 0))
        f.write(palette + rows)


def star_frame(path, bitpix, size, dx, dy, seed):
    """One frame of a star field moved by (dx, dy): the same stars in every frame, a sky of
    noise of its own. Stars have a Moffat-like profile (no library functions, so the same
    bits everywhere)."""
    where = Noise(11)
    stars = [(where.next(size * 4) / 4, where.next(size * 4) / 4, 2000 + where.next(20000))
             for _ in range(size * size // 400)]
    sky = Noise(seed)
    rows = [[1000.0 + sky.next(60) for _ in range(size)] for _ in range(size)]
    for sx, sy, peak in stars:
        cx, cy = sx + dx, sy + dy
        for y in range(max(0, int(cy) - 6), min(size, int(cy) + 7)):
            for x in range(max(0, int(cx) - 6), min(size, int(cx) + 7)):
                rows[y][x] += peak / (1 + ((x - cx) ** 2 + (y - cy) ** 2) / 3) ** 2
    value = (lambda x, y: min(65535, int(rows[y][x] + 0.5))) if bitpix == 16 else \
        (lambda x, y: rows[y][x] / 64)
    write_fits(path, bitpix, size, size, value)


def make_fixtures(make_sample):
    subprocess.run([make_sample, "stars.fits"], check=True)
    n = Noise(7)
    write_fits("g16.fits", 16, 96, 64,
               lambda x, y: 1000 + 40 * x + 25 * y + n.next(300) + (20000 if (x, y) == (40, 30)
                                                                    else 0))
    write_fits("gf.fits", -32, 80, 50, lambda x, y: (x * 7 + y * 13) % 101 + n.next(1000) / 1024)
    write_ppm("c24.ppm", 90, 60, 255, lambda x, y: (x * 2 % 256, y * 4 % 256, n.next(256)))
    write_ppm("c48.ppm", 70, 40, 65535,
              lambda x, y: (x * 900 % 65536, y * 1500 % 65536, n.next(65536)))
    write_bmp8("idx.bmp", 33, 21, lambda x, y: (x * 5 + y * 11) % 256)
    # Frames of one field for stacking, the channels of a colour image and photometry.
    for k, (dx, dy) in enumerate(STACK_SHIFTS):
        star_frame(f"s{k}.fits", 16, 160, dx, dy, 20 + k)
        star_frame(f"sf{k}.fits", -32, 160, dx, dy, 30 + k)
    for k, (name, dx, dy) in enumerate([("r", 0, 0), ("g", 2, -1), ("b", -3, 2), ("l", 1, 1)]):
        star_frame(name + ".fits", 16 if name != "l" else -32, 96, dx, dy, 40 + k)


STACK_SHIFTS = [(0, 0), (4, 3), (6, -2), (-3, 5), (1, 1)]


# (name, arguments, outputs): outputs are the files the command writes; stdout always counts.
def commands():
    grey = [("g16", "g16.fits", "fits"), ("gf", "gf.fits", "fits")]
    colour = [("c24", "c24.ppm", "ppm"), ("c48", "c48.ppm", "tif")]
    kinds = grey + colour
    runs = []

    def add(name, args, outputs=()):
        runs.append((name, args, list(outputs)))

    for src in ["g16.fits", "gf.fits", "c24.ppm", "c48.ppm", "idx.bmp", "stars.fits"]:
        add("info " + src, ["info", src])
    for src in ["g16.fits", "gf.fits", "c24.ppm", "c48.ppm"]:
        add("histogram " + src, ["histogram", src])
    add("stats", ["stats", "g16.fits", "gf.fits", "c24.ppm", "c48.ppm"])
    for out in ["g16.tif", "g16.png", "g16c.fits"]:
        add("convert " + out, ["convert", "g16.fits", out], [out])
    for out in ["c24.bmp", "c24.png", "c24.tga", "c24.pgm"]:
        add("convert " + out, ["convert", "c24.ppm", out], [out])
    add("convert jpeg", ["convert", "c24.ppm", "c24.jpg", "--quality", "80"], ["c24.jpg"])
    add("convert deflate", ["convert", "c24.ppm", "c24d.tif", "--tiff-compression", "1"],
        ["c24d.tif"])
    add("convert progressive", ["convert", "c24.ppm", "c24p.jpg", "--quality", "75",
                                "--progressive"], ["c24p.jpg"])
    add("convert c48", ["convert", "c48.ppm", "c48.png"], ["c48.png"])
    add("convert gf", ["convert", "gf.fits", "gfc.fits"], ["gfc.fits"])
    add("convert idx", ["convert", "idx.bmp", "idx.png"], ["idx.png"])
    for name, src, _ in kinds:
        add("display " + name, ["display", src, name + "-d.png"], [name + "-d.png"])
    add("display stretch", ["display", "gf.fits", "gf-s.png", "--low", "10", "--high", "60.5"],
        ["gf-s.png"])
    for name, src, ext in kinds:
        add("gamma " + name, ["gamma", src, f"{name}-g.{ext}", "--gamma", "2.2"],
            [f"{name}-g.{ext}"])
        add("gamma low " + name, ["gamma", src, f"{name}-g2.{ext}", "--gamma", "0.4"],
            [f"{name}-g2.{ext}"])
        add("bricon " + name,
            ["bricon", src, f"{name}-b.{ext}", "--brightness", "20", "--contrast", "-30"],
            [f"{name}-b.{ext}"])
        add("bricon strong " + name,
            ["bricon", src, f"{name}-b2.{ext}", "--brightness", "-45", "--contrast", "70"],
            [f"{name}-b2.{ext}"])
        add("curves " + name, ["curves", src, f"{name}-k.{ext}", "--rgb", "0:255,100:120,255:0"],
            [f"{name}-k.{ext}"])
        add("flip-horizontal " + name, ["flip-horizontal", src, f"{name}-fh.{ext}"],
            [f"{name}-fh.{ext}"])
        add("flip-vertical " + name, ["flip-vertical", src, f"{name}-fv.{ext}"],
            [f"{name}-fv.{ext}"])
    add("curves green", ["curves", "c24.ppm", "c24-k2.ppm", "--channel", "green", "--green",
                         "0:200,60:40,255:0"], ["c24-k2.ppm"])
    add("levels c24", ["levels", "c24.ppm", "c24-l.ppm", "--in-min", "10", "--in-max", "200",
                       "--out-min", "5", "--out-max", "250"], ["c24-l.ppm"])
    add("levels red", ["levels", "c24.ppm", "c24-l2.ppm", "--in-max", "127", "--channel", "red"],
        ["c24-l2.ppm"])
    add("levels c48", ["levels", "c48.ppm", "c48-l.tif", "--in-min", "1000", "--out-max", "60000"],
        ["c48-l.tif"])
    add("levels g16", ["levels", "g16.fits", "g16-l.fits", "--in-min", "1500", "--in-max",
                       "4000", "--out-min", "1200", "--out-max", "9000"], ["g16-l.fits"])
    add("levels gf", ["levels", "gf.fits", "gf-l.fits", "--in-min", "10.5", "--in-max", "90.25",
                      "--out-min", "0.5", "--out-max", "99.75"], ["gf-l.fits"])
    for name, src, ext in colour:
        add("hsl " + name, ["hsl", src, f"{name}-h.{ext}", "--hue", "40", "--saturation", "-20",
                            "--lightness", "15"], [f"{name}-h.{ext}"])
    methods = ["nearest", "bilinear", "bicubic", "mitchell", "lagrange", "bspline"]
    for i, (name, src, ext) in enumerate(kinds):
        for j, method in enumerate(methods):
            if (i + j) % 2:
                continue
            size = ["--percent", "137.5"] if j % 4 == 0 else ["--size", "41x77"]
            out = f"{name}-r{j}.{ext}"
            add(f"resize {method} {name}", ["resize", src, out, "--method", method] + size, [out])
    add("resize idx", ["resize", "idx.bmp", "idx-r.bmp", "--method", "bilinear", "--percent",
                       "200"], ["idx-r.bmp"])
    deconv = [("lucy-richardson", ["--iterations", "6"]),
              ("lucy-richardson", ["--iterations", "4", "--no-aggressive", "--psf", "moffat",
                                   "--kurtosis", "3"]),
              ("van-cittert", ["--iterations", "5", "--psf", "exponential", "--sigma", "1.5"]),
              ("max-entropy", ["--iterations", "5", "--psf", "cauchy"])]
    for i, (command, options) in enumerate(deconv):
        for name, src, ext in [("g16", "g16.fits", "fits"), ("c24", "c24.ppm", "ppm"),
                               ("gf", "gf.fits", "fits")]:
            out = f"{name}-d{i}.{ext}"
            add(f"{command} {i} {name}", [command, src, out] + options, [out])
    frames = [f"s{k}.fits" for k in range(1, len(STACK_SHIFTS))]
    for method in ["add", "mean", "median", "sigma"]:
        add("stack " + method, ["stack", f"st-{method}.fits", "--reference", "s0.fits", "--at",
                                "80,80", "--method", method] + frames, [f"st-{method}.fits"])
    add("stack clip", ["stack", "st-clip.fits", "--reference", "s0.fits", "--at", "80,80",
                       "--method", "sigma", "--sigma", "1.5", "--clip-highest", "--noise", "2"]
        + frames, ["st-clip.fits"])
    add("stack banded", ["stack", "st-band.fits", "--reference", "s0.fits", "--at", "80,80",
                         "--method", "median", "--memory", "3"] + frames * 12, ["st-band.fits"])
    add("stack float", ["stack", "st-float.fits", "--reference", "sf0.fits", "--at", "80,80",
                        "--method", "sigma"] + [f"sf{k}.fits" for k in range(1, 5)],
        ["st-float.fits"])
    channels = ["--red", "r.fits", "--green", "g.fits", "--blue", "b.fits"]
    add("rgb-combine", ["rgb-combine", "rgb.ppm"] + channels, ["rgb.ppm"])
    add("rgb-combine 48", ["rgb-combine", "rgb48.tif", "--depth", "48", "--intensity",
                           "1.5,0.8,2", "--offset-green", "-2,1", "--offset-blue", "3.5,-2"]
        + channels, ["rgb48.tif"])
    channels += ["--luminance", "l.fits"]
    add("lrgb-combine hsl", ["lrgb-combine", "lrgb.tif"] + channels, ["lrgb.tif"])
    add("lrgb-combine lab", ["lrgb-combine", "lrgb-lab.ppm", "--space", "lab", "--depth", "24",
                             "--no-normalize", "--intensity", "1,1.2,0.9,1.5"] + channels,
        ["lrgb-lab.ppm"])
    add("lrgb-combine align", ["lrgb-combine", "lrgb-a.tif", "--align", "--at", "48,48",
                               "--size", "64"] + channels, ["lrgb-a.tif"])
    add("photometry", ["photometry", "l.fits", "--star", "46,66", "--star", "23,23", "--r1", "5",
                       "--r2", "8", "--r3", "11"])
    add("photometry csv", ["photometry", "r.fits", "--star", "22,22", "--star", "58,69", "--csv",
                           "--r1", "6", "--r2", "9", "--r3", "14", "--magnitude", "11.5"])
    for name, src, ext in kinds:
        for k, (radius, amount) in enumerate([(1, 3), (5, 1.5), (20, 40)]):
            out = f"{name}-u{k}.{ext}"
            add(f"unsharp {k} {name}", ["unsharp", src, out, "--radius", str(radius),
                                        "--amount", str(amount)], [out])
        for kernel in range(0, 12, 1 if name == "g16" else 5):
            out = f"{name}-f{kernel}.{ext}"
            add(f"filter {kernel} {name}", ["filter", src, out, "--kernel", str(kernel)], [out])
        for k, scales in enumerate(["1,1,1,1,1", "5,1,2,500,1", "30,12,4,2,1"]):
            out = f"{name}-w{k}.{ext}"
            add(f"wavelet {k} {name}", ["wavelet", src, out, "--scales", scales], [out])
    add("filter list", ["filter", "--list"])
    add("metadata fits", ["metadata", "g16.fits"])
    add("metadata fits json", ["metadata", "gf.fits", "--json"])
    add("metadata jpeg json", ["metadata", "c24.jpg", "--json"])
    add("print g16", ["print", "g16.fits", "g16.pdf", "--scale", "2.5", "--center"], ["g16.pdf"])
    add("print gf", ["print", "gf.fits", "gf.pdf", "--auto", "--offset-x", "120", "--offset-y",
                     "-40"], ["gf.pdf"])
    add("print c24", ["print", "c24.ppm", "c24.pdf", "--paper", "letter", "--landscape", "--dpi",
                      "300", "--scale", "0.7"], ["c24.pdf"])
    add("psf", ["psf", "psf.fits", "--psf", "moffat", "--sigma", "2", "--kurtosis", "3",
                "--size", "33"], ["psf.fits"])
    return runs


def digest(data):
    return hashlib.sha256(data).hexdigest()


def main():
    cli, make_sample = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    record = "--record" in sys.argv[3:]
    got = {}
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        make_fixtures(make_sample)
        for name, args, outputs in commands():
            result = subprocess.run([cli] + args, capture_output=True)
            got[name + " | exit"] = str(result.returncode)
            got[name + " | stdout"] = digest(result.stdout)
            for out in outputs:
                got[name + " | " + out] = digest(open(out, "rb").read()) if os.path.exists(
                    out) else "missing"
    if record:
        with open(SUMS, "w") as f:
            for key in sorted(got):
                f.write(f"{got[key]}  {key}\n")
        print(f"recorded {len(got)} checksums")
        return 0
    want = {}
    for line in open(SUMS):
        value, key = line.rstrip("\n").split("  ", 1)
        want[key] = value
    failures = [key for key in sorted(set(want) | set(got)) if want.get(key) != got.get(key)]
    for key in failures:
        print(f"FAIL: {key}: {got.get(key)}, recorded {want.get(key)}")
    print(f"{len(got) - len(failures)} of {len(got)} outputs as recorded")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
