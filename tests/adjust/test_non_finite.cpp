// NaN and infinite samples of a float image: left out of ranges, means and statistics, kept as
// they are by every tool, and never spread through a transform. Each tool's result on the other
// pixels is the one it gives for the same image with those samples set to the mean.

#include "adjust/BriCon.h"
#include "adjust/Curves.h"
#include "adjust/Gamma.h"
#include "adjust/Levels.h"
#include "adjust/Statistics.h"
#include "deconv/DeconvRun.h"
#include "geometry/Resize.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// A 24 x 24 float image, 576 samples, whose finite samples average exactly to Mean.
constexpr int Side = 24;
constexpr float Mean = 50;

// Four bad positions, each in a different column, so BadValue can tell them apart by x alone.
bool Bad(int x, int y) {
    return (x == 3 && y == 4) || (x == 17 && y == 9) || (x == 20 && y == 20) || (x == 0 && y == 0);
}

// Column 3 gets NaN, 17 +infinity, 20 -infinity, and any other column, here 0, +infinity; the row
// is ignored.
float BadValue(int x, int) {
    const float inf = std::numeric_limits<float>::infinity();
    return x == 3 ? std::numeric_limits<float>::quiet_NaN() : x == 17 ? inf : x == 20 ? -inf : inf;
}

// Whole numbers around 50 whose mean is exactly 50, so that the mean of the finite samples is
// the same number with or without the bad ones set to it.
std::unique_ptr<TFImage> Pair(bool withBad) {
    std::vector<float> values;
    double sum = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            // Bad positions hold Mean in the reference, so setting them to it changes neither the
            // sum nor the mean; the other samples run from 20 to 80.
            const float v = Bad(x, y) ? Mean : static_cast<float>(20 + (x * 7 + y * 13) % 61);
            values.push_back(v);
            sum += v;
        }
    // Whole numbers add exactly in float and double at these sizes, so the adjustment is a whole
    // number and the mean comes out exactly 50.
    values.back() += static_cast<float>(Mean * Side * Side - sum); // the last pixel balances
    return MakeGreyFloat(Side, Side, [&](int x, int y) {
        // Both images share values everywhere except the four bad positions.
        return withBad && Bad(x, y) ? BadValue(x, y) : values[y * Side + x];
    });
}

// Compares bit patterns, since NaN never equals itself and a plain == could not tell one NaN or
// infinity from another.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

// The finite samples are the reference's, so DataMin, DataMax and the mean match it only when the
// four bad samples are left out.
TEST(NonFinite, LeftOutOfRangesMeansAndStatistics) {
    auto bad = Pair(true), reference = Pair(false);
    EXPECT_EQ(bad->DataMin, reference->DataMin);
    EXPECT_EQ(bad->DataMax, reference->DataMax);
    EXPECT_EQ(ImageMean(*bad), Mean);

    TMessageRecorder messages;
    TGreyStatistics s;
    ASSERT_EQ(RegionGreyStatistics(WholeImage(*bad), *bad, s), 0);
    // 576 samples less the four bad ones.
    EXPECT_EQ(s.Count, Side * Side - 4);
    EXPECT_EQ(s.Mean, Mean);
    EXPECT_EQ(s.Maximum, reference->DataMax);
    TGreyHistogram h;
    ASSERT_EQ(RegionGreyHistogram(WholeImage(*bad), *bad, h), 0);
    double counted = 0;
    for (double bin : h.Bins)
        counted += bin;
    EXPECT_EQ(counted, Side * Side - 4);
    // No message may be raised along the way.
    EXPECT_EQ(messages.Count(), 0u);
}

// Each tool runs on the bad image and on its reference; bad pixels must keep their exact bits, and
// every other pixel must equal the reference's exactly.
TEST(NonFinite, KeptByEveryToolAndNotSpreadByTransforms) {
    struct Row {
        const char* name;
        std::function<TToolResult(TFImage&)> apply;
    };
    // Builds a tool that deconvolves with the method's defaults cut to 3 iterations.
    auto deconvolve = [](TDeconvMethod method) {
        return [method](TFImage& image) {
            TDeconvParams params = DefaultParams(method);
            params.Iterations = 3;
            return DeconvolveImage(image, method, params);
        };
    };
    const Row rows[] = {
        {"brightness and contrast",
         [](TFImage& i) {
             return ApplyBriCon(i, {20, 30});
         }},
        {"gamma", [](TFImage& i) { return ApplyGamma(i, 2.2f); }},
        {"levels",
         [](TFImage& i) {
             // Lowering the input maximum to 80% makes levels move most pixels.
             TLevelsParams p = LevelsOpening(i).Defaults();
             p.InMax = p.InMax * 0.8f;
             return ApplyLevels(i, p);
         }},
        {"curves",
         [](TFImage& i) {
             TCurvesParams p;
             // A falling curve through three points, so nearly every pixel changes.
             p.Sets[CurveRgb] = {{0, 255, false}, {100, 60, false}, {255, 0, false}};
             return ApplyCurves(i, p);
         }},
        {"Lucy-Richardson", deconvolve(TDeconvMethod::LucyRichardson)},
        {"Van Cittert", deconvolve(TDeconvMethod::VanCittert)},
        {"maximum entropy", deconvolve(TDeconvMethod::MaxEnt)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto bad = Pair(true), reference = Pair(false);
        ASSERT_TRUE(row.apply(*bad).Ok());
        ASSERT_TRUE(row.apply(*reference).Ok());
        int changed = 0;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const float got = bad->GreyFloatAt(x, y);
                if (Bad(x, y)) {
                    EXPECT_TRUE(SameBits(got, BadValue(x, y))) << x << "," << y << ": " << got;
                } else {
                    EXPECT_EQ(got, reference->GreyFloatAt(x, y)) << x << "," << y;
                    // Counts pixels that differ from a freshly built, untouched reference, to show
                    // the tool did work.
                    changed += got != Pair(false)->GreyFloatAt(x, y);
                }
            }
        EXPECT_GT(changed, Side * Side / 2); // the tool did something
        // The maximum must not pick up the infinities.
        EXPECT_EQ(bad->DataMax, reference->DataMax);
    }
}

// Doubling each side, every bad source pixel must reappear as a 2 x 2 block at (x / 2, y / 2) with
// its exact bits, and every finite output must equal the resized reference.
TEST(NonFinite, ResizingPutsThemWhereTheyWere) {
    for (const auto method :
         {ResampleMethod::Bilinear, ResampleMethod::Bicubic, ResampleMethod::Lagrange}) {
        SCOPED_TRACE(static_cast<int>(method));
        auto bad = Pair(true), reference = Pair(false);
        ASSERT_TRUE(ResizeImage(*bad, method, 2 * Side, 2 * Side, nullptr).Ok());
        ASSERT_TRUE(ResizeImage(*reference, method, 2 * Side, 2 * Side, nullptr).Ok());
        int kept = 0;
        for (int y = 0; y < 2 * Side; ++y)
            for (int x = 0; x < 2 * Side; ++x) {
                const float got = bad->GreyFloatAt(x, y);
                if (!std::isfinite(got)) {
                    EXPECT_TRUE(Bad(x / 2, y / 2)) << x << "," << y;
                    EXPECT_TRUE(SameBits(got, BadValue(x / 2, y / 2)));
                    ++kept;
                } else {
                    EXPECT_EQ(got, reference->GreyFloatAt(x, y)) << x << "," << y;
                }
            }
        EXPECT_EQ(kept, 4 * 4); // each of them covers its four pixels, and no more
    }
}
