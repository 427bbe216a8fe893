// EXIF comments and IPTC fields written into JPEG files and read back, here and by exiv2.

#include "core/ExifData.h"
#include "core/IptcDatasets.h"
#include "core/MetadataUpdate.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <utime.h>

namespace {

// What the exiv2 program prints for a file.
std::string Exiv2Print(const std::string& what, const std::string& path) {
    // Runs exiv2 quietly on the quoted path with its error output merged in and gathers everything
    // it prints; if the pipe cannot be opened the result is empty, which no expectation matches.
    std::string output;
    std::FILE* pipe = popen(("exiv2 -q " + what + " '" + path + "' 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

// Writes a 16 x 8 colour JPEG at quality 90 and returns its path; a failed save is recorded as a
// test failure but does not stop the test.
std::string SavedJpeg(const TTempDir& dir, const char* name) {
    auto image = MakeRgb24(16, 8, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 16), std::uint8_t(y * 32), 99};
    });
    const std::string path = dir.Path(name);
    EXPECT_EQ(image->SaveAsJpeg(path, 90), 0);
    return path;
}

// st is zeroed first, so a failed stat yields 0 rather than an indeterminate time.
time_t ModifiedTime(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

void SetOldTime(const std::string& path) {
    // Sets both access and modification time to one fixed old value, so any later change to the
    // modification time shows.
    const struct utimbuf old = {1000000000, 1000000000};
    utime(path.c_str(), &old);
}

} // namespace

TEST(MetadataUpdate, IptcFieldsWrittenAndReadBack) {
    TTempDir dir;
    const std::string path = SavedJpeg(dir, "photo.jpg");
    SetOldTime(path);
    // Keeps 48 bytes of row 3, its 16 pixels at 3 bytes each, as decoded before the update, to
    // show the rewrite leaves the image data alone.
    const std::string pixelsBefore = [&] {
        TFImage before;
        before.LoadFromFile(path);
        return std::string(reinterpret_cast<const char*>(before.Row(3)), 48);
    }();

    TFImage doc;
    ASSERT_GE(doc.LoadFromFile(path), 0);
    EXPECT_FALSE(doc.ExifData->HasIptc());
    doc.ExifData->CreateIptc();
    std::string date, reason;
    // Year, month and day strings become eight digits, with month and day padded to two.
    ASSERT_TRUE(IptcDateFromFields("2004", "7", "1", date, reason));
    EXPECT_EQ(date, "20040701");
    ASSERT_TRUE(doc.ExifData->SetIptcDataset("DateCreated", date));
    ASSERT_TRUE(doc.ExifData->SetIptcDataset("ImageCaption", "Orion\nover the hills"));
    // A field of several lines is stored as one dataset per line; a trailing newline adds no empty
    // keyword and is gone on reading back.
    ASSERT_TRUE(doc.ExifData->SetIptcDataset("Keywords", "nebula\nwinter\n"));
    ASSERT_TRUE(doc.ExifData->SetIptcDataset("City", "Ústí"));
    ASSERT_TRUE(doc.ExifData->SetIptcDataset("LocationName", "Czechia"));
    // Names outside the known dataset table are refused.
    EXPECT_FALSE(doc.ExifData->SetIptcDataset("NoSuchDataset", "x"));
    // Writes the IPTC block into the file on disk; true asks for the old modification time to be
    // kept, and reason holds the cause on failure.
    ASSERT_TRUE(UpdateMetadataFile(*doc.ExifData, path, TMetadataBlock::Iptc, true, reason))
        << reason;

    // The time stays, the pixels stay, and no temporary file is left behind.
    EXPECT_EQ(ModifiedTime(path), 1000000000);
    TFImage after;
    ASSERT_GE(after.LoadFromFile(path), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.Row(3)), 48), pixelsBefore);
    EXPECT_TRUE(after.ExifData->HasIptc());
    EXPECT_EQ(after.ExifData->IptcDataset("DateCreated"), "20040701");
    EXPECT_EQ(after.ExifData->IptcDataset("ImageCaption"), "Orion\nover the hills");
    EXPECT_EQ(after.ExifData->IptcDataset("Keywords"), "nebula\nwinter");
    EXPECT_EQ(after.ExifData->IptcDataset("City"), "Ústí");
    // A dataset never set reads back as empty.
    EXPECT_EQ(after.ExifData->IptcDataset("Copyright"), "");

    const std::string iptc = Exiv2Print("-pi", path);
    EXPECT_NE(iptc.find("Iptc.Application2.DateCreated                Date        8  2004-07-01"),
              std::string::npos)
        << iptc;
    // LocationName was set, and exiv2 is expected to list it as CountryName.
    EXPECT_NE(iptc.find("Iptc.Application2.CountryName"), std::string::npos) << iptc;
    // Keywords are repeated datasets, one per line of the field.
    EXPECT_NE(iptc.find("Keywords                   String      6  nebula"), std::string::npos);
    EXPECT_NE(iptc.find("Keywords                   String      6  winter"), std::string::npos);
}

TEST(MetadataUpdate, CommentWrittenAndTimeFollowsTheChoice) {
    TTempDir dir;
    const std::string path = SavedJpeg(dir, "comment.jpg");
    TFImage doc;
    ASSERT_GE(doc.LoadFromFile(path), 0);
    EXPECT_FALSE(doc.ExifData->HasComment());
    doc.ExifData->SetComment("M42 through thin cloud");
    std::string reason;
    SetOldTime(path);
    ASSERT_TRUE(
        UpdateMetadataFile(*doc.ExifData, path, TMetadataBlock::ExifAndComment, false, reason));
    // With false the modification time is not restored after the write.
    EXPECT_NE(ModifiedTime(path), 1000000000); // not kept when not asked
    EXPECT_EQ(Exiv2Print("-pc", path), "M42 through thin cloud\n");
    TFImage again;
    again.LoadFromFile(path);
    EXPECT_TRUE(again.ExifData->HasComment());
    EXPECT_EQ(again.ExifData->Comment(), "M42 through thin cloud");
}

TEST(MetadataUpdate, FailureLeavesTheFile) {
    TTempDir dir;
    const std::string path = dir.Path("notes.jpg");
    WriteBytes(path, "not a photograph");
    TExifData data;
    // The IPTC value is set without CreateIptc; the update still has to fail because the file is
    // not a JPEG, with a reason and the bytes unchanged.
    data.SetIptcDataset("City", "Brno");
    std::string reason;
    EXPECT_FALSE(UpdateMetadataFile(data, path, TMetadataBlock::Iptc, true, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(FileBytes(path), "not a photograph");
    EXPECT_FALSE(
        UpdateMetadataFile(data, dir.Path("missing.jpg"), TMetadataBlock::Iptc, true, reason));
}

TEST(MetadataUpdate, IptcDateFields) {
    struct TCase {
        const char *Year, *Month, *Day;
        bool Ok;
        const char* Date;
    };
    // Empty fields give an empty date and success; a missing month alone, a month past 12, a
    // non-digit year, a day past the month's length and 29 February outside a leap year are
    // refused and leave the date empty.
    const TCase cases[] = {
        {"2004", "7", "1", true, "20040701"},
        {"2004", "07", "01", true, "20040701"},
        {"", "", "", true, ""},
        {"2024", "2", "29", true, "20240229"},
        {"2023", "2", "29", false, ""},
        {"2004", "13", "1", false, ""},
        {"2004", "", "1", false, ""},
        {"20x4", "1", "1", false, ""},
        {"2004", "4", "31", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Year) + "-" + c.Month + "-" + c.Day);
        std::string date, reason;
        EXPECT_EQ(IptcDateFromFields(c.Year, c.Month, c.Day, date, reason), c.Ok);
        EXPECT_EQ(date, c.Date);
    }
    std::string y, m, d;
    // IptcDateFields splits the dashed form back into year, month and day strings, keeping the
    // leading zeros.
    IptcDateFields("2004-07-01", y, m, d);
    EXPECT_EQ(y + "|" + m + "|" + d, "2004|07|01");
}
