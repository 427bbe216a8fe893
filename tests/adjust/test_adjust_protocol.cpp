// The dialog protocol of the adjustment tools, driven without a display: preview passes and
// restarts, apply with write-back and undo, cancel, and closing while a pass runs.

#include "adjust/BriConThreads.h"
#include "adjust/Gamma.h"
#include "core/DataContainerUndo.h"
#include "core/platform/UiDispatcher.h"
#include "sharpen/UnsharpSession.h"
#include "support/FailingTools.h"
#include "support/ImageFixtures.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// The session's end of an apply, as the dialog sees it.
struct TApplied {
    explicit TApplied(TAdjustSession& session) {
        session.Finished = [this](const TToolResult& result) {
            Result = result;
            Ended = true;
        };
    }
    bool Ended = false;
    TToolResult Result;
};

std::vector<std::uint8_t> DisplayBytes(const TFImage& image) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* row = image.DisplayBitmap.Row(y);
        bytes.insert(bytes.end(), row, row + 3 * image.Width);
    }
    return bytes;
}

// What a preview of these parameters must show.
std::vector<std::uint8_t> GammaPreview(const TFImage& image, float gamma) {
    const auto info = TAdjustImageInfo::Of(image);
    TAdjustPlanes planes(info.Width, info.Grey, info.Height);
    CopyImageToPlanes(image, planes);
    auto pass = TGammaTool::BuildPass({gamma}, info);
    std::vector<std::uint8_t> bytes(3 * static_cast<std::size_t>(info.Width) * info.Height);
    for (int y = 0; y < info.Height; ++y)
        pass->PreviewRow(planes, y, bytes.data() + 3 * static_cast<std::size_t>(info.Width) * y);
    return bytes;
}

auto Gradient(int width) {
    return [width](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 255 / width), std::uint8_t(y % 256),
                                           std::uint8_t((x + y) % 256)};
    };
}

// The preview has settled: its event was reset by the last pass's message.
bool Settled(TAdjustSession& session) {
    return !session.PreviewEvent()->IsSet() && !session.PreviewThread()->RestartRequested();
}

} // namespace

TEST(AdjustProtocol, PreviewRendersIntoTheDisplayAndRepaintsEvery500Rows) {
    TTestDispatcher dispatcher;
    auto image = MakeRgb24(40, 1200, Gradient(40));
    TRecordingHost host(*image);
    const auto before = DisplayBytes(*image);
    TGammaSession session(GammaProtocol, dispatcher, host);
    ASSERT_TRUE(session.Open(*image));
    session.UpdatePreview({2.0f}, false); // Preview unchecked: nothing happens
    EXPECT_FALSE(session.PreviewEvent()->IsSet());

    session.UpdatePreview({2.0f}, true);
    // Repaints at rows 500 and 1000, and at the end of the pass.
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return Settled(session) && host.Repaints >= 3; }));
    EXPECT_EQ(DisplayBytes(*image), GammaPreview(*image, 2.0f));
    EXPECT_NE(DisplayBytes(*image), before);

    session.Close(false);
    EXPECT_EQ(DisplayBytes(*image), before); // Cancel shows the untouched image again
    EXPECT_EQ(host.ModeResets, 0);
    EXPECT_EQ(host.Resizes, 1);
    EXPECT_EQ(host.Progress.back(), "");
}

TEST(AdjustProtocol, TheLastChangeIsAlwaysRendered) {
    TTestDispatcher dispatcher;
    auto image = MakeGreyFloat(300, 2000, [](int x, int y) { return float(x * y % 977) + 0.5f; });
    TRecordingHost host(*image);
    TGammaSession session(GammaProtocol, dispatcher, host);
    ASSERT_TRUE(session.Open(*image));
    // Changes land before, during and after passes; only the last one may remain on screen.
    for (int i = 1; i <= 12; ++i) {
        session.UpdatePreview({0.5f * i}, true);
        dispatcher.ProcessPosted();
    }
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return Settled(session); }));
    EXPECT_EQ(DisplayBytes(*image), GammaPreview(*image, 6.0f));
    session.Close(false);
}

TEST(AdjustProtocol, ApplyWritesBackTakesUndoAndClosesWithOk) {
    TTestDispatcher dispatcher;
    auto image = MakeGrey16(64, 900, [](int x, int y) { return std::uint16_t(200 + x * y); });
    TRecordingHost host(*image);
    auto expected = MakeGrey16(64, 900, [](int x, int y) { return std::uint16_t(200 + x * y); });
    auto original = MakeGrey16(64, 900, [](int x, int y) { return std::uint16_t(200 + x * y); });
    ASSERT_TRUE(ApplyGamma(*expected, 2.5f).Ok());

    TGammaSession session(GammaProtocol, dispatcher, host);
    TApplied applied(session);
    ASSERT_TRUE(session.Open(*image));
    session.UpdatePreview({2.5f}, true);
    ASSERT_TRUE(session.Apply({2.5f}).Ok());
    EXPECT_TRUE(session.Busy());
    EXPECT_FALSE(session.CanClose());
    EXPECT_FALSE(session.Apply({2.5f}).Ok()); // one apply at a time
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return applied.Ended; }));
    EXPECT_TRUE(applied.Result.Ok());
    EXPECT_FALSE(session.Busy());
    session.Close(true);

    EXPECT_TRUE(SamePixels(*image, *expected));
    EXPECT_EQ(image->DataMin, expected->DataMin);
    EXPECT_EQ(image->DataMax, expected->DataMax);
    EXPECT_EQ(host.ModeResets, 1);
    ASSERT_FALSE(host.Progress.empty());
    EXPECT_EQ(host.Progress[host.Progress.size() - 2], "100%");
    EXPECT_EQ(host.Progress.back(), "");

    ASSERT_TRUE(host.Undo.Available());
    ASSERT_TRUE(host.Undo.UndoRestore(*image));
    EXPECT_TRUE(SamePixels(*image, *original));
}

TEST(AdjustProtocol, ASkippedApplyLeavesEverySampleAsItWas) {
    TTestDispatcher dispatcher;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto image = MakeGreyFloat(3, 2, [&](int x, int) { return x == 1 ? nan : 8.0f; });
    TRecordingHost host(*image);
    TGammaSession session(GammaProtocol, dispatcher, host);
    TApplied applied(session);
    ASSERT_TRUE(session.Open(*image));
    ASSERT_TRUE(session.Apply({3.0f}).Ok());
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return applied.Ended; }));
    session.Close(true);
    EXPECT_TRUE(std::isnan(image->GreyFloatAt(1, 1)));
    EXPECT_EQ(image->GreyFloatAt(2, 1), 8.0f);
}

// A worker whose mapping cannot be built (no memory for its tables) writes nothing back: the
// dialog hears why and stays open, the image is as it was, the progress panel is cleared.

TEST(AdjustProtocol, AFailedApplyWritesNothingBackAndSaysWhy) {
    TTestDispatcher dispatcher;
    auto image = MakeRgb24(30, 70, Gradient(30));
    const auto original = CopyOf(*image);
    TRecordingHost host(*image);
    TAdjustToolSession<TTablelessGamma> session(GammaProtocol, dispatcher, host);
    TApplied applied(session);
    ASSERT_TRUE(session.Open(*image));
    ASSERT_TRUE(session.Apply({9.0f}).Ok()); // the worker starts; its mapping fails
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return applied.Ended; }));
    EXPECT_TRUE(applied.Result.IsFailed());
    EXPECT_EQ(applied.Result.Reason, TFailure::OutOfMemory);
    EXPECT_EQ(ResultMessage(applied.Result, "gamma"), "not enough memory for gamma");
    EXPECT_FALSE(session.Busy());
    EXPECT_TRUE(SamePixels(*image, *original));
    EXPECT_EQ(host.Progress.back(), "");
    // The dialog stays open: the next apply works.
    applied.Ended = false;
    ASSERT_TRUE(session.Apply({2.0f}).Ok());
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return applied.Ended; }));
    EXPECT_TRUE(applied.Result.Ok());
    session.Close(true);
    EXPECT_FALSE(SamePixels(*image, *original));
}

TEST(AdjustProtocol, ClosingDuringAPassEndsItAndDropsLateMessages) {
    TTestDispatcher dispatcher;
    auto image = MakeGreyFloat(1000, 3000, [](int x, int y) { return float(x + y); });
    TRecordingHost host(*image);
    const auto before = DisplayBytes(*image);
    {
        TGammaSession session(GammaProtocol, dispatcher, host);
        ASSERT_TRUE(session.Open(*image));
        session.UpdatePreview({3.3f}, true);
        while (host.Repaints == 0 && session.PreviewThread()->PassesCompleted() == 0)
            dispatcher.ProcessPosted(); // a pass is under way
        session.Close(false);
        EXPECT_EQ(DisplayBytes(*image), before);
        EXPECT_EQ(dispatcher.ProcessPosted(), 2); // PreviewPassDone and PreviewEnded, ignored
        // Reopening works with fresh events.
        ASSERT_TRUE(session.Open(*image));
        session.UpdatePreview({1.0f}, true);
    }
    // The session went while its messages were still queued: they are dropped.
    EXPECT_EQ(dispatcher.ProcessPosted(), 0);
}

// A neighbourhood tool under the pulse policy: changes in quick succession, one of them to
// another radius while a blur may be running, end in the preview of the last one, drawn in
// blocks of 250 rows; with Preview off the image shows again after the pass.
TEST(NeighbourhoodProtocol, QuickChangesEndInTheLastPreview) {
    TTestDispatcher dispatcher;
    auto image = MakeGrey16(700, 1100, [](int x, int y) { return std::uint16_t((x * y) % 5000); });
    TRecordingHost host(*image);
    const auto shown = DisplayBytes(*image);
    TUnsharpPlanes planes(*image);
    planes.Blur(6);
    std::vector<std::uint8_t> expected(shown.size());
    std::vector<float> scratch(image->Width);
    for (int y = 0; y < image->Height; ++y)
        planes.PreviewRow(y, 3, image->DisplayLow, image->DisplayHigh, TColourShow::Rgb24,
                          scratch.data(), expected.data() + 3 * std::size_t(image->Width) * y);

    TUnsharpSession session(UnsharpProtocol, dispatcher, host);
    ASSERT_TRUE(session.Open(*image));
    int busy = 0;
    session.PrepareBusy = [&](bool on) { busy += on ? 1 : -1; };
    for (const float radius : {2.0f, 9.0f, 6.0f})
        session.UpdatePreview({radius, 3}, true);
    EXPECT_FALSE(session.PreviewEvent()->IsSet()); // a pulse leaves the event reset
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return DisplayBytes(*image) == expected; }));
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return !session.PreviewThread()->InPass(); }));
    EXPECT_EQ(busy, 0);          // every busy pointer was taken back
    EXPECT_GE(host.Repaints, 5); // rows 250, 500, 750, 1000 and the end of the pass

    session.UpdatePreview({6, 3}, false);
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return DisplayBytes(*image) == shown; }));
    session.Close(false);
    EXPECT_EQ(host.ModeRefreshes, 1);
}

TEST(BriConProtocol, PreviewThenApplyGivesTheBatchResult) {
    TTestDispatcher dispatcher;
    auto image = MakeRgb48(50, 700, [](int x, int y) {
        return std::array<std::uint16_t, 3>{std::uint16_t(x * 1000), std::uint16_t(y * 90), 7};
    });
    TRecordingHost host(*image);
    auto expected = MakeRgb48(50, 700, [](int x, int y) {
        return std::array<std::uint16_t, 3>{std::uint16_t(x * 1000), std::uint16_t(y * 90), 7};
    });
    const TBriConParams params{20, -30};
    ASSERT_TRUE(ApplyBriCon(*expected, params).Ok());

    TBriConSession session(dispatcher, host);
    session.Open(*image);
    session.UpdatePreview(params, true);
    ASSERT_TRUE(dispatcher.ProcessUntil([&] { return host.Repaints >= 1; }));
    // The preview shows the high bytes of the mapped values.
    const TBriConMapping mapping(*image, session.Mean(), params);
    std::uint8_t row[150];
    mapping.PreviewRow(*image, 699, row);
    EXPECT_EQ(std::memcmp(row, image->DisplayBitmap.Row(699), sizeof row), 0);

    EXPECT_TRUE(session.Apply(params).Ok());
    session.Close();
    EXPECT_TRUE(SamePixels(*image, *expected));
    EXPECT_EQ(host.Progress[host.Progress.size() - 2], "100%");
    EXPECT_EQ(host.Progress.back(), "");
    EXPECT_TRUE(host.Undo.Available());
    EXPECT_EQ(DisplayBytes(*image), DisplayBytes(*expected));
}

TEST(BriConProtocol, GreyPreviewShowsWhatOkLeavesAndUncheckingShowsTheImage) {
    struct Case {
        const char* Kind;
        TBriConParams Params;
    };
    const Case cases[] = {
        {"Grey16", {40, 50}},    {"Grey16", {100, 0}},     {"Grey16", {-30, -100}},
        {"GreyFloat", {40, 50}}, {"GreyFloat", {-60, 20}}, {"GreyFloat", {10, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + " " + std::to_string(c.Params.Brightness) + " " +
                     std::to_string(c.Params.Contrast));
        const bool words = std::string(c.Kind) == "Grey16";
        auto image =
            words
                ? MakeGrey16(40, 30,
                             [](int x, int y) { return std::uint16_t(900 + 37 * x + 11 * y * y); })
                : MakeGreyFloat(40, 30,
                                [](int x, int y) { return 0.02f + 0.01f * x + 0.0003f * y * y; });
        const std::vector<std::uint8_t> unprocessed = DisplayBytes(*image);
        TTestDispatcher dispatcher;
        TRecordingHost host;
        TBriConSession session(dispatcher, host);
        session.Open(*image);
        session.UpdatePreview(c.Params, true);
        ASSERT_TRUE(dispatcher.ProcessUntil([&] { return host.Repaints >= 1; }));
        const std::vector<std::uint8_t> preview = DisplayBytes(*image);
        EXPECT_NE(preview, unprocessed);

        // Unchecking Preview shows the image as it is; checking it again previews again.
        session.UpdatePreview(c.Params, false);
        EXPECT_EQ(DisplayBytes(*image), unprocessed);
        const int repaints = host.Repaints;
        session.UpdatePreview(c.Params, true);
        ASSERT_TRUE(dispatcher.ProcessUntil([&] { return host.Repaints > repaints; }));
        EXPECT_EQ(DisplayBytes(*image), preview);

        session.Apply(c.Params);
        session.Close();
        EXPECT_EQ(DisplayBytes(*image), preview);
    }
}

TEST(BriConProtocol, GreyApplyResetsTheDisplayModeAndOneRowReportsAll) {
    TTestDispatcher dispatcher;
    auto image = MakeGrey16(5, 1, [](int x, int) { return std::uint16_t(100 * x + 100); });
    TRecordingHost host(*image);
    TBriConSession session(dispatcher, host);
    session.Open(*image);
    EXPECT_TRUE(session.Apply({0, 0}).Ok());
    session.Close();
    EXPECT_EQ(image->Grey16At(4, 0), 65535);
    EXPECT_EQ(image->DisplayHigh, 65535);
    EXPECT_EQ(host.ModeResets, 1);
    EXPECT_EQ(host.Progress, (std::vector<std::string>{"100%", ""}));
}
