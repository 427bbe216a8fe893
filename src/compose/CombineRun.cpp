#include "compose/CombineRun.h"

#include "core/Parallel.h"

#include <algorithm>
#include <atomic>

bool RunCombineRows(int rows, const std::function<void(int y)>& row, const TRowsDone& progress) {
    constexpr int Band = 8;
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    const int bands = (rows + Band - 1) / Band;
    ParallelForSlices(bands, WorkerCount(), [&](int slice, int, int) {
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            const int y0 = next.fetch_add(Band, std::memory_order_relaxed);
            if (y0 >= rows)
                return;
            const int y1 = std::min(rows, y0 + Band);
            for (int y = y0; y < y1; ++y)
                row(y);
            const int total = done.fetch_add(y1 - y0, std::memory_order_relaxed) + (y1 - y0);
            if (slice == 0 && progress && !progress(total, rows))
                stop = true;
        }
    });
    if (stop)
        return false;
    if (progress)
        progress(rows, rows);
    return true;
}
