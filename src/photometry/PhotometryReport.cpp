/*
 * Report rows take the document's file name in place of the aperture number and copy the other six
 * cells from a result row. The rows can be written to a workbook, and the magnitude column becomes
 * chart points. Rows whose magnitude is not a number have no point, but the others keep their row
 * index as X.
 */
#include "photometry/PhotometryReport.h"

#include "core/TextReport.h"

#include <charconv>
#include <cmath>
#include <filesystem>

const std::array<const char*, 7>& ReportColumnCaptions() {
    static const std::array<const char*, 7> captions = {
        "File", "CX", "CY", "Magnitude", "Difference", "S/N", "Uncertainty"};
    return captions;
}

void TPhotometryReport::AddReportRow(const std::string& documentName, const TResultRow& result) {
    TReportRow row;
    // Only the final path component is kept; "/data/a.fit" becomes "a.fit".
    row[0] = std::filesystem::path(documentName).filename().string();
    // Starting at 1 leaves the aperture number out; cell 0 holds the file name.
    for (std::size_t c = 1; c < row.size(); ++c)
        row[c] = result[c];
    rows_.push_back(std::move(row));
}

bool WritePhotometryWorkbook(const std::vector<TReportRow>& rows, const std::string& path) {
    // A1:H1 is bold, the eighth column included although it stays empty.
    static const TWorkbookLayout layout{
        "Zelvane Image Photometry",
        {"File", "CX", "CY", "Magnitude", "Difference", "S/N", "Uncertainty"},
        8,
        15,
        12,
        8};
    return WriteTextWorkbook(layout, rows, path);
}

std::vector<TChartPoint> ChartPoints(const std::vector<TReportRow>& rows) {
    std::vector<TChartPoint> points;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& text = rows[i][3];
        double y = 0;
        // The whole cell must parse, so "-", an empty cell or a trailing character gives no point,
        // and the row index is not reused.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), y);
        if (error == std::errc() && end == text.data() + text.size() && std::isfinite(y))
            points.push_back({static_cast<double>(i), y});
    }
    return points;
}
