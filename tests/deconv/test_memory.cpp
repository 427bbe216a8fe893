// The memory estimate of a deconvolution run against what a run really takes, and the refusal
// of a run that does not fit, before anything is allocated.

#include "core/DataContainer.h"
#include "core/LoadLimits.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "deconv/DeconvMemory.h"
#include "deconv/DeconvRun.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in bytes.
std::uint64_t StatusBytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    std::uint64_t kb = 0;
    while (in >> key) {
        if (key == field + ":" && in >> kb)
            return kb * 1024;
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

// Peak resident growth while fn runs: the peak is reset first.
template <class Fn> std::uint64_t PeakGrowth(Fn fn) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::uint64_t before = StatusBytes("VmRSS");
    fn();
    const std::uint64_t peak = StatusBytes("VmHWM");
    return peak > before ? peak - before : 0;
}

bool PeakCanBeMeasured() {
    std::ofstream clear("/proc/self/clear_refs");
    return clear && (clear << "5") && StatusBytes("VmHWM") > 0;
}

std::unique_ptr<TFImage> Frame(bool colour, int w, int h) {
    if (colour)
        return MakeRgb24(w, h, [](int x, int y) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x), 90,
                                               static_cast<std::uint8_t>(y)};
        });
    return MakeGrey16(w, h, [](int x, int y) { return static_cast<std::uint16_t>(100 + x + y); });
}

TDeconvParams OneIteration(bool aggressive) {
    TDeconvParams p;
    p.Iterations = 1;
    p.Aggressive = aggressive;
    return p;
}

} // namespace

// Planes of 2048 x 2048: 16 MiB per plane of values, so the estimate's terms show clearly
// against what the process takes beside them.
TEST(DeconvMemory, EstimateMatchesThePeakOfARealRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory adds to the peak";
#endif
    if (!PeakCanBeMeasured())
        GTEST_SKIP() << "no peak resident size to read";
    struct TCase {
        TDeconvMethod method;
        bool colour, aggressive;
    };
    const TCase cases[] = {{TDeconvMethod::LucyRichardson, false, true},
                           {TDeconvMethod::LucyRichardson, true, false},
                           {TDeconvMethod::VanCittert, false, false},
                           {TDeconvMethod::MaxEnt, true, false}};
    for (const TCase& c : cases) {
        const auto image = Frame(c.colour, 1500, 1100);
        const TDeconvParams params = OneIteration(c.aggressive);
        const std::uint64_t estimate =
            DeconvMemoryEstimate(c.method, 2048, 2048, c.colour, c.aggressive, WorkerCount());
        const std::uint64_t measured = PeakGrowth([&] {
            TRunPlanes planes;
            ASSERT_TRUE(PrepareFinalRun(*image, c.method, params, planes).Ok());
            ASSERT_EQ(planes.Layout.PlaneWidth, 2048);
            ASSERT_TRUE(RunIterations(c.method, *planes.Data, *planes.Psf, params).Ok());
        });
        const int method = static_cast<int>(c.method);
        EXPECT_GT(measured, estimate * 0.9) << method << " colour " << c.colour;
        EXPECT_LT(measured, estimate * 1.1) << method << " colour " << c.colour;
    }
}

TEST(DeconvMemory, FinalRunText) {
    const auto image = Frame(false, 6248, 10);
    TDeconvParams params;
    const std::uint64_t bytes =
        DeconvMemoryEstimate(TDeconvMethod::LucyRichardson, 6250, 64, false, true, WorkerCount());
    EXPECT_EQ(FinalRunMemoryText(*image, TDeconvMethod::LucyRichardson, params),
              "6250 x 64 planes, about " + ByteCountText(bytes) + " of memory");
}

// A 4500 x 1000 frame needs about 120 MB of planes; with less available (the cap stands in for
// a smaller machine) nothing is allocated and the message gives the figure.
TEST(DeconvMemory, RunThatDoesNotFitIsRefusedBeforeAnyAllocation) {
    const auto image = Frame(false, 4500, 1000);
    const TDeconvParams params = OneIteration(true);
    const std::uint64_t needed =
        DeconvMemoryEstimate(TDeconvMethod::LucyRichardson, 4500, 1000, false, true, WorkerCount());
    TMessageRecorder messages;
    TRunPlanes planes;
    TToolResult result;
    SetImageMemoryCap(needed - 1);
    const std::uint64_t growth = PeakGrowth(
        [&] { result = PrepareFinalRun(*image, TDeconvMethod::LucyRichardson, params, planes); });
    SetImageMemoryCap(0);
    EXPECT_EQ(result.Reason, TFailure::OutOfMemory);
    EXPECT_FALSE(planes.Data || planes.Psf);
    // The caller shows the message the result carries.
    EXPECT_EQ(messages.Count(), 0u);
    ReportResult(result, "deconvolution");
    ASSERT_EQ(messages.Count(TMessageKind::Error), 1u);
    EXPECT_EQ(messages.Last().Text, NotEnoughMemoryText(needed, needed - 1));
    EXPECT_NE(messages.Last().Text.find("needs about " + ByteCountText(needed)), std::string::npos);
    if (PeakCanBeMeasured()) {
        EXPECT_LT(growth, std::uint64_t(8) << 20);
    }
}
