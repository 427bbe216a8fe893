#pragma once
// The photometry report: rows collected from the results of many images, to follow a star
// through a series of exposures; saved as comma-separated text, exported as a workbook, charted.

#include "core/TextReport.h"
#include "photometry/PhotometryResults.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// "File", "CX", "CY", "Magnitude", "Difference", "S/N", "Uncertainty".
using TReportRow = std::array<std::string, 7>;

const std::array<const char*, 7>& ReportColumnCaptions();

class TPhotometryReport : public TTextRows<7> {
public:
    // Appends the document's name without folder and the result row's six values.
    void AddReportRow(const std::string& documentName, const TResultRow& result);
};

// The workbook export: sheet "Zelvane Image Photometry" with the header row, bold A1:H1,
// column widths 15 and 12, one text row per report row. False if the file was not written.
bool WritePhotometryWorkbook(const std::vector<TReportRow>& rows, const std::string& path);

// A point of the magnitude chart: the observation number (the row's index) and its magnitude.
struct TChartPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TChartPoint&) const = default;
};
// Rows without a magnitude ("-") have no point; the others keep their own observation number.
std::vector<TChartPoint> ChartPoints(const std::vector<TReportRow>& rows);
