#pragma once
// The growing statistics report: eight text columns per row, one row per grey image and three
// per colour image, saved as comma-separated text or as a spreadsheet workbook.

#include "core/TextReport.h"
#include "core/ToolInfo.h"

#include <array>
#include <string>
#include <vector>

class TFImage;

// The Statistics window and zelvane-cli stats.
extern const TToolInfo StatisticsToolInfo;

using TStatisticsRow = std::array<std::string, 8>;

class TStatisticsReport : public TTextRows<8> {
public:
    // Adds the rows of the image (file name without folder); a failed row reads "***ERROR***"
    // (after the message that says why) and the result is false.
    bool AddImage(const TFImage& image);
};

// The column captions of the report window.
const std::array<const char*, 8>& StatisticsColumnCaptions();

// Rows of one image, as the report adds them.
std::vector<TStatisticsRow> StatisticsRows(const TFImage& image);

// The spreadsheet export: sheet "Zelvane Image Statistics" with the header row, bold A1:I1,
// column widths 30 and 12, one text row per report row. False if the file was not written.
bool WriteStatisticsWorkbook(const std::vector<TStatisticsRow>& rows, const std::string& path);
