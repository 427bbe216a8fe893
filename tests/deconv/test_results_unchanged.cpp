// Images up to 4096 pixels a side deconvolve to exactly the pixels recorded before the
// transform learnt larger and mixed sizes: same planes, same padding, same bits, with every
// vector width the processor offers (the 4-float kernels round differently from the wider ones,
// which fuse multiplies and adds).

#include "core/Fft.h"
#include "core/fimage.h"
#include "deconv/DeconvRun.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Integer-only fixtures, so that no library's rounding enters the input: a tilted sky, a
// little hashed noise and a few compact stars.
std::uint32_t Noise(int x, int y) {
    // Mixes x and y with wrapping unsigned multiplies, xors and shifts. The final mask keeps 8
    // bits, so the result is always 0 to 255.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return (h ^ (h >> 15)) & 255u;
}

// A sloped floor of 900 + 3x/4 + y/2 plus noise, with four stars placed at fixed fractions of the
// frame, such as (width/7, 3·height/9). Each star adds peak·8/(8 + r⁴/4) in integer arithmetic. At
// a star's centre that is the whole peak; at r² = 4 it becomes 8/12 of it, for example 33333 for
// the 50000 star.
int Sky(int x, int y, int width, int height) {
    int v = 900 + 3 * x / 4 + y / 2 + static_cast<int>(Noise(x, y));
    const int stars[][3] = {{1, 3, 30000}, {2, 5, 12000}, {3, 2, 50000}, {5, 7, 8000}};
    for (const auto& s : stars) {
        const int dx = x - width * s[0] / 7, dy = y - height * s[1] / 9;
        v += s[2] * 8 / (8 + (dx * dx + dy * dy) * (dx * dx + dy * dy) / 4);
    }
    return v;
}

// An xor-then-multiply hash over the bytes each row's pixels fill, (Width·BitsPerPixel + 7)/8, so
// any row padding stays out of it.
std::uint64_t PixelHash(const TFImage& image) {
    const std::size_t rowBytes =
        (static_cast<std::size_t>(image.Width) * image.BitsPerPixel + 7) / 8;
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* p = image.Row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

enum class TKind { Grey16, GreyFloat, Rgb24, Rgb48 };

// Grey16 caps values at 65535, and GreyFloat divides by 64. Rgb24 scales by 256, with green at 3/4
// of red and blue taken from Noise with x and y swapped. Rgb48 breaks out of the switch into the
// return below it.
std::unique_ptr<TFImage> Make(TKind kind, int w, int h) {
    switch (kind) {
    case TKind::Grey16:
        return MakeGrey16(w, h, [&](int x, int y) {
            return static_cast<std::uint16_t>(std::min(Sky(x, y, w, h), 65535));
        });
    case TKind::GreyFloat:
        return MakeGreyFloat(w, h, [&](int x, int y) { return Sky(x, y, w, h) / 64.0f; });
    case TKind::Rgb24:
        return MakeRgb24(w, h, [&](int x, int y) {
            const int v = Sky(x, y, w, h) / 256;
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(std::min(v, 255)),
                                               static_cast<std::uint8_t>(std::min(v * 3 / 4, 255)),
                                               static_cast<std::uint8_t>(Noise(y, x))};
        });
    case TKind::Rgb48:
        break;
    }
    return MakeRgb48(w, h, [&](int x, int y) {
        const int v = std::min(Sky(x, y, w, h), 65535);
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(v),
                                            static_cast<std::uint16_t>(v / 2 + 7 * x),
                                            static_cast<std::uint16_t>(65535 - v)};
    });
}

struct TRecorded {
    const char* name;
    TKind kind;
    int width, height;
    TDeconvMethod method;
    PsfKind psf;
    float sigma;
    int iterations;
    bool aggressive;
    // For me_rgb24_130x70 the two hashes are equal, so there both kernel families must agree.
    std::uint64_t hash4, hash; // 4-float kernels; wider ones
};

// Planes: 128 x 128, 512 x 256, 256 x 128, 1024 x 128, 4096 x 2048, 256 x 4096.
const TRecorded kRecorded[] = {
    {"lr_grey16_100x80", TKind::Grey16, 100, 80, TDeconvMethod::LucyRichardson, PsfKind::Gaussian,
     1.5f, 8, true, 0x38e99cbade4198c1ull, 0x267ed21718ef8d42ull},
    {"vc_float_300x200", TKind::GreyFloat, 300, 200, TDeconvMethod::VanCittert, PsfKind::Moffat,
     1.2f, 6, false, 0xe5d8cd5f2c7b0db6ull, 0x13ad5c241d3d383full},
    {"me_rgb24_130x70", TKind::Rgb24, 130, 70, TDeconvMethod::MaxEnt, PsfKind::Cauchy, 2.0f, 5,
     false, 0x7c4095ffad65f9e2ull, 0x7c4095ffad65f9e2ull},
    {"lr_rgb48_600x90", TKind::Rgb48, 600, 90, TDeconvMethod::LucyRichardson, PsfKind::Exponential,
     1.0f, 4, false, 0x456e1f091e5e0e29ull, 0xae348be985273faeull},
    {"lr_grey16_2500x1500", TKind::Grey16, 2500, 1500, TDeconvMethod::LucyRichardson,
     PsfKind::Gaussian, 2.0f, 2, true, 0x26d12181007a517bull, 0x7513b082fa76471eull},
    {"me_float_200x4096", TKind::GreyFloat, 200, 4096, TDeconvMethod::MaxEnt, PsfKind::Gaussian,
     1.0f, 2, false, 0x412354689675047bull, 0x6ec182f10def0a0bull},
};

class DeconvResultsUnchanged : public testing::TestWithParam<TRecorded> {
protected:
    // Tries 16, then 8, then 4, and keeps the first width FftUseVectorWidth accepts. This leaves
    // the widest supported kernels for later tests, whichever width the loop ended on.
    void TearDown() override {
        for (int floats : {16, 8, 4})
            if (FftUseVectorWidth(floats))
                break;
    }
};

TEST_P(DeconvResultsUnchanged, MatchTheRecordedPixels) {
#ifndef __OPTIMIZE__
    GTEST_SKIP() << "the bits were recorded from the optimised build, whose wide kernels fuse";
#endif
    const TRecorded& r = GetParam();
    const auto original = Make(r.kind, r.width, r.height);
    // A width the processor lacks is refused and skipped, so only the widths that actually run are
    // checked.
    for (int floats : {4, 8, 16}) {
        if (!FftUseVectorWidth(floats))
            continue;
        // A fresh copy for each width, since DeconvolveImage writes its result into the image it
        // is given.
        const auto image = CopyOf(*original);
        TDeconvParams params;
        params.Psf = r.psf;
        params.Sigma = r.sigma;
        params.Kurtosis = 2.5f;
        params.Iterations = r.iterations;
        params.Aggressive = r.aggressive;
        ASSERT_TRUE(DeconvolveImage(*image, r.method, params).Ok());
        EXPECT_EQ(PixelHash(*image), floats == 4 ? r.hash4 : r.hash)
            << r.name << " with " << floats << "-float vectors";
    }
}

// Each recorded case is named by its name field, so a failure names the image, method and size.
INSTANTIATE_TEST_SUITE_P(Recorded, DeconvResultsUnchanged, testing::ValuesIn(kRecorded),
                         [](const testing::TestParamInfo<TRecorded>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
