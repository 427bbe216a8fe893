"""zelvane-cli unsharp, filter and wavelet on small Grey16, GreyFloat, RGB24 and RGB48 files
against the numpy model of each whole tool (sharpen_model.py), value for value; and their
refusals.

usage: cli_sharpen.py ZELVANE_CLI
"""

import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:
    print("numpy is missing: skipped")
    sys.exit(77)

from sharpen_model import tool_result, write_colour, write_grey

CLI = sys.argv[1]
rng = np.random.default_rng(5)
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def write_fits(path, data):
    h, w = data.shape
    cards = ["SIMPLE  =                    T",
             f"BITPIX  = {16 if data.dtype == np.uint16 else -32:20d}",
             "NAXIS   =                    2", f"NAXIS1  = {w:20d}", f"NAXIS2  = {h:20d}"]
    if data.dtype == np.uint16:
        cards += ["BZERO   =                32768", "BSCALE  =                    1"]
        body = (data.astype(np.int64) - 32768).astype(">i2").tobytes()
    else:
        body = data.astype(">f4").tobytes()
    header = "".join(c.ljust(80) for c in cards + ["END"]).encode("ascii")
    with open(path, "wb") as f:
        f.write(header + b" " * (-len(header) % 2880) + body + b"\0" * (-len(body) % 2880))


def read_fits(path):
    raw = open(path, "rb").read()
    cards, at = {}, 0
    while True:
        card = raw[at:at + 80].decode("ascii")
        at += 80
        if card.startswith("END"):
            break
        if card[8:10] == "= ":
            cards[card[:8].strip()] = card[10:].split("/")[0].strip()
    at += -at % 2880
    w, h, bitpix = int(cards["NAXIS1"]), int(cards["NAXIS2"]), int(cards["BITPIX"])
    if bitpix == 16:
        zero = float(cards.get("BZERO", 0))
        data = np.frombuffer(raw, ">i2", w * h, at).astype(np.int64) + int(zero)
        return data.astype(np.uint16).reshape(h, w)
    return np.frombuffer(raw, ">f4", w * h, at).astype(np.float32).reshape(h, w)


def write_ppm(path, rgb, sixteen):
    h, w = rgb.shape[:2]
    data = rgb.astype(">u2" if sixteen else np.uint8).tobytes()
    with open(path, "wb") as f:
        f.write(f"P6\n{w} {h}\n{65535 if sixteen else 255}\n".encode() + data)


def read_ppm(path):
    raw = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace():
            at += 1
        end = at
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[at:end])
        at = end
    w, h, maxval = (int(x) for x in fields[1:])
    dtype = ">u2" if maxval > 255 else np.uint8
    return np.frombuffer(raw, dtype, w * h * 3, at + 1).astype(np.uint16).reshape(h, w, 3)


def run(*args):
    return subprocess.run([CLI] + [str(a) for a in args], capture_output=True, text=True)


def images():
    """(name, array, grey kind or None, data range)"""
    g16 = rng.integers(100, 60001, (29, 37)).astype(np.uint16)
    g16[3, 4], g16[20, 30] = 100, 60000
    yield "Grey16", g16, "Grey16", (100.0, 60000.0)
    gf = (rng.random((23, 31)) * 200.0 - 20.0).astype(np.float32)
    gf[5, 6], gf[12, 0], gf[22, 30] = np.nan, np.inf, -np.inf
    finite = gf[np.isfinite(gf)]
    yield "GreyFloat", gf, "GreyFloat", (float(finite.min()), float(finite.max()))
    yield "RGB24", rng.integers(0, 256, (21, 27, 3)).astype(np.uint16), None, None
    yield "RGB48", rng.integers(0, 65536, (19, 25, 3)).astype(np.uint16), None, None


# (tool, model parameter, command-line options)
RUNS = [
    ("unsharp", (1, 0.0), []),
    ("unsharp", (2, 3.0), ["--radius", "2", "--amount", "3"]),
    ("unsharp", (5, 1.0), ["--radius", "4.6", "--amount", "1.2"]),
    ("unsharp", (20, 40.0), ["--radius", "20", "--amount", "40"]),
    ("filter", 0, []),
    ("filter", 3, ["--kernel", "Blur - Strong"]),
    ("filter", 7, ["--kernel", "laplacian"]),
    ("filter", 8, ["--kernel", "8"]),
    ("wavelet", [1, 1, 1, 1, 1], []),
    ("wavelet", [5, 1, 2, 500, 1], ["--scales", "5,1,2,500,1"]),
    ("wavelet", [3, 7, 1, 1, 30], ["--scales", "2.6,7,1,1.4,30"]),
]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for name, image, grey, data_range in images():
            src = os.path.join(tmp, name + (".fits" if grey else ".ppm"))
            if grey:
                write_fits(src, image)
            else:
                write_ppm(src, image, name == "RGB48")
            for tool, arg, options in RUNS:
                what = f"{tool} {' '.join(options)} on {name}"
                out = os.path.join(tmp, "out" + (".fits" if grey else ".ppm"))
                done = run(tool, src, out, *options)
                check(what, done.returncode == 0, done.stderr)
                if done.returncode != 0:
                    continue
                values = tool_result(tool, image.astype(np.float32), grey is not None, arg)
                if grey:
                    want = write_grey(image, values, *data_range, grey == "Grey16")
                    got = read_fits(out)
                else:
                    want = write_colour(values, 65535 if name == "RGB48" else 255)
                    got = read_ppm(out)
                same = np.array_equal(got, want, equal_nan=grey == "GreyFloat")
                bad = np.argwhere(~((got == want) | (np.isnan(got) & np.isnan(want))
                                    if grey == "GreyFloat" else got == want))
                check(what, same, f"{len(bad)} values differ, first at {bad[:1].tolist()}: "
                      f"{got[tuple(bad[0])] if len(bad) else ''} vs "
                      f"{want[tuple(bad[0])] if len(bad) else ''}")
                if tool == "unsharp" and arg[1] == 1.0:
                    # Negative float samples become 0 in any write-back.
                    keep = ~(image < 0)
                    check(what + " leaves the image as it was",
                          np.array_equal(got[keep], image[keep], equal_nan=True))
                if grey:
                    kept = got[np.isfinite(image)]
                    check(what + " stays within the data range",
                          kept.min() >= data_range[0] and kept.max() <= data_range[1])

        # Refusals: an 8-bit palette image, and options out of range, without an output.
        pgm = os.path.join(tmp, "index.pgm")
        with open(pgm, "wb") as f:
            f.write(b"P5\n3 2\n255\n" + bytes(range(6)))
        grey = os.path.join(tmp, "Grey16.fits")
        out = os.path.join(tmp, "refused.fits")
        for tool in ("unsharp", "filter", "wavelet"):
            done = run(tool, pgm, out)
            check(f"{tool} on an indexed image", done.returncode == 1 and
                  "RGB24, RGB48, Grey16 and GreyFloat" in done.stderr, done.stderr)
        for args in (["unsharp", grey, out, "--radius", "0.4"],
                     ["unsharp", grey, out, "--amount", "40.6"],
                     ["filter", grey, out, "--kernel", "12"],
                     ["filter", grey, out, "--kernel", "sharpen"],
                     ["wavelet", grey, out, "--scales", "1,2,3,4"],
                     ["wavelet", grey, out, "--scales", "1,2,3,4,501"],
                     ["wavelet", grey, out, "--scales", "1,2,3,4,5,"]):
            done = run(*args)
            check(" ".join(args[:1] + args[3:]) + " is a usage error", done.returncode == 2,
                  done.stderr)
        check("nothing written by a refusal", not os.path.exists(out))
        listed = run("filter", "--list").stdout.splitlines()
        check("filter --list", len(listed) == 12 and listed[8].split(None, 1) ==
              ["8", "Prewitt - North"], listed)

    for f in failures:
        print(f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


sys.exit(main())
