#!/usr/bin/env bash
# Whole-command timings of `zelvane-cli lrgb-combine` and `rgb-combine` next to yardsticks on
# the same four 4096 x 4096 16-bit FITS frames, in one run: the LRGB combine (hue-saturation-value
# and L*a*b*) to a 48-bit PPM against the same HSL combination in numpy with scikit-image's
# conversions, and the RGB combine against ImageMagick's -combine (which scales each channel by
# the file's range, not by its largest sample).
#
# usage: bench/peer_combine.sh [BUILD_DIR]     (BUILD_DIR holds zelvane-cli; default: build)
# env:   RUNS (default 3), SIDE (default 4096)
# Needs: python3 with numpy, astropy and scikit-image, imagemagick, hyperfine.
set -euo pipefail

build="${1:-build}"
cli="$(realpath "$build/zelvane-cli")"
here="$(cd "$(dirname "$0")" && pwd)"
runs="${RUNS:-3}"
side="${SIDE:-4096}"
py=/usr/bin/python3
[ -x "$py" ] || py="$(command -v python3)"
im="$(command -v convert-im6.q16 || command -v magick || command -v convert)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$py" "$here/make_colour_frames.py" "$work" "$side"
f="--red $work/red.fits --green $work/green.fits --blue $work/blue.fits"
l="--luminance $work/luminance.fits"
frames="$work/red.fits $work/green.fits $work/blue.fits $work/luminance.fits"

hyperfine --style basic --warmup 1 --runs "$runs" \
    -n "zelvane lrgb-combine hsl" "$cli lrgb-combine $work/z.ppm $f $l" \
    -n "zelvane lrgb-combine lab" "$cli lrgb-combine $work/z.ppm $f $l --space lab" \
    -n "numpy + scikit-image hsl" "$py $here/peer_lrgb.py $frames $work/p.ppm" \
    -n "zelvane rgb-combine 48" "$cli rgb-combine $work/z.ppm $f --depth 48" \
    -n "imagemagick -combine 48" \
    "$im $work/red.fits $work/green.fits $work/blue.fits -combine -depth 16 $work/m.ppm"
