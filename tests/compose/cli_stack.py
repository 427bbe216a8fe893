#!/usr/bin/env python3
"""zelvane-cli stack on star fields with known shifts made here."""
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import CLI, check, finish, read_fits, write_fits  # noqa: E402

SIZE = 200
STARS = [(random.Random(7 + i).uniform(-40, SIZE + 40), random.Random(99 + i).uniform(-40, SIZE + 40),
          random.Random(3 + i).uniform(3000, 30000)) for i in range(90)]


def frame(dx, dy, size=SIZE):
    """The field with every star moved by (dx, dy), 16-bit values."""
    rows = [[1000.0] * size for _ in range(size)]
    for sx, sy, peak in STARS:
        cx, cy = sx + dx, sy + dy
        for y in range(max(0, math.floor(cy) - 5), min(size, math.floor(cy) + 6)):
            for x in range(max(0, math.floor(cx) - 5), min(size, math.floor(cx) + 6)):
                rows[y][x] += peak * math.exp(-((x - cx) ** 2 + (y - cy) ** 2) / 3.0)
    return [[min(65535, int(round(v))) for v in row] for row in rows]


def stack(*args):
    result = subprocess.run([CLI, "stack", *args], capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


with tempfile.TemporaryDirectory() as tmp:
    shifts = [(0, 0), (5, 3), (7, -2), (-4, 6)]
    images = [frame(dx, dy) for dx, dy in shifts]
    paths = []
    for k, image in enumerate(images):
        paths.append(os.path.join(tmp, "f%d.fts" % k))
        write_fits(paths[-1], 16, image, bzero=32768)
    with open(os.path.join(tmp, "list.txt"), "w") as f:
        f.write("# the last frame\n\nf3.fts\n")
    out = os.path.join(tmp, "out.fits")
    code, stdout, stderr = stack(out, "--reference", paths[0], "--at", "100,100", paths[1], paths[2],
                                 "--list", os.path.join(tmp, "list.txt"), "--method", "mean")
    check("a stack of four frames succeeds", code == 0, stderr)
    offsets = [tuple(int(v) for v in line.split()[:2]) for line in stdout.splitlines()]
    check("each frame is read at its shift", offsets == shifts, stdout)
    cards, stacked = read_fits(out)
    check("the result has the reference's size and depth",
          (cards["NAXIS1"], cards["NAXIS2"], cards["BITPIX"]) == ("200", "200", "16"), str(cards))
    wrong = 0
    for y in range(0, SIZE, 7):
        for x in range(0, SIZE, 7):
            values = []
            for (dx, dy), image in zip(shifts, images):
                inside = 0 <= x + dx < SIZE and 0 <= y + dy < SIZE
                values.append(image[y + dy][x + dx] if inside else 0)
            expected = round(sum(values) / 4)
            if abs(stacked[y][x] - expected) > 0:
                wrong += 1
    check("every pixel is the mean of the aligned frames, 0 outside them", wrong == 0, str(wrong))

    # Sixteen frames do not fit in 2 MiB with the result; a band of rows of each does.
    memory, banded = os.path.join(tmp, "memory.fits"), os.path.join(tmp, "banded.fits")
    code, _, stderr = stack(memory, "--reference", paths[0], "--at", "100,100", *(paths[1:] * 5),
                            "--method", "sigma")
    check("sixteen frames in memory", code == 0, stderr)
    code, _, stderr = stack(banded, "--reference", paths[0], "--at", "100,100", *(paths[1:] * 5),
                            "--method", "sigma", "--memory", "2")
    check("two MiB stacks band by band", code == 0, stderr)
    check("the band path gives the same pixels",
          os.path.exists(banded) and read_fits(banded)[1] == read_fits(memory)[1])

    narrow = os.path.join(tmp, "narrow.fts")
    write_fits(narrow, 16, [row[:150] for row in images[1]], bzero=32768)
    code, stdout, stderr = stack(os.path.join(tmp, "two.fits"), "--reference", paths[0], "--at",
                                 "100,100", narrow, paths[1])
    check("a file of another size is reported and left out", code == 0 and
          ("The file: %s is not the same size as the reference image.  This file will be skipped."
           % narrow) in stderr and len(stdout.splitlines()) == 2, stderr)

    lonely = os.path.join(tmp, "lonely.fits")
    code, _, stderr = stack(lonely, "--reference", paths[0], "--at", "100,100", narrow,
                            os.path.join(tmp, "missing.fts"))
    check("nothing to stack onto the reference fails without output",
          code == 1 and not os.path.exists(lonely) and
          "Could not open file: %s.  This file will be skipped." % os.path.join(tmp, "missing.fts")
          in stderr, stderr)

    code, _, stderr = stack(lonely, "--reference", paths[0], "--at", "0,0", paths[1])
    check("no object to track", code == 1 and "Please click on an object to track." in stderr,
          stderr)
    code, _, stderr = stack(lonely, "--reference", paths[0], "--at", "30,100", paths[1])
    check("an object too close to the border",
          code == 1 and "outside the boundaries of the reference image" in stderr, stderr)
    many = [paths[1]] * 300
    code, _, stderr = stack(lonely, "--reference", paths[0], "--at", "100,100", "--memory", "1",
                            *many)
    check("a budget below one row of every frame is refused",
          code == 1 and "The memory budget of 1 MiB is too small" in stderr, stderr)

    for args, what in ((["--at", "100,100", paths[1]], "--reference is required"),
                       (["--reference", paths[0], paths[1]], "--at is required"),
                       (["--reference", paths[0], "--at", "1;2", paths[1]], "--at expects X,Y"),
                       (["--reference", paths[0], "--at", "100,100"], "no files to stack"),
                       (["--reference", paths[0], "--at", "100,100", "--method", "max", paths[1]],
                        "unknown --method"),
                       (["--reference", paths[0], "--at", "100,100", "--sample", "200", paths[1]],
                        "--sample must be")):
        code, _, stderr = stack(lonely, *args)
        check("usage: " + what, code == 2 and what in stderr, stderr)

finish("cli_stack")
