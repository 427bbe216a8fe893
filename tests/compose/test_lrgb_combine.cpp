// LRGB combine: the L*a*b* conversions, the background estimate, the per-pixel combination in
// both colour spaces, the preview rectangle, the channel alignment and the refusals.

#include "compose/Background.h"
#include "compose/ChannelAlignment.h"
#include "compose/CombineSources.h"
#include "compose/LabColour.h"
#include "compose/LrgbCombine.h"
#include "core/DisplayBitmap.h"
#include "support/ImageFixtures.h"
#include "support/SkyFrame.h"
#include "support/StarField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

using TRgb = std::array<std::uint16_t, 3>;

// Four frames, measured and combined as the dialog's OK does.
struct TLrgb {
    std::array<std::unique_ptr<TFImage>, 4> Frames;
    TLrgbStatistics Statistics;
    TLrgbSources Sources() const {
        return {Frames[0].get(), Frames[1].get(), Frames[2].get(), Frames[3].get()};
    }
    explicit TLrgb(std::array<std::unique_ptr<TFImage>, 4> frames) : Frames(std::move(frames)) {
        Statistics = MeasureLrgbSources(Sources());
    }
    std::unique_ptr<TFImage> Combine(const TLrgbParams& params, double fullScale = 255) const {
        EXPECT_EQ(CheckLrgbSources(Sources(), Statistics, params.NormalizeBackground), "");
        std::unique_ptr<TFImage> image;
        EXPECT_TRUE(
            CombineLrgbImage(TLrgbCombine(Sources(), Statistics, params, fullScale), image).Ok());
        return image;
    }
};

TRgb RgbOf(const TFImage& image, int x, int y) {
    TRgb rgb{};
    image.RgbAt(x, y, rgb.data());
    return rgb;
}

std::unique_ptr<TFImage> Frame16(int width, int height, std::function<int(int, int)> value) {
    return MakeGrey16(width, height,
                      [&](int x, int y) { return static_cast<std::uint16_t>(value(x, y)); });
}

// Pixel 0 of every frame holds 1000, so each channel's maximum is 1000.
std::unique_ptr<TFImage> Pixels(std::vector<int> values) {
    values.insert(values.begin(), 1000);
    return Frame16(static_cast<int>(values.size()), 1, [=](int x, int) { return values[x]; });
}

TLrgbParams Plain(TLrgbSpace space = TLrgbSpace::Hsl) {
    TLrgbParams params;
    params.Space = space;
    params.NormalizeBackground = false;
    return params;
}

} // namespace

TEST(LabColour, WorkedValuesAndRoundTrips) {
    double l, a, b, r, g, bl;
    RgbToLab(1, 0, 0, l, a, b);
    EXPECT_NEAR(l, 53.2686, 1e-4);
    EXPECT_NEAR(a, 80.0606, 1e-4);
    EXPECT_NEAR(b, 67.2115, 1e-4);
    RgbToLab(1, 1, 1, l, a, b);
    EXPECT_NEAR(l, 100, 1e-9);
    EXPECT_NEAR(a, 0, 0.02);
    EXPECT_NEAR(b, 0, 0.02);
    RgbToLab(0, 0, 0, l, a, b);
    EXPECT_NEAR(l, 0, 1e-9);
    // Pure green at L* 30 lies outside the gamut: red and blue come back negative.
    RgbToLab(0, 1, 0, l, a, b);
    LabToRgb(30, a, b, r, g, bl);
    EXPECT_NEAR(r, -0.647866, 1e-6);
    EXPECT_NEAR(g, 0.358581, 1e-6);
    EXPECT_NEAR(bl, -0.456496, 1e-6);
    for (double ri = 0; ri <= 1; ri += 0.125)
        for (double gi = 0; gi <= 1; gi += 0.25)
            for (double bi = 0; bi <= 1; bi += 0.5) {
                RgbToLab(ri, gi, bi, l, a, b);
                LabToRgb(l, a, b, r, g, bl);
                // The 0.333 exponent keeps a round trip from being exact, most near black.
                EXPECT_NEAR(r, ri, 0.015);
                EXPECT_NEAR(g, gi, 0.015);
                EXPECT_NEAR(bl, bi, 0.015);
            }
}

TEST(EstimateBackground, FirstBinWithAQuarterOfThePeak) {
    // One sample at 8192 makes d = 1; it is not counted itself.
    const auto frame = [](int below) {
        std::vector<int> values(1, 8192);
        values.insert(values.end(), 3, 5);     // under a quarter of the peak: noise
        values.insert(values.end(), below, 7); // a quarter of the peak or not
        values.insert(values.end(), 20, 10);   // the peak
        return Frame16(static_cast<int>(values.size()), 1, [=](int x, int) { return values[x]; });
    };
    EXPECT_FLOAT_EQ(EstimateBackground(*frame(5)), 8 * 0.99f);
    EXPECT_FLOAT_EQ(EstimateBackground(*frame(4)), 11 * 0.99f);
    // A peak at bin 0 gives 0.99 x 1 / d, here d = 8192 / 4096.
    EXPECT_FLOAT_EQ(
        EstimateBackground(*Frame16(
            64, 2, [](int x, int y) { return x == 0 && y == 0 ? 4096
                                             : x % 8 == 0     ? 2000
                                                              : 0; })),
        0.99f / 2);
    // Samples within half a bin of the maximum are not counted: 10 is the only one left.
    EXPECT_NEAR(EstimateBackground(*Frame16(40, 1, [](int x, int) { return x < 30 ? 1000 : 10; })),
                83 / 8.192 * 0.99, 1e-4);
    // A constant frame has no bin left, a black one no scale.
    EXPECT_EQ(EstimateBackground(*Frame16(8, 8, [](int, int) { return 1234; })), 0);
    EXPECT_EQ(EstimateBackground(*Frame16(8, 8, [](int, int) { return 0; })), 0);
    EXPECT_EQ(EstimateBackground(*MakeGreyFloat(8, 8, [](int, int) { return -3.0f; })), 0);
    // A camera frame: just under its sky of 1000 +- 30.
    const float sky = EstimateBackground(*MakeSkyFrame(256, 256).Image);
    EXPECT_GT(sky, 900);
    EXPECT_LT(sky, 1000);
}

// A grey scene (R = G = B) with the luminance of the red frame comes out grey at the luminance's
// share of its maximum, times the channel scale.
TEST(LrgbCombine, GreySceneInHsl) {
    const auto scene = [] { return Frame16(40, 3, [](int x, int y) { return 25 * x + y; }); };
    const TLrgb lrgb({scene(), scene(), scene(), scene()});
    for (double f : {255.0, 65535.0}) {
        const auto image = lrgb.Combine(Plain(), f);
        ASSERT_EQ(image->Kind(), f == 255 ? TImageKind::RGB24 : TImageKind::RGB48);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 40; ++x) {
                const auto level =
                    static_cast<std::uint16_t>(std::nearbyint((25.0 * x + y) / (25 * 39 + 2) * f));
                ASSERT_EQ(RgbOf(*image, x, y), (TRgb{level, level, level})) << x << "," << y;
            }
    }
}

// The colour keeps its hue and saturation and takes its value from the luminance; each channel
// is scaled by its maximum's share of the largest one.
TEST(LrgbCombine, HueAndSaturationFromTheColourFrames) {
    const TLrgb lrgb({Pixels({1000, 0, 250}), Pixels({500, 0, 250}), Pixels({0, 0, 250}),
                      Pixels({500, 800, 0})});
    const auto image = lrgb.Combine(Plain());
    EXPECT_EQ(RgbOf(*image, 1, 0), (TRgb{128, 64, 0}));    // hue 30 at value 0.5
    EXPECT_EQ(RgbOf(*image, 2, 0), (TRgb{204, 204, 204})); // black colour: grey at 0.8
    EXPECT_EQ(RgbOf(*image, 3, 0), (TRgb{0, 0, 0}));

    // Green's maximum half of red's: its channel is half scale.
    const TLrgb half({Pixels({1000}), Frame16(2, 1, [](int, int) { return 500; }), Pixels({1000}),
                      Pixels({1000})});
    EXPECT_EQ(RgbOf(*half.Combine(Plain()), 1, 0), (TRgb{255, 128, 255}));
}

// Out of gamut in L*a*b*: a negative channel is taken by its size.
TEST(LrgbCombine, NegativeLabChannelsByTheirSize) {
    const TLrgb lrgb({Pixels({0}), Pixels({1000}), Pixels({0}), Pixels({300})});
    EXPECT_EQ(RgbOf(*lrgb.Combine(Plain(TLrgbSpace::Lab)), 1, 0), (TRgb{165, 91, 116}));
    // White stays white.
    const TLrgb white({Pixels({1000}), Pixels({1000}), Pixels({1000}), Pixels({1000})});
    EXPECT_EQ(RgbOf(*white.Combine(Plain(TLrgbSpace::Lab)), 1, 0), (TRgb{255, 255, 255}));
}

// Normalisation: each colour channel loses its minimum; the luminance maps from its background
// and maximum onto the colour channels' range, and below its background it is black.
TEST(LrgbCombine, NormalisedBackground) {
    const auto sky = [](int x, int) { return x == 0 ? 5000 : x < 60 ? 1000 : x; };
    const TLrgb lrgb(
        {Frame16(64, 1, sky), Frame16(64, 1, sky), Frame16(64, 1, sky), Frame16(64, 1, sky)});
    const float bg = lrgb.Statistics.Background[LrgbLuminance];
    EXPECT_NEAR(bg, 1000, 10);
    EXPECT_EQ(lrgb.Statistics.Min[LrgbRed], 60);
    TLrgbParams params;
    params.NormalizeBackground = true;
    const auto image = lrgb.Combine(params);
    EXPECT_EQ(RgbOf(*image, 61, 0), (TRgb{0, 0, 0})); // luminance 61 is below the background
    // Luminance 1000 -> (1000 - bg) / (5000 - bg) x (5000 - bg) + bg = 1000 of 5000.
    EXPECT_EQ(RgbOf(*image, 5, 0), (TRgb{51, 51, 51}));
    EXPECT_EQ(RgbOf(*image, 0, 0), (TRgb{255, 255, 255}));
}

// Offsets move a channel right and down; where it does not reach, it is 0.
TEST(LrgbCombine, OffsetsAndIntensities) {
    const auto flat = [] { return Frame16(20, 4, [](int, int) { return 1000; }); };
    const TLrgb lrgb({flat(), flat(), flat(), flat()});
    TLrgbParams params = Plain();
    params.OffsetX[LrgbRed] = 10;
    params.OffsetY[LrgbLuminance] = 2.5; // 2
    params.Intensity[LrgbLuminance] = 0.5;
    const auto image = lrgb.Combine(params);
    EXPECT_EQ(RgbOf(*image, 9, 3), (TRgb{0, 128, 128}));    // no red: green and blue at 0.5
    EXPECT_EQ(RgbOf(*image, 10, 3), (TRgb{128, 128, 128})); // grey at 0.5
    EXPECT_EQ(RgbOf(*image, 10, 1), (TRgb{0, 0, 0}));       // no luminance in rows 0 and 1
}

// The preview's rectangle holds what the whole 24-bit image holds there; a stop leaves no image.
TEST(LrgbCombine, PreviewRectangleAndStop) {
    TStarFieldOptions options;
    options.Width = 90;
    options.Height = 70;
    const TLrgb lrgb({MakeStarFrame(options, 0, 0), MakeStarFrame(options, 1, 0),
                      MakeStarFrame(options, 0, 2), MakeStarFrame(options, 1, 1)});
    for (TLrgbSpace space : {TLrgbSpace::Hsl, TLrgbSpace::Lab}) {
        TLrgbParams params;
        params.Space = space;
        params.OffsetX = {0, -1, 3, 2};
        const auto image = lrgb.Combine(params);
        const TLrgbCombine combine(lrgb.Sources(), lrgb.Statistics, params, 255);
        const TPixelRect rect{13, 7, 61, 50};
        TDisplayBitmap preview;
        struct TFractions : TProgressSink {
            std::vector<double> Seen;
            void Progress(double fraction, const std::string&) override {
                Seen.push_back(fraction);
            }
        } fractions;
        ASSERT_TRUE(CombineLrgbRect(combine, rect, preview, TProgress(&fractions)).Ok());
        ASSERT_GE(fractions.Seen.size(), 2u);
        EXPECT_EQ(fractions.Seen.front(), 0);
        EXPECT_EQ(fractions.Seen.back(), 1);
        EXPECT_TRUE(std::is_sorted(fractions.Seen.begin(), fractions.Seen.end()));
        ASSERT_EQ(preview.Width(), rect.Width());
        ASSERT_EQ(preview.Height(), rect.Height());
        for (int y = rect.Y0; y < rect.Y1; ++y)
            for (int x = rect.X0; x < rect.X1; ++x) {
                const std::uint8_t* p = preview.Row(y - rect.Y0) + 3 * (x - rect.X0);
                ASSERT_EQ((TRgb{p[2], p[1], p[0]}), RgbOf(*image, x, y)) << x << "," << y;
            }
        // Cancelled: no image, and the result says so.
        const std::atomic<bool> cancel{true};
        std::unique_ptr<TFImage> stopped = std::make_unique<TFImage>();
        EXPECT_TRUE(CombineLrgbImage(combine, stopped, TProgress(nullptr, &cancel)).IsCancelled());
        EXPECT_EQ(stopped, nullptr);
    }
}

TEST(LrgbCombine, RefusesSourcesItCannotCombine) {
    const auto flat = [](int w) { return Frame16(w, 4, [](int x, int) { return 10 + x; }); };
    TLrgb sizes({flat(8), flat(8), flat(8), flat(9)});
    EXPECT_EQ(CheckLrgbSources(sizes.Sources(), sizes.Statistics, true), SameDimensionsText);
    TLrgb black({flat(8), flat(8), Frame16(8, 4, [](int, int) { return 0; }), flat(8)});
    EXPECT_EQ(CheckLrgbSources(black.Sources(), black.Statistics, false)
                  .rfind("The blue image has no sample above 0", 0),
              0u);
    TLrgb fine({flat(8), flat(8), flat(8), flat(8)});
    EXPECT_EQ(CheckLrgbSources(fine.Sources(), fine.Statistics, true), "");
    fine.Statistics.Background[LrgbLuminance] = fine.Statistics.Max[LrgbLuminance];
    EXPECT_NE(CheckLrgbSources(fine.Sources(), fine.Statistics, true), "");
    EXPECT_EQ(CheckLrgbSources(fine.Sources(), fine.Statistics, false), "");
}

// Each channel's shift against red, found around a point; the offsets then line the frames up.
TEST(ChannelAlignment, FindsEachChannelsShift) {
    TStarFieldOptions options;
    options.Width = options.Height = 300;
    options.Noise = 20;
    std::array<std::unique_ptr<TFImage>, 4> frames;
    const int shifts[4][2] = {{0, 0}, {4, 0}, {-3, 2}, {1, -5}};
    for (int c = 0; c < 4; ++c) {
        options.NoiseSeed = 7 + c;
        frames[c] = MakeStarFrame(options, shifts[c][0], shifts[c][1]);
    }
    const std::vector<const TFImage*> sources{frames[0].get(), frames[1].get(), frames[2].get(),
                                              frames[3].get()};
    for (int size : {128, 256}) {
        std::vector<int> dx(4, 99), dy(4, 99);
        ASSERT_EQ(AlignChannels(sources, 150, 150, size, dx, dy), TAlignOutcome::Done);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(dx[c], -shifts[c][0]) << "channel " << c << " size " << size;
            EXPECT_EQ(dy[c], -shifts[c][1]) << "channel " << c << " size " << size;
        }
    }
    // The image centre of a 100 x 100 frame is too close to the edge for 128, not for 64.
    const auto small = Frame16(100, 100, [](int x, int y) { return x * y; });
    const std::vector<const TFImage*> four(4, small.get());
    std::vector<int> dx(4, 7), dy(4, 7);
    EXPECT_EQ(AlignChannels(four, 50, 50, 128, dx, dy), TAlignOutcome::TooCloseToEdge);
    EXPECT_EQ(dx, std::vector<int>(4, 7));
    EXPECT_EQ(AlignChannels(four, 50, 50, 64, dx, dy), TAlignOutcome::Done);
    EXPECT_EQ(dx, std::vector<int>(4, 0));
}

TEST(ChannelAlignment, SquareMustFitWithAPixelToSpare) {
    struct TCase {
        int X, Y, Size;
        bool Fits;
    };
    const TCase cases[] = {{32, 32, 64, true},   {31, 32, 64, false}, {32, 31, 64, false},
                           {67, 67, 64, true},   {68, 67, 64, false}, {67, 68, 64, false},
                           {50, 50, 128, false}, {64, 64, 128, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(AlignmentSquareFits(c.X, c.Y, c.Size, 100, 100), c.Fits)
            << c.X << "," << c.Y << " " << c.Size;
}
