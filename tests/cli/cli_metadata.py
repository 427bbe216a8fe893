#!/usr/bin/env python3
"""zelvane-cli metadata: EXIF, comment and IPTC fields that exiv2 wrote, and FITS headers."""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_support import CLI, check, finish, run, write_bmp24, write_fits  # noqa: E402


def output(*args):
    result = subprocess.run([CLI, *args], capture_output=True, text=True)
    return result.returncode, result.stdout


with tempfile.TemporaryDirectory() as d:
    bmp, jpg = os.path.join(d, "in.bmp"), os.path.join(d, "photo.jpg")
    write_bmp24(bmp, [[(x * 20, y * 40, 90) for x in range(12)] for y in range(6)])
    check("fixture jpeg", run("convert", bmp, jpg)[0] == 0)

    code, text = output("metadata", jpg, "--json")
    data = json.loads(text) if code == 0 else {}
    check("no metadata yet", data.get("exif") == [] and "iptc" not in data and
          "comment" not in data, text)

    subprocess.run(["exiv2", "-q",
                    "-M", "set Exif.Image.Make Acme Optics",
                    "-M", "set Exif.Photo.ExposureTime 1/60",
                    "-M", "set Iptc.Application2.City Brno",
                    "-M", "add Iptc.Application2.Keywords moon",
                    "-M", "add Iptc.Application2.Keywords crater",
                    "-M", "set Iptc.Application2.DateCreated 2004-07-01",
                    "-c", "taken at dusk", "modify", jpg], check=True)

    code, text = output("metadata", jpg, "--json")
    check("json runs", code == 0, text)
    data = json.loads(text)
    tags = {entry["tag"]: entry["value"] for entry in data["exif"]}
    check("make", tags.get("Manufacturer") == "Acme Optics", tags)
    check("exposure interpreted", tags.get("Exposure Time") == "1/60 s", tags)
    check("comment", data.get("comment") == "taken at dusk", data)
    check("iptc by dataset name", data.get("iptc") == {
        "Keywords": "moon\ncrater", "DateCreated": "20040701", "City": "Brno"}, data.get("iptc"))

    code, text = output("metadata", jpg)
    check("text runs", code == 0)
    check("text sections", text.startswith("[EXIF]\n") and "Manufacturer: Acme Optics\n" in text
          and "[Comment]\ntaken at dusk\n" in text and "[IPTC]\nKeywords: moon\ncrater\n" in text,
          text)

    fits = os.path.join(d, "grey.fits")
    write_fits(fits, 16, [[1, 2], [3, 4]], bzero=32768)
    code, text = output("metadata", fits)
    lines = text.splitlines()
    check("fits header cards", code == 0 and lines[0].startswith("SIMPLE  =") and
          lines[-1].startswith("END") and all(len(line) == 80 for line in lines), text)
    code, text = output("metadata", fits, "--json")
    check("fits json", json.loads(text)["fitsHeader"][1].startswith("BITPIX  =      "), text)

    check("missing file", run("metadata", os.path.join(d, "none.jpg"))[0] == 1)
    check("no file named", run("metadata")[0] == 2)

finish("cli.metadata")
