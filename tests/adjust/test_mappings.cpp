// Gamma and brightness/contrast against worked values, on tiny images through the batch routine
// (the same pass the dialogs' workers run).

#include "adjust/BriCon.h"
#include "adjust/Gamma.h"
#include "adjust/ImagePlanes.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds a one-row RGB24 image with one pixel per entry of values, each pixel grey with the entry
// in all three channels; x indexes values, so it stays below values.size().
std::unique_ptr<TFImage> Rgb24Row(std::vector<std::uint8_t> values) {
    return MakeRgb24(static_cast<int>(values.size()), 1, [&](int x, int) {
        return std::array<std::uint8_t, 3>{values[x], values[x], values[x]};
    });
}

// Reads the red channel of pixel (x, 0); Rgb24Row puts the same value in all three channels, so
// red stands for the whole pixel, and the 16-bit sample is narrowed to 8 bits to compare with the
// byte-sized expectations.
std::uint8_t Red24(const TFImage& image, int x) {
    std::uint16_t rgb[3] = {};
    image.RgbAt(x, 0, rgb);
    return static_cast<std::uint8_t>(rgb[0]);
}

} // namespace

// Slider positions are gamma times ten, rounded: 2.34 gives 23.4, so 23; gamma 0 and 50 fall
// outside the slider and are held at its ends; position 10 is gamma 1.
TEST(Gamma, PositionsAreTenthsOfTheSlider) {
    EXPECT_EQ(GammaPositionOf(2.34), 23);
    EXPECT_EQ(GammaPositionOf(0.25), 2); // halves go to the even neighbour
    EXPECT_EQ(GammaPositionOf(0.0), GammaPositionMin);
    EXPECT_EQ(GammaPositionOf(50.0), GammaPositionMax);
    EXPECT_FLOAT_EQ(GammaOfPosition(10), 1.0f);
}

// The expected values fit 255 * (in / 255)^(1 / gamma), rounded: gamma 2 takes 64 to sqrt(64 *
// 255) = 127.75, so 128, and gamma 0.5 takes 128 to 128 * 128 / 255 = 64.25, so 64. The remaining
// cases pin black and white, which stay put even at the extreme gammas 0.1 and 10.1.
TEST(Gamma, Rgb24WorkedValues) {
    struct {
        float gamma;
        std::uint8_t in, out;
    } cases[] = {
        {2.0f, 64, 128}, {0.5f, 128, 64},  {1.0f, 77, 77},    {0.1f, 0, 0},
        {10.1f, 0, 0},   {0.1f, 255, 255}, {10.1f, 255, 255},
    };
    // A fresh one-pixel image for each case, so no case reads another's output.
    for (const auto& c : cases) {
        auto image = Rgb24Row({c.in});
        ASSERT_TRUE(ApplyGamma(*image, c.gamma).Ok());
        EXPECT_EQ(Red24(*image, 0), c.out) << "gamma " << c.gamma << " of " << int(c.in);
    }
}

// Two identical pairs are built from the same generators, the copies serving as the untouched
// reference; the largest samples, 6 * 37 = 222, 4 * 51 = 204 and 4 * 16001 = 64004, fit their
// types, so nothing wraps.
TEST(Gamma, UnitGammaLeavesColourAlone) {
    auto rgb24 = MakeRgb24(7, 5, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 37), std::uint8_t(y * 51), 255};
    });
    auto copy24 = MakeRgb24(7, 5, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 37), std::uint8_t(y * 51), 255};
    });
    auto rgb48 = MakeRgb48(5, 3, [](int x, int y) {
        return std::array<std::uint16_t, 3>{std::uint16_t(x * 16001), std::uint16_t(y), 65535};
    });
    auto copy48 = MakeRgb48(5, 3, [](int x, int y) {
        return std::array<std::uint16_t, 3>{std::uint16_t(x * 16001), std::uint16_t(y), 65535};
    });
    // For colour images gamma 1 must change nothing at either depth, unlike the grey case below.
    ASSERT_TRUE(ApplyGamma(*rgb24, 1.0f).Ok());
    ASSERT_TRUE(ApplyGamma(*rgb48, 1.0f).Ok());
    EXPECT_TRUE(SamePixels(*rgb24, *copy24));
    EXPECT_TRUE(SamePixels(*rgb48, *copy48));
}

// Even at gamma 1 a Grey16 image is rescaled so its minimum becomes 0 and its maximum stays: (v -
// 1000) * 5000 / 4000 takes 3000 to 2500 and 5000 to 5000, and DataMin and DataMax follow.
TEST(Gamma, Grey16IsStretchedFromItsMinimum) {
    const std::uint16_t values[] = {1000, 3000, 5000};
    auto image = MakeGrey16(3, 1, [&](int x, int) { return values[x]; });
    ASSERT_TRUE(ApplyGamma(*image, 1.0f).Ok());
    EXPECT_EQ(image->Grey16At(0, 0), 0);
    EXPECT_EQ(image->Grey16At(1, 0), 2500);
    EXPECT_EQ(image->Grey16At(2, 0), 5000);
    EXPECT_FLOAT_EQ(image->DataMin, 0);
    EXPECT_FLOAT_EQ(image->DataMax, 5000);
}

// With a minimum of 0 the stretch changes nothing, so only the curve remains, with 0 and the
// maximum 100 fixed.
TEST(Gamma, GreyFloatCurvesWithinItsMaximum) {
    const float values[] = {0.0f, 25.0f, 100.0f};
    auto image = MakeGreyFloat(3, 1, [&](int x, int) { return values[x]; });
    ASSERT_TRUE(ApplyGamma(*image, 2.0f).Ok());
    EXPECT_FLOAT_EQ(image->GreyFloatAt(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(image->GreyFloatAt(1, 0), 50.0f); // 100 * (25/100)^0.5
    EXPECT_FLOAT_EQ(image->GreyFloatAt(2, 0), 100.0f);
}

TEST(Gamma, FlatGreyImageIsLeftExactlyAsItWas) {
    // DataMin equals DataMax: the stretch is undefined, so nothing may change, not even the NaN
    // and negative samples a write-back would clamp.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The guard below makes sure the flat case is the one exercised, with the NaN not disturbing
    // DataMin and DataMax.
    const float values[] = {3.0f, nan, 3.0f};
    auto image = MakeGreyFloat(3, 1, [&](int x, int) { return values[x]; });
    ASSERT_EQ(image->DataMin, image->DataMax);
    ASSERT_TRUE(ApplyGamma(*image, 2.0f).Ok());
    EXPECT_FLOAT_EQ(image->GreyFloatAt(0, 0), 3.0f);
    // The NaN must come back as NaN, not as a clamped number.
    EXPECT_TRUE(std::isnan(image->GreyFloatAt(1, 0)));
}

// Runs the dialog's preview pass instead of ApplyGamma: the image is copied into planes and row 0
// is rendered into display, three bytes per pixel, so indices 0, 3 and 6 start the three pixels.
TEST(Gamma, GreyPreviewStretchesFromTheCurvedMinimum) {
    auto image = MakeGrey16(3, 1, [](int x, int) { return std::uint16_t(1000 + 2000 * x); });
    const auto info = TAdjustImageInfo::Of(*image);
    TAdjustPlanes planes(3, true, 1);
    CopyImageToPlanes(*image, planes);
    std::uint8_t display[9];
    TGammaTool::BuildPass({1.0f}, info)->PreviewRow(planes, 0, display);
    EXPECT_EQ(display[0], 0);
    EXPECT_EQ(display[3], 128); // (3000 - 1000) * 255 / 4000 = 127.5 -> 128
    EXPECT_EQ(display[6], 255);
    // A grey pixel is drawn with equal channels, so its second byte matches its first.
    EXPECT_EQ(display[4], display[3]);
}

// Write-back clamps each sample to 0..255, turns NaN into 0, and rounds halves to the even
// neighbour: 2.5 to 2, 3.5 to 4, 254.5 to 254, while 0.49 and 1.51 round normally to 0 and 2.
TEST(ImagePlanes, WriteBackClampsAndRoundsHalfToEven) {
    auto rgb24 = Rgb24Row({0, 0, 0, 0});
    // The false argument gives the Colour plane used here, and true, below, the Grey plane.
    TAdjustPlanes colour(4, false, 1);
    const float in[4][3] = {{-1, std::numeric_limits<float>::quiet_NaN(), 300},
                            {2.5f, 3.5f, 254.5f},
                            {0.49f, 1.51f, 255},
                            {10, 20, 30}};
    for (int x = 0; x < 4; ++x)
        colour.Colour->SetColour(x, 0, in[x][0], in[x][1], in[x][2]);
    CopyPlanesToImage(*rgb24, colour);
    std::uint16_t rgb[3];
    const std::uint16_t want[4][3] = {{0, 0, 255}, {2, 4, 254}, {0, 2, 255}, {10, 20, 30}};
    for (int x = 0; x < 4; ++x) {
        rgb24->RgbAt(x, 0, rgb);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rgb[c], want[x][c]) << x << "," << c;
    }

    // The same rules for Grey16: -7 clamps to 0, 6000.5 rounds to the even 6000 and 70000 clamps
    // to 65535.
    auto grey = MakeGrey16(3, 1, [](int, int) { return std::uint16_t(0); });
    TAdjustPlanes plane(3, true, 1);
    plane.Grey->SetValue(0, 0, -7);
    plane.Grey->SetValue(1, 0, 6000.5f);
    plane.Grey->SetValue(2, 0, 70000);
    CopyPlanesToImage(*grey, plane);
    EXPECT_EQ(grey->Grey16At(0, 0), 0);
    EXPECT_EQ(grey->Grey16At(1, 0), 6000);
    EXPECT_EQ(grey->Grey16At(2, 0), 65535);
}

// Contrast 0 keeps slope 1 and +100 gives 11; negative settings give factors below 1, reaching 0
// at -100, which flattens every value onto the mean.
TEST(BriCon, ContrastFactors) {
    EXPECT_FLOAT_EQ(ContrastFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(ContrastFactor(100), 11.0f);
    EXPECT_FLOAT_EQ(ContrastFactor(-1), 0.9f);
    EXPECT_FLOAT_EQ(ContrastFactor(-25), 0.5f);
    EXPECT_FLOAT_EQ(ContrastFactor(-100), 0.0f);
}

// The expected tables fit the mean plus the contrast factor times the distance from it, shifted by
// brightness as a percentage of 255 and clamped to 0..255; brightness 10 adds 25.5.
TEST(BriCon, Rgb24Tables) {
    auto image = Rgb24Row({0, 100, 200});
    const double mean = 100;
    // Brightness and contrast both 0 must give the identity for all 256 entries.
    TBriConMapping identity(*image, mean, {0, 0});
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(identity.Table()[v], v);

    TBriConMapping flat(*image, mean, {10, -100}); // k = 0: everything at the mean, shifted
    for (int v : {0, 77, 255})
        EXPECT_EQ(flat.Table()[v], 100 + 26) << v; // Round(25.5) = 26, the even neighbour

    TBriConMapping steep(*image, mean, {0, 100}); // k = 11
    // With k = 11 about the mean 100: 101 gives 111, 90 gives -10, clamped to 0, and 120 gives
    // 320, clamped to 255.
    EXPECT_EQ(steep.Table()[100], 100);
    EXPECT_EQ(steep.Table()[101], 111);
    EXPECT_EQ(steep.Table()[90], 0);
    EXPECT_EQ(steep.Table()[120], 255);
}

// Unlike the RGB24 table, Grey16 is stretched even with both settings at 0: 1000 goes to 0 and
// 3000 to 65535.
TEST(BriCon, Grey16IsStretchedToTheFullRangeEvenAtZero) {
    auto image = MakeGrey16(3, 1, [](int x, int) { return std::uint16_t(1000 + 1000 * x); });
    ASSERT_TRUE(ApplyBriCon(*image, {0, 0}).Ok());
    EXPECT_EQ(image->Grey16At(0, 0), 0);
    EXPECT_EQ(image->Grey16At(1, 0), 32768); // Round(65535 / 2000 * 1000) = Round(32767.5)
    EXPECT_EQ(image->Grey16At(2, 0), 65535);
    EXPECT_FLOAT_EQ(image->DataMax, 65535);
}

// Float samples are moved so the minimum is 0 and scaled so the maximum keeps its value: 10 goes
// to 0 and 50 stays 50.
TEST(BriCon, GreyFloatShiftsItsMinimumToZero) {
    const float values[] = {10.0f, 30.0f, 50.0f};
    auto image = MakeGreyFloat(3, 1, [&](int x, int) { return values[x]; });
    ASSERT_TRUE(ApplyBriCon(*image, {0, 0}).Ok());
    EXPECT_FLOAT_EQ(image->GreyFloatAt(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(image->GreyFloatAt(1, 0), 25.0f); // 50 / 40 * (30 - 10)
    EXPECT_FLOAT_EQ(image->GreyFloatAt(2, 0), 50.0f);

    // Brightness 50 lifts the result and the top is held at DataMax, 50; the test expects the
    // lowest pixel at 31.25.
    auto bright = MakeGreyFloat(3, 1, [&](int x, int) { return values[x]; });
    ASSERT_TRUE(ApplyBriCon(*bright, {50, 0}).Ok()); // + 25, then limited to DataMax
    EXPECT_FLOAT_EQ(bright->GreyFloatAt(0, 0), 31.25f);
    EXPECT_FLOAT_EQ(bright->GreyFloatAt(2, 0), 50.0f);
}

// With every sample equal there is no range to stretch, so even non-zero settings must leave both
// grey kinds unchanged.
TEST(BriCon, FlatGreyImagesAreLeftAlone) {
    auto grey16 = MakeGrey16(2, 2, [](int, int) { return std::uint16_t(700); });
    auto greyFloat = MakeGreyFloat(2, 2, [](int, int) { return 4.5f; });
    ASSERT_TRUE(ApplyBriCon(*grey16, {30, 40}).Ok());
    ASSERT_TRUE(ApplyBriCon(*greyFloat, {30, 40}).Ok());
    EXPECT_EQ(grey16->Grey16At(1, 1), 700);
    EXPECT_FLOAT_EQ(greyFloat->GreyFloatAt(1, 1), 4.5f);
}

// Brightness 10 on 16-bit colour adds 10% of 65535, 6553.5, rounded to the even 6554; white stays
// at 65535 after clamping.
TEST(BriCon, Rgb48UsesSixteenBitSteps) {
    auto image = MakeRgb48(2, 1, [](int x, int) {
        const std::uint16_t v = x ? 65535 : 0;
        return std::array<std::uint16_t, 3>{v, v, v};
    });
    ASSERT_TRUE(ApplyBriCon(*image, {10, 0}).Ok()); // + Round(6553.5) = 6554
    std::uint16_t rgb[3];
    image->RgbAt(0, 0, rgb);
    EXPECT_EQ(rgb[0], 6554);
    image->RgbAt(1, 0, rgb);
    EXPECT_EQ(rgb[2], 65535);
}

// An 8-bit indexed image (Allocate returning 0 means it was made) is handled by neither tool; both
// calls report failure.
TEST(Adjustments, RefuseKindsTheyDoNotProcess) {
    TFImage indexed;
    ASSERT_EQ(indexed.Allocate(true, 4, 4, 8), 0);
    EXPECT_FALSE(ApplyGamma(indexed, 2.0f).Ok());
    EXPECT_FALSE(ApplyBriCon(indexed, {10, 10}).Ok());
}
