/*
 * Sizes a stack's memory from its dimensions and the budget. The plan decides between every frame
 * resident, band-by-band reading with a row count, or refusal. The refusal message reports the
 * least budget that would work.
 */
#include "compose/StackMemory.h"

#include "core/LoadLimits.h"
#include "core/Parallel.h"

#include <algorithm>

namespace {

// A core's combine scratch: a tile of 32768 floats and a few values per column of it.
constexpr std::uint64_t kScratchBytes = 256 * 1024;

std::uint64_t CeilMiB(std::uint64_t bytes) {
    return (bytes + kMiB - 1) / kMiB;
}

} // namespace

std::uint64_t DefaultStackMemory() {
    const std::uint64_t installed = InstalledMemory();
    // If the installed memory is unknown (0), the default budget is 1024 MiB.
    return installed > 0 ? installed / 2 : 1024 * kMiB;
}

TStackMemoryPlan PlanStackMemory(int width, int height, int bytesPerSample, int frames,
                                 int sampleSide, std::uint64_t budget) {
    TStackMemoryPlan plan;
    const std::uint64_t rowBytes = std::uint64_t(std::max(width, 0)) * bytesPerSample;
    plan.FrameBytes = rowBytes * std::uint64_t(std::max(height, 0));
    // The result image, two alignment samples with their spectra and transform scratch, and
    // each core's combine scratch.
    const std::uint64_t side = std::uint64_t(std::max(sampleSide, 0));
    // With sampleSide 256, the sample term is 2 * 16 * 65536 = 2 MiB.
    plan.FixedBytes = plan.FrameBytes + 2 * 16 * side * side + WorkerCount() * kScratchBytes;
    const std::uint64_t everyFrame = std::uint64_t(std::max(frames, 0)) * plan.FrameBytes;
    const std::uint64_t oneRowEach = std::uint64_t(std::max(frames, 0)) * rowBytes;
    plan.MinimumBytes = plan.FixedBytes + oneRowEach;
    // If everything fits, the band is the whole height.
    if (plan.FixedBytes + everyFrame <= budget) {
        plan.Possible = true;
        plan.Resident = true;
        plan.BandRows = height;
        return plan;
    }
    // Zero frames or zero width make oneRowEach 0, and the plan stays impossible.
    if (plan.MinimumBytes > budget || oneRowEach == 0)
        return plan;
    plan.Possible = true;
    // For example, 100 MiB left after FixedBytes, with 20 frames of 16000-byte rows, gives
    // 104857600 / 320000 = 327 rows. The count is capped at the height.
    plan.BandRows = static_cast<int>(
        std::min<std::uint64_t>((budget - plan.FixedBytes) / oneRowEach, std::uint64_t(height)));
    return plan;
}

std::string StackMemoryRefusal(const TStackMemoryPlan& plan, int frames, int width, int height,
                               std::uint64_t budget) {
    // frames + 1 counts the reference, and the needed MiB are rounded up.
    return "The memory budget of " + std::to_string(budget / kMiB) + " MiB is too small to stack " +
           std::to_string(frames + 1) + " images of " + std::to_string(width) + " x " +
           std::to_string(height) + ": at least " + std::to_string(CeilMiB(plan.MinimumBytes)) +
           " MiB is needed.";
}
