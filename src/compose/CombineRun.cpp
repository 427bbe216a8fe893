/*
 * Workers take bands of 8 rows in turn from a shared atomic counter until the rows run out or a
 * cancel is seen, so no slice is tied to a fixed range. Only slice 0 reports progress, and only
 * when the whole percent changes, which keeps `reported` unshared between threads.
 */
#include "compose/CombineRun.h"

#include "core/Parallel.h"

#include <algorithm>
#include <atomic>

bool RunCombineRows(int rows, const std::function<void(int y)>& row, const TProgress& progress) {
    constexpr int Band = 8;
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    int reported = -1;
    progress.Report(0);
    // The band count only sizes the slices; for 20 rows it is 3. The per-slice ranges are ignored,
    // since each worker takes its bands from `next`.
    const int bands = (rows + Band - 1) / Band;
    ParallelForSlices(bands, WorkerCount(), [&](int slice, int, int) {
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            // The counter can overshoot: with 20 rows the takes are 0, 8, 16, then 24, which ends
            // that worker.
            const int y0 = next.fetch_add(Band, std::memory_order_relaxed);
            if (y0 >= rows)
                return;
            const int y1 = std::min(rows, y0 + Band);
            for (int y = y0; y < y1; ++y)
                row(y);
            // The rows finished by all workers, this band included.
            const int total = done.fetch_add(y1 - y0, std::memory_order_relaxed) + (y1 - y0);
            if (progress.Cancelled())
                stop = true;
            // The calling thread reports, each whole percent once.
            if (slice == 0 && PercentOf(double(total) / rows) != reported) {
                reported = PercentOf(double(total) / rows);
                progress.Report(double(total) / rows);
            }
        }
    });
    // Cancelled is checked again so that a cancel arriving after the last band still returns
    // false, and 1 is never reported for a cancelled run.
    if (stop || progress.Cancelled())
        return false;
    progress.Report(1);
    return true;
}
