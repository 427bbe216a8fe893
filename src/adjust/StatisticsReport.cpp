/*
 * Turns one image into report rows: one row for Grey16 and GreyFloat images, three (R, G, B) for
 * every other kind, each with the file name, size, bits per pixel and the whole-image minimum,
 * maximum, mean and standard deviation formatted by Fixed3. A failed calculation yields error rows
 * in the same count, with only the first column filled. TStatisticsReport::AddImage appends these
 * rows, and WriteStatisticsWorkbook hands finished rows to WriteTextWorkbook with a fixed sheet
 * layout.
 */
#include "adjust/StatisticsReport.h"

#include "adjust/Statistics.h"
#include "core/TextReport.h"
#include "core/fimage.h"

#include <filesystem>

const TToolInfo StatisticsToolInfo = {"acnImageStatistics", "stats", "statistics",
                                      "image.html#statistics"};

namespace {

// Keeps only the last path element: "/data/m31.fit" gives "m31.fit"; an empty path gives "".
std::string BaseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

TStatisticsRow ErrorRow() {
    TStatisticsRow row;
    row[0] = "***ERROR***";
    return row;
}

} // namespace

const std::array<const char*, 8>& StatisticsColumnCaptions() {
    static const std::array<const char*, 8> captions = {"Image",   "Chan.",   "Size", "BPP",
                                                        "Minimum", "Maximum", "Mean", "Std. Dev."};
    return captions;
}

std::vector<TStatisticsRow> StatisticsRows(const TFImage& image) {
    const std::string name = BaseName(image.FileName);
    const std::string size = std::to_string(image.Width) + " x " + std::to_string(image.Height);
    const std::string bpp = std::to_string(image.BitsPerPixel);
    const TImageKind kind = image.Kind();
    if (kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat) {
        TGreyStatistics s;
        if (RegionGreyStatistics(WholeImage(image), image, s) < 0)
            return {ErrorRow()};
        return {{name, "*", size, bpp, Fixed3(s.Minimum), Fixed3(s.Maximum), Fixed3(s.Mean),
                 Fixed3(s.StdDev)}};
    }
    TColourStatistics s;
    if (RegionColourStatistics(WholeImage(image), image, s) < 0)
        return {ErrorRow(), ErrorRow(), ErrorRow()};
    static const char* const channels[3] = {"R", "G", "B"};
    std::vector<TStatisticsRow> rows;
    for (int c = 0; c < 3; ++c)
        rows.push_back({name, channels[c], size, bpp, Fixed3(s.Minimum[c]), Fixed3(s.Maximum[c]),
                        Fixed3(s.Mean[c]), Fixed3(s.StdDev[c])});
    return rows;
}

bool TStatisticsReport::AddImage(const TFImage& image) {
    bool ok = true;
    for (auto& row : StatisticsRows(image)) {
        // ok turns false at the first error row, but every row is still appended so the report
        // shows it.
        ok = ok && row[0] != ErrorRow()[0];
        rows_.push_back(std::move(row));
    }
    return ok;
}

bool WriteStatisticsWorkbook(const std::vector<TStatisticsRow>& rows, const std::string& path) {
    // A1:I1 is bold, the ninth column included although it stays empty.
    static const TWorkbookLayout layout{
        "Zelvane Image Statistics",
        {"Image", "Channel", "Size", "BPP", "Minimum", "Maximum", "Mean", "Std. Dev."},
        9,
        30,
        12,
        8};
    return WriteTextWorkbook(layout, rows, path);
}
