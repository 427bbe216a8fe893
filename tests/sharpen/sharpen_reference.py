"""The sharpening kernels against an independent numpy model of the same arithmetic: the box
blur's running sums, the unsharp step, the twelve 5 x 5 kernels and the wavelet split and
recombination, bit for bit, on planes small enough to show edges and large enough to run on both
cores; with each instruction set the processor has."""

import struct
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy is missing: skipped")
    sys.exit(77)

from sharpen_model import box_blur, convolve, f32, f64, recombine, rounded, split

DRIVER = sys.argv[1]
rng = np.random.default_rng(12)


def run(driver, lanes, plane, jobs):
    """Runs the jobs [(argument, planes it gives)] on plane with an instruction set; their
    outputs in turn, or None when the processor lacks that set."""
    h, w = plane.shape[:2]
    ch = 1 if plane.ndim == 2 else plane.shape[2]
    data = struct.pack("<3i", w, h, ch) + plane.astype("<f4").tobytes()
    done = subprocess.run([driver, lanes] + [a for a, _ in jobs], input=data, capture_output=True)
    if done.returncode == 77:
        return None
    assert done.returncode == 0, (done.returncode, done.stderr)
    values = np.frombuffer(done.stdout, dtype="<f4")
    out, at = [], 0
    for _, count in jobs:
        out.append(values[at:at + count])
        at += count
    assert at == values.size, (at, values.size)
    return out


def same(name, got, want):
    if got.view(np.uint32).tolist() != want.view(np.uint32).tolist():
        bad = np.flatnonzero(got.view(np.uint32) != want.view(np.uint32))
        print(f"{name}: {bad.size} values differ, first at {bad[0]}: {got[bad[0]]!r} vs "
              f"{want[bad[0]]!r}")
        return False
    return True


def planes():
    """(name, plane): whole numbers as 8- and 16-bit images give them, and fractions over a wide
    range as float images do, in sizes from one pixel to more than a core's share."""
    for h, w in [(1, 1), (1, 7), (6, 1), (3, 3), (5, 9), (29, 37), (41, 70), (260, 300)]:
        yield f"{w}x{h} 16-bit", rng.integers(0, 65536, (h, w)).astype(f32)
        yield f"{w}x{h} float", (rng.random((h, w)) * 10.0 ** rng.integers(-3, 5, (h, w))).astype(f32)


def cases():
    """(name, plane, [(argument, expected planes)])"""
    for name, p in planes():
        jobs = []
        for r in (1, 2, 5, 20):
            blurred = box_blur(p, r)
            jobs.append((f"blur:{r}", blurred))
            for a in (0.0, 1.0, 3.0, 40.0):
                want = rounded(p.astype(f64) * a - (a - 1.0) * blurred.astype(f64))
                jobs.append((f"unsharp:{r}:{a}", want))
        for k in range(12):
            jobs.append((f"filter:{k}", convolve(p, k)))
        scales = [5, 1, 2.5, 500, 1]
        c1, details = split(p)
        parts = c1 + details + [recombine(c1[0], details, scales)]
        jobs.append(("split:" + ":".join(map(str, scales)), np.concatenate([x.ravel() for x in parts])))
        yield name, p, jobs
    for h, w in [(1, 5), (4, 4), (33, 21), (130, 300)]:
        rgb = rng.integers(0, 256, (h, w, 3)).astype(f32)
        jobs = [(f"filter:{k}", convolve(rgb, k)) for k in (0, 3, 8)]
        scales = [1, 7, 1, 1, 30]
        c1, details = split(rgb)
        parts = c1 + details + [recombine(c1[0], details, scales)]
        jobs.append(("split:" + ":".join(map(str, scales)), np.concatenate([x.ravel() for x in parts])))
        yield f"{w}x{h} colour", rgb, jobs


def main():
    ok, ran = True, 0
    for name, p, jobs in cases():
        wanted = [(a, np.ascontiguousarray(x, dtype=f32).ravel()) for a, x in jobs]
        for lanes in ("base", "avx2", "avx512"):
            got = run(DRIVER, lanes, p, [(a, x.size) for a, x in wanted])
            if got is None:
                continue  # the processor lacks that instruction set
            ran += 1
            for (a, want), g in zip(wanted, got):
                ok &= same(f"{a} {name} ({lanes})", g, want)
    print(f"{ran} runs, " + ("all equal" if ok else "differences found"))
    return 0 if ok else 1


sys.exit(main())
