"""RgbToLab and LabToRgb against scikit-image on a grid of colours: they differ only by the
0.333 power that stands for the cube root and by the rounded matrix coefficients, so the largest
difference stays small; a wrong coefficient, white point or threshold shows far beyond it."""

import subprocess
import sys

try:
    import numpy as np
    from skimage.color import lab2rgb, rgb2lab
except ImportError:
    print("numpy or scikit-image is missing: skipped")
    sys.exit(77)

TABLE = sys.argv[1]

# Every 1/16 step of each channel, and L*a*b* colours that convert back inside the gamut.
steps = np.linspace(0, 1, 17)
rgb = np.array(np.meshgrid(steps, steps, steps, indexing="ij")).reshape(3, -1).T
lab = rgb2lab(rgb.reshape(1, -1, 3)).reshape(-1, 3)

lines = [f"rgb {r:.17g} {g:.17g} {b:.17g}" for r, g, b in rgb]
lines += [f"lab {l:.17g} {a:.17g} {b:.17g}" for l, a, b in lab]
out = subprocess.run([TABLE], input="\n".join(lines) + "\n", capture_output=True, text=True,
                     check=True).stdout.split("\n")
values = np.array([[float(x) for x in line.split()] for line in out if line.strip()])
ours_lab, ours_rgb = values[:len(rgb)], values[len(rgb):]

lab_diff = np.abs(ours_lab - lab)
rgb_diff = np.abs(ours_rgb - lab2rgb(lab.reshape(1, -1, 3)).reshape(-1, 3))
worst = np.unravel_index(np.argmax(lab_diff), lab_diff.shape)
print(f"RgbToLab vs rgb2lab: largest difference {lab_diff.max():.4f} "
      f"({'Lab'[worst[1]]}* of RGB {rgb[worst[0]]}); largest L* {lab_diff[:, 0].max():.4f}, "
      f"a* {lab_diff[:, 1].max():.4f}, b* {lab_diff[:, 2].max():.4f}; mean {lab_diff.mean():.4f}")
print(f"LabToRgb vs lab2rgb: largest difference {rgb_diff.max():.5f}, mean {rgb_diff.mean():.5f}")

failed = False
# The 0.333 power moves f(t) by up to about 0.0003 near the linear segment; a* = 500 (fx - fy)
# turns that into up to about 0.17 where fx and fy lie on different sides of it.
if lab_diff.max() > 0.25:
    print("FAIL: RgbToLab is further from rgb2lab than the 0.333 power explains")
    failed = True
if rgb_diff.max() > 0.01:
    print("FAIL: LabToRgb is further from lab2rgb than the 0.333 power explains")
    failed = True
sys.exit(1 if failed else 0)
