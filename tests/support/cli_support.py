"""What the zelvane-cli test scripts share: running the program, recording checks, and writing
and reading the FITS and BMP files they use as fixtures. The program's path is argv[1]."""
import struct
import subprocess
import sys

CLI = sys.argv[1]
failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what} {detail}")


def run(*args):
    result = subprocess.run([CLI, *args], capture_output=True, text=True)
    return result.returncode, result.stderr


def write_fits(path, bitpix, rows, bzero=None):
    h, w = len(rows), len(rows[0])
    cards = ["SIMPLE  = %20s" % "T", "BITPIX  = %20d" % bitpix, "NAXIS   = %20d" % 2,
             "NAXIS1  = %20d" % w, "NAXIS2  = %20d" % h]
    if bzero is not None:
        cards += ["BZERO   = %20d" % bzero, "BSCALE  = %20d" % 1]
    cards.append("END")
    header = "".join(c.ljust(80) for c in cards)
    header = header.ljust(-(-len(header) // 2880) * 2880).encode()
    fmt = ">h" if bitpix == 16 else ">f"
    data = b"".join(struct.pack(fmt, v - (bzero or 0)) for row in rows for v in row)
    open(path, "wb").write(header + data.ljust(-(-len(data) // 2880) * 2880, b"\0"))


def read_fits(path):
    """The header cards and the rows of a 16-bit or float FITS image, BZERO applied."""
    raw = open(path, "rb").read()
    cards, i = {}, 0
    while True:
        card = raw[i:i + 80].decode()
        i += 80
        if card.startswith("END"):
            break
        if card[8:10] == "= ":
            cards[card[:8].strip()] = card[10:30].strip()
    data_start = -(-i // 2880) * 2880
    bitpix, w, h = int(cards["BITPIX"]), int(cards["NAXIS1"]), int(cards["NAXIS2"])
    bzero = float(cards.get("BZERO", 0))
    fmt, size = (">h", 2) if bitpix == 16 else (">f", 4)
    values = [struct.unpack_from(fmt, raw, data_start + size * k)[0] + bzero for k in range(w * h)]
    return cards, [values[y * w:(y + 1) * w] for y in range(h)]


def read_pnm(path):
    """A binary PNM file's magic, width, height, maximum value and pixel bytes."""
    raw = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while raw[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[pos:end])
        pos = end
    return fields[0], int(fields[1]), int(fields[2]), int(fields[3]), raw[pos + 1:]


def read_bmp24(path):
    """Rows, top first, of (r, g, b) tuples."""
    raw = open(path, "rb").read()
    offset, = struct.unpack_from("<I", raw, 10)
    w, h = struct.unpack_from("<ii", raw, 18)
    bpp, = struct.unpack_from("<H", raw, 28)
    assert bpp == 24, bpp
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h):
        base = offset + (h - 1 - y) * stride
        rows.append([(raw[base + 3 * x + 2], raw[base + 3 * x + 1], raw[base + 3 * x])
                     for x in range(w)])
    return rows


def write_bmp24(path, rows):
    """Rows, top first, of (r, g, b) tuples, as a bottom-up 24-bit BMP file."""
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    pixels = b"".join(
        b"".join(bytes((b, g, r)) for r, g, b in row).ljust(stride, b"\0") for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + pixels)


def finish(name):
    print(f"{name}: all passed" if not failures else f"{name}: {len(failures)} failed")
    sys.exit(1 if failures else 0)
