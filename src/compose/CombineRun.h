#pragma once
// Runs the rows of a combine on every core, in bands taken in turn so the cores finish together,
// reporting the rows done from the calling thread and stopping between bands when asked.

#include <functional>

// done of total rows; false asks the run to stop.
using TRowsDone = std::function<bool(int done, int total)>;

// row(y) for every y in [0, rows); progress hears of every band the calling thread finished and
// of the end. False when progress asked to stop (rows may be left undone).
bool RunCombineRows(int rows, const std::function<void(int y)>& row, const TRowsDone& progress);
