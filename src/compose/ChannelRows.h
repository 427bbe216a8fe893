#pragma once
// Pieces shared by the colour combines: where a shifted channel meets an output row, offsets to
// whole pixels, and the limit of an output level.

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A positive offset moves the channel right and down: output (x, y) reads the source at
// (x - dx, y - dy).
struct TShiftedRow {
    int SourceRow = -1; // -1: the shifted channel does not reach this row
    int X0 = 0, X1 = 0; // output columns [X0, X1) that read the source, within the asked span
};

// Output row y, columns [x0, x1), of a channel of width x height shifted by (dx, dy).
inline TShiftedRow ShiftRow(int width, int height, int dx, int dy, int y, int x0, int x1) {
    TShiftedRow row;
    const long long sy = static_cast<long long>(y) - dy;
    if (sy < 0 || sy >= height)
        return row;
    row.SourceRow = static_cast<int>(sy);
    row.X0 = static_cast<int>(std::clamp<long long>(static_cast<long long>(dx), x0, x1));
    row.X1 =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(width) + dx, row.X0, x1));
    return row;
}

// Offsets are limited to what the dialogs accept.
constexpr double OffsetLimit = 32767;

// An offset as typed (two decimals) to whole pixels, ties to even.
inline int WholePixels(double offset) {
    if (std::isnan(offset))
        return 0;
    return static_cast<int>(RoundEven(std::clamp(offset, -OffsetLimit, OffsetLimit)));
}

// A computed level limited to 0 .. fullScale (at most 65535); NaN gives 0.
inline std::uint16_t LimitLevel(double level, double fullScale) {
    if (!(level > 0))
        return 0;
    return static_cast<std::uint16_t>(level < fullScale ? level : fullScale);
}

// Interleaved red, green, blue levels (0..255) to the bytes blue, green, red of a 24-bit row.
inline void PackBgr(const std::uint16_t* rgb, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        out[3 * x] = static_cast<std::uint8_t>(rgb[3 * x + 2]);
        out[3 * x + 1] = static_cast<std::uint8_t>(rgb[3 * x + 1]);
        out[3 * x + 2] = static_cast<std::uint8_t>(rgb[3 * x]);
    }
}
