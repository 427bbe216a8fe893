// The unsharp mask's live preview through the dialog's session on a 4096 x 4096 image, from a
// parameter change until its pass has been drawn: after an amount change (the cached blur is
// reused) and after a radius change (the blur is made again first). The convolution preview
// pass is timed the same way.

#include "BenchHost.h"
#include "core/DataContainerUndo.h"
#include "core/fimage.h"
#include "core/platform/UiDispatcher.h"
#include "sharpen/FilterSession.h"
#include "sharpen/UnsharpSession.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int Side = 4096;

// A sky of 16-bit noise with stars, grey (Grey16) or colour (RGB48).
std::unique_ptr<TFImage> MakeImage(bool grey) {
    auto image = std::make_unique<TFImage>();
    if (grey)
        image->CreateGrey(Side, Side, 16, 0, 0);
    else
        image->CreateColour(Side, Side, 48, 0, 0);
    std::uint32_t seed = 7;
    const int samples = grey ? Side : 3 * Side;
    for (int y = 0; y < Side; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image->Row(y));
        for (int i = 0; i < samples; ++i) {
            seed = seed * 1664525u + 1013904223u;
            row[i] =
                static_cast<std::uint16_t>(1000 + (seed >> 22) + ((seed & 0xfff) == 0 ? 30000 : 0));
        }
    }
    image->ComputeDataRange();
    image->RefreshDisplay();
    return image;
}

void Setup(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// One change after another, each waited for until its pass is drawn.
template <class TSession, class TNext>
void PreviewAfterChange(benchmark::State& state, const TAdjustProtocol& protocol, TNext next) {
    auto image = MakeImage(state.range(0) != 0);
    TTestDispatcher dispatcher;
    TBenchHost host(*image);
    TSession session(protocol, dispatcher, host);
    session.Open(*image);
    int step = 0;
    session.UpdatePreview(next(step++), true);
    dispatcher.ProcessUntil([&] { return session.PreviewThread()->PassesCompleted() > 0; });
    for (auto _ : state) {
        const int before = session.PreviewThread()->PassesCompleted();
        session.UpdatePreview(next(step++), true);
        dispatcher.ProcessUntil(
            [&] { return session.PreviewThread()->PassesCompleted() > before; });
    }
    session.Close(false);
    state.SetLabel(state.range(0) ? "Grey16" : "RGB48");
}

void BM_UnsharpPreviewAfterAmount(benchmark::State& state) {
    PreviewAfterChange<TUnsharpSession>(state, UnsharpProtocol, [](int step) {
        return TUnsharpParams{3, step % 2 ? 4.0f : 6.0f};
    });
}
BENCHMARK(BM_UnsharpPreviewAfterAmount)->Apply(Setup);

void BM_UnsharpPreviewAfterRadius(benchmark::State& state) {
    PreviewAfterChange<TUnsharpSession>(state, UnsharpProtocol, [](int step) {
        return TUnsharpParams{step % 2 ? 3.0f : 8.0f, 4};
    });
}
BENCHMARK(BM_UnsharpPreviewAfterRadius)->Apply(Setup);

void BM_FilterPreviewAfterKernel(benchmark::State& state) {
    PreviewAfterChange<TFilterSession>(state, FilterProtocol,
                                       [](int step) { return TFilterParams{step % 2 ? 0 : 3}; });
}
BENCHMARK(BM_FilterPreviewAfterKernel)->Apply(Setup);

} // namespace
