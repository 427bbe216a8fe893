#pragma once
// A read-only view of grey samples held anywhere: a document's bottom-up bitmap, a plane, or a
// band of rows read from a file. Row y lies at Base + (y - FirstRow) x Stride bytes.

#include <cstddef>
#include <cstdint>

class TFImage;

struct TGreyRows {
    const std::uint8_t* Base = nullptr; // row FirstRow
    std::ptrdiff_t Stride = 0;          // bytes from one row to the next (negative bottom-up)
    int FirstRow = 0;
    int EndRow = 0;    // one past the last row held
    bool Words = true; // unsigned 16-bit samples, else floats

    bool Holds(int y) const { return y >= FirstRow && y < EndRow; }
    const std::uint8_t* Row(int y) const { return Base + std::ptrdiff_t(y - FirstRow) * Stride; }
    float Value(int x, int y) const {
        const std::uint8_t* row = Row(y);
        return Words ? static_cast<float>(reinterpret_cast<const std::uint16_t*>(row)[x])
                     : reinterpret_cast<const float*>(row)[x];
    }
};

// Every row of a Grey16 or GreyFloat document (an empty view for other kinds).
TGreyRows GreyRowsOf(const TFImage& image);

// A new grey document of width x height holding the rows the view holds (0 elsewhere), with
// its data range and display built. 0, or -1 when it cannot be allocated.
int CopyGreyRows(const TGreyRows& rows, int width, int height, TFImage& out);
