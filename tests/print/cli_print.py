#!/usr/bin/env python3
"""zelvane-cli print: the picture's size and place on the PDF page, checked with poppler's
pdfimages and pdftoppm."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import check, finish, read_pnm, run, write_bmp24, write_fits  # noqa: E402


def pdfimages_list(pdf):
    """(width, height, x-ppi, y-ppi) of each picture."""
    out = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines()[2:]:
        f = line.split()
        rows.append((int(f[3]), int(f[4]), int(f[12]), int(f[13])))
    return rows


def red_box(pdf, dpi):
    """Bounding box (left, top, right, bottom), in pixels of a rendering at dpi, of the red
    pixels, and the page size."""
    base = pdf[:-4]
    subprocess.run(["pdftoppm", "-r", str(dpi), "-singlefile", pdf, base], check=True)
    _, w, h, _, pixels = read_pnm(base + ".ppm")
    xs, ys = [], []
    for y in range(h):
        row = pixels[3 * w * y:3 * w * (y + 1)]
        for x in range(w):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r > 200 and g < 60 and b < 60:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None, (w, h)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1), (w, h)


def near(box, expected, tolerance=1):
    return box is not None and all(abs(a - b) <= tolerance for a, b in zip(box, expected))


def expected_points(left, top, width, height, px=83, dpi=600):
    """Device pixels of the printable area to points of the page."""
    k = 72 / dpi
    return ((px + left) * k, (px + top) * k, (px + left + width) * k, (px + top + height) * k)


with tempfile.TemporaryDirectory() as d:
    red = os.path.join(d, "red.bmp")
    write_bmp24(red, [[(255, 0, 0)] * 100 for _ in range(60)])

    # Centred at scale 2 on A4 at 600 dpi (printable 4792 x 6851 from 83, 83): the picture is
    # 200 x 120 printer dots at left 83 + (4792 - (83 + 83 + 200)) div 2 = 2296 and
    # top 83 + (6851 - (83 + 83 + 120)) div 2 = 3365.
    pdf = os.path.join(d, "centred.pdf")
    code, err = run("print", red, pdf, "--scale", "2", "--center")
    check("centred print runs", code == 0, err)
    check("pixels kept, 300 ppi at scale 2", pdfimages_list(pdf) == [(100, 60, 300, 300)],
          pdfimages_list(pdf))
    box, page = red_box(pdf, 72)
    check("A4 page", page == (595, 842), page)
    want = expected_points(2296, 3365, 200, 120)
    check("centred place", near(box, [round(v) for v in want]), (box, want))
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    check("job title", "Zelvane Image 3.0 - " + red in info, info)

    # Not centred: the printable corner, moved by the offsets.
    pdf = os.path.join(d, "moved.pdf")
    code, err = run("print", red, pdf, "--offset-x", "600", "--offset-y", "1200")
    check("moved print runs", code == 0, err)
    box, _ = red_box(pdf, 72)
    want = expected_points(83 + 600, 83 + 1200, 100, 60)
    check("moved place", near(box, [round(v) for v in want]), (box, want))

    # Letter, landscape, 300 dpi: the page turns and the dots grow.
    pdf = os.path.join(d, "letter.pdf")
    code, err = run("print", red, pdf, "--paper", "letter", "--landscape", "--dpi", "300")
    check("letter print runs", code == 0, err)
    box, page = red_box(pdf, 72)
    check("landscape letter page", page == (792, 612), page)
    check("300 ppi at scale 1", pdfimages_list(pdf) == [(100, 60, 300, 300)])
    want = expected_points(42, 42, 100, 60, px=42, dpi=300)
    check("letter place", near(box, [round(v) for v in want]), (box, want))

    # Grey data print through the display stretch.
    fits = os.path.join(d, "grey.fits")
    write_fits(fits, 16, [[x * 100 for x in range(8)] for _ in range(4)], bzero=32768)
    code, err = run("print", fits, os.path.join(d, "grey.pdf"), "--auto")
    check("grey print runs", code == 0, err)

    # Refusals.
    code, _ = run("print", red, os.path.join(d, "x.pdf"), "--center", "--offset-x", "5")
    check("centre with offsets is a usage error", code == 2)
    code, _ = run("print", red, os.path.join(d, "x.pdf"), "--scale", "20")
    check("scale beyond 16 is a usage error", code == 2)
    code, _ = run("print", red, os.path.join(d, "x.pdf"), "--paper", "a3")
    check("unknown paper is a usage error", code == 2)
    code, err = run("print", red, os.path.join(d, "no", "such", "folder", "x.pdf"))
    check("unwritable output fails with error 5001",
          code == 1 and "error number: 5001" in err, err)

finish("cli.print")
