// The colour conversions and the hue, saturation and lightness adjustment.

#include "adjust/ColourConversions.h"
#include "adjust/HSI.h"
#include "adjust/HslRows.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// RgbToHsv takes samples on the 0..255 scale but gives v in 0..1 (255, 0, 0 gives v = 1). The
// round trip below therefore passes v * 255 to HsvToRgb to get the samples back on their own
// scale.
TEST(ColourConversions, WorkedValuesAndRoundTrips) {
    double h, s, v, r, g, b;
    RgbToHsv(255, 0, 0, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(v, 1);
    RgbToHsv(0, 0, 0, h, s, v);
    EXPECT_EQ(s, 0);
    EXPECT_TRUE(IsUndefinedHue(h));
    EXPECT_EQ(v, 0);
    double r0, g0, b0;
    // A hue of 360 must give exactly the same colour as 0, so the hue wraps instead of running off
    // the end of the sector table.
    HsvToRgb(360, 0.5, 0.8, r, g, b);
    HsvToRgb(0, 0.5, 0.8, r0, g0, b0);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(r0, g0, b0));

    double l;
    // RgbToHsl takes samples in 0..1. Any grey has an undefined hue and zero saturation, while
    // pure blue has hue 240, lightness 0.5 and saturation 1.
    RgbToHsl(0.25, 0.25, 0.25, h, l, s);
    EXPECT_TRUE(IsUndefinedHue(h));
    EXPECT_EQ(s, 0);
    RgbToHsl(0, 0, 1, h, l, s);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(l, 0.5);
    EXPECT_EQ(s, 1);

    // The strides 15, 17 and 51 each divide 255, so every loop reaches 255 exactly: 18 × 16 × 6 =
    // 1728 colours, all round-tripped through both conversions.
    for (int ri = 0; ri <= 255; ri += 15)
        for (int gi = 0; gi <= 255; gi += 17)
            for (int bi = 0; bi <= 255; bi += 51) {
                RgbToHsl(ri / 255.0, gi / 255.0, bi / 255.0, h, l, s);
                HslToRgb(h, l, s, r, g, b);
                // A tolerance of 1e-9 on the 0..255 scale asks for an exact round trip up to
                // double rounding, not merely for the nearest integer.
                ASSERT_NEAR(r * 255, ri, 1e-9);
                ASSERT_NEAR(g * 255, gi, 1e-9);
                ASSERT_NEAR(b * 255, bi, 1e-9);
                RgbToHsv(ri, gi, bi, h, s, v);
                HsvToRgb(h, s, v * 255, r, g, b);
                ASSERT_NEAR(r, ri, 1e-9);
                ASSERT_NEAR(g, gi, 1e-9);
                ASSERT_NEAR(b, bi, 1e-9);
            }
}

TEST(HSI, WorkedPixels) {
    struct {
        THSIParams params;
        double in[3], out[3];
    } cases[] = {
        {{120, 0, 0}, {255, 0, 0}, {0, 255, 0}},
        {{-120, 0, 0}, {255, 0, 0}, {0, 0, 255}},
        {{0, -100, 0}, {255, 0, 0}, {127.5, 127.5, 127.5}},
        {{0, -100, 0}, {65535, 0, 0}, {32767.5, 32767.5, 32767.5}},
        {{0, 0, 100}, {10, 200, 30}, {255, 255, 255}},
        {{0, 0, -100}, {10, 200, 30}, {0, 0, 0}},
        {{0, 0, 50}, {0, 0, 0}, {127.5, 127.5, 127.5}},
        {{90, 100, 0}, {80, 80, 80}, {80, 80, 80}}, // grey stays grey
        {{0, 0, 0}, {12, 34, 56}, {12, 34, 56}},
    };
    for (const auto& c : cases) {
        // The full scale is taken from the first input: anything above 255 means the 16-bit scale.
        // The tolerance grows with it, from 0.001 at 255 to about 0.26 at 65535.
        const double m = c.in[0] > 255 ? 65535 : 255;
        double r = c.in[0], g = c.in[1], b = c.in[2];
        AdjustHsl(c.params, m, r, g, b);
        EXPECT_NEAR(r, c.out[0], 1e-3 * m / 255) << c.params.Hue << " " << c.params.Saturation;
        EXPECT_NEAR(g, c.out[1], 1e-3 * m / 255);
        EXPECT_NEAR(b, c.out[2], 1e-3 * m / 255);
    }
}

// Only colour pixels move: red rotated by 120 becomes green, while the grey pixel (9, 9, 9) keeps
// its value.
TEST(HSI, ApplyOnColourOnly) {
    auto image = MakeRgb24(2, 1, [](int x, int) {
        return x ? std::array<std::uint8_t, 3>{255, 0, 0} : std::array<std::uint8_t, 3>{9, 9, 9};
    });
    ASSERT_TRUE(ApplyHSI(*image, {120, 0, 0}).Ok());
    std::uint16_t rgb[3] = {};
    image->RgbAt(1, 0, rgb);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 255);
    image->RgbAt(0, 0, rgb);
    EXPECT_EQ(rgb[1], 9);
    ASSERT_TRUE(ApplyHSI(*image, {0, -100, 0}).Ok());
    image->RgbAt(1, 0, rgb);
    EXPECT_EQ(rgb[0], 128); // 127.5 to the even neighbour

    auto grey = MakeGrey16(2, 1, [](int x, int) { return std::uint16_t(x); });
    // Grey images are refused: the result is not Ok.
    EXPECT_FALSE(ApplyHSI(*grey, {10, 10, 10}).Ok());
}

// The staged row mapper must give exactly AdjustHsl's doubles: every RGB24 red and green with a
// sampled blue, and random RGB48 pixels with some off-integer and out-of-range samples (an odd
// count, so the spare lane is used too).
TEST(HSI, RowMapperMatchesThePixelFormulaExactly) {
    // A hue of 400 or −1000 lies outside ±180, so the mapper must wrap far-off hues the same way
    // the pixel formula does.
    const THSIParams settings[] = {{30, 10, 5},        {0, 0, 0},
                                   {-180, -100, -100}, {180, 100, 100},
                                   {-45.5f, 37, -12},  {90, -30, 50},
                                   {-170, 60, 0},      {400, 0, 0},
                                   {-1000, 20, 0}}; // the last two far outside
    // Each setting runs once with wide true and once with false, covering both the four-lane and
    // the two-lane path.
    std::vector<std::pair<THSIParams, bool>> cases; // both the four- and two-lane code
    for (const THSIParams& params : settings)
        for (bool wide : {true, false})
            cases.push_back({params, wide});
    // Each red shifts the start of its blue stride by r % 7. Across the reds, every blue value is
    // then paired with some red and green, at about a seventh of the full cube's cost.
    std::vector<float> in;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = r % 7; b < 256; b += 7)
                in.insert(in.end(), {float(r), float(g), float(b)});
    std::vector<float> deep;
    std::uint32_t seed = 7;
    // A 32-bit linear congruential generator with wrapping arithmetic; its top 16 bits give
    // samples in 0..65535. The 3,000,000 floats make 1,000,000 pixels, and the 7 odd pixels below
    // bring the count to 1,000,007.
    for (int i = 0; i < 3'000'000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        deep.push_back(float(seed >> 16));
    }
    // Negative, fractional, above-range, tiny and subnormal (1e-40) reds test that clamping and
    // rounding match the pixel formula bit for bit.
    for (float odd : {-1.0f, 0.25f, 65535.5f, 70000.0f, 127.75f, 3.0e-5f, 1.0e-40f})
        deep.insert(deep.end(), {odd, 100.0f, 30000.0f});

    for (const auto& [pixels, m] : {std::pair{&in, 255.0}, std::pair{&deep, 65535.0}}) {
        const int count = int(pixels->size() / 3);
        for (const auto& [params, wide] : cases) {
            std::vector<double> out(pixels->size());
            THslRowMapper(params, m, wide).Map(pixels->data(), count, out.data());
            for (int i = 0; i < count; ++i) {
                double r = (*pixels)[3 * i], g = (*pixels)[3 * i + 1], b = (*pixels)[3 * i + 2];
                AdjustHsl(params, m, r, g, b);
                // Exact equality, not nearness: the row mapper must give the same doubles as
                // AdjustHsl.
                ASSERT_TRUE(r == out[3 * i] && g == out[3 * i + 1] && b == out[3 * i + 2])
                    << "pixel " << (*pixels)[3 * i] << " " << (*pixels)[3 * i + 1] << " "
                    << (*pixels)[3 * i + 2] << " hue " << params.Hue << " M " << m << " wide "
                    << wide;
            }
        }
    }
}
