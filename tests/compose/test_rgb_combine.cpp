// RGB combine: the channel scaling, intensities, offsets, the 8-bit preview and the refusals.

#include "compose/ChannelRows.h"
#include "compose/CombineSources.h"
#include "compose/RgbCombine.h"
#include "core/DisplayBitmap.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Reads the three channel levels of one pixel.
std::array<std::uint16_t, 3> RgbOf(const TFImage& image, int x, int y) {
    std::array<std::uint16_t, 3> rgb{};
    image.RgbAt(x, y, rgb.data());
    return rgb;
}

// Three frames and the combined image, checked and prepared as the dialog's OK does.
struct TCombined {
    // The struct owns the three sources and the result. Image stays null when the sources are
    // refused.
    std::unique_ptr<TFImage> Red, Green, Blue, Image;
    std::array<float, 3> Maxima{};
    std::string Refusal;
    TCombined(std::unique_ptr<TFImage> r, std::unique_ptr<TFImage> g, std::unique_ptr<TFImage> b,
              const TRgbCombineParams& params)
        : Red(std::move(r)), Green(std::move(g)), Blue(std::move(b)) {
        const TRgbSources sources{Red.get(), Green.get(), Blue.get()};
        // PrepareRgbCombine fills in each channel's maximum and returns an empty string, or the
        // refusal text. The image is combined only when that string is empty.
        Refusal = PrepareRgbCombine(sources, Maxima);
        if (Refusal.empty())
            Image = CombineRgbChannels(sources, Maxima, params);
    }
};

// Each column holds x * 100, so a width of 11 has its maximum of 1000 at x = 10.
std::unique_ptr<TFImage> Ramp16(int width, int height) {
    return MakeGrey16(width, height,
                      [](int x, int) { return static_cast<std::uint16_t>(x * 100); });
}

} // namespace

// A maximum of 1000 maps to full scale; 600 is Round(600 x 255 / 1000) = 153 in 24 bits.
TEST(RgbCombine, EachChannelScaledByItsOwnMaximum) {
    for (int depth : {24, 48}) {
        TRgbCombineParams params;
        params.Depth = depth;
        // Green is constant at 500, so its maximum is 500. Blue's float maximum is 2.5 at x = 10,
        // and at x = 5 it holds 1.25, half of that.
        const TCombined c(Ramp16(11, 2), MakeGrey16(11, 2, [](int, int) { return 500; }),
                          MakeGreyFloat(11, 2, [](int x, int) { return x * 0.25f; }), params);
        ASSERT_TRUE(c.Refusal.empty()) << c.Refusal;
        ASSERT_EQ(c.Image->Kind(), depth == 24 ? TImageKind::RGB24 : TImageKind::RGB48);
        const double f = depth == 24 ? 255 : 65535;
        EXPECT_EQ(RgbOf(*c.Image, 10, 1)[0], f);
        // In 48 bits: 600 x 65535 / 1000 = 39321.
        EXPECT_EQ(RgbOf(*c.Image, 6, 0)[0], depth == 24 ? 153 : 39321);
        EXPECT_EQ(RgbOf(*c.Image, 3, 1)[1], f); // a constant channel is full scale everywhere
        EXPECT_EQ(RgbOf(*c.Image, 5, 0)[2], std::nearbyint(1.25 * (f / 2.5)));
        // At x = 0 red and blue are 0, and green's 500 is its own maximum.
        EXPECT_EQ(RgbOf(*c.Image, 0, 0), (std::array<std::uint16_t, 3>{0, std::uint16_t(f), 0}));
    }
}

// Intensity multiplies the scaled value, before the limit: half the maximum at intensity 2 is
// full scale.
TEST(RgbCombine, IntensityBeforeTheLimit) {
    TRgbCombineParams params;
    params.Intensity = {2, 0.5, 1};
    const TCombined c(Ramp16(11, 1), Ramp16(11, 1), Ramp16(11, 1), params);
    EXPECT_EQ(RgbOf(*c.Image, 5, 0)[0], 255); // Round(127.5) = 128, doubled past 255
    EXPECT_EQ(RgbOf(*c.Image, 4, 0)[0], 204); // 102 doubled
    EXPECT_EQ(RgbOf(*c.Image, 4, 0)[1], 51);  // 102 halved
    EXPECT_EQ(RgbOf(*c.Image, 4, 0)[2], 102);
}

// A positive offset moves the channel right and down; typed decimals go to the even neighbour.
TEST(RgbCombine, OffsetsMoveChannelsByWholePixels) {
    TRgbCombineParams params;
    // WholePixels rounds these to 10, 2 and -4 across, and 0, -1 and 4 down.
    params.OffsetX = {10, 2.5, -3.5};
    params.OffsetY = {0, -1, 3.5};
    const auto value = [](int x, int y) { return static_cast<std::uint16_t>(1 + x + 20 * y); };
    const TCombined c(MakeGrey16(16, 8, value), MakeGrey16(16, 8, value), MakeGrey16(16, 8, value),
                      params);
    // The depth changes only after c is built, so c.Image stays 24-bit while deep is made at 48
    // bits from the same maxima.
    params.Depth = 48;
    const TRgbSources sources{c.Red.get(), c.Green.get(), c.Blue.get()};
    const auto deep = CombineRgbChannels(sources, c.Maxima, params);
    // The largest sample is value(15, 7) = 1 + 15 + 140 = 156, which maps to 65535.
    const double scale = 65535.0 / value(15, 7);
    const auto level = [&](int x, int y) {
        return static_cast<std::uint16_t>(std::nearbyint(value(x, y) * scale));
    };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto rgb = RgbOf(*deep, x, y);
            // Red moves 10 right, so pixel x reads column x - 10, and the first 10 columns get
            // nothing.
            EXPECT_EQ(rgb[0], x < 10 ? 0 : level(x - 10, y)) << x << "," << y;
            // Green moves 2 right and 1 up, so it reads (x - 2, y + 1), and the bottom row gets
            // nothing.
            EXPECT_EQ(rgb[1], x < 2 || y >= 7 ? 0 : level(x - 2, y + 1)) << x << "," << y;
            // Blue moves 4 left and 4 down, so it reads (x + 4, y - 4).
            EXPECT_EQ(rgb[2], x >= 12 || y < 4 ? 0 : level(x + 4, y - 4)) << x << "," << y;
        }
    EXPECT_EQ(RgbOf(*c.Image, 9, 3)[0], 0);
    EXPECT_GT(RgbOf(*c.Image, 10, 3)[0], 0);

    // Halves go to the even neighbour, and large offsets are limited to 32767 either way.
    const std::pair<double, int> rounding[] = {{2.5, 2},  {3.5, 4},       {-2.5, -2},
                                               {0.49, 0}, {40000, 32767}, {-40000, -32767}};
    for (const auto& [typed, whole] : rounding)
        EXPECT_EQ(WholePixels(typed), whole) << typed;
}

// The preview holds the 24-bit values as blue, green, red bytes.
TEST(RgbCombine, PreviewMatchesThe24BitResult) {
    // The constructor combines at 48 bits. The 24-bit image the preview is compared with is made
    // separately below.
    TRgbCombineParams params;
    params.Intensity = {1.3, 0.7, 2};
    params.OffsetX = {1, 0, -2};
    params.Depth = 48;
    const TCombined c(Ramp16(9, 5), MakeGrey16(9, 5, [](int x, int y) { return 7 * x * y; }),
                      MakeGreyFloat(9, 5, [](int x, int y) { return 0.1f * (x + y); }), params);
    const TRgbSources sources{c.Red.get(), c.Green.get(), c.Blue.get()};
    params.Depth = 24;
    const auto image = CombineRgbChannels(sources, c.Maxima, params);
    TDisplayBitmap preview;
    RgbCombinePreview(sources, c.Maxima, params, preview);
    ASSERT_EQ(preview.Width(), 9);
    ASSERT_EQ(preview.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            const auto rgb = RgbOf(*image, x, y);
            const std::uint8_t* p = preview.Row(y) + 3 * x;
            // The preview stores blue, green, red, so byte 2 holds red.
            EXPECT_EQ(p[2], rgb[0]);
            EXPECT_EQ(p[1], rgb[1]);
            EXPECT_EQ(p[0], rgb[2]);
        }
}

// Non-finite float samples take no part in the maximum and come out black.
TEST(RgbCombine, NonFiniteSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const TCombined c(MakeGreyFloat(3, 1, [&](int x, int) { return x == 0 ? nan : x * 2.0f; }),
                      MakeGreyFloat(3, 1, [&](int x, int) { return x == 1 ? inf : 1.0f; }),
                      MakeGreyFloat(3, 1, [&](int x, int) { return x == 2 ? -inf : 3.0f; }), {});
    ASSERT_TRUE(c.Refusal.empty()) << c.Refusal;
    // Red's NaN is left out, so its maximum is 4 from x = 2.
    EXPECT_EQ(c.Maxima, (std::array<float, 3>{4, 1, 3}));
    EXPECT_EQ(RgbOf(*c.Image, 0, 0), (std::array<std::uint16_t, 3>{0, 255, 255}));
    // Red at x = 1 is 2 of 4, which gives 127.5 and rounds to 128.
    EXPECT_EQ(RgbOf(*c.Image, 1, 0), (std::array<std::uint16_t, 3>{128, 255, 255}));
    EXPECT_EQ(RgbOf(*c.Image, 2, 0), (std::array<std::uint16_t, 3>{255, 255, 0}));
}

// Sources are refused, with the channel named, before anything is made.
TEST(RgbCombine, RefusesSourcesItCannotScale) {
    const auto grey = [] { return Ramp16(4, 4); };
    struct TCase {
        std::unique_ptr<TFImage> R, G, B;
        std::string Expected;
    };
    TCase cases[] = {
        {grey(), Ramp16(4, 5), grey(), SameDimensionsText},
        {grey(), grey(), Ramp16(5, 4), SameDimensionsText},
        {grey(),
         MakeRgb24(4, 4,
                   [](int, int) {
                       return std::array<std::uint8_t, 3>{9, 9, 9};
                   }),
         grey(), "The green image is RGB24"},
        {MakeGrey16(4, 4, [](int, int) { return 0; }), grey(), grey(), "The red image has no"},
        {grey(), grey(), MakeGreyFloat(4, 4, [](int, int) { return -1.0f; }),
         "The blue image has no"},
        {grey(), std::make_unique<TFImage>(), grey(), "No green image"},
    };
    for (TCase& c : cases) {
        const TCombined combined(std::move(c.R), std::move(c.G), std::move(c.B), {});
        // rfind(..., 0) == 0 checks that the refusal text begins with the expected words.
        EXPECT_EQ(combined.Refusal.rfind(c.Expected, 0), 0u) << combined.Refusal;
        // A refused set of sources leaves no image.
        EXPECT_EQ(combined.Image, nullptr);
    }
}
