#!/usr/bin/env python3
"""zelvane-cli photometry on star fields made here: the rows, the standard magnitude, the CSV and
workbook outputs, and the clicks and arguments it refuses."""
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import CLI, check, finish, run, write_fits  # noqa: E402


def star_field(w, h, sky, stars):
    """Flat sky and Gaussian stars (x, y, flux, sigma) integrated over each pixel, whose pixel
    (i, j) covers i .. i + 1 as the program counts."""
    rows = [[float(sky)] * w for _ in range(h)]
    for x, y, flux, sigma in stars:
        k = 1 / (math.sqrt(2) * sigma)
        share = lambda i, c: 0.5 * (math.erf((i + 1 - c) * k) - math.erf((i - c) * k))
        for j in range(max(0, int(y) - 12), min(h, int(y) + 13)):
            sy = share(j, y)
            for i in range(max(0, int(x) - 12), min(w, int(x) + 13)):
                rows[j][i] += flux * share(i, x) * sy
    return rows


def output(*args):
    result = subprocess.run([CLI, *args], capture_output=True)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


with tempfile.TemporaryDirectory() as tmp:
    field = os.path.join(tmp, "field.fits")
    write_fits(field, -32, star_field(200, 100, 100, [(40.5, 50.5, 40000, 1.5),
                                                      (120.25, 49.75, 80000, 1.8),
                                                      (170.5, 50.5, 10000, 1.5)]))
    code, out, err = output("photometry", field, "--star", "41,49", "--star", "120,50",
                            "--star", "170,51", "--csv")
    check("csv exit", code == 0, err)
    check("csv line ends", out.count("\r\n") == 3 and out.endswith("\r\n") and
          "\n" not in out.replace("\r\n", ""), repr(out))
    rows = [line.split(",") for line in out.split("\r\n")[:-1]]
    check("seven cells", all(len(r) == 7 for r in rows), rows)
    check("standard star", rows[0][0] == "0" and rows[0][3] == "10.000" and rows[0][4] == "0.000",
          rows[0])
    check("centroids", rows[0][1:3] == ["40.500", "50.500"] and
          abs(float(rows[1][1]) - 120.25) < 0.01 and abs(float(rows[1][2]) - 49.75) < 0.01, rows)
    check("twice as bright", rows[1][3] == "9.247" and rows[1][4] == "-0.753", rows[1])
    check("four times fainter", rows[2][4] == "1.505", rows[2])
    check("signal to noise", abs(float(rows[0][5]) - 200) < 0.01 and rows[0][6] == "0.005", rows[0])

    code, out11, _ = output("photometry", field, "--star", "41,49", "--star", "120,50",
                            "--star", "170,51", "--csv", "--magnitude", "11")
    rows11 = [line.split(",") for line in out11.split("\r\n")[:-1]]
    check("magnitude 11 shifts every magnitude by 1",
          code == 0 and rows11[0][3] == "11.000" and rows11[1][3] == "10.247" and
          [r[4] for r in rows11] == [r[4] for r in rows], rows11)

    code, table, _ = output("photometry", field, "--star", "41,49")
    check("table", code == 0 and table.splitlines()[0].split() ==
          ["Aperture", "No", "CX", "CY", "Magnitude", "Difference", "S/N", "Uncertainty"], table)

    # Radii: r1 46 pushes the annulus out to 48 .. 50, which leaves this 100-row field (with r3
    # left at 25 it would fit); given radii are taken as they are.
    pair = ["--star", "41,49", "--star", "120,50", "--csv"]
    code, _, err = output("photometry", field, "--star", "120,50", "--r1", "46")
    check("coupled radii", code == 1 and "annulus" in err, err)
    code, out_r, _ = output("photometry", field, *pair, "--r1", "8", "--r2", "11", "--r3", "16")
    check("own radii", code == 0 and out_r.split("\r\n")[1].split(",")[4] == "-0.753", out_r)

    # Refusals: a click whose box leaves the image, flat sky, no grey image, bad arguments.
    code, _, err = output("photometry", field, "--star", "41,49", "--star", "5,50")
    check("box off the image", code == 1 and "5,50" in err and "leaves the image" in err, err)
    code, _, err = output("photometry", field, "--star", "80,50")
    check("flat sky", code == 1 and "above the sky" in err, err)
    ppm = os.path.join(tmp, "colour.ppm")
    open(ppm, "wb").write(b"P6\n40 40\n255\n" + bytes(40 * 40 * 3))
    code, _, err = output("photometry", ppm, "--star", "20,20")
    check("colour image", code == 1 and "Grey16 or GreyFloat" in err, err)
    for args, what in ((["--r1", "1"], "r1 below 2"), (["--r3", "71"], "r3 above 70"),
                       (["--magnitude", "101"], "magnitude"), (["--star", "4"], "star without y"),
                       (["--star", "4,-1"], "negative star"), ([], "no star")):
        star = [] if args and args[0] == "--star" else ["--star", "41,49"]
        code, _ = run("photometry", field, *(star if args else []), *args)
        check(f"usage: {what}", code == 2)

    # The workbook: sheet, bold A1:H1, widths 15 and 12, text rows from row 2.
    book = os.path.join(tmp, "report.xlsx")
    code, _, err = output("photometry", field, "--star", "41,49", "--star", "120,50",
                          "--star", "170,51", "--xlsx", book)
    check("workbook written", code == 0, err)
    import openpyxl
    wb = openpyxl.load_workbook(book)
    check("sheet", wb.sheetnames == ["Zelvane Image Photometry"], wb.sheetnames)
    sheet = wb["Zelvane Image Photometry"]
    headers = [sheet.cell(1, c).value for c in range(1, 8)]
    check("headers", headers == ["File", "CX", "CY", "Magnitude", "Difference", "S/N",
                                 "Uncertainty"], headers)
    check("bold A1:H1", all(sheet.cell(1, c).font.b for c in range(1, 9)) and
          not sheet.cell(1, 9).font.b and not sheet.cell(2, 1).font.b)

    def width(column):
        for d in sheet.column_dimensions.values():
            if d.min <= column <= d.max:
                return d.width
    check("widths", abs(width(1) - 15) < 1 and all(abs(width(c) - 12) < 1 for c in range(2, 9)),
          [width(c) for c in range(1, 10)])
    cells = [[sheet.cell(r, c).value for c in range(1, 8)] for r in range(2, 5)]
    check("rows", sheet.max_row == 4 and cells[0] == ["field.fits"] + rows[0][1:] and
          cells[1][4] == "-0.753" and all(isinstance(v, str) for row in cells for v in row), cells)

finish("cli.photometry")
