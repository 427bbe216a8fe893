/*
 * Turns rows of floats into blue, green, red display bytes, a vector of Lanes doubles at a time.
 * Each path widens the floats to double, scales or converts them, clamps them, rounds half to even
 * and writes three bytes per pixel. ForLanes drives all three paths: full vectors come straight
 * from the row, and the last partial vector comes from a zero-padded copy. Put writes only the
 * real pixels of that last vector.
 */
#include "sharpen/SharpenDisplay.h"

#include "core/ColourYuv.h"
#include "sharpen/SharpenLanes.h"

#include <algorithm>
#include <cstring>

using namespace sharpen_lanes;

namespace {

// One int per lane of VD, the target of the rounding conversion.
typedef int VI __attribute__((vector_size(Lanes * sizeof(int))));

// Round half to even of values in [0, 2^52), by the processor's own rounding.
ZV_SHARPEN_INLINE VI RoundToInt(const VD& v) {
    // Adding 2^52 leaves no fraction bits, so the addition rounds in the current mode and the
    // subtraction gives back the integer exactly. Under round-to-nearest-even, 2.5 becomes 2 and
    // 3.5 becomes 4.
    const VD big = VD{} + 4503599627370496.0;
    return __builtin_convertvector((v + big) - big, VI);
}

// A value of the image's scale as a byte.
ZV_SHARPEN_INLINE VI Show(VD c, TColourShow show) {
    const VD zero = {};
    // Divided before clamping, so a 16-bit value of 510 shows as 2 under Rgb48Divide.
    if (show == TColourShow::Rgb48Divide)
        c = c / (zero + 255.0);
    const VD ceiling = zero + (show == TColourShow::Rgb48Shift ? 65535.0 : 255.0);
    c = c >= zero ? c : zero; // NaN as well
    c = c > ceiling ? ceiling : c;
    VI i = RoundToInt(c);
    // Rgb48Shift rounds on the 0..65535 scale before taking the high byte: 383.6 rounds to 384,
    // which shows as 1.
    if (show == TColourShow::Rgb48Shift)
        i >>= 8;
    return i;
}

ZV_SHARPEN_INLINE void Put(std::uint8_t* display, int count, const VI& b, const VI& g,
                           const VI& r) {
    // count can be under Lanes for the last vector, and only those pixels are written.
    for (int j = 0; j < count; ++j) {
        display[3 * j] = static_cast<std::uint8_t>(b[j]);
        display[3 * j + 1] = static_cast<std::uint8_t>(g[j]);
        display[3 * j + 2] = static_cast<std::uint8_t>(r[j]);
    }
}

// Runs fn(pointers, count) over the row in vectors of Lanes values; the last few go through a
// zero-padded copy so that they take the same path. Each input advances by its own step.
template <int Inputs, class Fn>
ZV_SHARPEN_INLINE void ForLanes(const float* const (&in)[Inputs], const int (&step)[Inputs], int n,
                                Fn fn) {
    int x = 0;
    const float* p[Inputs];
    for (; x + Lanes <= n; x += Lanes) {
        for (int k = 0; k < Inputs; ++k)
            p[k] = in[k] + static_cast<long>(x) * step[k];
        fn(p, x, Lanes);
    }
    if (x == n)
        return;
    // 3 x Lanes floats covers a step of 3 for interleaved colour. The zeros beyond n - x go
    // through the arithmetic, but Put never writes them.
    float pad[Inputs][3 * Lanes] = {};
    for (int k = 0; k < Inputs; ++k) {
        // Copies the remaining n - x pixels, step floats each.
        std::memcpy(pad[k], in[k] + static_cast<long>(x) * step[k],
                    sizeof(float) * (n - x) * step[k]);
        p[k] = pad[k];
    }
    fn(p, x, n - x);
}

template <class>
ZV_SHARPEN_INLINE void GreyRowT(const float* values, int n, double low, double gain,
                                std::uint8_t* display) {
    const float* const in[1] = {values};
    const int step[1] = {1};
    ForLanes<1>(in, step, n, [&](const float* const* p, int x, int count) {
        // gain is 255 / (high - low). For low 100 and high 200, a value of 150 gives 127.5, which
        // rounds to 128.
        VD d = (Widen(LoadF(p[0])) - low) * gain;
        const VD zero = {};
        d = d >= zero ? d : zero;
        d = d > zero + 255.0 ? zero + 255.0 : d;
        const VI g = RoundToInt(d);
        Put(display + 3 * x, count, g, g, g);
    });
}

ZV_SHARPEN_KERNEL(GreyRow,
                  (const float* values, int n, double low, double gain, std::uint8_t* display),
                  (values, n, low, gain, display))

template <class>
ZV_SHARPEN_INLINE void YuvRowT(const float* y, const float* u, const float* v, int n,
                               TColourShow show, std::uint8_t* display) {
    const auto& m = YuvToRgbMatrix();
    const float* const in[3] = {y, u, v};
    const int step[3] = {1, 1, 1};
    ForLanes<3>(in, step, n, [&](const float* const* p, int x, int count) {
        const VD Y = Widen(LoadF(p[0])), U = Widen(LoadF(p[1])), V = Widen(LoadF(p[2]));
        // Stored in single precision first, as YuvToRgb gives them.
        VD rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = Widen(Narrow(m[c][0] * Y + m[c][1] * U + m[c][2] * V));
        // Passed in reverse, so the bytes come out blue, green, red.
        Put(display + 3 * x, count, Show(rgb[2], show), Show(rgb[1], show), Show(rgb[0], show));
    });
}

ZV_SHARPEN_KERNEL(YuvRow,
                  (const float* y, const float* u, const float* v, int n, TColourShow show,
                   std::uint8_t* display),
                  (y, u, v, n, show, display))

template <class>
ZV_SHARPEN_INLINE void RgbRowT(const float* rgb, int n, TColourShow show, std::uint8_t* display) {
    const float* const in[1] = {rgb};
    const int step[1] = {3};
    ForLanes<1>(in, step, n, [&](const float* const* p, int x, int count) {
        VF red, green, blue;
        // Splits Lanes interleaved pixels into three vectors; the padded copy keeps this read
        // inside the buffer for the last few pixels.
        Deinterleave(p[0], red, green, blue);
        Put(display + 3 * x, count, Show(Widen(blue), show), Show(Widen(green), show),
            Show(Widen(red), show));
    });
}

ZV_SHARPEN_KERNEL(RgbRow, (const float* rgb, int n, TColourShow show, std::uint8_t* display),
                  (rgb, n, show, display))

} // namespace

void GreyStretchRow(const float* values, int n, double low, double high, std::uint8_t* display) {
    if (n <= 0)
        return;
    // Avoids dividing by zero in the gain below.
    if (!(high != low)) {
        std::fill(display, display + 3 * n, std::uint8_t{128});
        return;
    }
    GreyRow(values, n, low, 255.0 / (high - low), display);
}

void YuvDisplayRow(const float* y, const float* u, const float* v, int n, TColourShow show,
                   std::uint8_t* display) {
    // n <= 0 writes nothing.
    if (n > 0)
        YuvRow(y, u, v, n, show, display);
}

void RgbDisplayRow(const float* rgb, int n, TColourShow show, std::uint8_t* display) {
    if (n > 0)
        RgbRow(rgb, n, show, display);
}
