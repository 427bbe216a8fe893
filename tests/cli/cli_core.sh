#!/usr/bin/env bash
# zelvane-cli info / convert / display on fixtures made here; exit codes and outputs.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../support/cli_prelude.sh"
trap 'umount "$dir/small" 2>/dev/null; rm -rf "$dir"' EXIT
expect() { # description, python condition on data (parsed JSON of $dir/out)
    if ! python3 -c "import json,sys; data=json.load(open('$dir/out')); sys.exit(0 if ($2) else 1)"; then
        echo "FAIL: $1"; cat "$dir/out"; failures=$((failures + 1))
    fi
}

# The sample maker takes options as options, never as the name of a file to write.
for option in --help -h; do
    check "make-sample $option" 0 env -C "$dir" "$make_sample" "$option"
    grep -q "usage: zelvane-make-sample" "$dir/out" || { echo "FAIL: make-sample $option text"; failures=$((failures + 1)); }
done
check "make-sample unknown option" 2 env -C "$dir" "$make_sample" --bogus
check "make-sample without a name" 2 env -C "$dir" "$make_sample"
ls "$dir" | grep -q '^-' && { echo "FAIL: make-sample wrote an option-named file"; failures=$((failures + 1)); }

check "help" 0 "$cli" --help
check "command help" 0 "$cli" convert --help
grep -q "usage: zelvane-cli convert" "$dir/out" || { echo "FAIL: convert --help text"; failures=$((failures + 1)); }
check "no command" 2 "$cli"
check "unknown command" 2 "$cli" frobnicate
check "missing file argument" 2 "$cli" info
check "bad option" 2 "$cli" convert "$dir/stars.fits" "$dir/x.tif" --quality abc
check "quality out of range" 2 "$cli" convert "$dir/stars.fits" "$dir/x.jpg" --quality 0

# An empty file argument is a usage error in every command, and the input stays as it was.
before="$(md5sum < "$dir/stars.fits")"
for command in $("$cli" --help | awk '/^commands:/ {on=1; next} on && NF {print $1}'); do
    extra=()
    [ "$command" = resize ] && extra=(--percent 10)
    check "$command with an empty output" 2 "$cli" "$command" "$dir/stars.fits" "" "${extra[@]}"
    check "$command with an empty input" 2 "$cli" "$command" "" "$dir/empty-arg.tif"
done
check "stats with an empty workbook" 2 "$cli" stats "$dir/stars.fits" --xlsx ""
[ "$(md5sum < "$dir/stars.fits")" = "$before" ] || { echo "FAIL: input changed by an empty argument"; failures=$((failures + 1)); }
[ -e "$dir/empty-arg.tif" ] && { echo "FAIL: output written for an empty input"; failures=$((failures + 1)); }

check "info fits" 0 "$cli" info "$dir/stars.fits"
expect "info fields" "data['format']=='FITS' and data['kind']=='Grey16' and data['width']==640 and data['height']==480 and data['highPrecisionGrey'] and data['bitsPerPixel']==16 and data['dataMax']>data['dataMin'] and data['fitsHeader'][0].startswith('SIMPLE  =') and data['fitsHeader'][-1].startswith('END')"

check "fits to tiff" 0 "$cli" convert "$dir/stars.fits" "$dir/stars.tif"
check "info tiff" 0 "$cli" info "$dir/stars.tif"
expect "tiff kind" "data['format']==18 and data['kind']=='Grey16' and 'fitsHeader' not in data"
check "tiff back to fits" 0 "$cli" convert "$dir/stars.tif" "$dir/again.fits"
check "info again" 0 "$cli" info "$dir/again.fits"
expect "same range after round trip" "data['width']==640 and data['kind']=='Grey16'"

check "grey to png" 0 "$cli" display "$dir/stars.fits" "$dir/shown.png" --low 1000 --high 3000
check "info png" 0 "$cli" info "$dir/shown.png"
expect "display png is 24-bit" "data['bitsPerPixel']==24 and data['width']==640"
check "colour to jpeg" 0 "$cli" convert "$dir/shown.png" "$dir/shown.jpg" --quality 80
check "info jpeg" 0 "$cli" info "$dir/shown.jpg"
expect "jpeg" "data['format']==2 and data['kind']=='RGB24'"

# A kind the format cannot hold: a message, exit 1, no file.
check "rgb to fits refused" 1 "$cli" convert "$dir/shown.png" "$dir/colour.fits"
[ -e "$dir/colour.fits" ] && { echo "FAIL: colour.fits written"; failures=$((failures + 1)); }
[ -s "$dir/err" ] || { echo "FAIL: no message for refused FITS"; failures=$((failures + 1)); }
check "no writer for pgm" 1 "$cli" convert "$dir/stars.fits" "$dir/out.pgm"
[ -e "$dir/out.pgm" ] && { echo "FAIL: out.pgm written"; failures=$((failures + 1)); }
# A failed save leaves an existing file alone: PNG cannot hold float samples.
python3 - "$dir/float.fits" <<'PY'
import struct, sys
cards = ["SIMPLE  = %20s" % "T", "BITPIX  = %20d" % -32, "NAXIS   = %20d" % 2,
         "NAXIS1  = %20d" % 3, "NAXIS2  = %20d" % 2, "END"]
header = "".join(c.ljust(80) for c in cards).ljust(2880).encode()
data = struct.pack(">6f", 0.5, -1.0, 2.25, 3.0, 4.0, 1e6).ljust(2880, b"\0")
open(sys.argv[1], "wb").write(header + data)
PY
check "info float" 0 "$cli" info "$dir/float.fits"
expect "float kind" "data['kind']=='GreyFloat' and data['dataMin']==0 and data['dataMax']==1e6"
echo "keep me" > "$dir/keep.png"
check "float grey to png refused" 1 "$cli" convert "$dir/float.fits" "$dir/keep.png"
[ "$(cat "$dir/keep.png")" = "keep me" ] || { echo "FAIL: keep.png replaced"; failures=$((failures + 1)); }
# Header text that is not UTF-8 (Latin-1) is escaped: the answer stays valid UTF-8 JSON.
python3 - "$dir" <<'PY'
import struct, sys
cards = ["SIMPLE  = %20s" % "T", "BITPIX  = %20d" % 16, "NAXIS   = %20d" % 2,
         "NAXIS1  = %20d" % 2, "NAXIS2  = %20d" % 1]
header = "".join(c.ljust(80) for c in cards).encode()
header += b"OBSERVER= 'Jos\xe9 / Jos\xc3\xa9'".ljust(80) + b"END".ljust(80)
data = struct.pack(">2h", 1, 2).ljust(2880, b"\0")
open(sys.argv[1].encode() + b"/latin\xe9.fits", "wb").write(header.ljust(2880, b" ") + data)
PY
check "info latin-1 header" 0 "$cli" info "$dir/latin"$'\xe9'".fits"
python3 -c "
import json, sys
data = json.loads(open('$dir/out', encoding='utf-8', errors='strict').read())
card = [c for c in data['fitsHeader'] if c.startswith('OBSERVER')][0]
sys.exit(0 if 'Jos\u00e9 / Jos\u00e9' in card and data['file'].endswith('latin\u00e9.fits') else 1)
" || { echo "FAIL: info JSON with Latin-1 bytes"; cat "$dir/out"; failures=$((failures + 1)); }
# An 8-bit grey PNG has no statistics rows: the cause is named and the exit code says so.
python3 - "$dir/grey8.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + bytes(range(y * 4, y * 4 + 4)) for y in range(4))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 0, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
open(sys.argv[1], "wb").write(png)
PY
check "stats of an 8-bit grey image" 1 "$cli" stats "$dir/grey8.png" "$dir/stars.fits"
grep -q "Indexed8" "$dir/err" || { echo "FAIL: stats cause not named: $(cat "$dir/err")"; failures=$((failures + 1)); }
grep -q "^stars.fits,\*,640 x 480" "$dir/out" || { echo "FAIL: stats row of the good file missing"; failures=$((failures + 1)); }
# A scaling that cannot be read refuses the file: no flattened copy, no BSCALE 0 written.
python3 - "$dir/badscale.fits" <<'PY'
import struct, sys
cards = ["SIMPLE  = %20s" % "T", "BITPIX  = %20d" % 16, "NAXIS   = %20d" % 2,
         "NAXIS1  = %20d" % 2, "NAXIS2  = %20d" % 1, "BSCALE  = %20s" % "1.0D0", "END"]
open(sys.argv[1], "wb").write("".join(c.ljust(80) for c in cards).ljust(2880).encode() +
                              struct.pack(">2h", 1, 2).ljust(2880, b"\0"))
PY
check "unreadable BSCALE" 1 "$cli" convert "$dir/badscale.fits" "$dir/badscale-out.fits"
grep -q "An error occurred processing FITS keyword: BSCALE." "$dir/err" || { echo "FAIL: BSCALE message: $(cat "$dir/err")"; failures=$((failures + 1)); }
[ -e "$dir/badscale-out.fits" ] && { echo "FAIL: a copy of a file with an unreadable BSCALE was written"; failures=$((failures + 1)); }
check "missing input" 1 "$cli" info "$dir/none.png"
printf 'SIMPLE  =                    T' > "$dir/trunc.fits"
check "truncated fits" 1 "$cli" info "$dir/trunc.fits"
ls -a "$dir" | LC_ALL=C grep -v '^\.\.\?$' | LC_ALL=C grep -q '^\.' && { echo "FAIL: temporary file left"; failures=$((failures + 1)); }

# A save cut short by a signal leaves no temporary file, and the old file as it was.
mkdir "$dir/interrupted"
"$cli" psf "$dir/interrupted/big.fits" --psf gaussian --sigma 3 --size 4096 || { echo "FAIL: big psf"; failures=$((failures + 1)); }
echo "old picture" > "$dir/interrupted/out.tif"
for attempt in INT:0.15 TERM:0.3 HUP:0.45; do
    signal="${attempt%:*}"
    "$cli" convert "$dir/interrupted/big.fits" "$dir/interrupted/out.tif" --tiff-compression 1 &
    pid=$!
    sleep "${attempt#*:}"
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    leftovers="$(ls -A "$dir/interrupted" | grep -v -x -e big.fits -e out.tif)"
    [ -z "$leftovers" ] || { echo "FAIL: SIG$signal left $leftovers"; failures=$((failures + 1)); }
    head -c 11 "$dir/interrupted/out.tif" | cmp -s - <(printf 'old picture') || "$cli" info "$dir/interrupted/out.tif" >/dev/null ||
        { echo "FAIL: SIG$signal left a broken out.tif"; failures=$((failures + 1)); }
    echo "old picture" > "$dir/interrupted/out.tif"
done

# A full disk: exit 1, "disk full" said, the old file kept. Needs a small file system of our own,
# which only root can mount; elsewhere this part is skipped.
mkdir "$dir/small"
if mount -t tmpfs -o size=128k tmpfs "$dir/small" 2>/dev/null; then
    echo "old picture" > "$dir/small/out.tif"
    check "save onto a full disk" 1 "$cli" convert "$dir/interrupted/big.fits" "$dir/small/out.tif"
    grep -q "disk full" "$dir/err" || { echo "FAIL: no 'disk full' in: $(cat "$dir/err")"; failures=$((failures + 1)); }
    [ "$(cat "$dir/small/out.tif")" = "old picture" ] || { echo "FAIL: old file lost on a full disk"; failures=$((failures + 1)); }
    [ "$(ls -A "$dir/small")" = "out.tif" ] || { echo "FAIL: full disk left $(ls -A "$dir/small")"; failures=$((failures + 1)); }
    check "fits onto a full disk" 1 "$cli" convert "$dir/interrupted/big.fits" "$dir/small/out.fits"
    grep -q "disk full" "$dir/err" || { echo "FAIL: fits: no 'disk full' in: $(cat "$dir/err")"; failures=$((failures + 1)); }
    [ ! -e "$dir/small/out.fits" ] || { echo "FAIL: partial out.fits"; failures=$((failures + 1)); }
    umount "$dir/small"
else
    echo "cli: no tmpfs could be mounted; the full-disk check is skipped"
fi

# Bounds are compared in each parameter's own precision: what the help prints is accepted.
check "sigma at its printed minimum" 0 "$cli" psf "$dir/p.fits" --psf gaussian --sigma 0.1 --size 9
check "sigma below it" 2 "$cli" psf "$dir/p.fits" --psf gaussian --sigma 0.09 --size 9
check "kurtosis at its printed minimum" 0 "$cli" psf "$dir/p.fits" --psf moffat --sigma 1 --kurtosis 1.01 --size 9
check "deconvolution sigma 0.1" 0 "$cli" van-cittert "$dir/stars.fits" "$dir/v.fits" --sigma 0.1 --iterations 1
check "iterations above the maximum" 2 "$cli" lucy-richardson "$dir/stars.fits" "$dir/v.fits" --iterations 101
check "iterations not whole" 2 "$cli" lucy-richardson "$dir/stars.fits" "$dir/v.fits" --iterations 2.5
check "gamma at its printed minimum" 0 "$cli" gamma "$dir/stars.fits" "$dir/g.fits" --gamma 0.1
# A tool's failure keeps its reason: the kind it refuses is named.
check "hsl on grey names the kind" 1 "$cli" hsl "$dir/stars.fits" "$dir/x.fits"
grep -q "RGB24 and RGB48 images only; this one is Grey16" "$dir/err" || { echo "FAIL: hsl message: $(cat "$dir/err")"; failures=$((failures + 1)); }
check "gamma help from the parameter" 0 "$cli" gamma --help
grep -q -- "--gamma G *0.1..10.1 (default 1)" "$dir/out" || { echo "FAIL: gamma usage: $(cat "$dir/out")"; failures=$((failures + 1)); }

if [ "$failures" -eq 0 ]; then echo "cli: all passed"; exit 0; fi
echo "cli: $failures failed"; exit 1
