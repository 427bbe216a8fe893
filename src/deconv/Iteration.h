#pragma once
// What the three deconvolution iterations share: they take the progress contract (cancelled
// once per iteration, a report after each) and end with a tool result: done (the data plane
// holds the result), cancelled (the data plane holds what the method leaves then) or failed (it
// holds what it held at that moment).

#include "core/Progress.h"
#include "core/ToolResult.h"

#include <string>

// The report after iteration k (0-based) of n: "Iteration: <k + 1>".
inline void IterationDone(const TProgress& progress, int k, int n) {
    progress.Report(n > 0 ? static_cast<double>(k + 1) / n : 1.0,
                    "Iteration: " + std::to_string(k + 1));
}
