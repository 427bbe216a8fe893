/*
 * Checks the single-precision 2D FFT of TDataContainer against a double-precision O(n^2) DFT run
 * over rows and then columns, for a list of sizes and for each vector width the processor accepts.
 * Values and spectra go in through SetValue and SetSpectrum and come out through SpectrumAt and
 * Value. ForwardTransform leaves the unscaled spectrum. InverseTransform leaves the scaled plane
 * and keeps the row pass's result in the spectrum. FftUseVectorWidth changes a setting that no
 * container owns, so the fixture and the recorded-bits test restore the widest accepted width
 * afterwards. Other tests pin exact results for trivial inputs, the refusal of unsupported sides,
 * bit-identical results across worker counts and threads, and recorded hashes.
 */
#include "core/DataContainer.h"
#include "core/Fft.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Cd = std::complex<double>;

// Plain O(n^2) DFT in double; sign -1 forward, +1 inverse (unscaled).
void Dft(std::vector<Cd>& v, int sign) {
    // Builds the n twiddles once. Each product j*k is taken in long and reduced mod n, so the
    // lookup stays in range; for n = 5, j = 3, k = 4 it uses w[2].
    const int n = static_cast<int>(v.size());
    std::vector<Cd> out(n), w(n);
    for (int k = 0; k < n; ++k)
        w[k] = std::polar(1.0, sign * 2.0 * M_PI * k / n);
    for (int k = 0; k < n; ++k) {
        Cd sum = 0;
        for (int j = 0; j < n; ++j)
            sum += v[j] * w[long(j) * k % n];
        out[k] = sum;
    }
    v = out;
}

// Transforms each of the h rows of the row-major w x h matrix in place and multiplies the result
// by scale. The inverse checks pass 1/w here to match the container's normalisation.
void DftRows(std::vector<Cd>& m, int w, int h, int sign, double scale) {
    for (int y = 0; y < h; ++y) {
        std::vector<Cd> row(m.begin() + y * w, m.begin() + (y + 1) * w);
        Dft(row, sign);
        for (int x = 0; x < w; ++x)
            m[y * w + x] = row[x] * scale;
    }
}

// Same as DftRows but down each column; the column is copied out first because its elements are w
// apart.
void DftColumns(std::vector<Cd>& m, int w, int h, int sign, double scale) {
    for (int x = 0; x < w; ++x) {
        std::vector<Cd> col(h);
        for (int y = 0; y < h; ++y)
            col[y] = m[y * w + x];
        Dft(col, sign);
        for (int y = 0; y < h; ++y)
            m[y * w + x] = col[y] * scale;
    }
}

// Euclidean norm over real and imaginary parts. The tolerances grow with it because absolute FFT
// error grows with the input's size.
double Norm(const std::vector<Cd>& m) {
    double s = 0;
    for (const Cd& c : m)
        s += std::norm(c);
    return std::sqrt(s);
}

// Reads one bin through SpectrumAt's float out-parameters and widens it to double so it can be
// compared with the reference.
Cd SpectrumOf(const TDataContainer& d, int x, int y) {
    float re, im;
    d.SpectrumAt(x, y, re, im);
    return {re, im};
}

// Error bound of a single-precision FFT of n points on input of this norm, before scaling.
double Tolerance(double n, double inputNorm) {
    // For 256 x 256 points with norm 100: 2 * 1.19e-7 * 17 * 100 is about 4.1e-4.
    return 2.0 * FLT_EPSILON * (std::log2(n) + 1) * inputNorm;
}

// One parameter set: the plane's sides and the floats per vector passed to FftUseVectorWidth.
struct FftCase {
    int width, height, vectorFloats;
};

void PrintTo(const FftCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " with " << c.vectorFloats << "-float vectors";
}

// Gives test names such as 45x27_v8, made only of characters gtest allows in parameter names.
std::string Name(const testing::TestParamInfo<FftCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_v" +
           std::to_string(info.param.vectorFloats);
}

class FftAgainstDft : public testing::TestWithParam<FftCase> {
protected:
    // A case whose width the processor refuses is skipped rather than failed, so one instantiation
    // runs on every machine.
    void SetUp() override {
        if (!FftUseVectorWidth(GetParam().vectorFloats))
            GTEST_SKIP() << "processor lacks these vectors";
    }
    // Tries 16, 8 and then 4, stopping at the first width accepted, so later tests do not inherit
    // this case's width.
    void TearDown() override {
        for (int floats : {16, 8, 4})
            if (FftUseVectorWidth(floats))
                break;
    }
    // Fixed seed: each test gets a new fixture and so draws the same values on every run.
    std::mt19937 rng{1234};
    std::uniform_real_distribution<float> uniform{-1.0f, 1.0f};
};

TEST_P(FftAgainstDft, ForwardMatchesTheDefinition) {
    const auto [w, h, vf] = GetParam();
    TDataContainer d(w, h);
    std::vector<Cd> ref(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = uniform(rng);
            d.SetValue(x, y, v);
            ref[y * w + x] = v;
        }
    // The bound comes from the input's norm because the forward result is not scaled.
    const double tol = Tolerance(double(w) * h, Norm(ref));
    ASSERT_EQ(d.ForwardTransform(), 0);
    // Rows and then columns, with the forward sign and no scaling, give the 2D DFT the container
    // should hold.
    DftRows(ref, w, h, -1, 1.0);
    DftColumns(ref, w, h, -1, 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_LE(std::abs(SpectrumOf(d, x, y) - ref[y * w + x]), tol) << x << "," << y;
}

// An arbitrary (not Hermitian) spectrum: the rows' inverse stays in the spectrum, the real part
// of the full inverse lands in the plane.
TEST_P(FftAgainstDft, InverseLeavesRowPassInSpectrumAndRealPartInPlane) {
    const auto [w, h, vf] = GetParam();
    TDataContainer d(w, h);
    std::vector<Cd> ref(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float re = uniform(rng), im = uniform(rng);
            d.SetSpectrum(x, y, re, im);
            ref[y * w + x] = {re, im};
        }
    // The full inverse divides by w*h, so its absolute error bound shrinks by the same factor.
    const double tol = Tolerance(double(w) * h, Norm(ref)) / (double(w) * h);
    ASSERT_EQ(d.InverseTransform(), 0);
    for (int y = 0; y < h; ++y) {
        std::vector<Cd> row(ref.begin() + y * w, ref.begin() + (y + 1) * w);
        // The row pass alone scales by 1/w, so its bound is that of a w-point transform on this
        // row's norm, divided by w.
        const double rowTol = Tolerance(w, Norm(row)) / w;
        Dft(row, +1);
        for (int x = 0; x < w; ++x)
            ASSERT_LE(std::abs(SpectrumOf(d, x, y) - row[x] / double(w)), rowTol) << x << "," << y;
    }
    // Only real parts are compared below: the spectrum is not Hermitian, and the plane keeps one
    // float per point.
    DftRows(ref, w, h, +1, 1.0 / w);
    DftColumns(ref, w, h, +1, 1.0 / h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_NEAR(d.Value(x, y), ref[y * w + x].real(), tol) << x << "," << y;
}

TEST_P(FftAgainstDft, ForwardThenInverseGivesThePlaneBack) {
    const auto [w, h, vf] = GetParam();
    TDataContainer d(w, h);
    std::vector<float> original(w * h);
    for (float& v : original)
        v = uniform(rng);
    // Writes straight into the plane buffer, which holds w*h floats in row order.
    std::copy(original.begin(), original.end(), d.Data());
    ASSERT_EQ(d.ForwardTransform(), 0);
    ASSERT_EQ(d.InverseTransform(), 0);
    // Values within 1, so the error per value stays near the bound of one transform.
    const double tol = Tolerance(double(w) * h, 1.0);
    for (int i = 0; i < w * h; ++i)
        ASSERT_NEAR(d.Data()[i], original[i], tol) << i;
}

// Narrow and flat planes take the padded and partial-block paths; 256 x 256 has full blocks
// and a partial block of rows. Sides with factors 3 and 5: odd ones, ones whose stages run in
// L1-sized chunks (1250 = 2 5^4), after a long power-of-two block (1536 = 2^9 3), and ones
// that are not a multiple of the 8 columns the row passes move at a time.
INSTANTIATE_TEST_SUITE_P(Sizes, FftAgainstDft, testing::ValuesIn([] {
                             // 20 sizes times 3 widths give 60 cases; SetUp skips the ones whose
                             // width is refused.
                             std::vector<FftCase> cases;
                             const int sizes[][2] = {{1, 1},   {1, 16},    {16, 1},   {2, 2},
                                                     {4, 8},   {16, 8},    {64, 32},  {8, 128},
                                                     {128, 2}, {256, 256}, {3, 5},    {1, 9},
                                                     {15, 1},  {6, 10},    {45, 27},  {30, 50},
                                                     {96, 75}, {250, 18},  {1250, 4}, {2, 1536}};
                             for (int vf : {4, 8, 16})
                                 for (const auto& s : sizes)
                                     cases.push_back({s[0], s[1], vf});
                             return cases;
                         }()),
                         Name);

// A one-point transform is the identity, so an exact match is required, not a tolerance.
TEST(Fft, OnePixelSpectrumIsItsValue) {
    TDataContainer d(1, 1);
    d.SetValue(0, 0, -3.75f);
    ASSERT_EQ(d.ForwardTransform(), 0);
    EXPECT_EQ(SpectrumOf(d, 0, 0), Cd(-3.75, 0));
}

TEST(Fft, ConstantPlaneHasOnlyTheZeroFrequency) {
    const int w = 64, h = 16;
    TDataContainer d(w, h);
    for (int i = 0; i < w * h; ++i)
        d.Data()[i] = 0.75f;
    ASSERT_EQ(d.ForwardTransform(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(SpectrumOf(d, x, y), (x == 0 && y == 0 ? Cd(0.75 * w * h, 0) : Cd(0, 0)))
                << x << "," << y;
}

TEST(Fft, RefusesSidesWithOtherFactorsOrAbove16384AndTouchesNothing) {
    // 7, 14 and 22 carry the factors 7 and 11; 20000 and 32768 exceed 16384; the last two have no
    // area, so Data() may be null and the writes are guarded.
    const int sizes[][2] = {{7, 4}, {4, 14}, {22, 8}, {20000, 2}, {2, 32768}, {0, 0}, {-4, 4}};
    for (const auto& s : sizes) {
        TDataContainer d(s[0], s[1]);
        if (d.Data()) {
            d.SetValue(s[0] - 1, s[1] - 1, 5.0f);
            d.SetSpectrum(0, 0, 7.0f, -7.0f);
        }
        EXPECT_EQ(d.ForwardTransform(), -1) << s[0] << "x" << s[1];
        EXPECT_EQ(d.InverseTransform(), -1) << s[0] << "x" << s[1];
        if (d.Data()) {
            EXPECT_EQ(d.Value(s[0] - 1, s[1] - 1), 5.0f);
            EXPECT_EQ(SpectrumOf(d, 0, 0), Cd(7, -7));
            // This bin was never set, so it stays zero only if the refused transforms wrote
            // nothing.
            EXPECT_EQ(SpectrumOf(d, s[0] - 1, s[1] - 1), Cd(0, 0));
        }
    }
}

// The work is split between workers in slices with their own scratch space: the split must not
// change a single bit, whether one plane uses several workers or several planes run at once.
TEST(Fft, WorkerCountAndConcurrentPlanesDoNotChangeResults) {
    const int w = 1024, h = 256; // large enough to be split
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
    // Three planes with equal values: one limited to one worker, one with the default count, and
    // one transformed on another thread while many runs.
    TDataContainer one(w, h), many(w, h), other(w, h);
    for (int i = 0; i < w * h; ++i)
        one.Data()[i] = many.Data()[i] = other.Data()[i] = uniform(rng);
    one.SetTransformWorkers(1);
    ASSERT_EQ(one.ForwardTransform(), 0);
    std::thread t([&] { other.ForwardTransform(); });
    ASSERT_EQ(many.ForwardTransform(), 0);
    t.join();
    // Spectrum holds two floats per point, hence 2*w*h, and every float must be bit-equal.
    for (int i = 0; i < 2 * w * h; ++i) {
        ASSERT_EQ(many.Spectrum()[i], one.Spectrum()[i]) << i;
        ASSERT_EQ(other.Spectrum()[i], one.Spectrum()[i]) << i;
    }
    ASSERT_EQ(one.InverseTransform(), 0);
    ASSERT_EQ(many.InverseTransform(), 0);
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(many.Data()[i], one.Data()[i]) << i;
}

// Bits of the forward spectrum and of the inverse's plane for power-of-two sides up to 4096,
// recorded before the transform took larger and mixed sides. The 4-float kernels round
// differently from the wider ones, which fuse multiplies and adds; 8 and 16 agree.
TEST(Fft, PowerOfTwoResultsMatchTheRecordedBits) {
#ifndef __OPTIMIZE__
    GTEST_SKIP() << "the bits were recorded from the optimised build, whose wide kernels fuse";
#endif
    struct TCase {
        int w, h;
        // The ...4 pair is expected with 4-float vectors and the other pair with 8 and 16.
        std::uint64_t forward4, inverse4, forward, inverse;
    };
    const TCase cases[] = {
        {4096, 4096, 0xe2b39ca57b66b745ull, 0x69132e4b61484d09ull, 0xa9d5ae357f3eff7dull,
         0x0cfdbbac9eaaae09ull},
        {64, 4096, 0xbcac7e31f48ac37dull, 0x33c98e5ab5f18eaaull, 0x284b5abcc2571269ull,
         0x2e824aad63158d1bull},
        {4096, 32, 0x94c2bf446ef3264cull, 0x85d72445fd3b72d4ull, 0xdcbacf1c897431f0ull,
         0xf7ed66e2e9f08b68ull},
        {2, 2048, 0xd1d198e91a727877ull, 0x1d929a3e488cbf6eull, 0x1843a9f16d0193d7ull,
         0x29c70bfdd6ebfc10ull},
        {512, 8, 0xdce621846ab9218bull, 0xbfbc63bfbc424a4full, 0x9386ef47cac0e157ull,
         0x299c9a89917fad89ull},
    };
    // Folds each float's 32-bit pattern into a 64-bit value by xor and then multiply, so a change
    // in any bit of any value almost surely changes the hash. memcpy reads the bits without
    // breaking aliasing rules.
    const auto hash = [](const float* p, std::size_t n) {
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, p + i, 4);
            h = (h ^ bits) * 1099511628211ull;
        }
        return h;
    };
    for (const TCase& c : cases)
        for (int floats : {4, 8, 16}) {
            // Widths the processor lacks are skipped; for each accepted width the call has
            // switched the transforms to it.
            if (!FftUseVectorWidth(floats))
                continue;
            TDataContainer d(c.w, c.h);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    d.SetValue(x, y, static_cast<float>((x * 7 + y * 13 + (x * y) % 17) % 1000));
            ASSERT_EQ(d.ForwardTransform(), 0);
            const std::size_t n = std::size_t(c.w) * c.h;
            EXPECT_EQ(hash(d.Spectrum(), 2 * n), floats == 4 ? c.forward4 : c.forward)
                << c.w << "x" << c.h << " with " << floats << "-float vectors";
            ASSERT_EQ(d.InverseTransform(), 0);
            EXPECT_EQ(hash(d.Data(), n), floats == 4 ? c.inverse4 : c.inverse)
                << c.w << "x" << c.h << " with " << floats << "-float vectors";
        }
    // Restores the widest accepted width, as the fixture's TearDown does.
    for (int floats : {16, 8, 4})
        if (FftUseVectorWidth(floats))
            break;
}

} // namespace
