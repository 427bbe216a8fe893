#include "compose/HsvLanes.h"

#include <algorithm>
#include <cstring>

namespace {

typedef double V2 __attribute__((vector_size(2 * sizeof(double))));
typedef double V4 __attribute__((vector_size(4 * sizeof(double))));

template <class V> [[gnu::always_inline]] inline void Load(V& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

// Constants are broadcast as x - V{}: subtracting +0 gives x exactly.

// A level: scaled, limited to 0 .. F (NaN to 0), then rounded to even by adding and taking away
// 2^52, exact for 0 .. 2^52 and the same as rounding before the limit, as 0 and F are whole.
template <class V> [[gnu::always_inline]] inline void Level(V& c, const V& scale, const V& full) {
    const V zero = (0.0 - V{}), big = (4503599627370496.0 - V{});
    c *= scale;
    c = c > zero ? c : zero;
    c = c < full ? c : full;
    c = (c + big) - big;
}

template <class V>
[[gnu::always_inline]] inline void Lanes(const double* red, const double* green, const double* blue,
                                         const double* value, const THsvScales& k, double* out) {
    constexpr int N = sizeof(V) / sizeof(double);
    const V zero = (0.0 - V{}), one = (1.0 - V{}), c60 = (60.0 - V{}), c120 = (120.0 - V{}),
            c240 = (240.0 - V{}), c360 = (360.0 - V{});
    V r, g, b, v;
    Load(r, red);
    Load(g, green);
    Load(b, blue);
    Load(v, value);
    // RgbToHsv: std::max and std::min of the list; the hue from the first largest channel.
    V max = r, min = r;
    max = max < g ? g : max;
    max = max < b ? b : max;
    min = g < min ? g : min;
    min = b < min ? b : min;
    const V delta = max - min;
    const V s = max == zero ? zero : delta / max;
    const V numerator = r == max ? (g - b) * c60 : g == max ? (b - r) * c60 : (r - g) * c60;
    const V q = numerator / delta;
    V h = r == max ? q : g == max ? q + c120 : q + c240;
    h = h < zero ? h + c360 : h;
    // HsvToRgb with the new value: grey when S is 0 (its hue is undefined); else the sector i of
    // the hue, trunc(h / 60) counted by comparisons, outputs left at 0 outside 0 .. 5.
    const auto grey = s == zero;
    const V hh = (h == c360 ? zero : h) / c60;
    V i = zero;
    for (int j = 1; j <= 5; ++j)
        i += hh >= (double(j) - V{}) ? one : zero;
    const auto inRange = (hh > (-1.0 - V{})) & (hh < (6.0 - V{}));
    const V f = hh - i;
    const V p = v * (one - s), qq = v * (one - s * f), t = v * (one - s * (one - f));
    const auto i0 = i == zero, i1 = i == one, i2 = i == (2.0 - V{}), i3 = i == (3.0 - V{}),
               i4 = i == (4.0 - V{}), i5 = i == (5.0 - V{});
    V outR = i0 || i5 ? v : i1 ? qq : i4 ? t : p;
    V outG = i1 || i2 ? v : i0 ? t : i3 ? qq : p;
    V outB = i3 || i4 ? v : i2 ? t : i5 ? qq : p;
    outR = inRange ? outR : zero;
    outG = inRange ? outG : zero;
    outB = inRange ? outB : zero;
    outR = grey ? v : outR;
    outG = grey ? v : outG;
    outB = grey ? v : outB;
    const V full = (k.FullScale - V{});
    Level(outR, k.Red - V{}, full);
    Level(outG, k.Green - V{}, full);
    Level(outB, k.Blue - V{}, full);
    const V levels[3] = {outR, outG, outB};
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < N; ++j)
            out[3 * j + c] = levels[c][j];
}

template <class V>
[[gnu::always_inline]] inline void Run(const double* red, const double* green, const double* blue,
                                       const double* value, int count, const THsvScales& k,
                                       std::uint16_t* rgb) {
    constexpr int N = sizeof(V) / sizeof(double);
    double out[3 * N];
    int i = 0;
    for (; i + N <= count; i += N) {
        Lanes<V>(red + i, green + i, blue + i, value + i, k, out);
        for (int j = 0; j < 3 * N; ++j)
            rgb[3 * i + j] = static_cast<std::uint16_t>(out[j]);
    }
    if (i == count)
        return;
    // The last few pixels through lanes padded with black.
    double tail[4][N] = {};
    const int rest = count - i;
    for (int j = 0; j < rest; ++j) {
        tail[0][j] = red[i + j];
        tail[1][j] = green[i + j];
        tail[2][j] = blue[i + j];
        tail[3][j] = value[i + j];
    }
    Lanes<V>(tail[0], tail[1], tail[2], tail[3], k, out);
    for (int j = 0; j < 3 * rest; ++j)
        rgb[3 * i + j] = static_cast<std::uint16_t>(out[j]);
}

void Run2(const double* red, const double* green, const double* blue, const double* value,
          int count, const THsvScales& k, std::uint16_t* rgb) {
    Run<V2>(red, green, blue, value, count, k, rgb);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Without fused multiply-add, so every operation still rounds on its own.
__attribute__((target("avx"))) void Run4(const double* red, const double* green, const double* blue,
                                         const double* value, int count, const THsvScales& k,
                                         std::uint16_t* rgb) {
    Run<V4>(red, green, blue, value, count, k, rgb);
}

bool HasAvx() {
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}
#else
void Run4(const double* red, const double* green, const double* blue, const double* value,
          int count, const THsvScales& k, std::uint16_t* rgb) {
    Run<V2>(red, green, blue, value, count, k, rgb);
}

bool HasAvx() {
    return false;
}
#endif

} // namespace

void ReplaceHsvValue(const double* red, const double* green, const double* blue,
                     const double* value, int count, const THsvScales& scales, std::uint16_t* rgb,
                     bool wide) {
    (wide && HasAvx() ? Run4 : Run2)(red, green, blue, value, count, scales, rgb);
}
