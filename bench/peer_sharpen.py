"""The sharpening kernels next to OpenCV on the same 4096 x 4096 float plane, in one run: the box
blur against cv2.blur (radius 1, 5, 20) and the 5 x 5 filter against cv2.filter2D, both with
replicated edges and two threads; with --siril also the whole zelvane-cli unsharp and wavelet
commands against Siril's unsharp and wavelet + wrecons on one 16-bit FITS file (wall time and
peak memory of the whole process).

usage: /usr/bin/python3 bench/peer_sharpen.py BUILD_DIR [--siril]
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

SIDE = 4096
REPEATS = 7


def plane():
    rng = np.random.default_rng(7)
    p = 1000.0 + rng.integers(0, 1024, (SIDE, SIDE)).astype(np.float32)
    p[rng.random((SIDE, SIDE)) < 1 / 4096] += 30000.0
    return p


def median_ms(fn):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        fn()
        times.append((time.perf_counter() - start) * 1000.0)
    return sorted(times)[len(times) // 2]


def ours(build):
    """Median real times in ms of the engine's benchmarks, by name."""
    out = subprocess.run(
        [os.path.join(build, "bench", "bench_sharpen"), "--benchmark_format=json",
         f"--benchmark_repetitions={REPEATS}", "--benchmark_report_aggregates_only=true",
         "--benchmark_filter=BM_BoxBlur/|BM_ConvFilter/[013]/1|BM_WaveletSplit/0|"
         "BM_WaveletSplitImage/0|BM_WaveletRecombine|BM_UnsharpPreviewPass"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"].split("/real_time")[0].split("/process_time")[0]] = b["real_time"]
    return result


def kernels(build):
    cv2.setNumThreads(2)
    p = plane()
    ms = ours(build)
    print(f"{'kernel':34} {'zelvane ms':>11} {'OpenCV ms':>10} {'ratio':>6}")
    for r in (1, 5, 20):
        peer = median_ms(lambda: cv2.blur(p, (2 * r + 1, 2 * r + 1),
                                          borderType=cv2.BORDER_REPLICATE))
        mine = ms[f"BM_BoxBlur/{r}"]
        print(f"{'box blur r=' + str(r) + ' / cv2.blur':34} {mine:11.1f} {peer:10.1f} "
              f"{mine / peer:6.2f}")
    inner = {0: [0, -1, 0, -1, 5, -1, 0, -1, 0], 1: [-1, -1, -1, -1, 9, -1, -1, -1, -1],
             3: [1, 2, 1, 2, 3, 2, 1, 2, 1]}
    for k in (0, 1, 3):
        weights = np.full((5, 5), 1.0 if k == 3 else 0.0, np.float32)
        weights[1:4, 1:4] = np.array(inner[k], np.float32).reshape(3, 3)
        weights /= max(weights.sum(), 1.0)
        peer = median_ms(lambda: cv2.filter2D(p, -1, weights, borderType=cv2.BORDER_REPLICATE))
        mine = ms[f"BM_ConvFilter/{k}/1"]
        print(f"{'5x5 kernel ' + str(k) + ' / cv2.filter2D':34} {mine:11.1f} {peer:10.1f} "
              f"{mine / peer:6.2f}")
    for name in ("BM_UnsharpPreviewPass", "BM_WaveletSplit/0", "BM_WaveletSplitImage/0",
                 "BM_WaveletRecombine", "BM_WaveletRecombineAll"):
        print(f"{name:34} {ms[name]:11.1f}")


def write_fits16(path, data):
    h, w = data.shape
    cards = ["SIMPLE  =                    T", "BITPIX  =                   16",
             "NAXIS   =                    2", f"NAXIS1  = {w:20d}", f"NAXIS2  = {h:20d}",
             "BZERO   =                32768", "BSCALE  =                    1", "END"]
    header = "".join(c.ljust(80) for c in cards).encode("ascii")
    header += b" " * (-len(header) % 2880)
    body = (data.astype(np.int64) - 32768).astype(">i2").tobytes()
    body += b"\0" * (-len(body) % 2880)
    with open(path, "wb") as f:
        f.write(header + body)


def timed(cmd, cwd=None):
    """Wall seconds and peak resident MiB of a whole process. Siril's settings and the planes
    its wavelet command writes to TMPDIR stay in the run's folder."""
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cwd, "config"), TMPDIR=cwd)
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, cwd=cwd, capture_output=True,
                          text=True, env=env)
    wall = time.perf_counter() - start
    assert done.returncode == 0, done.stderr
    peak = int(done.stderr.strip().splitlines()[-1]) / 1024.0
    return wall, peak, done.stdout


def best(cmd, cwd=None, check=None):
    runs = []
    for _ in range(3):
        wall, peak, out = timed(cmd, cwd)
        if check:
            check(out)
        runs.append((wall, peak))
    return sorted(runs)[1]


def whole_commands(build):
    if not shutil.which("siril-cli"):
        print("siril-cli is missing: whole commands skipped")
        return
    cli = os.path.join(build, "zelvane-cli")
    with tempfile.TemporaryDirectory() as tmp:
        data = plane().clip(0, 65535).astype(np.uint16)
        write_fits16(os.path.join(tmp, "in.fits"), data)

        def siril(script):
            path = os.path.join(tmp, "run.ssf")
            with open(path, "w") as f:
                f.write("requires 1.0.0\nsetext fits\nload in\n" + script)
            return ["siril-cli", "-d", tmp, "-s", path]

        def siril_ok(out):
            # siril-cli exits 0 even when a command fails.
            assert not re.search(r"error|unknown command|failed", out, re.I), out[-2000:]
            assert os.path.exists(os.path.join(tmp, "out.fits")), out[-2000:]
            os.remove(os.path.join(tmp, "out.fits"))

        rows = [
            ("unsharp", [cli, "unsharp", "in.fits", "out.fits", "--radius", "2", "--amount", "3"],
             siril("unsharp 2.0 0.5\nsave out\n")),
            # Siril keeps six planes (the last the residual) to our five detail layers and c1.
            ("wavelet", [cli, "wavelet", "in.fits", "out.fits", "--scales", "2,1.5,1,1,1"],
             siril("wavelet 6 2\nwrecons 2 1.5 1 1 1 1\nsave out\n")),
        ]
        print(f"{'whole command':14} {'zelvane s':>10} {'Siril s':>8} {'ratio':>6} "
              f"{'zelvane MiB':>12} {'Siril MiB':>10}")
        for name, mine, peer in rows:
            w1, m1 = best(mine, tmp)
            w2, m2 = best(peer, tmp, siril_ok)
            print(f"{name:14} {w1:10.2f} {w2:8.2f} {w1 / w2:6.2f} {m1:12.0f} {m2:10.0f}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    kernels(build)
    if "--siril" in sys.argv:
        whole_commands(build)


main()
