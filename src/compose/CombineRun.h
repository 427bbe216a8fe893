#pragma once
// Runs the rows of a combine on every core, in bands taken in turn so the cores finish together.
// Progress goes out from the calling thread as the whole percent changes; a cancelled progress
// stops the run between bands.

#include "core/Progress.h"

#include <functional>

// row(y) for every y in [0, rows). False when it was cancelled (rows may be left undone).
bool RunCombineRows(int rows, const std::function<void(int y)>& row, const TProgress& progress);
