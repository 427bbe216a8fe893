// Measuring 100 apertures on a 4096 x 4096 frame (sky 1000 +- 30, a 10 x 10 grid of stars),
// Grey16 and GreyFloat, with the default radii (10, 20, 25) and the largest (50, 60, 70); and one
// click that adds the 100th aperture, which measures all of them again.

#include "core/fimage.h"
#include "photometry/Photometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Grid stars sit Pitch = 4096 / 10 = 409 pixels apart.
constexpr int Side = 4096;
constexpr int Grid = 10;
constexpr int Pitch = Side / Grid;

// The centre of grid cell k is 204 + 409k: 204 for k = 0 and 3885 for k = 9.
int StarAt(int k) {
    return Pitch / 2 + k * Pitch;
}

// Builds and caches one frame per depth in a function static; any depth other than 16 uses the
// float slot.
TFImage& Frame(int bitsPerPixel) {
    static std::unique_ptr<TFImage> grey16, greyFloat;
    auto& slot = bitsPerPixel == 16 ? grey16 : greyFloat;
    if (!slot) {
        slot = std::make_unique<TFImage>();
        slot->CreateGrey(Side, Side, bitsPerPixel, 0, 0);
        std::mt19937 random(7);
        std::normal_distribution<float> noise(1000, 30);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                // Offsets from the cell centre place a Gaussian of peak 20000 over the sky in
                // every cell; for example x = 613 gives dx = 613 % 409 - 204 = 0.
                const int dx = x % Pitch - Pitch / 2, dy = y % Pitch - Pitch / 2;
                const float v = noise(random) + 20000.f * std::exp(-(dx * dx + dy * dy) / 4.5f);
                // Grey16 values are clamped at 65535, while float values keep their full range.
                if (bitsPerPixel == 16)
                    slot->SetGrey16(x, y, static_cast<std::uint16_t>(std::min(v, 65535.f)));
                else
                    slot->SetGreyFloat(x, y, v);
            }
    }
    return *slot;
}

// Aperture k goes on column k % 10 and row k / 10, so 100 apertures cover the whole grid and 99
// leave cell (9, 9) free.
TPhotometry Apertures(const TFImage& image, TApertureRadii radii, int count) {
    TPhotometry phot;
    phot.Radii = radii;
    for (int k = 0; k < count; ++k)
        phot.AddAperture(image, StarAt(k % Grid), StarAt(k / Grid));
    return phot;
}

TApertureRadii RadiiOf(const benchmark::State& state) {
    return state.range(1) ? TApertureRadii{50, 60, 70} : TApertureRadii{10, 20, 25};
}

void Label(benchmark::State& state) {
    state.SetLabel(std::string(state.range(0) == 16 ? "Grey16" : "GreyFloat") +
                   (state.range(1) ? " r 50/60/70" : " r 10/20/25"));
}

void BM_MeasureApertures(benchmark::State& state) {
    const TFImage& image = Frame(static_cast<int>(state.range(0)));
    TPhotometry phot = Apertures(image, RadiiOf(state), 100);
    // A count other than 100 flags the run as an error.
    if (phot.Apertures().size() != 100)
        state.SkipWithError("not every star took an aperture");
    for (auto _ : state) {
        phot.MeasureApertures(image);
        benchmark::DoNotOptimize(phot.Apertures().back().Magnitude);
    }
    Label(state);
}
// Two depths times two radius sets give four runs.
BENCHMARK(BM_MeasureApertures)
    ->ArgsProduct({{16, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ClickTheHundredthStar(benchmark::State& state) {
    const TFImage& image = Frame(static_cast<int>(state.range(0)));
    const TPhotometry ninetyNine = Apertures(image, RadiiOf(state), 99);
    for (auto _ : state) {
        // The copy of the 99 apertures is made with timing paused, so only the click is measured.
        state.PauseTiming();
        TPhotometry phot = ninetyNine;
        state.ResumeTiming();
        phot.AddAperture(image, StarAt(9), StarAt(9));
        benchmark::DoNotOptimize(phot.Apertures().back().Magnitude);
    }
    Label(state);
}
BENCHMARK(BM_ClickTheHundredthStar)
    ->ArgsProduct({{16, 32}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
