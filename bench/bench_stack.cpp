// Align and stack: the stacking pass per output megapixel for each method and frame count, the
// alignment of one 2048 x 2048 16-bit frame (read from a FITS file, sampled, correlated) for
// each sample size, and whole in-memory stacks of 1024 x 1024 frames as the frame count grows.

#include "compose/AlignAndStack.h"
#include "compose/GreyRows.h"
#include "compose/ImageOffset.h"
#include "compose/StackFrames.h"
#include "compose/StackPass.h"
#include "core/DataContainer.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "support/StarField.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 2048;
constexpr int kRows = 64; // output rows per iteration of the pass

// Frames of random 16-bit sky, shifted by up to 40 pixels.
struct TPassInput {
    std::vector<std::unique_ptr<TFImage>> Frames;
    std::vector<TStackInput> Inputs;
};

const TPassInput& PassInput(int frames) {
    static std::map<int, TPassInput> cache;
    auto& input = cache[frames];
    if (!input.Frames.empty())
        return input;
    std::mt19937 random(frames);
    std::normal_distribution<float> sky(1000, 30);
    std::uniform_int_distribution<int> shift(-40, 40);
    for (int k = 0; k < frames; ++k) {
        auto frame = std::make_unique<TFImage>();
        frame->CreateGrey(kWidth, kRows + 80, 16, 0, 0);
        for (int y = 0; y < frame->Height; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame->SetGrey16(x, y, static_cast<std::uint16_t>(sky(random)));
        TStackInput in;
        in.Rows = GreyRowsOf(*frame);
        in.Cx = k == 0 ? 0 : shift(random);
        in.Cy = 40 + (k == 0 ? 0 : shift(random));
        input.Inputs.push_back(in);
        input.Frames.push_back(std::move(frame));
    }
    return input;
}

// One core, kRows output rows of kWidth columns.
void BM_StackPass(benchmark::State& state) {
    const auto method = static_cast<StackMethod>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    const TPassInput& input = PassInput(frames);
    TFImage result;
    result.CreateGrey(kWidth, kRows, 16, 0, 0);
    TStackScratch scratch;
    const TStackSettings settings{method, 3.0f, false};
    for (auto _ : state) {
        StackRows(input.Inputs, kWidth, 0, kRows, settings, result, scratch);
        benchmark::DoNotOptimize(result.Row(0));
    }
    state.SetLabel(StackMethodName(method));
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kRows);
}

void PassArguments(benchmark::internal::Benchmark* b) {
    for (int m = 0; m < kStackMethodCount; ++m)
        for (int frames : {5, 20, 50, 200})
            b->Args({m, frames});
}

// The frame files live in /tmp while the benchmark runs.
struct TBenchFiles {
    std::vector<std::string> Paths;
    ~TBenchFiles() {
        for (const auto& path : Paths)
            unlink(path.c_str());
    }
    const std::string& Add(std::string path) {
        Paths.push_back(std::move(path));
        return Paths.back();
    }
};
TBenchFiles benchFiles;

std::string TempName(const std::string& tag) {
    return "/tmp/zelvane-bench-stack-" + std::to_string(getpid()) + "-" + tag + ".fits";
}

// A 2048 x 2048 16-bit star frame as FITS, written once.
const std::string& FrameFile() {
    static const std::string path = [] {
        TStarFieldOptions options;
        options.Width = options.Height = 2048;
        options.Stars = 2500;
        options.Noise = 10;
        const auto frame = MakeStarFrame(options, 7, -3);
        const std::string name = TempName("2048");
        frame->SaveAsFits(name);
        benchFiles.Add(name);
        return name;
    }();
    return path;
}

// Opening the file (whole, as when every frame stays in memory; or its header and the sample's
// rows, as when frames are read band by band), sampling and correlating.
void BM_AlignFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const bool whole = state.range(1) != 0;
    const std::string& path = FrameFile();
    TStarFieldOptions options;
    options.Width = options.Height = 2048;
    options.Stars = 2500;
    const auto reference = MakeStarFrame(options, 0, 0);
    TDataContainer ref(side, side), sample(side, side);
    TakeAlignmentSample(GreyRowsOf(*reference), 1024 - side / 2, 1024 - side / 2, 0, ref);
    for (auto _ : state) {
        TFrameLoader loader;
        loader.Open(path, whole);
        const TGreyRows rows = loader.Rows(1024 - side / 2, 1024 + side / 2);
        int dx = 0, dy = 0;
        TakeAlignmentSample(rows, 1024 - side / 2, 1024 - side / 2, 0, sample);
        if (!FindImageOffset(ref, sample, dx, dy) || dx != 7 || dy != -3)
            state.SkipWithError("wrong offset");
    }
    state.SetLabel(whole ? "whole frame" : "header and sample rows");
}

// Whole in-memory stacks of 1024 x 1024 frames, sigma clipping.

void BM_AlignAndStack(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    static std::vector<std::string> files;
    TStarFieldOptions options;
    options.Width = options.Height = 1024;
    options.Stars = 600;
    options.Noise = 10;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> shift(-30, 30);
    while (static_cast<int>(files.size()) < frames) {
        options.NoiseSeed = static_cast<unsigned>(files.size() + 1);
        const auto frame = MakeStarFrame(options, files.empty() ? 0 : shift(random),
                                         files.empty() ? 0 : shift(random));
        files.push_back(TempName(std::to_string(files.size())));
        frame->SaveAsFits(files.back());
        benchFiles.Add(files.back());
    }
    TFImage reference;
    reference.LoadFromFile(files[0]);
    TStackParams params;
    params.Files.assign(files.begin(), files.begin() + frames);
    params.ClickX = params.ClickY = 512;
    params.SampleSize = 256;
    params.Method = StackMethod::SigmaClip;
    for (auto _ : state) {
        TFImage result;
        result.DisplayWanted = false;
        TStackReport report;
        if (!AlignAndStack(reference, params, result, report).Ok())
            state.SkipWithError("stack failed");
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(frames) * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

BENCHMARK(BM_StackPass)->Apply(PassArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignFrame)
    ->Args({128, 1})
    ->Args({256, 1})
    ->Args({512, 1})
    ->Args({128, 0})
    ->Args({512, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AlignAndStack)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
