#pragma once
// How much memory a stack takes, in plain arithmetic: whether every frame can stay in memory
// within the budget, or how many rows of each frame a band may hold, or that not even one row of
// each fits (refused before any work).

#include <cstdint>
#include <string>

// Half the machine's memory (1 GiB when unknown): the budget when the user sets none.
std::uint64_t DefaultStackMemory();

struct TStackMemoryPlan {
    bool Possible = false;
    bool Resident = false; // every frame in memory at once
    int BandRows = 0;      // otherwise: rows of every frame held per band
    std::uint64_t FrameBytes = 0;
    std::uint64_t FixedBytes = 0;   // result, alignment samples, combine scratch
    std::uint64_t MinimumBytes = 0; // the least budget that works
};

// frames: the files read besides the reference (which is in memory already); bytesPerSample 2
// or 4; sampleSide: the alignment sample's side.
TStackMemoryPlan PlanStackMemory(int width, int height, int bytesPerSample, int frames,
                                 int sampleSide, std::uint64_t budget);

// The message for a plan that is not possible.
std::string StackMemoryRefusal(const TStackMemoryPlan& plan, int frames, int width, int height,
                               std::uint64_t budget);

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
