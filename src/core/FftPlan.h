#pragma once
// How one side of the 2-D transform is computed. A side n = 2^a 3^b 5^c runs as transforms of
// its power-of-two blocks (radix 2 and 4) followed by radix-3 and radix-5 stages, all decimation
// in time and in place: the input is loaded in digit-reversed order (plain bit reversal for a
// power of two). Plans are made once per side and shared; they never change afterwards.

#include "core/Fft.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One step over a slot. Radix 0: transforms of power-of-two blocks of `group` rows (2^log2).
// Radix 3 or 5: combines `radix` transforms of `span` rows into ones of `group` rows, with the
// twiddle factors W^(q m), q = 1 .. radix-1, m = 0 .. span-1 stored from `twiddles` as forward
// (cos, -sin) pairs, m by m.
struct TFftStep {
    int radix = 0;
    int span = 0;
    int group = 0;
    int log2 = 0;
    std::size_t twiddles = 0;
};

// Steps [first, end) run chunk by chunk, so that a chunk of rows stays in one cache level.
struct TFftPass {
    int first = 0, end = 0;
    int chunk = 0;
};

struct TFftPlan {
    int n = 0;
    std::vector<std::uint16_t> position; // input index -> row of the slot
    std::vector<TFftStep> steps;
    std::vector<TFftPass> passes;
    std::vector<float> twiddles;
};

// The plan of a supported side.
const TFftPlan& FftPlanFor(int n);
