/*
 * Runs the unsharp step on one row through ZV_SHARPEN_KERNEL; RowT ignores its instruction-set
 * argument and does the same double arithmetic for every set.
 */
#include "sharpen/Unsharp.h"

#include "sharpen/SharpenLanes.h"

using namespace sharpen_lanes;

namespace {

template <class>
ZV_SHARPEN_INLINE void RowT(const float* p, const float* b, double a, float* out, int n) {
    const double keep = a - 1.0;
    int x = 0;
    for (; x + Lanes <= n; x += Lanes)
        AtF(out + x) = Narrow(Widen(LoadF(p + x)) * a - keep * Widen(LoadF(b + x)));
    // The last n mod 8 values use the vector lanes' double steps in the same order, so they match
    // them bit for bit.
    for (; x < n; ++x)
        out[x] = static_cast<float>(static_cast<double>(p[x]) * a - keep * b[x]);
}

ZV_SHARPEN_KERNEL(Row, (const float* p, const float* b, double a, float* out, int n),
                  (p, b, a, out, n))

} // namespace

void UnsharpRow(const float* p, const float* b, float amount, float* out, int n) {
    Row(p, b, amount, out, n);
}
