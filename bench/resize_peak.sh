#!/usr/bin/env bash
# Peak memory and wall time of a whole `zelvane-cli resize`: an 8192 x 8192 float FITS image
# enlarged to 16384 x 16384 and saved as FITS, and of opening the result (`zelvane-cli info`),
# measured with /usr/bin/time -v. Given a second build folder (an older checkout, say), both are
# run on the same files, in turn.
#
# usage: bench/resize_peak.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (default: build)
# env:   RUNS (default 3), METHOD (default bilinear)
set -euo pipefail

builds=("${1:-build}")
[ $# -ge 2 ] && builds+=("$2")
runs="${RUNS:-3}"
method="${METHOD:-bilinear}"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${builds[0]}/zelvane-cli" psf "$work/in.fits" --psf gaussian --sigma 5 --size 8192

measure() { # label, command...
    local label="$1"
    shift
    /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null
    peak="$(awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$work/time.txt")"
    wall="$(awk -F': ' '/Elapsed \(wall/ {print $2}' "$work/time.txt")"
    echo "$label: peak ${peak} MiB, wall $wall"
}

for ((run = 1; run <= runs; ++run)); do
    for build in "${builds[@]}"; do
        measure "$build: run $run: resize" "$build/zelvane-cli" resize "$work/in.fits" \
            "$work/out.fits" --size 16384x16384 --method "$method"
        measure "$build: run $run: open the result" "$build/zelvane-cli" info "$work/out.fits"
    done
done
