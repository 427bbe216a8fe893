// The automatic stretch of a 4096 x 4096 linear frame (sky 1000 +- 30 with stars), Grey16 and
// GreyFloat: the statistics alone and with RefreshDisplay, next to the full scan of "Min and
// Max" and one plain read of every sample.

#include "core/AutoStretch.h"
#include "core/GreyStatistics.h"
#include "core/fimage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <random>

namespace {

// Frames are 4096 x 4096, about 16.8 million samples.
constexpr int Side = 4096;

// Builds each depth's frame on first use and keeps it in a function static, so all benchmarks of a
// depth share one frame and only the first call pays for the fill; any depth other than 16 uses
// the float slot.
TFImage& Frame(int bitsPerPixel) {
    static std::unique_ptr<TFImage> grey16, greyFloat;
    auto& slot = bitsPerPixel == 16 ? grey16 : greyFloat;
    if (!slot) {
        slot = std::make_unique<TFImage>();
        slot->CreateGrey(Side, Side, bitsPerPixel, 0, 0);
        // The fixed seed 7 makes the frame the same on every run.
        std::mt19937 random(7);
        std::normal_distribution<float> noise(1000, 30);
        std::uniform_int_distribution<int> star(0, 4999);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                // Each pixel has a 1 in 5000 chance of being a star at 65535, about 3355 stars
                // over the 16777216 pixels; the rest come from a normal distribution of mean 1000
                // and deviation 30, truncated to an integer for Grey16.
                const float v = star(random) == 0 ? 65535.0f : noise(random);
                if (bitsPerPixel == 16)
                    slot->SetGrey16(x, y, static_cast<std::uint16_t>(v));
                else
                    slot->SetGreyFloat(x, y, v);
            }
        slot->ComputeDataRange();
        slot->RefreshDisplay();
    }
    return *slot;
}

const char* KindLabel(const benchmark::State& state) {
    return state.range(0) == 16 ? "Grey16" : "GreyFloat";
}

void BM_AutoStretchRange(benchmark::State& state) {
    const TFImage& image = Frame(static_cast<int>(state.range(0)));
    double low = 0, high = 0;
    for (auto _ : state) {
        AutoStretchRange(image, low, high);
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
    state.SetLabel(KindLabel(state));
}
// The argument is the bits per pixel, passed to Frame and read by KindLabel.
BENCHMARK(BM_AutoStretchRange)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the user waits for: statistics and the rebuilt display bitmap.
void BM_ApplyAutoStretch(benchmark::State& state) {
    TFImage& image = Frame(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ApplyAutoStretch(image);
        benchmark::DoNotOptimize(image.DisplayBitmap.Bits());
    }
    state.SetLabel(KindLabel(state));
}
BENCHMARK(BM_ApplyAutoStretch)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GreyMinMax(benchmark::State& state) {
    const TFImage& image = Frame(static_cast<int>(state.range(0)));
    double low = 0, high = 0;
    for (auto _ : state) {
        GreyMinMax(image, low, high);
        benchmark::DoNotOptimize(high);
    }
    state.SetLabel(KindLabel(state));
}
BENCHMARK(BM_GreyMinMax)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one-memory-pass yardstick: every sample read once.
void BM_ReadEverySample(benchmark::State& state) {
    const TFImage& image = Frame(static_cast<int>(state.range(0)));
    // Row length in 64-bit words: 4096 * 16 / 64 = 1024 for Grey16 and 2048 for GreyFloat, so
    // every byte of each row is summed.
    const std::size_t words = static_cast<std::size_t>(Side) * state.range(0) / 64;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int y = 0; y < Side; ++y) {
            const auto* row = reinterpret_cast<const std::uint64_t*>(image.Row(y));
            sum = std::accumulate(row, row + words, sum);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(KindLabel(state));
}
BENCHMARK(BM_ReadEverySample)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
