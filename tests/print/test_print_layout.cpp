// Where the image lands on the printed page and in the print preview.

#include "print/PdfPage.h"
#include "print/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

// An A4 page at 600 dpi with 10-point margins, as the desktop's PDF printer reports it.
TPrinterMetrics A4() {
    TPrinterMetrics m;
    m.PhysicalWidth = 4958;
    m.PhysicalHeight = 7017;
    m.OffsetX = m.OffsetY = 83;
    m.PrintableWidth = 4792;
    m.PrintableHeight = 6851;
    return m;
}

void ExpectRect(const TPrintRect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.Left, left);
    EXPECT_EQ(r.Top, top);
    EXPECT_EQ(r.Right, right);
    EXPECT_EQ(r.Bottom, bottom);
}

} // namespace

TEST(PrintLayout, PdfPrinterMatchesTheDesktopsPdfPage) {
    const TPdfPrinter pdf = PdfPrinter(TPaperSize::A4, 600);
    EXPECT_EQ(pdf.Metrics.PhysicalWidth, A4().PhysicalWidth);
    EXPECT_EQ(pdf.Metrics.PhysicalHeight, A4().PhysicalHeight);
    EXPECT_EQ(pdf.Metrics.OffsetX, A4().OffsetX);
    EXPECT_EQ(pdf.Metrics.PrintableWidth, A4().PrintableWidth);
    EXPECT_EQ(pdf.Metrics.PrintableHeight, A4().PrintableHeight);
    const TPdfPrinter letter = PdfPrinter(TPaperSize::Letter, 300, true);
    EXPECT_EQ(letter.Metrics.PhysicalWidth, 3300);
    EXPECT_EQ(letter.Metrics.PhysicalHeight, 2550);
}

TEST(PrintLayout, PagePlacement) {
    TPrintPlacement p;
    // At s = 1 a 600-pixel bitmap prints 600 device pixels (one inch at 600 dpi) wide, centred.
    p.Centred = true;
    p.OffsetX = 300;
    p.OffsetY = -40;
    ExpectRect(PrintImageRect(p, A4(), 600, 400), 2096, 3225, 2696, 3625);
    EXPECT_EQ(p.OffsetX, 0); // centring drops the offsets
    EXPECT_EQ(p.OffsetY, 0);

    // Not centred: the printable corner, then the offsets; s = 1.5.
    p.Centred = false;
    p.Slider = 15;
    p.OffsetX = 50;
    p.OffsetY = -100;
    ExpectRect(PrintImageRect(p, A4(), 600, 400), 133, -17, 1033, 583);
}

TEST(PrintLayout, PreviewPlacementAndDrag) {
    const TPreviewSize portrait = PrintPreviewSize(A4());
    EXPECT_EQ(portrait.Width, 210);
    EXPECT_EQ(portrait.Height, 300);
    TPrinterMetrics landscape = A4();
    std::swap(landscape.PrintableWidth, landscape.PrintableHeight);
    EXPECT_EQ(PrintPreviewSize(landscape).Width, 300);
    EXPECT_EQ(PrintPreviewSize(landscape).Height, 210);

    TPrintPlacement p;
    p.OffsetX = 100;
    p.OffsetY = 200;
    ExpectRect(PreviewImageRect(p, A4(), portrait, 600, 400), 8, 13, 34, 31);
    p.Centred = true;
    // The drag test looks at the rectangle the image would have if it were not centred.
    ExpectRect(PreviewDragRect(p, A4(), portrait, 600, 400), 8, 13, 34, 31);
    ExpectRect(PreviewImageRect(p, A4(), portrait, 600, 400), 92, 141, 118, 159);
    EXPECT_EQ(p.OffsetX, 0);

    p.Centred = false;
    DragPrintImage(p, A4(), portrait, 10, -3);
    EXPECT_EQ(p.OffsetX, 228); // Round(4792 / 210 × 10)
    EXPECT_EQ(p.OffsetY, -69); // Round(6851 / 300 × -3)
}

TEST(PrintLayout, OffsetsBeyondANewPrinterGoBackToZero) {
    TPrintPlacement p;
    p.OffsetX = 4792; // on the edge: kept
    p.OffsetY = 6851;
    ClampPrintOffsets(p, A4());
    EXPECT_EQ(p.OffsetX, 4792);
    p.OffsetX = 4793;
    ClampPrintOffsets(p, A4());
    EXPECT_EQ(p.OffsetX, 0);
    EXPECT_EQ(p.OffsetY, 0);
}

TEST(PrintLayout, SliderAndPercentage) {
    EXPECT_EQ(PrintPercentForSlider(160), 1600);
    EXPECT_EQ(PrintPercentForSlider(1), 10);
    TPrintPlacement p;
    p.Slider = 160;
    EXPECT_FLOAT_EQ(p.Scale(), 16.0f);
    EXPECT_EQ(PrintSliderForPercent(155), 16); // Round(15.5)
    EXPECT_EQ(PrintSliderForPercent(145), 14); // Round(14.5): halves go to even
    EXPECT_EQ(PrintSliderForPercent(10), 1);
    EXPECT_EQ(PrintSliderForPercent(1600), 160);
}
