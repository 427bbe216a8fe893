// The colour combines on four 4096 x 4096 16-bit frames: measuring the sources (ranges and
// background estimates), the whole LRGB image at 48 bits in each colour space, the preview of a
// 1600 x 1000 visible part, the RGB combine, and the channel alignment at its largest square.

#include "compose/ChannelAlignment.h"
#include "compose/LrgbCombine.h"
#include "compose/RgbCombine.h"
#include "core/DisplayBitmap.h"
#include "core/fimage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int Side = 4096;

// Sky 1000 +- noise with stars whose colour differs per channel, shifted a little per channel.
std::unique_ptr<TFImage> MakeFrame(int channel) {
    // DisplayWanted is cleared before the image is created, and nothing here refreshes a display.
    auto image = std::make_unique<TFImage>();
    image->DisplayWanted = false;
    image->CreateGrey(Side, Side, 16, 0, 0);
    // Each channel gets its own noise seed, 777 + channel.
    std::uint32_t seed = 777 + channel;
    for (int y = 0; y < Side; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image->Row(y));
        for (int x = 0; x < Side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top six bits of the generator give a sky from 1000 to 1063.
            row[x] = static_cast<std::uint16_t>(1000 + (seed >> 26));
        }
    }
    // The star generator starts at 4242 for every channel, so all four frames have their 3000
    // stars in the same places, except that x moves right by the channel index.
    std::uint32_t stars = 4242;
    for (int s = 0; s < 3000; ++s) {
        stars = stars * 1664525u + 1013904223u;
        // cx lies in 8..4090 and cy in 8..4087, so the 9 x 9 patch at plus or minus 4 stays inside
        // the 0..4095 frame.
        const int cx = 8 + static_cast<int>(stars % (Side - 16)) + channel;
        stars = stars * 1664525u + 1013904223u;
        const int cy = 8 + static_cast<int>(stars % (Side - 16));
        // The peak is 5000 plus ((stars >> 20) * (channel + 1)) % 50000, so it falls between 5000
        // and 54999 and differs per channel for the same star.
        const double peak = 5000 + (stars >> 20) * (channel + 1) % 50000;
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x) {
                const double v =
                    image->Grey16At(x, y) +
                    peak * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 3.0);
                // Sums are clamped at 65535 before the cast to 16 bits.
                image->SetGrey16(x, y, static_cast<std::uint16_t>(std::min(v, 65535.0)));
            }
    }
    return image;
}

// Holds the four frames in index order, with their statistics measured once in the constructor, so
// only BM_MeasureSources times the measuring.
struct TFrames {
    std::array<std::unique_ptr<TFImage>, 4> Frames;
    TLrgbStatistics Statistics;
    TFrames() {
        for (int c = 0; c < 4; ++c)
            Frames[c] = MakeFrame(c);
        Statistics = MeasureLrgbSources(Sources());
    }
    TLrgbSources Sources() const {
        return {Frames[0].get(), Frames[1].get(), Frames[2].get(), Frames[3].get()};
    }
};

// The frames are built on the first call, before any timed loop, and are shared by every benchmark
// here.
const TFrames& Frames() {
    static const TFrames frames;
    return frames;
}

TLrgbParams ParamsFor(const benchmark::State& state) {
    TLrgbParams params;
    params.Space = static_cast<TLrgbSpace>(state.range(0));
    // Entry 1 is -1, against the +1 x shift that MakeFrame gives the stars of frame 1.
    params.OffsetX = {0, -1, 0, 0};
    return params;
}

void BM_MeasureSources(benchmark::State& state) {
    const TFrames& frames = Frames();
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureLrgbSources(frames.Sources()));
}
BENCHMARK(BM_MeasureSources)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: colour space (0 HSL, 1 L*a*b*).
void BM_LrgbImage48(benchmark::State& state) {
    const TFrames& frames = Frames();
    const TLrgbParams params = ParamsFor(state);
    for (auto _ : state) {
        // The combine is built inside the loop, so its set-up is part of each timed iteration;
        // 65535 is passed here, against 255 for the preview.
        const TLrgbCombine combine(frames.Sources(), frames.Statistics, params, 65535);
        std::unique_ptr<TFImage> image;
        CombineLrgbImage(combine, image);
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_LrgbImage48)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LrgbPreview1600x1000(benchmark::State& state) {
    const TFrames& frames = Frames();
    const TLrgbParams params = ParamsFor(state);
    TDisplayBitmap bitmap;
    for (auto _ : state) {
        const TLrgbCombine combine(frames.Sources(), frames.Statistics, params, 255);
        // The rectangle spans 2800 - 1200 = 1600 by 2500 - 1500 = 1000 pixels.
        CombineLrgbRect(combine, {1200, 1500, 2800, 2500}, bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}
BENCHMARK(BM_LrgbPreview1600x1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: output depth.
void BM_RgbCombine(benchmark::State& state) {
    const TFrames& frames = Frames();
    const TRgbSources sources{frames.Frames[0].get(), frames.Frames[1].get(),
                              frames.Frames[2].get()};
    TRgbCombineParams params;
    params.Depth = static_cast<int>(state.range(0));
    params.OffsetX = {0, -1, 0};
    for (auto _ : state) {
        // The maxima start at zero in each iteration, so PrepareRgbCombine's pass is timed every
        // time.
        std::array<float, 3> maxima{};
        PrepareRgbCombine(sources, maxima);
        benchmark::DoNotOptimize(CombineRgbChannels(sources, maxima, params));
    }
}
BENCHMARK(BM_RgbCombine)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlignChannels512(benchmark::State& state) {
    const TFrames& frames = Frames();
    const std::vector<const TFImage*> sources(frames.Sources().begin(), frames.Sources().end());
    std::vector<int> dx(4), dy(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlignChannels(sources, Side / 2, Side / 2, 512, dx, dy));
}
BENCHMARK(BM_AlignChannels512)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
