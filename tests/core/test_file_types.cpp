/*
 * Checks the file-dialog filter strings and the extension lookups: SaveFilter's output for each
 * kind code, the shape of OpenFilter, the extension-to-save-format table, and that every extension
 * SupportedExtensions lists appears in the open dialog's first filter.
 */
#include "core/FileTypes.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

TEST(FileTypes, SaveFilterPerKindCode) {
    // Codes 1 and 16 get no save filter at all.
    EXPECT_EQ(SaveFilter(1), "");
    EXPECT_EQ(SaveFilter(16), "");
    EXPECT_EQ(SaveFilter(-1), "FITS Files (*.fit, *.fits, *.fts)|*.fit;*.fits;*.fts|"
                              "TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|All Files (*.*)|*.*|");
    EXPECT_EQ(SaveFilter(48), "TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|All Files (*.*)|*.*|");
    EXPECT_EQ(SaveFilter(32), "PNG Files (*.png)|*.png|TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|"
                              "All Files (*.*)|*.*|");
    const std::string open = OpenFilter();
    EXPECT_EQ(open.rfind("All Supported Images|*.bmp;*.dib;", 0), 0u);
    // 44 separators, since every description and every pattern is followed by '|': 22 entries.
    EXPECT_EQ(std::count(open.begin(), open.end(), '|'), 44);
}

TEST(FileTypes, SaveFormatByUpperCasedExtension) {
    // Only the last path component's extension counts, compared without regard to case:
    // 'dir.jpg/noext' has none, and 'dir.v2/c.targa' is TARGA.
    const std::pair<const char*, int> table[] = {
        {"a.Tif", FIF_TIFF},
        {"b.jpe", FIF_JPEG},
        {"dir.v2/c.targa", FIF_TARGA},
        {"d.DIB", FIF_BMP},
        {"e.pgm", FIF_UNKNOWN},
        {"f.hdr", FIF_UNKNOWN},
        {"noext", FIF_UNKNOWN},
        {"dir.jpg/noext", FIF_UNKNOWN},
        {"g.xpm", FIF_XPM},
    };
    for (auto [path, format] : table)
        EXPECT_EQ(SaveFormatForExtension(path), format) << path;
}

TEST(FileTypes, SupportedExtensions) {
    EXPECT_EQ(SupportedExtensions().size(), 28u);
    // The open dialog's first filter shows every image the folder browser steps through.
    const std::string open = OpenFilter();
    // Cuts at the second '|' to keep the first entry's description and patterns, then appends ';'
    // so the last pattern also reads '*.ext;'.
    const std::string all = open.substr(0, open.find('|', open.find('|') + 1)) + ";";
    for (const std::string& extension : SupportedExtensions()) {
        std::string pattern = "*" + extension + ";";
        // The filter's patterns are lower case, so the extension is lowered before the search.
        std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(all.find(pattern), std::string::npos) << extension;
    }
    // Directories and letter case do not matter: .Fits at the end of a path is accepted.
    EXPECT_TRUE(IsSupportedExtension("/data/M31.Fits"));
    EXPECT_TRUE(IsSupportedExtension("x.jpe"));
    EXPECT_FALSE(IsSupportedExtension("x.txt"));
    EXPECT_FALSE(IsSupportedExtension("x.mng"));
}
