// The three iteration bodies on small planes.

#include "core/DataContainer.h"
#include "deconv/LucyRichardson.h"
#include "deconv/MaxEnt.h"
#include "deconv/Psf.h"
#include "deconv/VanCittert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Side of every plane in these tests except the 56-pixel one in the last test; Gaussian builds its
// PSF at this same size, so the observed plane and the PSF always match in size.
constexpr int kSide = 64;

using TPlane = std::unique_ptr<TDataContainer>;

// Calls value once per pixel, row by row, and stores the result, so any pattern written as a
// function of x and y becomes a side x side plane.
TPlane MakePlane(const std::function<float(int, int)>& value, int side = kSide) {
    auto plane = std::make_unique<TDataContainer>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            plane->SetValue(x, y, value(x, y));
    return plane;
}

// A blurred star field with a dark corner: structure, a wide range and exact zeros.
TPlane StarField() {
    // The 8 x 8 corner returns exactly 0 before any sum is formed. Everywhere else there are two
    // Gaussian blobs on a floor of 10, plus a ripple (x*7 + y*3) % 11 of 0 to 10. For example, at
    // (45, 12) blob b is 1 and blob a is about 0, and the ripple is 351 % 11 = 10, giving about
    // 420.
    return MakePlane([](int x, int y) {
        if (x < 8 && y < 8)
            return 0.0f;
        const double a = std::exp(-((x - 20) * (x - 20) + (y - 30) * (y - 30)) / 8.0);
        const double b = std::exp(-((x - 45) * (x - 45) + (y - 12) * (y - 12)) / 3.0);
        return static_cast<float>(10 + 900 * a + 400 * b + (x * 7 + y * 3) % 11);
    });
}

// A single 1 at (0, 0). The Psf tests show PSF planes keep their peak at the origin with wrapped
// offsets, so this PSF blurs nothing.
TPlane Identity() {
    return MakePlane([](int x, int y) { return x == 0 && y == 0 ? 1.0f : 0.0f; });
}

// Default sigma 1.5 on a full kSide plane; the trailing 2.5 is the same value passed to every PSF
// built in these tests.
TPlane Gaussian(float sigma = 1.5f) {
    return BuildPsf(PsfKind::Gaussian, kSide, kSide, sigma, 2.5f);
}

// Copies Width*Height floats straight from Data(), so the plane is read as one unbroken block.
// EXPECT_EQ on two of these vectors compares every float bit for bit.
std::vector<float> Values(const TDataContainer& plane) {
    return std::vector<float>(plane.Data(), plane.Data() + plane.Width() * plane.Height());
}

// Sums in double so that adding 4096 floats does not lose the small differences the flux checks
// look for.
double Sum(const std::vector<float>& v) {
    double s = 0;
    for (float f : v)
        s += f;
    return s;
}

// Cancels during iteration stopAt: once stopAt - 1 iterations have been reported.
class TStopAfter : public TProgressSink {
public:
    explicit TStopAfter(int stopAt) : stopAt_(stopAt) {}
    // The count is bumped before the test. With stopAt 3, the first call gives 1+1 = 2 and carries
    // on, and the second gives 2+1 = 3 and raises the flag. After that no further report comes,
    // which is why the tests expect reported to be 2.
    void Progress(double, const std::string&) override {
        if (++reported + 1 >= stopAt_)
            cancel_ = true;
    }
    // The returned TProgress points at this sink and its flag, so the sink must outlive the run it
    // is handed to.
    TProgress Track() { return TProgress(this, &cancel_); }
    int reported = 0;

private:
    int stopAt_;
    std::atomic<bool> cancel_{false};
};

using TBody = std::function<TToolResult(TDataContainer&, TDataContainer&, int, const TProgress&)>;

// Pairs a label, which is streamed into failure messages, with a lambda that fits one iteration
// body to the common TBody signature.
struct TMethod {
    const char* Name;
    TBody Run;
};

// Only the bodies expected to behave alike are listed. MaxEnt is tested on its own, because its
// first iteration is flat and it turns zeros into one.
const TMethod kMethods[] = {
    {"LR plain", [](TDataContainer& d, TDataContainer& p, int n,
                    const TProgress& c) { return LucyRichardsonIterate(d, p, n, false, c); }},
    {"LR aggressive", [](TDataContainer& d, TDataContainer& p, int n,
                         const TProgress& c) { return LucyRichardsonIterate(d, p, n, true, c); }},
    {"Van Cittert", [](TDataContainer& d, TDataContainer& p, int n,
                       const TProgress& c) { return VanCittertIterate(d, p, n, c); }},
};

} // namespace

// With the delta PSF, each sample may move by only 1e-3 of (1 + value), a bound that still works
// for the exact zeros. A constant 37.5 blurred by a wide Gaussian stays 37.5, so it must also come
// back unchanged.
TEST(Iterations, IdentityPsfAndConstantPlanesStayPut) {
    for (const auto& m : kMethods) {
        auto observed = StarField();
        const auto before = Values(*observed);
        auto psf = Identity();
        // {} passes a default TProgress, so there is no sink and no cancel flag.
        ASSERT_EQ(m.Run(*observed, *psf, 5, {}).Outcome, TOutcome::Done) << m.Name;
        const auto after = Values(*observed);
        for (std::size_t i = 0; i < before.size(); ++i)
            ASSERT_NEAR(after[i], before[i], 1e-3f * (1 + before[i])) << m.Name << " " << i;

        auto constant = MakePlane([](int, int) { return 37.5f; });
        auto wide = Gaussian(3);
        ASSERT_EQ(m.Run(*constant, *wide, 5, {}).Outcome, TOutcome::Done);
        for (float v : Values(*constant))
            ASSERT_NEAR(v, 37.5f, 1e-3f) << m.Name;
    }
}

// Pixel (45, 12) is the narrow blob's centre, about 420 as traced in StarField. Ten iterations
// must raise it by at least 5%, to over about 441.
TEST(Iterations, RunOnARealBlurSharpensThePeak) {
    for (const auto& m : kMethods) {
        auto observed = StarField();
        const float peak = observed->Value(45, 12);
        auto psf = Gaussian();
        ASSERT_EQ(m.Run(*observed, *psf, 10, {}).Outcome, TOutcome::Done);
        EXPECT_GT(observed->Value(45, 12), peak * 1.05f) << m.Name;
    }
}

// Both modes must keep the 8 x 8 zero corner at exactly 0 after six iterations. A single iteration
// must then match bit for bit between the modes, so any difference appears only from the second
// iteration on.
TEST(LucyRichardson, ZerosStayZeroAndOneAggressiveIterationEqualsOnePlain) {
    for (bool aggressive : {false, true}) {
        auto observed = StarField();
        auto psf = Gaussian();
        ASSERT_EQ(LucyRichardsonIterate(*observed, *psf, 6, aggressive, {}).Outcome,
                  TOutcome::Done);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(observed->Value(x, y), 0.0f);
    }
    auto a = StarField(), b = StarField();
    auto pa = Gaussian(), pb = Gaussian();
    LucyRichardsonIterate(*a, *pa, 1, true, {});
    LucyRichardsonIterate(*b, *pb, 1, false, {});
    EXPECT_EQ(Values(*a), Values(*b));
}

// Three iterations is enough for the aggressive re-deconvolution to change at least one value.
TEST(LucyRichardson, AggressiveDeconvolvesEachEstimateAgain) {
    auto plain = StarField(), aggressive = StarField();
    auto p1 = Gaussian(), p2 = Gaussian();
    LucyRichardsonIterate(*plain, *p1, 3, false, {});
    LucyRichardsonIterate(*aggressive, *p2, 3, true, {});
    EXPECT_NE(Values(*plain), Values(*aggressive));
}

TEST(Iterations, TerminateLeavesTheSpecifiedPlane) {
    // Stopped in iteration 3 of 10: plain Lucy-Richardson and Van Cittert keep the observed
    // plane; aggressive Lucy-Richardson keeps the estimate of the iteration that just ran.
    for (const auto& m : kMethods) {
        auto observed = StarField();
        const auto before = Values(*observed);
        auto psf = Gaussian();
        // The flag is raised during the second report, so each body notices it in iteration 3 of
        // 10.
        TStopAfter stop(3);
        ASSERT_EQ(m.Run(*observed, *psf, 10, stop.Track()).Outcome, TOutcome::Cancelled) << m.Name;
        EXPECT_EQ(stop.reported, 2) << m.Name;
        if (std::string(m.Name) == "LR aggressive") {
            auto three = StarField();
            auto p = Gaussian();
            // Reference: three uncancelled aggressive iterations on a fresh plane and PSF, which
            // the cancelled run must equal exactly.
            LucyRichardsonIterate(*three, *p, 3, true, {});
            EXPECT_EQ(Values(*observed), Values(*three));
        } else {
            EXPECT_EQ(Values(*observed), before) << m.Name;
        }
    }
}

// One 5000 spike on values of 0 to 49, under a Cauchy PSF with sigma 2. After 20 iterations every
// value must lie within 0 and the spike's 5000.
TEST(VanCittert, ResultStaysWithinZeroAndTheObservedMaximum) {
    auto observed = MakePlane([](int x, int y) {
        return (x == 30 && y == 30) ? 5000.0f : static_cast<float>((x * 13 + y * 7) % 50);
    });
    auto psf = BuildPsf(PsfKind::Cauchy, kSide, kSide, 2, 2.5f);
    ASSERT_EQ(VanCittertIterate(*observed, *psf, 20, {}).Outcome, TOutcome::Done);
    for (float v : Values(*observed)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 5000.0f);
    }
}

// Every sample is -3, so no blurred sample is positive. The body must report Failed and leave each
// -3 in place.
TEST(VanCittert, NoPositiveBlurredSampleLeavesThePlane) {
    auto observed = MakePlane([](int, int) { return -3.0f; });
    auto psf = Gaussian();
    EXPECT_EQ(VanCittertIterate(*observed, *psf, 4, {}).Outcome, TOutcome::Failed);
    for (float v : Values(*observed))
        ASSERT_EQ(v, -3.0f);
}

// The 64 corner zeros count as 1 when the mean is taken. After one iteration, each value must lie
// within 1e-5 of that mean.
TEST(MaxEnt, FirstIterationIsFlatAtTheMeanWithZerosCountedAsOne) {
    auto observed = StarField();
    auto withOnes = Values(*observed);
    for (float& v : withOnes)
        if (v == 0.0f)
            v = 1.0f;
    const double mean = Sum(withOnes) / withOnes.size();
    auto psf = Gaussian();
    ASSERT_EQ(MaxEntIterate(*observed, *psf, 1, {}).Outcome, TOutcome::Done);
    for (float v : Values(*observed))
        ASSERT_NEAR(v, mean, mean * 1e-5);
}

// After 2, 7 and 25 iterations, the total flux must equal the sum with zeros counted as one, to a
// relative 1e-5, and no value may go negative.
TEST(MaxEnt, ConservesFluxAndStaysPositive) {
    for (int iterations : {2, 7, 25}) {
        auto observed = StarField();
        auto withOnes = Values(*observed);
        for (float& v : withOnes)
            if (v == 0.0f)
                v = 1.0f;
        auto psf = Gaussian();
        ASSERT_EQ(MaxEntIterate(*observed, *psf, iterations, {}).Outcome, TOutcome::Done);
        const auto result = Values(*observed);
        EXPECT_NEAR(Sum(result), Sum(withOnes), Sum(withOnes) * 1e-5) << iterations;
        for (float v : result)
            ASSERT_GE(v, 0.0f);
    }
}

// Cancelled in iteration 3, MaxEnt leaves the observed plane with its zeros turned into ones, bit
// for bit, rather than any estimate.
TEST(MaxEnt, TerminateLeavesTheObservedPlaneWithZerosAsOne) {
    auto observed = StarField();
    auto expected = Values(*observed);
    for (float& v : expected)
        if (v == 0.0f)
            v = 1.0f;
    auto psf = Gaussian();
    TStopAfter stop(3);
    ASSERT_EQ(MaxEntIterate(*observed, *psf, 10, stop.Track()).Outcome, TOutcome::Cancelled);
    EXPECT_EQ(Values(*observed), expected);
}

// A 56 x 56 plane and a PSF of the same size: every body must return Failed, and the plane must be
// bitwise what it was.
TEST(Iterations, PlaneTheTransformCannotTakeFailsAndKeepsTheData) {
    for (const auto& m : kMethods) {
        auto observed = MakePlane([](int x, int y) { return float(x + y); }, 56);
        const auto before = Values(*observed);
        auto psf = BuildPsf(PsfKind::Gaussian, 56, 56, 1, 2.5f);
        EXPECT_EQ(m.Run(*observed, *psf, 3, {}).Outcome, TOutcome::Failed) << m.Name;
        EXPECT_EQ(Values(*observed), before) << m.Name;
    }
}
