#!/usr/bin/env bash
# Align and stack as whole commands. 1) Next to Siril 1.0.6 in one run: 20 frames of
# 2048 x 2048 16-bit with known shifts, `zelvane-cli stack --method sigma` against Siril's
# `register -norot` plus sigma-clip `stack` (its peer harness), every offset checked against the
# known shift. 2) 200 such frames under `--memory 512`: peak resident memory (/usr/bin/time -v)
# and the output against the in-memory run of the same frames. 3) As 1) on 24 frames of
# 4096 x 4096, with each side's peak resident memory.
#
# usage: bench/peer_stack.sh [BUILD_DIR]     (BUILD_DIR holds zelvane-cli; default: build)
# env:   RUNS (default 5), RUNS4096 (default 3), PARTS (default "2048 200 4096": which of the
#        three to run), PEER_SIRIL (the Siril harness folder; default ../shared/peers/siril
#        beside the checkout), PEER_DATA (its fixtures; made when missing), FRAMES200 (folder for
#        the 200 frames, default $TMPDIR/zelvane-stack-200, made when missing; 1.6 GB),
#        PEER_DATA4096 (the harness's fixtures made with --frames 24 --seq-size 4096, default
#        $TMPDIR/siril-peer/data4096, made when missing; about 3 GB)
# Needs: siril (Debian siril), python3 with numpy and astropy, hyperfine, /usr/bin/time.
set -euo pipefail

build="${1:-build}"
cli="$(realpath "$build/zelvane-cli")"
runs="${RUNS:-5}"
parts=" ${PARTS:-2048 200 4096} "
here="$(cd "$(dirname "$0")" && pwd)"
siril="${PEER_SIRIL:-$here/../../shared/peers/siril}"
[ -x "$siril/siril_task.sh" ] || { echo "no Siril harness in $siril (set PEER_SIRIL)" >&2; exit 1; }
py=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The harness's sequence in $1 (made with the options after it when missing), stacked by both
# programs: the offsets zelvane-cli reads each frame at must be the shifts the fixtures were made
# with; then both timed in one run, and each one's peak resident memory.
peer_sequence() { # data folder, hyperfine runs, make_fixtures options...
    local data=$1 n=$2
    shift 2
    [ -d "$data/seq16" ] || "$py" "$siril/make_fixtures.py" --out "$data" "$@"
    local frames=("$data"/seq16/frame_*.fit)
    local size
    size="$("$py" -c 'import json,sys; print(json.load(open(sys.argv[1]))["sequence"]["size"])' \
        "$data/manifest.json")"
    local stack=("$cli" stack "$work/stack.fits" --reference "${frames[0]}"
                 --at "$((size / 2)),$((size / 2))" --method sigma --sample 512 "${frames[@]:1}")
    "${stack[@]}" >"$work/offsets.txt"
    "$py" - "$data/manifest.json" "$work/offsets.txt" <<'PY'
import json, sys
shifts = [tuple(f["shift"]) for f in json.load(open(sys.argv[1]))["sequence"]["frames"]]
got = [tuple(int(v) for v in line.split()[:2]) for line in open(sys.argv[2])]
wrong = [(k + 1, g, s) for k, (g, s) in enumerate(zip(got, shifts)) if g != s]
print(f"offsets: {len(got)} frames, {len(wrong)} off the known shift {wrong}")
sys.exit(1 if wrong or len(got) != len(shifts) else 0)
PY
    local peer=("$siril/siril_task.sh" seq_sigma_norot "$data/seq16")
    echo "== ${#frames[@]} frames $size x $size 16-bit, sigma clipping: zelvane-cli vs Siril" \
        "register + stack"
    PEER_DATA="$data" hyperfine --runs "$n" --warmup 1 \
        -n zelvane "$(printf '%q ' "${stack[@]}") >/dev/null" \
        -n siril "CLEAN=now $(printf '%q ' "${peer[@]}")"
    /usr/bin/time -v "${stack[@]}" >/dev/null 2>"$work/zelvane.time"
    CLEAN=now /usr/bin/time -v "${peer[@]}" >/dev/null 2>"$work/siril.time"
    for side in zelvane siril; do
        grep -E "Maximum resident" "$work/$side.time" | sed "s|^\s*|  $side: |"
    done
}

case "$parts" in *" 2048 "*)
    peer_sequence "${PEER_DATA:-${TMPDIR:-/tmp}/siril-peer/data}" "$runs" ;;
esac

case "$parts" in *" 200 "*)
    echo "== 200 frames 2048 x 2048 16-bit: in memory and with --memory 512"
    many="${FRAMES200:-${TMPDIR:-/tmp}/zelvane-stack-200}"
    if [ ! -f "$many/shifts.txt" ]; then
        mkdir -p "$many"
        "$py" - "$many" <<'PY'
import math, sys
import numpy as np
from astropy.io import fits
out, size, margin = sys.argv[1], 2048, 40
rng = np.random.default_rng(200)
canvas = np.full((size + 2 * margin,) * 2, 1000.0)
yy, xx = np.mgrid[-6:7, -6:7]
for x, y, f in zip(rng.uniform(6, size + 2 * margin - 7, 2500),
                   rng.uniform(6, size + 2 * margin - 7, 2500), rng.uniform(2e3, 3e4, 2500)):
    ix, iy = int(x), int(y)
    canvas[iy - 6:iy + 7, ix - 6:ix + 7] += f * np.exp(-((xx + ix - x) ** 2 + (yy + iy - y) ** 2) / 5.0)
shifts = open(f"{out}/shifts.txt", "w")
for k in range(1, 201):
    dx, dy = (0, 0) if k == 1 else rng.integers(-margin, margin + 1, 2)
    shifts.write(f"{dx} {dy}\n")
    frame = canvas[margin - dy:margin - dy + size, margin - dx:margin - dx + size]
    frame = frame + rng.normal(0, 10, frame.shape)
    fits.PrimaryHDU(np.clip(np.rint(frame), 0, 65535).astype(np.uint16)).writeto(
        f"{out}/frame_{k:03d}.fits", overwrite=True)
PY
    fi
    list="$work/list.txt"
    ls "$many"/frame_*.fits | tail -n +2 >"$list"
    run200() { # $1 = output, rest = options
        local out=$1
        shift
        /usr/bin/time -v "$cli" stack "$out" --reference "$many/frame_001.fits" --at 1024,1024 \
            --method sigma --sample 512 --list "$list" "$@" >"$out.offsets" 2>"$out.time"
        grep -E "Elapsed|Maximum resident" "$out.time" | sed "s|^|  $(basename "$out"): |"
    }
    run200 "$work/in-memory.fits"
    cut -d' ' -f1,2 "$work/in-memory.fits.offsets" | cmp -s - "$many/shifts.txt" &&
        echo "  offsets: all 200 at the known shifts" || echo "  offsets: NOT all at the known shifts"
    run200 "$work/budget-512.fits" --memory 512
    "$py" - "$work/in-memory.fits" "$work/budget-512.fits" <<'PY'
import sys
from astropy.io import fits
import numpy as np
a, b = (fits.getdata(p) for p in sys.argv[1:3])
print("outputs identical:", a.shape == b.shape and bool(np.array_equal(a, b)))
PY
    ;;
esac

case "$parts" in *" 4096 "*)
    peer_sequence "${PEER_DATA4096:-${TMPDIR:-/tmp}/siril-peer/data4096}" "${RUNS4096:-3}" \
        --frames 24 --seq-size 4096 ;;
esac
