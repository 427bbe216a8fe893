/*
 * Writes report tables as text. Fixed3 formats numbers and CsvLine builds one quoted CSV line.
 * SaveText writes a whole text through a TAtomicFile. WriteTextWorkbook builds an xlsx workbook
 * with libxlsxwriter in the atomic file's temporary path and commits it only after every write
 * succeeded.
 */
#include "core/TextReport.h"

#include "core/AtomicFile.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <new>

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    const std::string s = text;
    // A small negative value such as -0.0004 prints as "-0.000" and is returned as "0.000".
    return s == "-0.000" ? "0.000" : s;
}

std::string CsvLine(const std::vector<std::string_view>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        const std::string_view cell = cells[i];
        // A cell without comma, quote, CR or LF is copied as it stands; any of them sends it
        // through quoting, so the cell a"b is written "a""b".
        if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
            line += cell;
            continue;
        }
        line += '"';
        for (char c : cell) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

bool SaveText(const std::string& path, const std::string& text, std::string* reason) {
    try {
        TAtomicFile file(path);
        // Commit runs only after a full Write; when either fails, the atomic file's failure text
        // is passed on.
        if (file.Write(text.data(), text.size()) && file.Commit())
            return true;
        if (reason)
            *reason = file.FailureText();
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = "not enough memory";
    }
    return false;
}

bool WriteTextWorkbook(const TWorkbookLayout& layout, std::size_t rows, std::size_t columns,
                       const std::function<const std::string&(std::size_t, std::size_t)>& cell,
                       const std::string& path) {
    try {
        TAtomicFile file(path);
        if (!file.Ok())
            return false;
        lxw_workbook* book = workbook_new(file.TempPath().c_str());
        if (!book)
            return false;
        lxw_worksheet* sheet = workbook_add_worksheet(book, layout.Sheet.c_str());
        lxw_format* bold = workbook_add_format(book);
        bool ok = sheet && bold;
        if (ok) {
            format_set_bold(bold);
            // Header cells span max(Headers, BoldColumns): with 2 headers and BoldColumns 4,
            // columns 2 and 3 get blank bold cells.
            const std::size_t headerCells =
                std::max(layout.Headers.size(), static_cast<std::size_t>(layout.BoldColumns));
            for (std::size_t c = 0; ok && c < headerCells; ++c) {
                const auto column = static_cast<lxw_col_t>(c);
                lxw_format* format =
                    c < static_cast<std::size_t>(layout.BoldColumns) ? bold : nullptr;
                ok = c < layout.Headers.size()
                         ? worksheet_write_string(sheet, 0, column, layout.Headers[c].c_str(),
                                                  format) == LXW_NO_ERROR
                         : worksheet_write_blank(sheet, 0, column, format) == LXW_NO_ERROR;
            }
            // Column 0 takes FirstWidth; with WidthColumns 4, columns 1 to 3 take OtherWidth.
            if (layout.WidthColumns > 0)
                ok = ok &&
                     worksheet_set_column(sheet, 0, 0, layout.FirstWidth, nullptr) == LXW_NO_ERROR;
            if (layout.WidthColumns > 1)
                ok = ok &&
                     worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(layout.WidthColumns - 1),
                                          layout.OtherWidth, nullptr) == LXW_NO_ERROR;
            // Report rows start at worksheet row 1, below the header; the first failed write stops
            // both loops.
            for (std::size_t r = 0; ok && r < rows; ++r)
                for (std::size_t c = 0; ok && c < columns; ++c)
                    ok = worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1),
                                                static_cast<lxw_col_t>(c), cell(r, c).c_str(),
                                                nullptr) == LXW_NO_ERROR;
        }
        // The workbook is closed even after a failed write, because closing writes the file and
        // frees the workbook; the target is replaced only when the writes, the close and the
        // commit all succeeded.
        const bool closed = workbook_close(book) == LXW_NO_ERROR;
        return ok && closed && file.Commit();
    } catch (...) {
        return false;
    }
}
