// The contracts every tool uses: progress with nested spans and cancellation, results that keep
// their reason and one message for it, parameters checked in their own precision, and the rows
// split over the cores with the caller reporting while it waits.

#include "core/Parallel.h"
#include "core/ParamInfo.h"
#include "core/Progress.h"
#include "core/ToolResult.h"
#include "support/MessageRecorder.h"
#include "tools/ToolTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TRecordingSink : TProgressSink {
    void Progress(double fraction, const std::string& text) override {
        Fractions.push_back(fraction);
        Texts.push_back(text);
    }
    void Done() override { ++Dones; }
    std::vector<double> Fractions;
    std::vector<std::string> Texts;
    int Dones = 0;
};

} // namespace

// Files x rows: each file's rows report into that file's share of the whole.
TEST(ToolContracts, NestedSpansScaleIntoTheirParentsRange) {
    TRecordingSink sink;
    std::atomic<bool> cancel{false};
    const TProgress whole(&sink, &cancel);
    for (int file = 0; file < 4; ++file) {
        const TProgress rows = whole.Part(file, 4);
        rows.Report(0.5, "file " + std::to_string(file));
        const TProgress lastRows = rows.Span(0.5, 1.0);
        lastRows.Report(1.0);
    }
    const std::vector<double> expected = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
    ASSERT_EQ(sink.Fractions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(sink.Fractions[i], expected[i]);
    EXPECT_EQ(sink.Texts[2], "file 1");
    // Out of range is held to the span; a copy sees the same cancellation.
    whole.Part(1, 4).Report(7.0);
    EXPECT_DOUBLE_EQ(sink.Fractions.back(), 0.5);
    const TProgress copy = whole.Part(3, 4).Span(0.2, 0.3);
    EXPECT_FALSE(copy.Cancelled());
    cancel = true;
    EXPECT_TRUE(copy.Cancelled());
    whole.Done();
    EXPECT_EQ(sink.Dones, 1);
    // A silent progress reports nowhere and is never cancelled.
    const TProgress silent;
    silent.Part(0, 2).Report(0.5);
    EXPECT_FALSE(silent.Cancelled());
    EXPECT_EQ(PercentText(PercentOf(0.125)), "12%"); // ties to even
}

TEST(ToolContracts, ResultsKeepTheirReasonAndMapToOneMessage) {
    const struct {
        TToolResult Result;
        const char* Message;
    } cases[] = {
        {TToolResult::Done(), ""},
        {TToolResult::Cancelled(), "gamma was cancelled"},
        {TToolResult::Unsupported("RGB24 and RGB48"), "gamma works on RGB24 and RGB48 images only"},
        {TToolResult::Unsupported("RGB24 and RGB48", "Grey16"),
         "gamma works on RGB24 and RGB48 images only; this one is Grey16"},
        {TToolResult::Failed(TFailure::OutOfMemory), "not enough memory for gamma"},
        {TToolResult::Failed(TFailure::OutOfMemory, "There is not enough memory to resize."),
         "There is not enough memory to resize."},
        {TToolResult::Failed(TFailure::FileError, "x.fits: disk full"), "x.fits: disk full"},
        {TToolResult::Failed(TFailure::TooLarge), "the image is too large for gamma"},
        {TToolResult::Failed(TFailure::Refused, "Please click on an object to track."),
         "Please click on an object to track."},
        {TToolResult::Failed(TFailure::Internal, "overflow"), "gamma failed: overflow"},
        {TToolResult::FromException(std::make_exception_ptr(std::bad_alloc())),
         "not enough memory for gamma"},
        {TToolResult::FromException(std::make_exception_ptr(std::runtime_error("odd"))),
         "gamma failed: odd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultMessage(c.Result, "gamma"), c.Message);

    // Shown as a sentence in an error box, once; done, cancelled and reported ones show nothing.
    TMessageRecorder messages;
    EXPECT_FALSE(ReportResult(TToolResult::Failed(TFailure::OutOfMemory), "gamma"));
    EXPECT_TRUE(ReportResult(TToolResult::Done(), "gamma"));
    EXPECT_FALSE(ReportResult(TToolResult::Cancelled(), "gamma"));
    TToolResult shown = TToolResult::Failed(TFailure::Internal);
    EXPECT_FALSE(ReportResult(shown.MarkReported(), "gamma"));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().Kind, TMessageKind::Error);
    EXPECT_EQ(messages.Last().Text, "Not enough memory for gamma.");
}

// A float bound printed as 0.1 accepts the 0.1 that is typed: bounds are compared in the
// parameter's own precision.
TEST(ToolContracts, ParametersAreCheckedInTheirOwnPrecision) {
    const TParamInfo sigma = {"sigma", "Sigma", "", TParamType::Single, 0.1f, 10.0f, 1, 0.1, 2};
    EXPECT_TRUE(sigma.InRange(0.1));
    EXPECT_TRUE(sigma.InRange(10.0));
    EXPECT_FALSE(sigma.InRange(0.0999));
    EXPECT_EQ(sigma.InPrecision(0.1), static_cast<double>(0.1f));
    const TParamInfo count = {"n", "N", "", TParamType::Integer, 1, 100, 10, 1, 0};
    EXPECT_TRUE(count.InRange(100.4)); // rounds to 100
    EXPECT_FALSE(count.InRange(100.6));
    EXPECT_EQ(count.Clamp(250), 100);
    EXPECT_EQ(RangeText(sigma), "0.1..10");
    EXPECT_EQ(UsageLine(sigma, "S"), "  --sigma S           0.1..10 (default 1)\n");
    const TParamInfo gamma = {"gamma", "Gamma", "", TParamType::Double, 0.1, 10.1, 1, 0.1, 2, 1,
                              101,     10,      5};
    EXPECT_EQ(gamma.SliderPosition(2.34), 23);
    EXPECT_EQ(gamma.SliderPosition(99), 101);
    EXPECT_DOUBLE_EQ(gamma.ValueAtPosition(23), 2.3);
}

// The calling thread runs its own slice, then keeps reporting while the others finish.
TEST(ToolContracts, TheCallerReportsWhileTheOtherSlicesRun) {
    std::atomic<int> rows{0};
    std::atomic<bool> release{false};
    std::vector<int> seen;
    ParallelForSlices(
        200, 2,
        [&](int slice, int begin, int end) {
            if (slice != 0)
                while (!release.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            rows += end - begin;
        },
        [&] {
            seen.push_back(rows.load());
            release = true; // the other slice goes on once the caller has been waiting
        });
    EXPECT_EQ(rows.load(), 200);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 100);
    // An exception in a slice comes back to the caller after every slice has ended.
    EXPECT_THROW(ParallelFor(
                     1000,
                     [](int begin, int) {
                         if (begin > 0)
                             throw std::runtime_error("x");
                     },
                     1),
                 std::runtime_error);
}

TEST(ToolContracts, TheToolTableHasOneRowPerActionAndCommand) {
    std::set<std::string> actions, commands;
    for (const TToolEntry& entry : ToolTable()) {
        EXPECT_TRUE(actions.insert(entry.Tool->Action).second) << entry.Id;
        if (entry.Tool->Command) {
            EXPECT_TRUE(commands.insert(entry.Tool->Command).second) << entry.Id;
        }
        EXPECT_EQ(FindToolByAction(entry.Tool->Action), &entry);
    }
    EXPECT_EQ(FindToolByCommand("gamma")->Tool->Action, std::string("acnProcessGamma"));
    EXPECT_EQ(FindToolByAction("acnNoSuchTool"), nullptr);
    EXPECT_STREQ(HelpPageOfContext(580), "deconvolution.html#lucy-richardson");
    EXPECT_EQ(HelpPageOfContext(0), nullptr);
}
