// Point-spread functions, plane sizes, padding and the YUV pair.

#include "core/ColourYuv.h"
#include "core/DataContainer.h"
#include "core/DisplayBitmap.h"
#include "deconv/Padding.h"
#include "deconv/Psf.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One sample check: a PSF kind built on a Side x Side plane with Sigma, read at (X, Y) and
// compared with Expected.
struct TPsfCase {
    PsfKind Kind;
    int Side;
    float Sigma;
    int X, Y;
    double Expected;
};

} // namespace

// Gaussian sigma 1 is exp(-(x²+y²)/2) around (0, 0). On a 256 side, offset 255 wraps to -1 and so
// equals offset 1, and (128, 128) underflows to 0 in float. The Exponential rows fit
// exp(-(x²+y²)/sigma²) with sigma 2. The Cauchy rows, 0.5 and 0.2, fit 1/(1+(x²+y²)²).
TEST(Psf, ValuesAtWrappedOffsets) {
    const TPsfCase cases[] = {
        {PsfKind::Gaussian, 256, 1, 0, 0, 1.0},
        {PsfKind::Gaussian, 256, 1, 1, 0, std::exp(-0.5)},
        {PsfKind::Gaussian, 256, 1, 255, 0, std::exp(-0.5)},
        {PsfKind::Gaussian, 256, 1, 0, 1, std::exp(-0.5)},
        {PsfKind::Gaussian, 256, 1, 0, 255, std::exp(-0.5)},
        {PsfKind::Gaussian, 256, 1, 1, 1, std::exp(-1.0)},
        {PsfKind::Gaussian, 256, 1, 255, 255, std::exp(-1.0)},
        {PsfKind::Gaussian, 256, 1, 128, 128, 0.0},
        {PsfKind::Exponential, 64, 2, 1, 0, std::exp(-0.25)},
        {PsfKind::Exponential, 64, 2, 1, 1, std::exp(-0.5)},
        {PsfKind::Cauchy, 64, 1, 1, 0, 0.5},
        {PsfKind::Cauchy, 64, 1, 1, 1, 0.2},
        {PsfKind::Moffat, 64, 1, 0, 0, 1.0},
    };
    for (const auto& c : cases) {
        // Every kind gets the same trailing 2.5.
        auto plane = BuildPsf(c.Kind, c.Side, c.Side, c.Sigma, 2.5f);
        ASSERT_TRUE(plane);
        EXPECT_FLOAT_EQ(plane->Value(c.X, c.Y), static_cast<float>(c.Expected))
            << "kind " << static_cast<int>(c.Kind) << " at " << c.X << "," << c.Y;
    }
}

// Moffat built with 1 as its last argument must equal Cauchy, built with 2.5, at every one of the
// 64 x 64 pixels.
TEST(Psf, MoffatWithKurtosisOneIsCauchy) {
    auto moffat = BuildPsf(PsfKind::Moffat, 64, 64, 1, 1);
    auto cauchy = BuildPsf(PsfKind::Cauchy, 64, 64, 1, 2.5f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_FLOAT_EQ(moffat->Value(x, y), cauchy->Value(x, y));
}

// Unlike BuildPsf, the preview is drawn centred. Pixel (32, 32) sits 3*32 bytes into row 32 at 3
// bytes per pixel, and must be 255 in its first and third bytes. The corner byte must be darker.
TEST(Psf, PreviewPeaksWhiteAtTheCentre) {
    for (PsfKind kind :
         {PsfKind::Gaussian, PsfKind::Exponential, PsfKind::Cauchy, PsfKind::Moffat}) {
        auto bitmap = DrawPsfPreview(kind, 64, 64, 3.0f, 2.5f);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->Width(), 64);
        const std::uint8_t* centre = bitmap->Row(32) + 3 * 32;
        EXPECT_EQ(centre[0], 255);
        EXPECT_EQ(centre[2], 255);
        EXPECT_LT(bitmap->Row(0)[0], 255);
    }
}

// Nothing goes below 64. Sides up to 8192 round up to the next power of two, as 65 to 128 and 4097
// to 8192. Larger sides, and the negative one, come back as they are.
TEST(Psf, PaddedFftSize) {
    const int cases[][2] = {{0, 64},      {1, 64},      {64, 64},     {65, 128},
                            {256, 256},   {257, 512},   {4096, 4096}, {4097, 8192},
                            {8192, 8192}, {8193, 8193}, {-5, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(PaddedFftSize(c[0]), c[1]) << c[0];
}

// Nothing goes below 64, and every result from here up to 16384 factors into 2, 3 and 5: 72 = 8·9,
// 108 = 4·27, 4320 = 32·27·5, 6250 = 2·5⁵. From 16385 up, the side is returned unchanged.
TEST(Psf, SmoothFftSize) {
    const int cases[][2] = {{0, 64},        {10, 64},      {65, 72},       {101, 108},
                            {3000, 3000},   {4097, 4320},  {4176, 4320},   {6248, 6250},
                            {6388, 6400},   {9576, 9600},  {16383, 16384}, {16384, 16384},
                            {16385, 16385}, {40000, 40000}};
    for (const auto& c : cases)
        EXPECT_EQ(SmoothFftSize(c[0]), c[1]) << c[0];
}

// Images up to 4096 a side keep their power-of-two planes; larger ones get the smooth sizes on
// both sides, still centred.
TEST(Padding, FinalLayouts) {
    struct TCase {
        int W, H, PlaneW, PlaneH, OffsetX, OffsetY;
    };
    // For 1000 x 700, the offsets are (1024-1000)/2 = 12 and (1024-700)/2 = 162. For 4096 x 100,
    // the short side goes to 128 rather than a smooth 108. For 4097 x 10, (4320-4097)/2 = 111.5 is
    // rounded down to 111. 300 is already smooth, so 300 x 5000 keeps both sides.
    const TCase cases[] = {
        {1000, 700, 1024, 1024, 12, 162}, {4096, 4096, 4096, 4096, 0, 0},
        {4096, 100, 4096, 128, 0, 14},    {6248, 4176, 6250, 4320, 1, 72},
        {300, 5000, 300, 5000, 0, 0},     {4097, 10, 4320, 64, 111, 27},
        {20000, 10, 20000, 64, 0, 27},
    };
    for (const auto& c : cases) {
        const TPlaneLayout l = FinalLayout(c.W, c.H);
        EXPECT_EQ(l.PlaneWidth, c.PlaneW) << c.W << "x" << c.H;
        EXPECT_EQ(l.PlaneHeight, c.PlaneH) << c.W << "x" << c.H;
        EXPECT_EQ(l.OffsetX, c.OffsetX) << c.W << "x" << c.H;
        EXPECT_EQ(l.OffsetY, c.OffsetY) << c.W << "x" << c.H;
        EXPECT_EQ(l.Width, c.W);
        EXPECT_EQ(l.Height, c.H);
    }
}

// A 100 x 60 image goes into a 128 x 64 plane at offsets 28/2 = 14 and 4/2 = 2. Inside, each
// sample must be its exact x + 7y; every border sample must be the image mean.
TEST(Padding, GreyImageCentredWithTheMeanAround) {
    auto image =
        MakeGrey16(100, 60, [](int x, int y) { return static_cast<std::uint16_t>(x + 7 * y); });
    double sum = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            sum += x + 7 * y;
    // The mean is summed in double and narrowed once, the same way the check needs it for
    // ASSERT_FLOAT_EQ.
    const float mean = static_cast<float>(sum / 6000.0);
    const TPaddedPlane padded = PadToPlane(*image, 0);
    ASSERT_TRUE(padded.Plane);
    EXPECT_EQ(padded.Width, 128);
    EXPECT_EQ(padded.Height, 64);
    EXPECT_EQ(padded.OffsetX, 14);
    EXPECT_EQ(padded.OffsetY, 2);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool inside = x >= 14 && x < 114 && y >= 2 && y < 62;
            const float expected = inside ? static_cast<float>((x - 14) + 7 * (y - 2)) : mean;
            ASSERT_FLOAT_EQ(padded.Plane->Value(x, y), expected) << x << "," << y;
        }
}

// Channels 1 to 3 pick red, green and blue. Each keeps its own 16-bit scale, so pixel (5, 3) reads
// 1005, 2003 and 60000. The width of 70 pads to 128.
TEST(Padding, ColourChannelsInTheirOwnScale) {
    auto image = MakeRgb48(70, 64, [](int x, int y) {
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(1000 + x),
                                            static_cast<std::uint16_t>(2000 + y), 60000};
    });
    for (int channel = 1; channel <= 3; ++channel) {
        const TPaddedPlane padded = PadToPlane(*image, channel);
        EXPECT_EQ(padded.Width, 128);
        const float expected[] = {1000 + 5, 2000 + 3, 60000};
        EXPECT_FLOAT_EQ(padded.Plane->Value(padded.OffsetX + 5, padded.OffsetY + 3),
                        expected[channel - 1]);
    }
}

// TPlaneLayout initialisers run plane width, plane height, OffsetX, OffsetY, Left, Top, Width,
// Height. For 100 x 80, the offsets are (256-100)/2 = 78 and (256-80)/2 = 88. In the last case,
// Left 90 plus 256 passes 300, so it is pulled back to 300-256 = 44.
TEST(Padding, PreviewLayouts) {
    struct TCase {
        int W, H, Left, Top;
        TPlaneLayout Expected;
    };
    const TCase cases[] = {
        // small image: centred whole
        {100, 80, 0, 0, {256, 256, 78, 88, 0, 0, 100, 80}},
        // large image: the region, no border
        {300, 300, 44, 10, {256, 256, 0, 0, 44, 10, 256, 256}},
        // one side short: the long side's window at the region, the short side centred
        {600, 100, 200, 0, {256, 256, 0, 78, 200, 0, 256, 100}},
        // a region past the end is pulled back inside
        {300, 100, 90, 0, {256, 256, 0, 78, 44, 0, 256, 100}},
    };
    for (const auto& c : cases) {
        const TPlaneLayout l = PreviewLayout(c.W, c.H, c.Left, c.Top);
        EXPECT_EQ(l.OffsetX, c.Expected.OffsetX) << c.W << "x" << c.H;
        EXPECT_EQ(l.OffsetY, c.Expected.OffsetY) << c.W << "x" << c.H;
        EXPECT_EQ(l.Left, c.Expected.Left) << c.W << "x" << c.H;
        EXPECT_EQ(l.Top, c.Expected.Top) << c.W << "x" << c.H;
        EXPECT_EQ(l.Width, c.Expected.Width) << c.W << "x" << c.H;
        EXPECT_EQ(l.Height, c.Expected.Height) << c.W << "x" << c.H;
    }
}

TEST(Yuv, ForwardCoefficientsAndExactInverse) {
    float y, u, v;
    RgbToYuv(100, 50, 200, y, u, v);
    EXPECT_FLOAT_EQ(y, 0.299f * 100 + 0.587f * 50 + 0.114f * 200);
    EXPECT_FLOAT_EQ(u, -0.147f * 100 - 0.289f * 50 + 0.436f * 200);
    EXPECT_FLOAT_EQ(v, 0.615f * 100 - 0.515f * 50 - 0.1f * 200);
    // The rounded textbook inverse turns this into (30003, 0, 9).
    const float colours[][3] = {{30000, 0, 0},   {0, 65535, 0}, {0, 0, 65535},
                                {255, 255, 255}, {1, 2, 3},     {65535, 0, 65535}};
    // Each colour must come back to its exact integer after the forward and inverse transforms,
    // and red must also lie within 0.01.
    for (const auto& c : colours) {
        RgbToYuv(c[0], c[1], c[2], y, u, v);
        float r, g, b;
        YuvToRgb(y, u, v, r, g, b);
        EXPECT_EQ(std::nearbyint(r), c[0]);
        EXPECT_EQ(std::nearbyint(g), c[1]);
        EXPECT_EQ(std::nearbyint(b), c[2]);
        EXPECT_NEAR(r, c[0], 0.01);
    }
}
