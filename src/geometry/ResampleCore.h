#pragma once
// The separable resampler behind ResampleGrey and ResampleColour: each output row is the vertical
// weighted sum of source rows that were first resampled horizontally. Horizontal rows are kept in
// a four-row ring, so every source row is resampled across once per slice of output rows. The
// output rows are split across the cores.

#include "core/Progress.h"
#include "geometry/ResampleMethod.h"

#include <functional>

struct TResampleRows {
    int SourceWidth = 0;
    int SourceHeight = 0;
    int Channels = 1; // 1 grey, 3 red-green-blue
    // Source row y as floats, Channels per pixel. Called from several threads at once.
    std::function<void(int y, float* row)> Fetch;
    // The result: newWidth x newHeight pixels of Channels floats, row-major; or, when null,
    // Store receives each output row (from several threads, each row once).
    float* Output = nullptr;
    std::function<void(int y, const float* row)> Store;
};

// Resamples to newWidth x newHeight. Progress counts the output rows of every slice and is
// reported on the calling thread as "<n>%", n = Round(rows done before the last / newHeight x
// 100) and never 100; it starts at "0%". A cancelled progress stops the rows (the output is then
// incomplete). Throws std::bad_alloc when the working rows cannot be had. Done is left to the
// caller.
void ResampleRows(ResampleMethod method, int newWidth, int newHeight, const TResampleRows& job,
                  const TProgress& progress = {});
