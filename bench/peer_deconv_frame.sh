#!/usr/bin/env bash
# Whole-command Lucy-Richardson, 10 iterations, on a 6248 x 4176 16-bit frame (a 26-megapixel
# camera): zelvane-cli lucy-richardson next to Siril 1.0.6's `rl 2.0 0 10` on the same FITS
# file, in one run, alternating, with wall time and peak memory from /usr/bin/time.
#
# usage: bench/peer_deconv_frame.sh [BUILD_DIR]     (BUILD_DIR holds zelvane-cli; default: build)
# env:   RUNS (default 5)
# Needs: siril-cli (Debian siril), python3 with numpy.
#
# Siril's rl is not plain Richardson-Lucy (Gaussian PSF only, 32 x 32 tiles with the PSF varied
# across each tile, masks, early stop per tile); it is the yardstick for a whole command on the
# same frame. siril-cli exits 0 even when a command failed, so its log and result are checked.
set -euo pipefail

build="${1:-build}"
cli="$(realpath "$build/zelvane-cli")"
runs="${RUNS:-5}"
py=/usr/bin/python3
command -v siril-cli >/dev/null || { echo "needs siril-cli (Debian siril)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A blurred star field: sky 1000, a gradient, 15000 Gaussian stars (sigma 2.1), Poisson noise.
"$py" - "$work/frame.fit" <<'PY'
import sys
import numpy as np
w, h = 6248, 4176
rng = np.random.default_rng(3)
img = np.full((h, w), 1000.0) + np.linspace(0, 300, w)[None, :]
yy, xx = np.mgrid[-8:9, -8:9]
for _ in range(15000):
    x, y = rng.uniform(8, w - 9), rng.uniform(8, h - 9)
    ix, iy = int(x), int(y)
    amp = rng.pareto(1.5) * 800 + 200
    img[iy - 8:iy + 9, ix - 8:ix + 9] += amp * np.exp(
        -((xx + ix - x) ** 2 + (yy + iy - y) ** 2) / (2 * 2.1 ** 2))
img = np.clip(rng.poisson(img), 0, 65535)
cards = ["SIMPLE  =                    T", "BITPIX  =                   16",
         "NAXIS   =                    2", f"NAXIS1  = {w:20d}", f"NAXIS2  = {h:20d}",
         "BZERO   =                32768", "BSCALE  =                    1", "END"]
header = "".join(c.ljust(80) for c in cards).encode("ascii")
header += b" " * (-len(header) % 2880)
body = (img.astype(np.int64) - 32768).astype(">i2").tobytes()
body += b"\0" * (-len(body) % 2880)
open(sys.argv[1], "wb").write(header + body)
PY

ours() {
    /usr/bin/time -f "%e %M" -o "$work/t" "$cli" lucy-richardson "$work/frame.fit" \
        "$work/ours.fit" --sigma 2 --iterations 10 2>"$work/ours.log" || {
        cat "$work/ours.log" >&2
        exit 1
    }
    cat "$work/t"
}

siril() {
    local run="$work/siril"
    rm -rf "$run" && mkdir -p "$run/cfg"
    ln -s "$work/frame.fit" "$run/in.fit"
    printf 'requires 1.0.0\nload in\nrl 2.0 0 10\nsave result\n' >"$run/task.ssf"
    XDG_CONFIG_HOME="$run/cfg" TMPDIR="$run" /usr/bin/time -f "%e %M" -o "$work/t" \
        siril-cli -d "$run" -s "$run/task.ssf" >"$run/siril.log" 2>&1 || true
    if ! grep -q 'Script execution finished successfully' "$run/siril.log" ||
        [ ! -s "$run/result.fit" ]; then
        cat "$run/siril.log" >&2
        exit 1
    fi
    cat "$work/t"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/ours.times"
: >"$work/siril.times"
for _ in $(seq "$runs"); do
    ours >>"$work/ours.times"
    siril >>"$work/siril.times"
done
grep -o '[0-9]* x [0-9]*: .*' "$work/ours.log" | head -1

ow=$(cut -d' ' -f1 "$work/ours.times" | median)
om=$(cut -d' ' -f2 "$work/ours.times" | median)
sw=$(cut -d' ' -f1 "$work/siril.times" | median)
sm=$(cut -d' ' -f2 "$work/siril.times" | median)
echo "zelvane-cli lucy-richardson: median ${ow} s wall, peak ${om} KiB ($runs runs)"
echo "siril-cli rl 2.0 0 10:       median ${sw} s wall, peak ${sm} KiB"
awk -v a="$ow" -v b="$sw" -v c="$om" -v d="$sm" \
    'BEGIN { printf "ratio zelvane / siril: %.2f wall, %.2f peak memory\n", a / b, c / d }'
