/*
 * Builds a view of a grey document's rows, and copies any view into a new document.
 */
#include "compose/GreyRows.h"

#include "core/fimage.h"

#include <algorithm>
#include <cstring>

TGreyRows GreyRowsOf(const TFImage& image) {
    const TImageKind kind = image.Kind();
    if (image.Empty() || (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat))
        return {};
    TGreyRows rows;
    rows.Base = image.Row(0);
    // Base is row 0 and the stride is the negated pitch, because the bitmap is stored bottom-up:
    // row 1 lies one pitch below row 0 in memory.
    rows.Stride = -static_cast<std::ptrdiff_t>(image.Pitch());
    rows.FirstRow = 0;
    rows.EndRow = image.Height;
    rows.Words = kind == TImageKind::Grey16;
    return rows;
}

int CopyGreyRows(const TGreyRows& rows, int width, int height, TFImage& out) {
    if (!rows.Base || out.CreateGrey(width, height, rows.Words ? 16 : 32, 0, 0) < 0)
        return -1;
    const std::size_t rowBytes = std::size_t(width) * (rows.Words ? 2 : 4);
    // Only rows that the view holds and that also lie inside height are copied; the remaining rows
    // keep the 0 that the new document starts with.
    for (int y = std::max(rows.FirstRow, 0); y < std::min(rows.EndRow, height); ++y)
        std::memcpy(out.Row(y), rows.Row(y), rowBytes);
    out.ComputeDataRange();
    out.RefreshDisplay();
    return 0;
}
