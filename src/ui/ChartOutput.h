#pragma once
// What the chart windows (histogram, photometry) do with their chart: a picture on white for the
// clipboard and for bitmap files, and printing in landscape once per requested copy.

#include <QImage>
#include <QString>

#include <functional>

class QChartView;
class QPrinter;
class QWidget;

// The chart at the view's size, drawn on white.
QImage ChartOnWhite(QChartView* view);
void CopyChart(QChartView* view);
// Writes the chart as a BMP file through a temporary file; an error box with the cause when it
// fails.
bool SaveChartBitmap(QChartView* view, const QString& path);

// Asks for the printer (the print dialog; false when cancelled).
using TAskPrinter = std::function<bool(QPrinter& printer, QWidget* parent)>;
bool AskPrinterDialog(QPrinter& printer, QWidget* parent);
// A landscape page per requested copy, the chart scaled to the page; nothing for 0 copies.
void PrintChart(QChartView* view, QWidget* parent, const TAskPrinter& ask);
