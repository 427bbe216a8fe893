#pragma once
// Where the printed image lands on the page and in the print dialog's preview. Sizes and offsets
// are printer device pixels; the preview converts them to its own pixels.

#include <string>

// The print job's title for a document name.
std::string PrintJobTitle(const std::string& documentName);

// What the printer says of its page, in device pixels.
struct TPrinterMetrics {
    int PrintableWidth = 0;  // PW
    int PrintableHeight = 0; // PH
    int OffsetX = 0;         // px: left edge of the printable area on the paper
    int OffsetY = 0;         // py
    int PhysicalWidth = 0;   // the paper
    int PhysicalHeight = 0;

    int RightMargin() const { return PhysicalWidth - OffsetX - PrintableWidth; }
    int BottomMargin() const { return PhysicalHeight - OffsetY - PrintableHeight; }
    bool Valid() const { return PrintableWidth > 0 && PrintableHeight > 0; }
};

// The user's choice of size and place.
struct TPrintPlacement {
    int Slider = 10; // 1 .. 160
    int OffsetX = 0; // device pixels
    int OffsetY = 0;
    bool Centred = false;

    // Scale s: one bitmap pixel covers s device pixels.
    float Scale() const { return static_cast<float>(Slider) / 10.0f; }
};

struct TPrintRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
};

constexpr int PrintSliderMin = 1;
constexpr int PrintSliderMax = 160;
constexpr int PrintSliderDefault = 10;
constexpr int PrintMoveStep = 50;
constexpr int PrintPreviewSide = 300;

// Preview picture size (Wp, Hp): 300 along the longer side of the printable area.
struct TPreviewSize {
    int Width = 0;
    int Height = 0;
};
TPreviewSize PrintPreviewSize(const TPrinterMetrics& printer);

// After a printer change: offsets beyond the printable area go back to 0.
void ClampPrintOffsets(TPrintPlacement& placement, const TPrinterMetrics& printer);

// The image's rectangle in the preview. While centred the offsets are first set to 0.
TPrintRect PreviewImageRect(TPrintPlacement& placement, const TPrinterMetrics& printer,
                            TPreviewSize preview, int bitmapWidth, int bitmapHeight);
// The image's rectangle in the preview as if it were not centred (where a drag may start).
TPrintRect PreviewDragRect(const TPrintPlacement& placement, const TPrinterMetrics& printer,
                           TPreviewSize preview, int bitmapWidth, int bitmapHeight);
// A drag of (dx, dy) preview pixels moves the image by the matching device pixels.
void DragPrintImage(TPrintPlacement& placement, const TPrinterMetrics& printer,
                    TPreviewSize preview, int dx, int dy);

// The image's rectangle on the page, in the coordinates of the printable area (its top-left
// corner is (0, 0)). While centred the offsets are first set to 0.
TPrintRect PrintImageRect(TPrintPlacement& placement, const TPrinterMetrics& printer,
                          int bitmapWidth, int bitmapHeight);

// The percentage field and the slider: position × 10 percent, and back.
double PrintPercentForSlider(int position);
int PrintSliderForPercent(double percent);
