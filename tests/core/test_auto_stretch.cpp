#include "core/AutoStretch.h"
#include "support/ImageFixtures.h"
#include "support/SkyFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(AutoStretch, SkyLevelIsTheMedianAndScaledMad) {
    struct Case {
        std::vector<float> Values;
        double Median, Sigma;
    } cases[] = {
        {{1, 2, 3, 4, 100}, 3, 1.4826},         // the outlier moves neither
        {{4, 1, 3, 2}, 2.5, 1.4826},            // even count: mean of the middle pair
        {{5, 5, 5, 9}, 5, 1.2533141373155 * 1}, // MAD 0: mean absolute deviation instead
        {{7, 7, 7}, 7, 0},
        {{-2.5f}, -2.5, 0},
    };
    for (Case& c : cases) {
        const std::size_t count = c.Values.size();
        const TSkyLevel level = MeasureSkyLevel(c.Values);
        EXPECT_DOUBLE_EQ(level.Median, c.Median);
        EXPECT_NEAR(level.Sigma, c.Sigma, 1e-9);
        EXPECT_EQ(level.Samples, count);
    }
}

// The point of the stretch: a linear camera frame shows its sky near a quarter of the range and
// a glow of two noise sigmas clearly above it, for both grey kinds, with or without NaN holes.
TEST(AutoStretch, SkyAndFaintGlowOfALinearFrameAreVisible) {
    struct Case {
        int Bits;
        bool Holes;
    } cases[] = {{16, false}, {32, false}, {32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << " bits, NaN holes " << c.Holes);
        TSkyFrame frame = MakeSkyFrame(512, 400, c.Bits);
        if (c.Holes)
            for (int y = 0; y < 400; y += 3)
                for (int x = y % 7; x < 512; x += 5)
                    frame.Image->SetGreyFloat(x, y, NaN);
        ASSERT_EQ(ApplyAutoStretch(*frame.Image), 0);
        const int sky =
            MedianDisplayLevel(*frame.Image, [&](int x, int y) { return frame.InSky(x, y); });
        const int glow =
            MedianDisplayLevel(*frame.Image, [&](int x, int y) { return frame.InGlow(x, y); });
        EXPECT_GE(sky, 40);
        EXPECT_LE(sky, 90);
        EXPECT_GE(glow - sky, 15);
    }
}

// A large frame is measured on a subsample that stays near the target size and agrees with the
// full measurement; thin frames are sampled along their long side.
TEST(AutoStretch, LargeAndThinFramesAreSubsampled) {
    TSkyFrame frame = MakeSkyFrame(1600, 1200);
    const std::vector<float> samples = AutoStretchSamples(*frame.Image);
    EXPECT_GT(samples.size(), AutoStretchSampleTarget * 3 / 4);
    EXPECT_LE(samples.size(), AutoStretchSampleTarget * 5 / 4);
    std::vector<float> all;
    for (int y = 0; y < frame.Image->Height; ++y)
        for (int x = 0; x < frame.Image->Width; ++x)
            all.push_back(frame.Image->GreyValue(x, y));
    std::vector<float> subsample = samples;
    const TSkyLevel full = MeasureSkyLevel(all), sub = MeasureSkyLevel(subsample);
    EXPECT_NEAR(sub.Median, full.Median, 1);
    EXPECT_NEAR(sub.Sigma, full.Sigma, 1);

    for (auto [w, h] : {std::pair{1, 700000}, std::pair{700000, 1}}) {
        auto thin = MakeGrey16(w, h, [](int x, int y) { return std::uint16_t((x + y) % 100); });
        const std::size_t n = AutoStretchSamples(*thin).size();
        EXPECT_GT(n, AutoStretchSampleTarget / 2) << w << " x " << h;
        EXPECT_LE(n, AutoStretchSampleTarget) << w << " x " << h;
    }
}

// Degenerate images give a usable, finite stretch instead of failing or showing all white.
TEST(AutoStretch, ConstantNanAndOtherKindsDoNotFail) {
    struct Case {
        const char* Name;
        std::unique_ptr<TFImage> Image;
        int Level; // display level of pixel (0, 0)
    };
    std::vector<Case> cases;
    cases.push_back({"constant 1000", MakeGrey16(9, 7, [](int, int) { return 1000; }), 64});
    cases.push_back({"all zero", MakeGrey16(9, 7, [](int, int) { return 0; }), 64});
    cases.push_back(
        {"constant float 1e30", MakeGreyFloat(5, 5, [](int, int) { return 1e30f; }), 64});
    cases.push_back({"constant -0.25 with NaN",
                     MakeGreyFloat(5, 5, [](int x, int) { return x % 2 ? NaN : -0.25f; }), 64});
    cases.push_back({"all NaN", MakeGreyFloat(4, 4, [](int, int) { return NaN; }), 0});
    cases.push_back({"infinities and one value",
                     MakeGreyFloat(3, 3,
                                   [](int x, int y) {
                                       return x + y == 0 ? 2.0f
                                                         : std::numeric_limits<float>::infinity();
                                   }),
                     64});
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(ApplyAutoStretch(*c.Image), 0);
        EXPECT_TRUE(std::isfinite(c.Image->DisplayLow));
        EXPECT_TRUE(std::isfinite(c.Image->DisplayHigh));
        EXPECT_LT(c.Image->DisplayLow, c.Image->DisplayHigh);
        EXPECT_EQ(int(c.Image->DisplayBitmap.Row(0)[0]), c.Level);
    }

    auto colour = MakeRgb24(2, 2, [](int, int) { return std::array<std::uint8_t, 3>{1, 2, 3}; });
    double low = 7, high = 8;
    EXPECT_EQ(AutoStretchRange(*colour, low, high), -1);
    EXPECT_EQ(ApplyAutoStretch(*colour), -1);
    EXPECT_EQ(AutoStretchRange(TFImage(), low, high), -1);
    EXPECT_EQ(low, 7);
}

} // namespace
