#pragma once
// The reports of the program (statistics, photometry) are tables of texts. They leave as
// comma-separated lines or as a spreadsheet workbook of text cells; both are written here.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A number with three decimals, as the reports show it ("0.000"); never "-0.000".
std::string Fixed3(double value);

// One line: the cells joined by ",", ended by CR LF. A cell holding a comma, a quote or a line
// break is quoted (quotes doubled) so that it stays one cell; all others are written as they are.
std::string CsvLine(const std::vector<std::string_view>& cells);

template <std::size_t N> std::string CsvText(const std::vector<std::array<std::string, N>>& rows) {
    std::string text;
    for (const auto& row : rows)
        text += CsvLine(std::vector<std::string_view>(row.begin(), row.end()));
    return text;
}

// A report's rows of N texts, in the order they were added.
template <std::size_t N> class TTextRows {
public:
    using TRow = std::array<std::string, N>;
    const std::vector<TRow>& Rows() const { return rows_; }
    // Nothing happens for an index past the end (no row selected).
    void Delete(std::size_t index) {
        if (index < rows_.size())
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void Clear() { rows_.clear(); }
    // One CsvLine per row, no header.
    std::string Csv() const { return CsvText(rows_); }
    // Writes the CSV; false on any error (the old file is kept).
    bool SaveCsv(const std::string& path) const;

protected:
    std::vector<TRow> rows_;
};

// Writes the text (any bytes) through a temporary file; false on any error (the old file is kept),
// with what went wrong in reason when one is given.
bool SaveText(const std::string& path, const std::string& text, std::string* reason = nullptr);

template <std::size_t N> bool TTextRows<N>::SaveCsv(const std::string& path) const {
    return SaveText(path, Csv());
}

// How a report looks as a workbook: one sheet, a header row whose first BoldColumns cells are
// bold (past the headers too), the first column FirstWidth wide and the next ones up to column
// WidthColumns OtherWidth wide; every report cell is written as text from row 2 on.
struct TWorkbookLayout {
    std::string Sheet;
    std::vector<std::string> Headers;
    int BoldColumns = 0;
    double FirstWidth = 0;
    double OtherWidth = 0;
    int WidthColumns = 0;
};

// cell(row, column) for row < rows and column < columns. False if the file was not written.
bool WriteTextWorkbook(const TWorkbookLayout& layout, std::size_t rows, std::size_t columns,
                       const std::function<const std::string&(std::size_t, std::size_t)>& cell,
                       const std::string& path);

template <std::size_t N>
bool WriteTextWorkbook(const TWorkbookLayout& layout,
                       const std::vector<std::array<std::string, N>>& rows,
                       const std::string& path) {
    return WriteTextWorkbook(
        layout, rows.size(), N,
        [&](std::size_t r, std::size_t c) -> const std::string& { return rows[r][c]; }, path);
}
