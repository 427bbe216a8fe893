/*
 * Turns printer page metrics and the user's placement into two rectangles: the device-pixel one
 * the image prints into, and the matching one in the preview, whose size follows the printable
 * area's aspect. The rectangle functions take the placement by reference and zero its offsets
 * while it is centred, so leaving centring starts again from the printable area's corner. Drags
 * come back in preview pixels and become device-pixel offsets.
 */
#include "print/PrintLayout.h"

#include "core/Numeric.h"

#include <algorithm>

namespace {

int Round(double v) {
    return static_cast<int>(RoundEven(v));
}

struct TPreviewScale {
    double Kx;
    double Ky;
};

// Preview pixels per device pixel: a 4800 by 6600 area shown at 218 by 300 gives about 0.0454 and
// 0.0455. Invalid metrics give 0, so every preview size and margin becomes 0.
TPreviewScale ScaleOf(const TPrinterMetrics& printer, TPreviewSize preview) {
    if (!printer.Valid())
        return {0, 0};
    return {static_cast<double>(preview.Width) / printer.PrintableWidth,
            static_cast<double>(preview.Height) / printer.PrintableHeight};
}

// Steps shared by the preview and the drag test: the image's size and the non-centred corner.
struct TPreviewBox {
    int Width, Height, MarginX, MarginY;
};

TPreviewBox PreviewBox(const TPrintPlacement& placement, const TPrinterMetrics& printer,
                       TPreviewSize preview, int bitmapWidth, int bitmapHeight) {
    const TPreviewScale k = ScaleOf(printer, preview);
    const double s = placement.Scale();
    return {Round(bitmapWidth * s * k.Kx), Round(bitmapHeight * s * k.Ky),
            Round(k.Kx * printer.OffsetX), Round(k.Ky * printer.OffsetY)};
}

TPrintRect Shifted(TPrintRect r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

} // namespace

// A 4800 by 6600 area gives Round(218.18) = 218 by 300; without valid metrics the preview is a 300
// square.
TPreviewSize PrintPreviewSize(const TPrinterMetrics& printer) {
    if (!printer.Valid())
        return {PrintPreviewSide, PrintPreviewSide};
    const double pw = printer.PrintableWidth, ph = printer.PrintableHeight;
    if (pw < ph)
        return {Round(pw / ph * PrintPreviewSide), PrintPreviewSide};
    return {PrintPreviewSide, Round(ph / pw * PrintPreviewSide)};
}

// Only an offset beyond the area triggers the reset, which then clears both axes; negative offsets
// stay.
void ClampPrintOffsets(TPrintPlacement& placement, const TPrinterMetrics& printer) {
    if (placement.OffsetX > printer.PrintableWidth || placement.OffsetY > printer.PrintableHeight)
        placement.OffsetX = placement.OffsetY = 0;
}

TPrintRect PreviewImageRect(TPrintPlacement& placement, const TPrinterMetrics& printer,
                            TPreviewSize preview, int bitmapWidth, int bitmapHeight) {
    if (!placement.Centred)
        return PreviewDragRect(placement, printer, preview, bitmapWidth, bitmapHeight);
    placement.OffsetX = placement.OffsetY = 0;
    const TPreviewScale k = ScaleOf(printer, preview);
    const TPreviewBox box = PreviewBox(placement, printer, preview, bitmapWidth, bitmapHeight);
    TPrintRect r;
    // Halves what the preview leaves after both scaled margins and the image, then adds the left
    // margin back; the integer division drops an odd pixel.
    r.Left = box.MarginX +
             (preview.Width - box.MarginX - Round(printer.RightMargin() * k.Kx) - box.Width) / 2;
    r.Right = r.Left + box.Width;
    r.Top = box.MarginY +
            (preview.Height - box.MarginY - Round(printer.BottomMargin() * k.Ky) - box.Height) / 2;
    r.Bottom = r.Top + box.Height;
    return r;
}

TPrintRect PreviewDragRect(const TPrintPlacement& placement, const TPrinterMetrics& printer,
                           TPreviewSize preview, int bitmapWidth, int bitmapHeight) {
    const TPreviewScale k = ScaleOf(printer, preview);
    const TPreviewBox box = PreviewBox(placement, printer, preview, bitmapWidth, bitmapHeight);
    const TPrintRect r{box.MarginX, box.MarginY, box.MarginX + box.Width, box.MarginY + box.Height};
    return Shifted(r, Round(k.Kx * placement.OffsetX), Round(k.Ky * placement.OffsetY));
}

void DragPrintImage(TPrintPlacement& placement, const TPrinterMetrics& printer,
                    TPreviewSize preview, int dx, int dy) {
    if (preview.Width <= 0 || preview.Height <= 0)
        return;
    // With 4800 device pixels over 218 preview pixels, a 10-pixel drag adds Round(220.18) = 220.
    // Each call rounds on its own, so many small drags can end somewhere other than one long drag.
    placement.OffsetX += Round(static_cast<double>(printer.PrintableWidth) / preview.Width * dx);
    placement.OffsetY += Round(static_cast<double>(printer.PrintableHeight) / preview.Height * dy);
}

TPrintRect PrintImageRect(TPrintPlacement& placement, const TPrinterMetrics& printer,
                          int bitmapWidth, int bitmapHeight) {
    const double s = placement.Scale();
    const int ew = Round(bitmapWidth * s);
    const int eh = Round(bitmapHeight * s);
    TPrintRect r;
    if (placement.Centred) {
        placement.OffsetX = placement.OffsetY = 0;
        // The same centring as the preview, done in device pixels, before the offsets (now zero)
        // are applied.
        r.Left = printer.OffsetX +
                 (printer.PrintableWidth - (printer.OffsetX + printer.RightMargin() + ew)) / 2;
        r.Top = printer.OffsetY +
                (printer.PrintableHeight - (printer.OffsetY + printer.BottomMargin() + eh)) / 2;
    } else {
        r.Left = printer.OffsetX;
        r.Top = printer.OffsetY;
    }
    r.Right = r.Left + ew;
    r.Bottom = r.Top + eh;
    return Shifted(r, placement.OffsetX, placement.OffsetY);
}

double PrintPercentForSlider(int position) {
    return position * 10.0;
}

// 123 percent gives slider 12; 3 percent gives 0, which the clamp raises to 1.
int PrintSliderForPercent(double percent) {
    return std::clamp(Round(percent / 10.0), PrintSliderMin, PrintSliderMax);
}

std::string PrintJobTitle(const std::string& documentName) {
    return "Zelvane Image 3.0 - " + documentName;
}
