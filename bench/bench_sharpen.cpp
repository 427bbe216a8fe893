// The sharpening kernels on 4096 x 4096 planes: the box blur at the radii the issue names (each
// pass alone and both), the convolution pass with a sparse and the one full kernel, the unsharp
// step, the wavelet split of a grey and of a colour plane (alone, and from a 16-bit image with
// the layers' allocation, as the dialog's opening does it), one recombination pass and the
// final one with its progress steps. Process CPU time is reported with wall time: the machines
// these run on are shared.
//
// Peers on the same plane: bench/peer_sharpen.py (OpenCV's blur and filter2D, Siril).

#include "core/Parallel.h"
#include "core/fimage.h"
#include "sharpen/BoxBlur.h"
#include "sharpen/ConvFilter.h"
#include "sharpen/SharpenDisplay.h"
#include "sharpen/Unsharp.h"
#include "sharpen/WaveletLayers.h"
#include "sharpen/WaveletSplit.h"
#include "sharpen/WaveletTool.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Side = 4096;
constexpr std::size_t Pixels = std::size_t(Side) * Side;

// A sky with stars of 16-bit values, the data the tools see most.
std::vector<float> Plane(int channels = 1) {
    std::vector<float> p(Pixels * channels);
    std::uint32_t seed = 7;
    for (std::size_t i = 0; i < p.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = 1000.0f + static_cast<float>(seed >> 22) + ((seed & 0xfff) == 0 ? 30000.0f : 0.0f);
    }
    return p;
}

void Setup(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

void BM_BoxBlur(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    const std::vector<float> p = Plane();
    std::vector<float> h(Pixels), b(Pixels);
    for (auto _ : state) {
        BoxBlurRows(p.data(), h.data(), Side, Side, radius);
        BoxBlurColumns(h.data(), b.data(), Side, Side, radius);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_BoxBlur)->Arg(1)->Arg(5)->Arg(20)->Apply(Setup);

void BM_BoxBlurRows(benchmark::State& state) {
    const std::vector<float> p = Plane();
    std::vector<float> h(Pixels);
    for (auto _ : state)
        BoxBlurRows(p.data(), h.data(), Side, Side, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BoxBlurRows)->Arg(1)->Arg(20)->Apply(Setup);

void BM_BoxBlurColumns(benchmark::State& state) {
    const std::vector<float> p = Plane();
    std::vector<float> b(Pixels);
    for (auto _ : state)
        BoxBlurColumns(p.data(), b.data(), Side, Side, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BoxBlurColumns)->Arg(1)->Arg(20)->Apply(Setup);

// Kernel 0 has five weights that are not zero, kernel 3 all twenty-five.
void BM_ConvFilter(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(1));
    const std::vector<float> p = Plane(channels);
    std::vector<float> out(p.size());
    const TConvPlane plane{p.data(), Side, Side, channels};
    for (auto _ : state) {
        ConvolvePlane(plane, ConvKernel(static_cast<int>(state.range(0))).Weights, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(ConvKernel(static_cast<int>(state.range(0))).Name);
}
BENCHMARK(BM_ConvFilter)->Args({0, 1})->Args({1, 1})->Args({3, 1})->Args({0, 3})->Apply(Setup);

// The unsharp step and the grey display bytes of every row: an amount change's preview pass.
void BM_UnsharpPreviewPass(benchmark::State& state) {
    const std::vector<float> p = Plane();
    std::vector<float> h(Pixels), b(Pixels);
    BoxBlurRows(p.data(), h.data(), Side, Side, 2);
    BoxBlurColumns(h.data(), b.data(), Side, Side, 2);
    std::vector<std::uint8_t> display(Pixels * 3);
    for (auto _ : state) {
        ParallelForSlices(Side, 0, [&](int, int y0, int y1) {
            std::vector<float> row(Side);
            for (int y = y0; y < y1; ++y) {
                const std::size_t at = std::size_t(y) * Side;
                UnsharpRow(p.data() + at, b.data() + at, 3.0f, row.data(), Side);
                GreyStretchRow(row.data(), Side, 1000, 2000, display.data() + 3 * at);
            }
        });
        benchmark::DoNotOptimize(display.data());
    }
}
BENCHMARK(BM_UnsharpPreviewPass)->Apply(Setup);

void BM_WaveletSplit(benchmark::State& state) {
    const bool colour = state.range(0) != 0;
    const std::vector<float> p = Plane(colour ? 3 : 1);
    TWaveletLayers layers(Side, Side, colour);
    for (auto _ : state)
        SplitWavelets(p.data(), layers);
    state.SetLabel(colour ? "colour" : "grey");
}
BENCHMARK(BM_WaveletSplit)->Arg(0)->Arg(1)->Apply(Setup);

void BM_WaveletRecombine(benchmark::State& state) {
    const std::vector<float> p = Plane();
    TWaveletLayers layers(Side, Side, false);
    SplitWavelets(p.data(), layers);
    std::vector<float> out(Pixels);
    TWaveletScales scales;
    scales.S = {5, 3, 1, 1, 2};
    for (auto _ : state) {
        ParallelFor(Side, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                RecombineRow(layers, scales, y, out.data() + std::size_t(y) * Side);
        });
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WaveletRecombine)->Apply(Setup);

// What the dialog waits for on opening: the layers allocated and split from a 16-bit image.
void BM_WaveletSplitImage(benchmark::State& state) {
    const bool colour = state.range(0) != 0;
    TFImage image;
    if (colour)
        image.CreateColour(Side, Side, 48, 0, 0);
    else
        image.CreateGrey(Side, Side, 16, 0, 0);
    const std::vector<float> p = Plane(colour ? 3 : 1);
    for (int y = 0; y < Side; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image.Row(y));
        for (int i = 0; i < Side * (colour ? 3 : 1); ++i)
            row[i] = static_cast<std::uint16_t>(p[std::size_t(y) * Side * (colour ? 3 : 1) + i]);
    }
    image.ComputeDataRange();
    for (auto _ : state) {
        std::unique_ptr<TWaveletLayers> layers;
        SplitImage(image, layers);
        benchmark::DoNotOptimize(layers.get());
    }
    state.SetLabel(colour ? "RGB48" : "Grey16");
}
BENCHMARK(BM_WaveletSplitImage)->Arg(0)->Arg(1)->Apply(Setup);

// OK's recombination into the result plane, with its progress steps.
void BM_WaveletRecombineAll(benchmark::State& state) {
    const std::vector<float> p = Plane();
    TWaveletLayers layers(Side, Side, false);
    SplitWavelets(p.data(), layers);
    TDataContainer out(Side, Side);
    TWaveletScales scales;
    scales.S = {5, 3, 1, 1, 2};
    for (auto _ : state) {
        RecombineAll(layers, scales, out.Data());
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_WaveletRecombineAll)->Apply(Setup);

} // namespace
