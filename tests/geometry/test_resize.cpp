/*
 * Tests ResizeImage on each image kind: exact copies at full size, kept kind and resolution,
 * clamping on the way back, FITS header and undo, indexed images becoming RGB24, and a failed
 * allocation that leaves everything as it was. It also checks the size helpers PercentTargetSize,
 * AbsoluteTargetSize, CommonDimension and the aspect functions. TMessageLog captures messages sent
 * through the global sink. TAddressSpaceCap lowers the process address-space limit so a huge
 * target fails to allocate. Undo snapshots are taken inside ResizeImage, or earlier by a flip when
 * a test needs a snapshot already in place.
 */
#include "core/DataContainerUndo.h"
#include "core/Messages.h"
#include "core/fimage.h"
#include "geometry/Flip.h"
#include "geometry/Resize.h"
#include "geometry/ResizeSize.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace {

// One image of each kind, with values that depend on both coordinates so any misplaced sample
// shows up in SamePixels.
std::vector<std::unique_ptr<TFImage>> EveryKind(int w, int h) {
    std::vector<std::unique_ptr<TFImage>> images;
    images.push_back(MakeGrey16(w, h, [](int x, int y) { return x * 1000 + y; }));
    images.push_back(MakeGreyFloat(w, h, [](int x, int y) { return x - 2.5f * y; }));
    images.push_back(MakeRgb24(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 9), 7,
                                           static_cast<std::uint8_t>(200 - y)};
    }));
    images.push_back(MakeRgb48(w, h, [](int x, int y) {
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(x * 999), 1,
                                            static_cast<std::uint16_t>(60000 - y)};
    }));
    return images;
}

// For its lifetime this takes the place of the global message sink, records each message and
// answers Ok. The destructor puts the previous sink back, so it must outlive the code whose
// messages it should catch.
struct TMessageLog {
    std::vector<TMessage> Messages;
    TMessageSink Previous;
    TMessageLog() {
        Previous = SetMessageSink([this](const TMessage& m) {
            Messages.push_back(m);
            return TMessageResult::Ok;
        });
    }
    ~TMessageLog() { SetMessageSink(Previous); }
};

TEST(Resize, NearestAtFullSizeReproducesEveryKind) {
    for (auto& image : EveryKind(7, 5)) {
        SCOPED_TRACE(KindName(image->Kind()));
        const auto before = CopyOf(*image);
        // At the same size each output pixel picks its own source pixel, so nothing may change.
        ASSERT_TRUE(ResizeImage(*image, ResampleMethod::NearestNeighbor, 7, 5, nullptr).Ok());
        EXPECT_TRUE(SamePixels(*image, *before));
    }
}

TEST(Resize, KindResolutionAndSizeAreKept) {
    for (auto& image : EveryKind(6, 4)) {
        SCOPED_TRACE(KindName(image->Kind()));
        const TImageKind kind = image->Kind();
        FreeImage_SetDotsPerMeterX(image->PixelBitmap, 2835);
        FreeImage_SetDotsPerMeterY(image->PixelBitmap, 1417);
        // ReadProperties copies the bitmap's resolution into DotsPerMetreX and DotsPerMetreY, and
        // the resize must carry both over unchanged.
        image->ReadProperties();
        ASSERT_TRUE(ResizeImage(*image, ResampleMethod::Mitchell, 13, 3, nullptr).Ok());
        EXPECT_EQ(image->Kind(), kind);
        EXPECT_EQ(image->Width, 13);
        EXPECT_EQ(image->Height, 3);
        EXPECT_EQ(image->DotsPerMetreX, 2835u);
        EXPECT_EQ(image->DotsPerMetreY, 1417u);
        EXPECT_EQ(image->DisplayBitmap.Width(), 13);
    }
}

// A hard step overshoots with the cubic kernels: Grey16 and colour results are clamped to their
// range on the way back, GreyFloat keeps the overshoot.
TEST(Resize, WriteBackClampsIntegerKindsAndKeepsFloatOvershoot) {
    // The step from 0 to 65535 between columns 3 and 4, enlarged 8 to 29 with Lagrange, gives
    // samples below 0 and above 65535 next to the edge.
    auto step = [](int x) { return x < 4 ? 0 : 65535; };
    auto grey16 = MakeGrey16(8, 1, [&](int x, int) { return step(x); });
    auto greyFloat = MakeGreyFloat(8, 1, [&](int x, int) { return static_cast<float>(step(x)); });
    auto rgb24 = MakeRgb24(8, 1, [](int x, int) {
        const std::uint8_t v = x < 4 ? 0 : 255;
        return std::array<std::uint8_t, 3>{v, v, v};
    });
    for (TFImage* image : {grey16.get(), greyFloat.get(), rgb24.get()})
        ASSERT_TRUE(ResizeImage(*image, ResampleMethod::Lagrange, 29, 1, nullptr).Ok());
    float low = 0, high = 0;
    std::uint16_t low16 = 65535, high16 = 0;
    std::uint8_t low8 = 255, high8 = 0;
    for (int x = 0; x < 29; ++x) {
        low = std::min(low, greyFloat->GreyFloatAt(x, 0));
        high = std::max(high, greyFloat->GreyFloatAt(x, 0));
        low16 = std::min(low16, grey16->Grey16At(x, 0));
        high16 = std::max(high16, grey16->Grey16At(x, 0));
        std::uint8_t bgr[3] = {};
        rgb24->Rgb24At(x, 0, bgr);
        // All three channels are equal, so reading green alone is enough.
        low8 = std::min(low8, bgr[1]);
        high8 = std::max(high8, bgr[1]);
    }
    EXPECT_LT(low, 0);
    EXPECT_GT(high, 65535);
    EXPECT_EQ(low16, 0);
    EXPECT_EQ(high16, 65535);
    EXPECT_EQ(low8, 0);
    EXPECT_EQ(high8, 255);
    // The data range is recomputed from the resized float samples.
    EXPECT_LT(greyFloat->DataMin, greyFloat->DataMax);
}

TEST(Resize, FitsHeaderFollowsAndUndoBringsTheSizeBack) {
    auto image = MakeGrey16(10, 8, [](int x, int y) { return x * 100 + y; });
    image->FitsHeader = NewFitsHeader(16, 10, 8, "test", 32768, 1);
    const auto before = CopyOf(*image);
    TDataContainerUndo undo;
    ASSERT_TRUE(ResizeImage(*image, ResampleMethod::Bilinear, 5, 4, &undo).Ok());
    EXPECT_EQ(IntegerKeyword(image->FitsHeader, "NAXIS1"), 5);
    EXPECT_EQ(IntegerKeyword(image->FitsHeader, "NAXIS2"), 4);
    // At a scale of exactly 2, output (4, 3) falls on a whole source position, so bilinear takes 8
    // * 100 + 6 = 806 unweighted, and that is the largest sample read.
    EXPECT_EQ(image->DataMax, 806); // sample (8, 6) lands on output (4, 3)
    ASSERT_TRUE(undo.Available());
    ASSERT_TRUE(undo.UndoRestore(*image));
    EXPECT_TRUE(SamePixels(*image, *before));
    EXPECT_EQ(IntegerKeyword(image->FitsHeader, "NAXIS1"), 10);
    EXPECT_EQ(IntegerKeyword(image->FitsHeader, "NAXIS2"), 8);
}

TEST(Resize, IndexedImageBecomesRgb24AndUndoGivesItBack) {
    TFImage image;
    ASSERT_EQ(image.Allocate(true, 3, 2, 8), 0);
    image.Row(0)[0] = 40;
    // The expectations below show index 40 displays as grey 40 in every channel, and index 200
    // likewise.
    image.Row(1)[2] = 200;
    image.RefreshDisplay();
    const auto before = CopyOf(image);
    ASSERT_TRUE(ResizeConvertsToRgb24(image));
    TDataContainerUndo undo;
    ASSERT_TRUE(ResizeImage(image, ResampleMethod::NearestNeighbor, 6, 4, &undo).Ok());
    EXPECT_EQ(image.Kind(), TImageKind::RGB24);
    std::uint8_t bgr[3] = {};
    // Doubling 3x2 to 6x4: output (1, 1) sits at source position (0.5, 0.5), which rounds to (0,
    // 0), index 40. Output (5, 3) comes from source (2, 1), index 200.
    image.Rgb24At(1, 1, bgr);
    EXPECT_EQ(bgr[0], 40);
    EXPECT_EQ(bgr[2], 40);
    image.Rgb24At(5, 3, bgr);
    EXPECT_EQ(bgr[1], 200);
    ASSERT_TRUE(undo.UndoRestore(image));
    // Undo brings back the Indexed8 kind as well as the pixels.
    EXPECT_EQ(image.Kind(), TImageKind::Indexed8);
    EXPECT_TRUE(SamePixels(image, *before));
}

TEST(Resize, SidesRoundingToZeroBecomeOne) {
    // 1 % of 30 and of 120 gives 0.3 and 1.2, and both sides end up as 1. 3200 % of 4000 is
    // 128000, which is limited to 65535, and 3200 % of 10 is 320. An absolute 0.4 becomes 1, and
    // 12.5 rounds to even, giving 12.
    EXPECT_EQ(PercentTargetSize(1, 30, 120), (TResizeSize{1, 1}));
    EXPECT_EQ(PercentTargetSize(2.5, 30, 100), (TResizeSize{1, 2})); // 0.75 -> 1, 2.5 -> 2
    EXPECT_EQ(PercentTargetSize(3200, 4000, 10), (TResizeSize{65535, 320}));
    EXPECT_EQ(AbsoluteTargetSize(0.4, 12.5), (TResizeSize{1, 12}));
    auto image = MakeGrey16(3, 3, [](int, int) { return 5; });
    // A 0 x 0 request also becomes 1 x 1, and a constant image keeps its value.
    ASSERT_TRUE(ResizeImage(*image, ResampleMethod::Bicubic, 0, 0, nullptr).Ok());
    EXPECT_EQ(image->Width, 1);
    EXPECT_EQ(image->Height, 1);
    EXPECT_EQ(image->Grey16At(0, 0), 5);
}

TEST(Resize, CommonDimensionsIgnoreTheAspect) {
    EXPECT_STREQ(CommonDimensionText(5), "1600 x 1200");
    // Entry 5 is 4:3, yet it is applied to a square image as is.
    const TResizeSize size = CommonDimension(5);
    auto image = MakeRgb24(16, 16, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(y), 0};
    });
    ASSERT_TRUE(
        ResizeImage(*image, ResampleMethod::Bilinear, size.Width, size.Height, nullptr).Ok());
    EXPECT_EQ(image->Width, 1600);
    EXPECT_EQ(image->Height, 1200);
}

TEST(Resize, AspectArithmeticOfTheFields) {
    // 100 * 300 / 400 = 75, and the inverse 75 * 400 / 300 = 100.
    EXPECT_EQ(AspectHeightForWidth(100, 400, 300), 75);
    EXPECT_EQ(AspectWidthForHeight(75, 400, 300), 100);
    EXPECT_EQ(AspectHeightForWidth(5, 4, 2), 2); // 2.5 rounds to even
    EXPECT_EQ(AspectHeightForWidth(7, 4, 2), 4); // 3.5 rounds to even
}

// Caps the address space at what the process uses now plus some room, so that a big allocation
// fails on any machine, whatever its memory.
struct TAddressSpaceCap {
    rlimit Previous{};
    explicit TAddressSpaceCap(std::size_t room) {
        getrlimit(RLIMIT_AS, &Previous);
        std::size_t pages = 0;
        // The first field of statm is the process size in pages. The cap is that size in bytes
        // plus the room; only the soft limit changes and the hard limit is kept.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit cap = Previous;
        cap.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + room;
        setrlimit(RLIMIT_AS, &cap);
    }
    ~TAddressSpaceCap() { setrlimit(RLIMIT_AS, &Previous); }
};

// A target that cannot fit into memory: a message, and image and undo snapshot untouched.
TEST(Resize, TooLargeTargetLeavesImageAndUndoAlone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator aborts instead of failing";
#endif
    auto image = MakeRgb48(4, 3, [](int x, int y) {
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(x),
                                            static_cast<std::uint16_t>(y), 3};
    });
    TDataContainerUndo undo;
    const auto original = CopyOf(*image);
    // After the flip the undo snapshot holds the original image, so the test can check that the
    // failing resize does not replace it.
    ASSERT_TRUE(FlipHorizontal(*image, &undo).Ok()); // the snapshot now holds the original
    const auto flipped = CopyOf(*image);
    TMessageLog log;
    struct TPanel : TProgressSink {
        void Progress(double, const std::string& text) override { Texts.push_back(text); }
        void Done() override { Texts.push_back(""); }
        std::vector<std::string> Texts;
    } panel;
    TToolResult result;
    {
        // The scope lifts the cap before the checks. With 1 GiB of room, a 65535 x 65535 RGB48
        // image needs about 25.8 GB and cannot be allocated.
        const TAddressSpaceCap cap(std::size_t{1} << 30);
        result =
            ResizeImage(*image, ResampleMethod::Bicubic, 65535, 65535, &undo, TProgress(&panel));
    }
    // The reason and its message come back; the caller shows them.
    EXPECT_EQ(result.Reason, TFailure::OutOfMemory);
    // ResizeImage posts no message itself, and ReportResult turns the result into exactly one
    // error.
    EXPECT_TRUE(log.Messages.empty());
    ReportResult(result, ResizeToolInfo.Name);
    ASSERT_EQ(log.Messages.size(), 1u);
    EXPECT_EQ(log.Messages[0].Kind, TMessageKind::Error);
    EXPECT_EQ(log.Messages[0].Text, ResizeMemoryMessage(65535, 65535));
    // No progress text was shown before the failure, but Done was still called once.
    EXPECT_EQ(panel.Texts, std::vector<std::string>{""}); // the panel is not left stale
    // The image keeps its flipped pixels, and undo still reaches the original from before the
    // flip.
    EXPECT_TRUE(SamePixels(*image, *flipped));
    ASSERT_TRUE(undo.UndoRestore(*image));
    EXPECT_TRUE(SamePixels(*image, *original));
}

} // namespace
