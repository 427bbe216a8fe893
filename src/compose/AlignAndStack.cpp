/*
 * Aligns grey frames to a reference and combines them into one grey image. Run checks the
 * reference, the tracked point and the memory plan, then takes an alignment sample around the
 * point. For each other file it samples the same area, finds the offset against the reference
 * sample and moves the tracked point by it; frames that cannot be used are shown through ShowError
 * and marked Skipped. ChainOffsets sums the per-frame steps into cumulative offsets, and
 * StackFrames then combines the kept frames row by row, reading frames that are not held in memory
 * band by band. Alignment takes the first part of the progress, stacking the rest, and
 * AlignAndStack turns exceptions into reported failures with the result's pixels released.
 */
#include "compose/AlignAndStack.h"

#include "compose/ImageOffset.h"
#include "compose/StackFrames.h"
#include "compose/StackMemory.h"
#include "compose/StackPass.h"
#include "core/DataContainer.h"
#include "core/Fft.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/ToolInfo.h"
#include "core/fimage.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

const TToolInfo AlignStackToolInfo = {"acnProcessAlignStack", "stack", "align and stack",
                                      "process.html#align-stack"};

namespace {

// Share of the progress bar taken by the alignment pass (which also reads the frames).
constexpr double kAlignShare = 0.5;
// Values combined between two looks at Cancel and the progress: a few milliseconds of work.
constexpr std::int64_t kValuesPerStep = std::int64_t(1) << 21;

// Only '/' is taken as a separator.
std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CouldNotOpen(const std::string& path) {
    return "Could not open file: " + path + ".  This file will be skipped.";
}

// The message is shown here, as the files' own messages are, and travels with the result.
TToolResult Refuse(TFailure reason, const std::string& text) {
    ShowError(text);
    return TToolResult::Failed(reason, text).MarkReported();
}

// Calls Done when it goes out of scope, so the progress is finished on every return and on every
// exception.
class TDoneAtEnd {
public:
    explicit TDoneAtEnd(const TProgress& progress) : progress_(progress) {}
    ~TDoneAtEnd() { progress_.Done(); }

private:
    const TProgress& progress_;
};

// Holds references to the caller's objects for one call; none of them is owned here.
struct TRun {
    const TFImage& Reference;
    const TStackParams& Params;
    const TProgress& Progress;
    TStackObserver* Observer;
    TFImage& Result;
    TStackReport& Report;
};

// One frame in the stacking pass.
struct TFrameSlot {
    std::string Path;
    std::unique_ptr<TStackFrame> Frame; // null for the reference
    bool Failed = false;                // its rows could not be read again: it gives 0
};

// Slots and resident are indexed alike. A slot with a frame but no resident rows is streamed: its
// rows are read into bandBuffer band by band, and the band height is chosen so that those reads
// fit in the memory left over after fixedBytes.
TToolResult StackFrames(TRun& run, std::vector<TFrameSlot>& slots,
                        const std::vector<TStackInput>& resident, std::uint64_t budget,
                        std::uint64_t fixedBytes) {
    const TFImage& reference = run.Reference;
    const int width = reference.Width, height = reference.Height;
    const std::size_t rowBytes = std::size_t(width) * (reference.BitsPerPixel == 16 ? 2 : 4);
    std::vector<TStackInput> inputs = resident;
    std::vector<int> streamed; // indexes into slots and inputs of frames read band by band
    for (std::size_t s = 0; s < slots.size(); ++s)
        if (slots[s].Frame && !inputs[s].Rows.Base)
            streamed.push_back(static_cast<int>(s));

    // When nothing is streamed, the whole image is a single band and no buffer is allocated.
    int bandRows = height;
    TPageBuffer bandBuffer;
    if (!streamed.empty()) {
        const std::uint64_t perRow = std::uint64_t(streamed.size()) * rowBytes;
        const std::uint64_t room = budget > fixedBytes ? budget - fixedBytes : 0;
        // Example: three streamed 16-bit frames 1000 wide give rowBytes 2000 and perRow 6000, so
        // 60,000,000 bytes of room allows 10,000 rows, which is then clamped to the height. No
        // room at all still gives 1 row.
        bandRows = static_cast<int>(std::clamp<std::uint64_t>(room / perRow, 1, height));
        bandBuffer = TPageBuffer(std::size_t(bandRows) * streamed.size() * rowBytes);
        run.Report.Banded = true;
    }
    run.Report.BandRows = bandRows;
    // A failure to create the result is turned into bad_alloc, so AlignAndStack reports it as not
    // enough memory.
    if (run.Result.CreateGrey(width, height, reference.BitsPerPixel, 72, 72) < 0)
        throw std::bad_alloc();

    const TStackSettings settings{run.Params.Method, run.Params.Sigma, run.Params.ClipHighest};
    const int frames = static_cast<int>(inputs.size());
    // Example: 10 frames 1000 wide give 2^21 / 10,000 = 209 rows per step, kept within 2..256. The
    // max with 1 avoids dividing by zero.
    const int stepRows = static_cast<int>(std::clamp<std::int64_t>(
        kValuesPerStep / (std::int64_t(frames) * std::max(width, 1)), 2, 256));
    // One scratch per worker, chosen by the slice index that ParallelForSlices passes.
    std::vector<TStackScratch> scratch(WorkerCount());
    std::atomic<bool> cancelled{false};
    const TProgress stacking = run.Progress.Span(kAlignShare, 1);

    for (int r0 = 0; r0 < height; r0 += bandRows) {
        const int r1 = std::min(height, r0 + bandRows);
        if (!streamed.empty()) {
            std::vector<char> failed(streamed.size(), 0);
            ParallelFor(
                static_cast<int>(streamed.size()),
                [&](int b, int e) {
                    for (int q = b; q < e && !cancelled; ++q) {
                        const int s = streamed[q];
                        TStackInput& input = inputs[s];
                        // Rows are cleared first, so a failed frame, or one with no rows in this
                        // band, is left without rows here.
                        input.Rows = {};
                        if (slots[s].Failed)
                            continue;
                        // Output rows r0..r1 come from source rows shifted by Cy and clipped to
                        // the image. With Cy 5 and band 0..100, rows 5..100 are read from a height
                        // of 100.
                        const int first = std::max(0, r0 + input.Cy);
                        const int end = std::min(height, r1 + input.Cy);
                        if (first >= end)
                            continue;
                        // Each streamed frame owns a region of bandRows rows in the shared buffer,
                        // at offset q × bandRows × rowBytes. FirstRow records which source row
                        // sits at its start.
                        auto* base = bandBuffer.As<std::uint8_t>() +
                                     std::size_t(q) * std::size_t(bandRows) * rowBytes;
                        if (slots[s].Frame->ReadRows(first, end, base) < 0) {
                            failed[q] = 1;
                            continue;
                        }
                        input.Rows.Base = base;
                        input.Rows.Stride = static_cast<std::ptrdiff_t>(rowBytes);
                        input.Rows.FirstRow = first;
                        input.Rows.EndRow = end;
                        input.Rows.Words = reference.BitsPerPixel == 16;
                        // Cancel is checked after each read, and the workers stop at their next
                        // frame.
                        if (run.Progress.Cancelled())
                            cancelled = true;
                    }
                },
                1);
            if (cancelled)
                return TToolResult::Cancelled();
            // Each worker writes only its own failed[q], and the messages are shown here, after
            // the parallel reads.
            for (std::size_t q = 0; q < streamed.size(); ++q)
                if (failed[q]) {
                    // As when a frame cannot be loaded for the stack: it adds 0 from now on.
                    slots[streamed[q]].Failed = true;
                    ShowError(CouldNotOpen(slots[streamed[q]].Path));
                }
        }
        // Cancel is checked before every step of rows, so a step of at most 256 rows is the
        // longest wait.
        for (int i0 = r0; i0 < r1; i0 += stepRows) {
            if (run.Progress.Cancelled())
                return TToolResult::Cancelled();
            const int i1 = std::min(r1, i0 + stepRows);
            ParallelForSlices(i1 - i0, 0, [&](int slice, int b, int e) {
                StackRows(inputs, width, i0 + b, i0 + e, settings, run.Result, scratch[slice]);
            });
            const int row = i1 - 1;
            // Progress is the last row done over the height, reported within the stacking part of
            // the bar.
            const double done = static_cast<double>(row) / height;
            stacking.Report(done, "Stacking Images: " + std::to_string(PercentOf(done)) + "%");
        }
    }
    return TToolResult::Done();
}

TToolResult Run(TRun& run) {
    const TFImage& reference = run.Reference;
    const TStackParams& params = run.Params;
    const TProgress& progress = run.Progress;
    // A null Base means the reference is not a 16-bit or float grey image.
    const TGreyRows referenceRows = GreyRowsOf(reference);
    if (!referenceRows.Base) {
        return Refuse(TFailure::UnsupportedKind,
                      "The reference image is not a 16-bit or floating-point grey image; only "
                      "such images can be aligned and stacked.");
    }
    const int count = static_cast<int>(params.Files.size());
    // Entries always matches Files by index, and it has at least one element.
    run.Report.Entries.assign(std::max(count, 1), TStackEntry{});
    // (0,0) is taken to mean that no object was chosen.
    if (params.ClickX == 0 && params.ClickY == 0) {
        run.Report.ObjectRefused = true;
        return Refuse(TFailure::Refused, "Please click on an object to track.");
    }
    const int width = reference.Width, height = reference.Height;
    const int a = params.SampleSize, m = a / 2;
    // a < 2 is refused along with any size the FFT does not support.
    if (!FftSizeSupported(a, a) || a < 2) {
        return Refuse(TFailure::Internal, "The alignment sample size must be a power of two.");
    }
    int x = params.ClickX, y = params.ClickY;
    // The sample has to fit inside the reference. With a 128 and width 1000, m is 64, so x must be
    // between 64 and 935.
    if (!(x - m >= 0 && y - m >= 0 && x + m <= width - 1 && y + m <= height - 1)) {
        run.Report.ObjectRefused = true;
        return Refuse(TFailure::Refused,
                      "The alignment sample area is outside the boundaries of the reference "
                      "image.  Please select an object to track closer to the center of the "
                      "image.");
    }
    // A budget of 0 means the default.
    const std::uint64_t budget =
        params.MemoryBudget > 0 ? params.MemoryBudget : DefaultStackMemory();
    const int sampleBytes = referenceRows.Words ? 2 : 4;
    // count - 1 is the number of frames besides the reference.
    const TStackMemoryPlan plan = PlanStackMemory(width, height, sampleBytes, count - 1, a, budget);
    if (!plan.Possible) {
        return Refuse(TFailure::TooLarge,
                      StackMemoryRefusal(plan, count - 1, width, height, budget));
    }

    TDataContainer referenceSample(a, a), imageSample(a, a);
    // The sample's top-left corner is (x - m, y - m).
    if (TakeAlignmentSample(referenceRows, x - m, y - m, params.NoiseFactor, referenceSample) < 0) {
        return Refuse(TFailure::Internal,
                      "An error occurred aligning image: " + params.Files[0] + ".");
    }

    std::vector<TFrameSlot> slots(count);
    std::vector<TStackInput> inputs(count);
    slots[0].Path = params.Files[0];
    inputs[0].Rows = referenceRows;
    TFrameSpool spool;
    const TProgress aligning = progress.Span(0, kAlignShare);
    // Each frame goes through the checks in order: open, size, kind, sample bounds, rows, sample
    // and offset. The first that fails skips it with Dx and Dy left at 0.
    for (int k = 1; k < count; ++k) {
        if (progress.Cancelled())
            return TToolResult::Cancelled();
        const std::string& path = params.Files[k];
        TStackEntry& entry = run.Report.Entries[k];
        slots[k].Path = path;
        // Frame k takes part k - 1 of count - 1 equal parts of the alignment span.
        aligning.Part(k - 1, count - 1).Report(0, "Aligning Image: " + BaseName(path));
        const auto skip = [&](const std::string& text) {
            ShowError(text);
            entry.Skipped = true;
        };
        TFrameLoader loader;
        if (loader.Open(path, plan.Resident) < 0) {
            skip(CouldNotOpen(path));
            continue;
        }
        if (loader.Width() != width || loader.Height() != height) {
            skip("The file: " + path +
                 " is not the same size as the reference image.  This file will be skipped.");
            continue;
        }
        if (loader.Kind() != reference.Kind()) {
            skip("The file: " + path +
                 " has a different data format to the reference image.  This file will be "
                 "skipped.");
            continue;
        }
        // A frame left out here does not move the tracked position: the object is still
        // where the last aligned frame had it.
        if (!(x - m >= 0 && y - m >= 0 && x + m <= width && y + m <= height)) {
            skip("The alignment sample area is outside the boundaries of this image: " + path +
                 ".  Please select an object to track that is closer to the center of the "
                 "image.");
            continue;
        }
        // Only rows y - m to y + m are fetched for the sample.
        const TGreyRows rows = loader.Rows(y - m, y + m);
        if (!rows.Base) {
            skip(CouldNotOpen(path));
            continue;
        }
        int dx = 0, dy = 0;
        if (TakeAlignmentSample(rows, x - m, y - m, params.NoiseFactor, imageSample) < 0 ||
            !FindImageOffset(referenceSample, imageSample, dx, dy)) {
            skip("An error occurred aligning image: " + path + ".  This file will be skipped.");
            continue;
        }
        entry.Dx = dx;
        entry.Dy = dy;
        // The tracked point follows the object, so the next frame is sampled where this one had
        // it. Dx and Dy keep only this step; ChainOffsets sums them later.
        x += dx;
        y += dy;
        if (run.Observer)
            run.Observer->FrameAligned(k, loader.Held(), width, height, x, y);
        // Plan.Resident decides whether the frame is held in memory or spooled to a temporary
        // copy.
        slots[k].Frame = loader.Keep(plan.Resident, spool);
        if (!slots[k].Frame) {
            // Its offset stays in the chain: the frames after it were sampled where it put
            // the object.
            ShowError("Could not write a temporary copy of " + path + " (" + spool.Error() +
                      ").  This file will be skipped.");
            entry.Skipped = true;
            continue;
        }
        // A spooled frame has no resident rows and is streamed by StackFrames.
        inputs[k].Rows = slots[k].Frame->Resident();
    }
    if (progress.Cancelled())
        return TToolResult::Cancelled();
    progress.Report(kAlignShare, "Starting to stack images...");

    // Skipped frames are chained too, so a step kept for an unwritable frame still counts for the
    // frames after it.
    ChainOffsets(run.Report.Entries);
    std::vector<TFrameSlot> stackSlots;
    std::vector<TStackInput> stackInputs;
    // Only unskipped entries go on. Entry 0, the reference, is never marked skipped, so it always
    // comes first.
    for (int k = 0; k < count; ++k) {
        if (run.Report.Entries[k].Skipped)
            continue;
        inputs[k].Cx = run.Report.Entries[k].Cx;
        inputs[k].Cy = run.Report.Entries[k].Cy;
        stackSlots.push_back(std::move(slots[k]));
        stackInputs.push_back(inputs[k]);
    }
    // Stacked includes the reference.
    run.Report.Stacked = static_cast<int>(stackSlots.size());
    const TToolResult stacked = StackFrames(run, stackSlots, stackInputs, budget, plan.FixedBytes);
    if (!stacked.Ok()) {
        // The result is released on cancel or failure, so no partial image is left.
        run.Result.ReleasePixels();
        return stacked;
    }
    run.Result.IsHighPrecisionGrey = true;
    run.Result.ComputeDataRange();
    run.Result.RefreshDisplay();
    return TToolResult::Done();
}

} // namespace

// Running sum of the steps: Dx values 0, 3, -1 give Cx values 0, 3, 2.
void ChainOffsets(std::vector<TStackEntry>& entries) {
    int cx = 0, cy = 0;
    for (auto& entry : entries) {
        cx += entry.Dx;
        cy += entry.Dy;
        entry.Cx = cx;
        entry.Cy = cy;
    }
}

TToolResult AlignAndStack(const TFImage& reference, const TStackParams& params, TFImage& result,
                          TStackReport& report, const TProgress& progress,
                          TStackObserver* observer) {
    TDoneAtEnd done(progress);
    // The report is reset first, so a refusal leaves only what this call wrote.
    report = {};
    TRun run{reference, params, progress, observer, result, report};
    try {
        if (params.Files.empty())
            return Refuse(TFailure::Internal, "There are no images to stack.");
        return Run(run);
    } catch (const std::bad_alloc&) {
        result.ReleasePixels();
        return Refuse(TFailure::OutOfMemory, "There is not enough memory to stack these images.");
    } catch (const std::exception& error) {
        result.ReleasePixels();
        return Refuse(TFailure::Internal,
                      std::string("An error occurred stacking the images: ") + error.what());
    }
}
