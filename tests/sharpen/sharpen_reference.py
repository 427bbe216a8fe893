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

DRIVER = sys.argv[1]
f32, f64 = np.float32, np.float64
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


def rounded(x):
    return x.astype(f32)


def fused(v, k, w):
    """v + k * w rounded once to single precision, as a fused multiply-add gives it. The product
    of two singles is exact in double, and two-sum gives the exact sum as hi + lo; rounding hi
    to single is right except where hi lies halfway between two singles and lo says on which
    side the exact sum is."""
    a = np.asarray(v, f32).astype(f64)
    p = np.asarray(k, f64) * np.asarray(w, f32).astype(f64)
    hi = a + p
    b = hi - a
    lo = (a - (hi - b)) + (p - b)
    r = hi.astype(f32)
    d = hi - r.astype(f64)
    other = np.nextafter(r, np.where(d > 0, np.inf, -np.inf).astype(f32))
    halfway = (d != 0) & (np.abs(d) * 2 == np.abs(other.astype(f64) - r.astype(f64)))
    beyond = halfway & (lo != 0) & (np.sign(lo) == np.sign(d))
    return np.where(beyond, other, r)


def running_means(p, r):
    """Running sums along axis 1 of p (lines on axis 0), as the blur keeps them."""
    n = p.shape[1]
    idx = lambda k: min(max(k, 0), n - 1)
    s = np.zeros(p.shape[0], f32)
    for k in range(-r, r + 1):
        s = rounded(s.astype(f64) + p[:, idx(k)].astype(f64))
    out = np.empty_like(p)
    for x in range(n):
        s = rounded(s.astype(f64) + p[:, idx(x + r + 1)].astype(f64) - p[:, idx(x - r)].astype(f64))
        out[:, x] = s / f32(2 * r + 1)
    return out


def box_blur(p, r):
    h = running_means(p, r)
    v = running_means(h.T.copy(), r).T
    b = h.copy()
    b[1:, 1:] = v[:-1, :-1]
    return b


KERNELS = [
    [0, -1, 0, -1, 5, -1, 0, -1, 0], [-1, -1, -1, -1, 9, -1, -1, -1, -1],
    [1, 2, 1, 2, 3, 2, 1, 2, 1], [1, 2, 1, 2, 3, 2, 1, 2, 1],
    [-1, -1, -1, -1, 8, -1, -1, -1, -1], [-1, 2, -1, -1, 2, -1, -1, 2, -1],
    [-1, -1, -1, 2, 2, 2, -1, -1, -1], [0, -1, 0, -1, 4, -1, 0, -1, 0],
    [-1, -2, -1, 0, 0, 0, 1, 2, 1], [1, 2, 1, 0, 0, 0, -1, -2, -1],
    [1, 0, -1, 2, 0, -2, 1, 0, -1], [-1, 0, 1, -2, 0, 2, -1, 0, 1],
]


def kernel(index):
    k = np.full((5, 5), 1.0 if index == 3 else 0.0)
    k[1:4, 1:4] = np.array(KERNELS[index], dtype=f64).reshape(3, 3)
    return k


def convolve(p, index):
    k = kernel(index)
    divisor = k.sum() or 1.0
    h, w = p.shape[:2]
    pad = np.pad(p, ((2, 2), (2, 2)) + ((0, 0),) * (p.ndim - 2), mode="edge")
    s = np.zeros(p.shape, f32)
    for r in range(5):
        for c in range(5):
            s = fused(s, k[r, c], pad[r:r + h, c:c + w])
    return s / f32(divisor)


def smooth(p):
    out = p.copy()
    h, w = p.shape[:2]
    if h < 3 or w < 3:
        return out
    s = np.zeros((h - 2, w - 2) + p.shape[2:], f32)
    for r in range(3):
        for c in range(3):
            weight = 50.0 if r == 1 and c == 1 else 6.0
            s = fused(s, weight, p[r:r + h - 2, c:c + w - 2])
    out[1:-1, 1:-1] = s / f32(98)
    return out


YUV = np.array([[0.299, 0.587, 0.114], [-0.147, -0.289, 0.436], [0.615, -0.515, -0.1]])


def to_yuv(rgb):
    r, g, b = (rgb[..., i].astype(f64) for i in range(3))
    return [rounded(m[0] * r + m[1] * g + m[2] * b) for m in YUV]


def split(p):
    levels = [p]
    for _ in range(5):
        levels.append(smooth(levels[-1]))
    c1 = levels[1]
    details = [levels[k - 1] - levels[k] for k in range(1, 6)]
    if p.ndim == 3:
        return to_yuv(c1), [to_yuv(d)[0] for d in details]
    return [c1], details


def recombine(c1, details, scales):
    total = np.zeros(c1.shape, f64)
    for w, s in zip(details, scales):
        total = total + fused(c1, s, w).astype(f64)
    return rounded(total / 5.0)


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
