// AlignAndStack end to end on frames with known shifts written to files: the offsets, the
// skip rules and their messages, the band path against the in-memory path, refusals, cancel.

#include "compose/AlignAndStack.h"
#include "compose/StackMemory.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/StarField.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A frame's shift in whole pixels relative to the reference frame.
struct TShift {
    int Dx, Dy;
};

// stem + number + extension, without the temporaries GCC 12 warns about falsely.
std::string Named(const char* stem, int number, const char* extension) {
    std::string name(stem);
    name += std::to_string(number);
    name += extension;
    return name;
}

// The progress, the pictures of the aligned frames, and a Cancel after a number of them.
class TRecordingObserver : public TStackObserver, public TProgressSink {
public:
    // Records every progress call in order; the tests read the texts and check that the fractions
    // rise within a run.
    void Progress(double fraction, const std::string& text) override {
        statuses.push_back(text);
        fractions.push_back(fraction);
    }
    // Counted once per AlignAndStack call, also when the run is refused for memory or cancelled.
    void Done() override { ++done; }
    // Called for each frame aligned after the reference: counts it, keeps the tracked position,
    // checks that rows came with pixel data, and sets cancel once more than cancelAfterAligned
    // frames are aligned; with 1, the second frame sets it.
    void FrameAligned(int index, const TGreyRows& rows, int, int, int x, int y) override {
        ++aligned;
        tracked.push_back({x, y});
        EXPECT_TRUE(rows.Base != nullptr) << index;
        if (cancelAfterAligned >= 0 && aligned > cancelAfterAligned)
            cancel = true;
    }
    // Progress bound to this sink and to the cancel flag, so the run sees a cancel set in
    // FrameAligned.
    TProgress Track() { return TProgress(this, &cancel); }
    std::vector<std::string> statuses;
    std::vector<double> fractions;
    std::vector<TShift> tracked;
    int aligned = 0;
    int done = 0;
    // -1 never cancels.
    int cancelAfterAligned = -1;
    std::atomic<bool> cancel{false};
};

class AlignAndStackTest : public ::testing::Test {
protected:
    // A frame of the field shifted by shift, saved under name (the extension picks the format).
    std::string Frame(const std::string& name, TShift shift, int bits = 16, int width = 256,
                      unsigned seed = 1) {
        // A star field of the given width shifted by shift, with noise 20; different seeds keep
        // the frames' noise apart. A name ending in .fts is saved as FITS, any other through
        // SaveToFile by its extension; returns the full path.
        TStarFieldOptions options;
        options.Width = width;
        options.BitsPerPixel = bits;
        options.Noise = 20;
        options.NoiseSeed = seed;
        const auto image = MakeStarFrame(options, shift.Dx, shift.Dy);
        const std::string path = dir.Path(name);
        const bool fits = name.size() > 4 && name.substr(name.size() - 4) == ".fts";
        EXPECT_EQ(fits ? image->SaveAsFits(path) : image->SaveToFile(path), 0) << name;
        return path;
    }
    // The reference as the dialog holds it: loaded from its file.
    std::unique_ptr<TFImage> Load(const std::string& path) {
        // EXPECT_GE rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        auto image = std::make_unique<TFImage>();
        EXPECT_GE(image->LoadFromFile(path), 0);
        return image;
    }
    // Tracks the object at 128, 128, the middle of a 256 x 256 frame, and stacks by Mean unless a
    // test changes it.
    TStackParams Params(std::vector<std::string> files) {
        TStackParams params;
        params.Files = std::move(files);
        params.ClickX = 128;
        params.ClickY = 128;
        params.Method = StackMethod::Mean;
        return params;
    }
    // Loads the reference from the first file and passes the observer both as the progress sink
    // and as the stack observer.
    TToolResult Stack(const TStackParams& params, TFImage& result, TStackReport& report) {
        const auto reference = Load(params.Files[0]);
        return AlignAndStack(*reference, params, result, report, observer.Track(), &observer);
    }

    // Each test gets its own folder and message recorder.
    TTempDir dir;
    TMessageRecorder messages;
    TRecordingObserver observer;
};

// Each stacked frame read where the report says, 0 outside it, combined as one pixel is.
std::unique_ptr<TFImage> ExpectedStack(const std::vector<std::string>& files,
                                       const TStackReport& report, const TStackParams& params) {
    // An independent check: loads every frame the report did not skip and, for output pixel (j,
    // i), reads each at (j + Cx, i + Cy), treating a point off the frame as 0, then combines the
    // values with the run's parameters. Bounds use the first frame's size, since frames of another
    // size are skipped.
    std::vector<std::unique_ptr<TFImage>> frames;
    std::vector<TStackEntry> used;
    for (std::size_t k = 0; k < files.size(); ++k)
        if (!report.Entries[k].Skipped) {
            frames.push_back(std::make_unique<TFImage>());
            frames.back()->LoadFromFile(files[k]);
            used.push_back(report.Entries[k]);
        }
    const TFImage& first = *frames[0];
    const auto value = [&](int j, int i) {
        std::vector<float> values;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const int x = j + used[k].Cx, y = i + used[k].Cy;
            const bool inside = x >= 0 && x < first.Width && y >= 0 && y < first.Height;
            values.push_back(inside ? frames[k]->GreyValue(x, y) : 0.0f);
        }
        return CombineStackValues(values.data(), static_cast<int>(values.size()), params.Sigma,
                                  params.Method, params.ClipHighest);
    };
    // Float frames give a float result; otherwise the combined value is clamped to 0..65535 and
    // rounded by nearbyint, halves to even under the default rounding mode.
    if (first.Kind() == TImageKind::GreyFloat)
        return MakeGreyFloat(first.Width, first.Height, value);
    return MakeGrey16(first.Width, first.Height, [&](int j, int i) {
        const float v = value(j, i);
        return static_cast<std::uint16_t>(v >= 0 ? std::nearbyint(std::min(v, 65535.0f)) : 0.0f);
    });
}

// Dx, Dy is each frame's step from the previous frame and Cx, Cy its total offset from the
// reference: (5, 3) after (0, 0), then (7, -2) - (5, 3) = (2, -5), then (-4, 6) - (7, -2) = (-11,
// 8).
TEST_F(AlignAndStackTest, OffsetsChainAndTheFramesStackAligned) {
    const TShift shifts[] = {{0, 0}, {5, 3}, {7, -2}, {-4, 6}};
    std::vector<std::string> files;
    for (int k = 0; k < 4; ++k)
        files.push_back(Frame(Named("f", k, ".fts"), shifts[k], 16, 256, k + 1));
    // The observer is shared by the three runs, so it sees three Done calls and progress from all
    // of them; the first third of the fractions belongs to the first run.
    for (StackMethod method : {StackMethod::Mean, StackMethod::SigmaClip, StackMethod::Median}) {
        TStackParams params = Params(files);
        params.Method = method;
        TFImage result;
        TStackReport report;
        ASSERT_TRUE(Stack(params, result, report).Ok());
        ASSERT_EQ(report.Stacked, 4);
        EXPECT_FALSE(report.Banded);
        const TShift recorded[] = {{0, 0}, {5, 3}, {2, -5}, {-11, 8}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(report.Entries[k].Dx, recorded[k].Dx) << k;
            EXPECT_EQ(report.Entries[k].Dy, recorded[k].Dy) << k;
            EXPECT_EQ(report.Entries[k].Cx, shifts[k].Dx) << k;
            EXPECT_EQ(report.Entries[k].Cy, shifts[k].Dy) << k;
        }
        EXPECT_EQ(result.Kind(), TImageKind::Grey16);
        EXPECT_TRUE(SamePixels(result, *ExpectedStack(files, report, params)));
        EXPECT_EQ(messages.Count(), 0u);
    }
    // The reference is not aligned, so the first status names the second file.
    EXPECT_EQ(observer.statuses.front(), "Aligning Image: f1.fts");
    EXPECT_TRUE(std::is_sorted(observer.fractions.begin(),
                               observer.fractions.begin() + observer.fractions.size() / 3));
    // The second of three files starts a third into the first half.
    EXPECT_DOUBLE_EQ(observer.fractions[1], 1.0 / 6);
    // The first run's aligning progress ends near 1.
    EXPECT_GT(observer.fractions[observer.fractions.size() / 3 - 1], 0.99);
    EXPECT_EQ(observer.done, 3);
    EXPECT_NE(std::find(observer.statuses.begin(), observer.statuses.end(),
                        "Starting to stack images..."),
              observer.statuses.end());
    EXPECT_NE(
        std::find(observer.statuses.begin(), observer.statuses.end(), "Stacking Images: 100%"),
        observer.statuses.end());
}

// Listing the reference file again gives that entry a zero step, and the next frame is measured
// against it as usual.
TEST_F(AlignAndStackTest, TheReferenceListedAgainGetsNoOffset) {
    const std::string reference = Frame("ref.fts", {0, 0});
    const std::string other = Frame("other.fts", {-3, 4}, 16, 256, 2);
    TFImage result;
    TStackReport report;
    ASSERT_TRUE(Stack(Params({reference, reference, other}), result, report).Ok());
    EXPECT_EQ(report.Entries[1].Dx, 0);
    EXPECT_EQ(report.Entries[1].Dy, 0);
    EXPECT_EQ(report.Entries[2].Cx, -3);
    EXPECT_EQ(report.Entries[2].Cy, 4);
}

// A frame of another width, a 32-bit frame, an RGB PNG, a missing file and 100 bytes of x each
// raise one error and are skipped; only ref, good and last are stacked.
TEST_F(AlignAndStackTest, FilesThatCannotBeUsedAreReportedAndLeftOut) {
    const std::string reference = Frame("ref.fts", {0, 0});
    const std::string good = Frame("good.fts", {2, 1}, 16, 256, 2);
    const std::string narrow = Frame("narrow.fts", {0, 0}, 16, 200);
    const std::string floats = Frame("floats.fts", {0, 0}, 32);
    const std::string colour = dir.Path("colour.png");
    ASSERT_EQ(MakeRgb24(256, 256,
                        [](int, int) {
                            return std::array<std::uint8_t, 3>{1, 2, 3};
                        })
                  ->SaveToFile(colour),
              0);
    const std::string missing = dir.Path("missing.fts");
    const std::string garbage = dir.Path("garbage.fits");
    WriteBytes(garbage, std::string(100, 'x'));
    const std::string last = Frame("last.fts", {4, -1}, 16, 256, 3);
    TFImage result;
    TStackReport report;
    ASSERT_TRUE(Stack(Params({reference, good, narrow, floats, colour, missing, garbage, last}),
                      result, report)
                    .Ok());
    EXPECT_EQ(report.Stacked, 3);
    const std::vector<std::string> texts = messages.Texts();
    const auto has = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("The file: " + narrow +
                    " is not the same size as the reference image.  This file will be skipped."));
    EXPECT_TRUE(has("The file: " + floats +
                    " has a different data format to the reference image.  This file will be "
                    "skipped."));
    EXPECT_TRUE(has("The file: " + colour +
                    " has a different data format to the reference image.  This file will be "
                    "skipped."));
    EXPECT_TRUE(has("Could not open file: " + missing + ".  This file will be skipped."));
    EXPECT_TRUE(has("Could not open file: " + garbage + ".  This file will be skipped."));
    for (int k : {2, 3, 4, 5, 6}) {
        EXPECT_TRUE(report.Entries[k].Skipped) << k;
        EXPECT_EQ(report.Entries[k].Dx, 0) << k;
    }
    // The skipped files moved nothing: the last file's step is taken from the good one.
    EXPECT_EQ(report.Entries[7].Dx, 2);
    EXPECT_EQ(report.Entries[7].Dy, -2);
    // Last at (4, -1) after good at (2, 1) gives the step (2, -2), while its total offset is its
    // own shift from the reference.
    EXPECT_EQ(report.Entries[7].Cx, 4);
    EXPECT_EQ(report.Entries[7].Cy, -1);
    for (const auto& message : messages.Messages())
        EXPECT_EQ(message.Kind, TMessageKind::Error);
}

// The object drifts to the right edge: frames whose sample would leave the image are left out
// without moving the tracked position, so the frames stacked stay aligned.
TEST_F(AlignAndStackTest, ASampleLeavingTheImageSkipsTheFrameWithoutMovingTheTracker) {
    std::vector<std::string> files{Frame("a.fts", {0, 0}), Frame("b.fts", {3, 0}, 16, 256, 2),
                                   Frame("c.fts", {9, 0}, 16, 256, 3),
                                   Frame("d.fts", {3, 2}, 16, 256, 4)};
    TStackParams params = Params(files);
    params.ClickX = 190; // 190 + 64 = 254, inside the reference
    TFImage result;
    TStackReport report;
    ASSERT_TRUE(Stack(params, result, report).Ok());
    // After b the object is at 193, and 193 + 64 > 256: c and d cannot be sampled.
    EXPECT_FALSE(report.Entries[1].Skipped);
    EXPECT_TRUE(report.Entries[2].Skipped);
    EXPECT_TRUE(report.Entries[3].Skipped);
    // One message for each of c and d, the first naming c.
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Texts()[0],
              "The alignment sample area is outside the boundaries of this image: " + files[2] +
                  ".  Please select an object to track that is closer to the center of the "
                  "image.");
    // Only b reached FrameAligned; the skipped frames never did.
    EXPECT_EQ(observer.tracked.size(), 1u);
    EXPECT_TRUE(SamePixels(result, *ExpectedStack(files, report, params)));
}

// The sample reaches 64 pixels each side of the click: x - 64 must be at least 0 and x + 64 at
// most 255, so 63 and 192 are refused and 64 and 191 accepted; (0, 0) gets the no-object message.
// A refusal is returned as failed and reported, posted as the same message, and leaves result
// empty.
TEST_F(AlignAndStackTest, NoObjectOrOneTooCloseToTheBorderKeepsTheDialogOpen) {
    const std::string reference = Frame("ref.fts", {0, 0});
    const std::string other = Frame("other.fts", {1, 1});
    struct TCase {
        int X, Y;
        const char* Message;
    } cases[] = {
        {0, 0, "Please click on an object to track."},
        {63, 128,
         "The alignment sample area is outside the boundaries of the reference image.  Please "
         "select an object to track closer to the center of the image."},
        {128, 192,
         "The alignment sample area is outside the boundaries of the reference image.  Please "
         "select an object to track closer to the center of the image."},
    };
    for (const auto& c : cases) {
        // Cleared per case so that Last() is this case's message.
        messages.Clear();
        TStackParams params = Params({reference, other});
        params.ClickX = c.X;
        params.ClickY = c.Y;
        TFImage result;
        TStackReport report;
        const TToolResult refused = Stack(params, result, report);
        EXPECT_TRUE(refused.IsFailed() && refused.Reported && report.ObjectRefused);
        EXPECT_EQ(refused.Text, c.Message);
        EXPECT_EQ(messages.Last().Text, c.Message);
        EXPECT_TRUE(result.Empty());
    }
    // 64 and 191 are the last positions inside.
    TStackParams params = Params({reference, other});
    params.ClickX = 64;
    params.ClickY = 191;
    TFImage result;
    TStackReport report;
    EXPECT_TRUE(Stack(params, result, report).Ok());
}

// A colour reference fails as UnsupportedKind with one message, and is not counted as a refused
// object.
TEST_F(AlignAndStackTest, AReferenceThatIsNotGreyIsRefusedWithAMessage) {
    const std::string colour = dir.Path("colour.png");
    ASSERT_EQ(MakeRgb24(256, 256,
                        [](int, int) {
                            return std::array<std::uint8_t, 3>{1, 2, 3};
                        })
                  ->SaveToFile(colour),
              0);
    TFImage result;
    TStackReport report;
    EXPECT_EQ(Stack(Params({colour, Frame("a.fts", {0, 0})}), result, report).Reason,
              TFailure::UnsupportedKind);
    EXPECT_FALSE(report.ObjectRefused);
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(result.Empty());
}

// Frames read band by band, from FITS files and from a spool of decoded PNG and TIFF files,
// give the very pixels of the in-memory stack.
TEST_F(AlignAndStackTest, TheBandPathGivesTheInMemoryResult) {
    // 16-bit runs mix FITS and PNG files, 32-bit runs FITS and TIFF.
    for (int bits : {16, 32}) {
        const char* other = bits == 16 ? ".png" : ".tif";
        std::vector<std::string> files{Frame(Named("r", bits, ".fts"), {0, 0}, bits),
                                       Frame(Named("a", bits, ".fts"), {6, -4}, bits, 256, 2),
                                       Frame(Named("b", bits, other), {-9, 5}, bits, 256, 3),
                                       Frame(Named("c", bits, ".fts"), {-2, -12}, bits, 256, 4),
                                       Frame(Named("d", bits, other), {11, 3}, bits, 256, 5)};
        for (StackMethod method : {StackMethod::Add, StackMethod::SigmaClip}) {
            TStackParams params = Params(files);
            params.Method = method;
            // Sigma clipping also drops the highest value.
            params.ClipHighest = method == StackMethod::SigmaClip;
            TFImage inMemory, banded;
            TStackReport memoryReport, bandReport;
            ASSERT_TRUE(Stack(params, inMemory, memoryReport).Ok());
            EXPECT_FALSE(memoryReport.Banded);
            // Room for the result and a band of 7 rows of each frame.
            const auto plan = PlanStackMemory(256, 256, bits / 8, 4, 128, 0);
            // The plan's fixed bytes plus 7 rows of 256 samples for four frames force the band
            // path, which the test expects to use bands of 7 rows.
            params.MemoryBudget = plan.FixedBytes + 7 * 4 * 256 * (bits / 8);
            ASSERT_TRUE(Stack(params, banded, bandReport).Ok());
            EXPECT_TRUE(bandReport.Banded);
            EXPECT_EQ(bandReport.BandRows, 7);
            EXPECT_EQ(bandReport.Stacked, 5);
            // The banded result must equal the in-memory one pixel for pixel, and the in-memory
            // one must equal the independent stack.
            EXPECT_TRUE(SamePixels(inMemory, banded)) << bits << " " << StackMethodName(method);
            EXPECT_TRUE(SamePixels(inMemory, *ExpectedStack(files, memoryReport, params)));
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// 64 KiB, shown as 0 MiB, cannot hold one row of each frame: the run fails as TooLarge before
// aligning or posting progress, yet still calls Done once.
TEST_F(AlignAndStackTest, ABudgetBelowOneRowOfEveryFrameIsRefusedBeforeAnyWork) {
    TStackParams params = Params({Frame("a.fts", {0, 0}), Frame("b.fts", {1, 0})});
    params.MemoryBudget = 64 * 1024;
    TFImage result;
    TStackReport report;
    EXPECT_EQ(Stack(params, result, report).Reason, TFailure::TooLarge);
    // Only the start of the message is checked; rfind from position 0 finds it only as a prefix.
    EXPECT_EQ(messages.Last().Text.rfind("The memory budget of 0 MiB is too small to stack 2 "
                                         "images of 256 x 256: at least ",
                                         0),
              0u);
    EXPECT_EQ(observer.aligned, 0);
    EXPECT_TRUE(observer.statuses.empty());
    EXPECT_EQ(observer.done, 1);
}

// With cancelAfterAligned 1, cancel is set as the second frame is aligned; the run then returns
// cancelled without aligning more, giving no result and no messages.
TEST_F(AlignAndStackTest, CancelStopsWithoutAResult) {
    std::vector<std::string> files{Frame("a.fts", {0, 0}), Frame("b.fts", {1, 0}),
                                   Frame("c.fts", {2, 0}), Frame("d.fts", {3, 0})};
    observer.cancelAfterAligned = 1;
    TFImage result;
    TStackReport report;
    EXPECT_TRUE(Stack(Params(files), result, report).IsCancelled());
    EXPECT_EQ(observer.aligned, 2);
    EXPECT_TRUE(result.Empty());
    EXPECT_EQ(observer.done, 1);
    EXPECT_EQ(messages.Count(), 0u);
}

// Each frame is 100 * 50 * 2 = 10000 bytes, and 1 GiB holds all ten. The fixed bytes plus five
// frames' worth, 50000, shared by ten frames is 5000 bytes each, 25 rows of 200 bytes. Ten times
// 199 bytes falls short of one 200-byte row per frame, so the minimum is the fixed bytes plus 10 *
// 200.
TEST(StackMemory, ResidentBandedOrRefused) {
    const std::uint64_t frame = 100 * 50 * 2;
    const auto resident = PlanStackMemory(100, 50, 2, 10, 128, 1024 * kMiB);
    EXPECT_TRUE(resident.Possible && resident.Resident);
    EXPECT_EQ(resident.FrameBytes, frame);
    const auto banded = PlanStackMemory(100, 50, 2, 10, 128, resident.FixedBytes + 5 * frame);
    EXPECT_TRUE(banded.Possible);
    EXPECT_FALSE(banded.Resident);
    EXPECT_EQ(banded.BandRows, 25); // half of each frame's rows
    const auto refused = PlanStackMemory(100, 50, 2, 10, 128, resident.FixedBytes + 10 * 199);
    EXPECT_FALSE(refused.Possible);
    EXPECT_EQ(refused.MinimumBytes, resident.FixedBytes + 10 * 200);
    // The default budget is positive.
    EXPECT_GT(DefaultStackMemory(), 0u);
}

} // namespace
