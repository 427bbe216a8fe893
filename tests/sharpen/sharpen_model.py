"""A numpy model of the sharpening arithmetic, step by step as the engine does it: the box
blur's running sums, the twelve 5 x 5 kernels, the wavelet split and recombination, and the
write-back of each tool's result into an image."""

import numpy as np

f32, f64 = np.float32, np.float64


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


def from_yuv(y, u, v):
    """YuvToRgb: the inverse of the YUV matrix by cofactors, rows summed left to right."""
    a = YUV
    det = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    inv = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            r0, r1, c0, c1 = (j + 1) % 3, (j + 2) % 3, (i + 1) % 3, (i + 2) % 3
            inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det
    y, u, v = (x.astype(f64) for x in (y, u, v))
    return np.stack([rounded(m[0] * y + m[1] * u + m[2] * v) for m in inv], axis=-1)


def unsharp(p, r, a):
    b = box_blur(p, r)
    return rounded(p.astype(f64) * a - (a - 1.0) * b.astype(f64))


def finite_plane(p):
    """NaN and infinite samples read as the mean of the finite ones."""
    p = p.astype(f32)
    bad = ~np.isfinite(p)
    if bad.any():
        p[bad] = f32(p[~bad].astype(f64).sum() / (~bad).sum())
    return p


def write_grey(original, values, low, high, sixteen):
    """A grey result as the image stores it: 0 for negative and NaN, limited to the data range;
    samples that were not finite stay."""
    v = np.where(values >= 0, values, f32(0))
    v = np.maximum(np.minimum(v, f32(high)), f32(low))
    v = np.where(v >= 0, v, f32(0))
    if sixteen:
        return np.rint(np.minimum(v, 65535)).astype(np.uint16)
    return np.where(np.isfinite(original), v, original).astype(f32)


def write_colour(rgb, ceiling):
    v = np.where(rgb >= 0, rgb, f32(0))
    return np.rint(np.minimum(v, f32(ceiling))).astype(np.uint16)


def tool_result(tool, image, grey, arg):
    """The whole tool on an image array (grey: 2-D samples; colour: red, green, blue in the
    image's own scale) with its parameter: radius and amount, kernel index, or five factors.
    Grey results before the write-back, colour ones as red, green, blue floats."""
    p = finite_plane(image) if grey else image.astype(f32)
    if tool == "filter":
        return convolve(p, arg)
    if grey:
        if tool == "unsharp":
            return unsharp(p, *arg)
        c1, details = split(p)
        return recombine(c1[0], details, arg)
    y, u, v = to_yuv(p)
    if tool == "unsharp":
        return from_yuv(unsharp(y, *arg), u, v)
    c1, details = split(p)
    return from_yuv(recombine(c1[0], details, arg), c1[1], c1[2])
