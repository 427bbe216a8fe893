// The dialogs' run control without a toolkit: preview and final runs on a worker, progress,
// write-back with its clamps, cancel, refusals.

#include "core/DataContainer.h"
#include "core/DataContainerUndo.h"
#include "core/LoadLimits.h"
#include "core/fimage.h"
#include "core/platform/UiDispatcher.h"
#include "deconv/DeconvSession.h"
#include "deconv/DeconvolutionThread.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// What the dialog would show, and what the main window was asked (the recording host).
class TViewLog : public TDeconvView {
public:
    // Reads the status through the session pointer that TFixture sets, so that pointer must be set
    // before the first state change.
    void StateChanged() override { statuses.push_back(session->Status()); }
    void PreviewResult(const TDisplayBitmap& bitmap) override {
        previewWidth = bitmap.Width();
        previewHeight = bitmap.Height();
        // Keeps the first byte of the middle pixel, at 3 bytes per pixel, which is enough to check
        // a grey level.
        previewCentre = bitmap.Row(bitmap.Height() / 2)[3 * (bitmap.Width() / 2)];
    }
    void CloseDialog(bool accepted) override { closed.push_back(accepted); }

    TDeconvSession* session = nullptr;
    std::vector<std::string> statuses;
    int previewWidth = 0, previewHeight = 0, previewCentre = -1;
    std::vector<bool> closed;
};

// Members are built in the order they are declared. The dispatcher comes first, because the window
// takes its address, and the session comes last, because it holds references to the other three.
struct TFixture {
    explicit TFixture(TDeconvMethod method)
        : window(&dispatcher), session(method, dispatcher, window, host) {
        host.session = &session;
    }
    // The dialog shows on the window's document.
    void Show(TFImage& image) {
        window.Borrow(image);
        session.Show(image);
    }
    // Pumps the dispatcher until neither a preview nor a final run is active, giving 60000 as the
    // limit; the tests assert on what comes back.
    bool WaitIdle() {
        return dispatcher.ProcessUntil(
            [&] { return !session.PreviewRunning() && !session.FinalRunning(); }, 60000);
    }
    TTestDispatcher dispatcher;
    TRecordingHost window;
    TViewLog host;
    TDeconvSession session;
};

TDeconvParams Params(int iterations, float sigma = 1.5f) {
    TDeconvParams p;
    p.Sigma = sigma;
    p.Iterations = iterations;
    return p;
}

// Bright star on a sloping sky.
std::uint16_t Star(int x, int y, int cx, int cy) {
    // Floor of 1000 + 10x, with a peak of 30000 spread over r²/6. At its own centre (50, 40) that
    // gives 1000 + 500 + 30000 = 31500.
    const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return static_cast<std::uint16_t>(1000 + 10 * x + 30000 * std::exp(-r2 / 6.0));
}

} // namespace

// A 100 x 80 image fits inside the preview window, so the region is the whole image and dragging
// has nothing to move. While the preview runs, Cancel and OK are off. Once it ends, all buttons
// are on again, the completion event is set, and the worker is released.
TEST(DeconvRunControl, PreviewOfASmallGreyImageShowsTheWholeImage) {
    TFixture f(TDeconvMethod::LucyRichardson);
    auto image = MakeGrey16(100, 80, [](int x, int y) { return Star(x, y, 50, 40); });
    f.Show(*image);
    EXPECT_EQ(f.session.Region().Right, 99);
    EXPECT_EQ(f.session.Region().Bottom, 79);
    f.session.PointerDown(50, 50);
    EXPECT_FALSE(f.session.DragTo(10, 10)); // nothing to scroll
    ASSERT_TRUE(f.session.StartPreview(Params(4)));
    EXPECT_FALSE(f.session.CancelEnabled());
    EXPECT_FALSE(f.session.OkEnabled());
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.host.previewWidth, 100);
    EXPECT_EQ(f.host.previewHeight, 80);
    EXPECT_TRUE(f.session.PreviewEnabled() && f.session.OkEnabled() && f.session.CancelEnabled());
    EXPECT_TRUE(f.session.CompletionEvent()->IsSet());
    EXPECT_EQ(f.session.Thread(), nullptr);
    // Progress went through every iteration and back to Idle; the image is untouched.
    const std::vector<std::string> expected = {"Iteration: 1", "Iteration: 2", "Iteration: 3",
                                               "Idle"};
    std::vector<std::string> seen;
    // Idle counts only after an iteration has been seen, which skips the Idle shown before the
    // run. With 4 iterations, the expected statuses run Iteration 1 to 3 and then Idle.
    for (const auto& s : f.host.statuses)
        if (s.rfind("Iteration", 0) == 0 || (!seen.empty() && s == "Idle"))
            seen.push_back(s);
    // Trims any later statuses, such as a second Idle, before comparing.
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected);
    // A preview writes nothing back: no repaint, no close, and the star's centre keeps its 31500.
    EXPECT_EQ(f.window.Repaints, 0);
    EXPECT_TRUE(f.host.closed.empty());
    EXPECT_EQ(image->Grey16At(50, 40), Star(50, 40, 50, 40));
}

// 300 is wider than the 256 window. Moving the pointer 100 to the left moves the region right by
// 100, but it stops at 300-256 = 44, so Right becomes 299.
TEST(DeconvRunControl, DraggingALargeImageClampsTheRegion) {
    TFixture f(TDeconvMethod::VanCittert);
    auto image = MakeRgb24(300, 300, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(y), 40};
    });
    f.Show(*image);
    f.session.PointerDown(200, 100);
    ASSERT_TRUE(f.session.DragTo(100, 100)); // pointer 100 to the left: the image follows
    EXPECT_EQ(f.session.Region().Left, 44);
    EXPECT_EQ(f.session.Region().Right, 299);
    EXPECT_EQ(f.session.Region().Top, 0);
    const std::uint8_t fill[3] = {1, 2, 3};
    const TDisplayBitmap picture = f.session.RegionPicture(fill);
    // Byte 2 of the first pixel is red, here pixel (44, 0) whose red is 44, so the picture stores
    // blue, green, red.
    EXPECT_EQ(picture.Row(0)[2], 44); // red of pixel (44, 0)
    ASSERT_TRUE(f.session.StartPreview(Params(3)));
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.host.previewWidth, 256);
}

// Each method runs 15 iterations on a star clipped at 40000. Each run must close accepted, offer
// undo and repaint once. The display-mode window is refreshed for Lucy-Richardson and MaxEnt but
// not for Van Cittert, and no pixel may end above 40000.
TEST(DeconvRunControl, FinalGreyRunIsClampedToThePreviousMaximum) {
    for (TDeconvMethod method :
         {TDeconvMethod::LucyRichardson, TDeconvMethod::VanCittert, TDeconvMethod::MaxEnt}) {
        TFixture f(method);
        auto image = MakeGrey16(90, 70, [](int x, int y) {
            const double r2 = (x - 40) * (x - 40) + (y - 30) * (y - 30);
            return static_cast<std::uint16_t>(std::min(40000.0, 200 + 80000 * std::exp(-r2 / 5.0)));
        });
        f.Show(*image);
        ASSERT_TRUE(f.session.StartFinal(Params(15)));
        EXPECT_TRUE(f.session.CancelEnabled());
        ASSERT_TRUE(f.WaitIdle());
        ASSERT_EQ(f.host.closed, std::vector<bool>{true});
        EXPECT_TRUE(f.window.Undo.Available());
        EXPECT_EQ(f.window.Repaints, 1);
        EXPECT_EQ(f.window.ModeRefreshes, method == TDeconvMethod::VanCittert ? 0 : 1);
        std::uint16_t top = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x)
                top = std::max(top, image->Grey16At(x, y));
        EXPECT_LE(top, 40000);
        EXPECT_GT(top, 0);
    }
}

TEST(DeconvRunControl, NeutralColourRunReturnsEveryColour) {
    // A PSF far narrower than a pixel leaves Van Cittert with nothing to do; the luminance and
    // colour differences must then rebuild the exact colours.
    TFixture f(TDeconvMethod::VanCittert);
    // Pixel (3, 3) is (30000, 0, 0), the colour the YUV test shows a rounded inverse would spoil.
    auto image = MakeRgb48(70, 40, [](int x, int y) {
        if (x == 3 && y == 3)
            return std::array<std::uint16_t, 3>{30000, 0, 0};
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(x * 900),
                                            static_cast<std::uint16_t>(y * 1500),
                                            static_cast<std::uint16_t>(65535 - x * 300)};
    });
    // Built from the image's own pixels, so it holds exactly what the run must give back.
    auto original = MakeRgb48(70, 40, [&](int x, int y) {
        std::uint16_t c[3];
        image->Rgb48At(x, y, c);
        return std::array<std::uint16_t, 3>{c[0], c[1], c[2]};
    });
    f.Show(*image);
    // A sigma of 0.1 gives a PSF far narrower than a pixel.
    ASSERT_TRUE(f.session.StartFinal(Params(3, 0.1f)));
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_TRUE(SamePixels(*image, *original));
    // Undo brings back the snapshot taken before the write.
    EXPECT_TRUE(f.window.Undo.UndoRestore(*image));
    EXPECT_TRUE(SamePixels(*image, *original));
}

// A 130 x 70 image gets 256 x 128 planes, each side's next power of two. The worker exists as soon
// as StartFinal returns.
TEST(DeconvRunControl, ColourFinalRunOnTheFullPlaneSize) {
    TFixture f(TDeconvMethod::LucyRichardson);
    auto image = MakeRgb24(130, 70, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(Star(x, y, 60, 30) >> 8), 90,
                                           static_cast<std::uint8_t>(y)};
    });
    f.Show(*image);
    ASSERT_TRUE(f.session.StartFinal(Params(5)));
    ASSERT_NE(f.session.Thread(), nullptr);
    EXPECT_EQ(f.session.Thread()->DataPlane->Width(), 256);
    EXPECT_EQ(f.session.Thread()->DataPlane->Height(), 128);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.host.closed, std::vector<bool>{true});
    EXPECT_EQ(f.window.ModeRefreshes, 0); // colour runs leave the display-mode window alone
}

// 1000 iterations keep the run going long enough to cancel it once the status reaches Iteration:
// 2. While it runs, the dialog cannot close. Cancel shows the stopping text at once and disables
// itself. The run then ends closed without acceptance, with no undo, no repaint and unchanged
// pixels.
TEST(DeconvRunControl, CancelDuringAFinalRunLeavesImageAndUndoUntouched) {
    TFixture f(TDeconvMethod::LucyRichardson);
    auto image = MakeGreyFloat(200, 200, [](int x, int y) { return float(Star(x, y, 90, 90)); });
    auto original = MakeGreyFloat(200, 200, [](int x, int y) { return float(Star(x, y, 90, 90)); });
    f.Show(*image);
    TDeconvParams p = Params(1000);
    p.Aggressive = false;
    ASSERT_TRUE(f.session.StartFinal(p));
    ASSERT_TRUE(f.dispatcher.ProcessUntil(
        [&] { return f.session.Status().rfind("Iteration: 2", 0) == 0; }));
    EXPECT_FALSE(f.session.CanClose());
    f.session.Cancel();
    EXPECT_EQ(f.session.Status(), "Stopping - please wait...");
    EXPECT_FALSE(f.session.CancelEnabled());
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.host.closed, std::vector<bool>{false});
    EXPECT_FALSE(f.window.Undo.Available());
    EXPECT_EQ(f.window.Repaints, 0);
    EXPECT_TRUE(SamePixels(*image, *original));
    EXPECT_TRUE(f.session.CanClose());
}

// One recorder spans all three blocks, so the error counts add up: 1 after the wide image, 2 after
// the memory refusal, and still 2 after the flat preview.
TEST(DeconvRunControl, RefusalsReturnToIdle) {
    TMessageRecorder messages;
    // A side beyond what the transform takes.
    {
        TFixture f(TDeconvMethod::MaxEnt);
        // 20000 is beyond the transform, yet the preview still runs on a 256-wide window over the
        // long side, keeping the short side's 30.
        auto image = MakeGreyFloat(20000, 30, [](int x, int) { return float(x % 100); });
        f.Show(*image);
        EXPECT_FALSE(f.session.StartFinal(Params(2)));
        EXPECT_EQ(messages.Count(TMessageKind::Error), 1u);
        EXPECT_EQ(f.session.Status(), "Idle");
        EXPECT_TRUE(f.session.OkEnabled() && f.session.PreviewEnabled());
        // The preview still works: the region of the long side.
        ASSERT_TRUE(f.session.StartPreview(Params(2)));
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_EQ(f.host.previewWidth, 256);
        EXPECT_EQ(f.host.previewHeight, 30);
    }
    // A run that needs more memory than there is: refused with the figure, Idle again.
    {
        TFixture f(TDeconvMethod::LucyRichardson);
        auto image = MakeGrey16(300, 200, [](int x, int) { return std::uint16_t(x); });
        f.Show(*image);
        // A 1 MiB cap is far below what 300 x 200 planes need. It is lifted with 0 straight after,
        // so later blocks run uncapped.
        SetImageMemoryCap(1 << 20);
        EXPECT_FALSE(f.session.StartFinal(Params(2)));
        SetImageMemoryCap(0);
        EXPECT_EQ(messages.Count(TMessageKind::Error), 2u);
        EXPECT_NE(messages.Last().Text.find("needs about"), std::string::npos);
        EXPECT_EQ(f.session.Status(), "Idle");
        EXPECT_TRUE(f.session.OkEnabled() && f.session.PreviewEnabled());
    }
    // A grey image whose samples are all equal previews mid grey.
    {
        TFixture f(TDeconvMethod::LucyRichardson);
        auto image = MakeGrey16(64, 64, [](int, int) { return std::uint16_t(500); });
        // With the display range collapsed to a single value, the preview must show mid grey, 128,
        // and not divide by the zero span.
        image->DisplayLow = image->DisplayHigh = 500;
        f.Show(*image);
        ASSERT_TRUE(f.session.StartPreview(Params(2)));
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_EQ(f.host.previewCentre, 128);
    }
    EXPECT_EQ(messages.Count(TMessageKind::Error), 2u);
}

// Done and cancel messages carrying a thread id 1000 away from the worker's are dropped. The run
// keeps going and closes accepted exactly once.
TEST(DeconvRunControl, MessagesFromAnotherWorkerAreIgnored) {
    TFixture f(TDeconvMethod::VanCittert);
    auto image = MakeGrey16(64, 64, [](int x, int y) { return Star(x, y, 30, 30); });
    f.Show(*image);
    ASSERT_TRUE(f.session.StartFinal(Params(3)));
    const auto& info = MethodInfo(TDeconvMethod::VanCittert);
    f.session.HandleMessage(info.DoneMessage, f.session.Thread()->ThreadId() + 1000);
    f.session.HandleMessage(info.CancelMessage, f.session.Thread()->ThreadId() + 1000);
    EXPECT_TRUE(f.session.FinalRunning());
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.host.closed, std::vector<bool>{true});
}
