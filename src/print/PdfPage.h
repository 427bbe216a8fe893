#pragma once
// Printing to a PDF file without a printer: one page holding the display bitmap in the rectangle
// the print layout computed, as a printer with the page's size, margins and resolution would
// print it. The pixels are stored losslessly.

#include "print/PrintLayout.h"

#include <string>

class TDisplayBitmap;

enum class TPaperSize { A4, Letter };

// A printer that prints into a PDF file: its page in points and the device pixels it reports.
struct TPdfPrinter {
    double PageWidthPt = 0;
    double PageHeightPt = 0;
    int Dpi = 600;
    TPrinterMetrics Metrics;
};

// The page of a PDF file of that paper, with 10-point margins all round, at dpi device pixels
// per inch (the pixels rounded as the desktop's PDF printer rounds them).
TPdfPrinter PdfPrinter(TPaperSize paper, int dpi, bool landscape = false);

// Writes the page through a temporary file and a rename. dest is in device pixels relative to
// the printable area's corner. title goes into the document information. False on failure,
// with errorText saying why.
bool WritePdfPage(const std::string& path, const TPdfPrinter& printer, const TPrintRect& dest,
                  const TDisplayBitmap& bitmap, const std::string& title, std::string& errorText);
