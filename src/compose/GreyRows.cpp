#include "compose/GreyRows.h"

#include "core/fimage.h"

TGreyRows GreyRowsOf(const TFImage& image) {
    const TImageKind kind = image.Kind();
    if (image.Empty() || (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat))
        return {};
    TGreyRows rows;
    rows.Base = image.Row(0);
    rows.Stride = -static_cast<std::ptrdiff_t>(image.Pitch());
    rows.FirstRow = 0;
    rows.EndRow = image.Height;
    rows.Words = kind == TImageKind::Grey16;
    return rows;
}
