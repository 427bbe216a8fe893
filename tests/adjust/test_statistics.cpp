// Statistics routines, the report rows and its CSV text.

#include "adjust/Statistics.h"
#include "adjust/StatisticsReport.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

// Counts is indexed by value, then channel; RGB24 samples go to their own bins with Scale 1, and
// RGB48 samples are divided by 257: 65535 to 255, 257 to 1.
TEST(Histogram, ColourBins) {
    auto rgb24 = MakeRgb24(1, 1, [](int, int) { return std::array<std::uint8_t, 3>{10, 20, 30}; });
    TColourHistogram h;
    ASSERT_EQ(RegionColourHistogram(WholeImage(*rgb24), *rgb24, h), 0);
    EXPECT_EQ(h.Counts[10][0], 1u);
    EXPECT_EQ(h.Counts[20][1], 1u);
    EXPECT_EQ(h.Counts[30][2], 1u);
    EXPECT_EQ(h.Scale, 1.0);

    auto rgb48 = MakeRgb48(1, 1, [](int, int) {
        return std::array<std::uint16_t, 3>{65535, 0, 257};
    });
    ASSERT_EQ(RegionColourHistogram(WholeImage(*rgb48), *rgb48, h), 0);
    EXPECT_EQ(h.Counts[255][0], 1u);
    EXPECT_EQ(h.Counts[0][1], 1u);
    EXPECT_EQ(h.Counts[1][2], 1u);
}

// Grey bins scale from 0 to the maximum: Round(v * 255 / 510) puts 255 in bin 128 and 510 in bin
// 255, and Scale is 255 / 510 = 0.5.
TEST(Histogram, GreyBinsCountFromZeroToTheMaximum) {
    const std::uint16_t values[] = {255, 510, 510};
    auto image = MakeGrey16(3, 1, [&](int x, int) { return values[x]; });
    TGreyHistogram h;
    ASSERT_EQ(RegionGreyHistogram(WholeImage(*image), *image, h), 0);
    EXPECT_EQ(h.Bins[128], 1); // Round(127.5)
    EXPECT_EQ(h.Bins[255], 2);
    EXPECT_DOUBLE_EQ(h.Scale, 0.5);
    EXPECT_EQ(h.Minimum, 255);
    EXPECT_EQ(h.Maximum, 510);

    // For an all-zero image the test expects Scale 1 and every bin empty.
    auto zero = MakeGrey16(4, 4, [](int, int) { return std::uint16_t(0); });
    ASSERT_EQ(RegionGreyHistogram(WholeImage(*zero), *zero, h), 0);
    EXPECT_EQ(h.Scale, 1.0);
    for (double bin : h.Bins)
        ASSERT_EQ(bin, 0);
}

// Each failing image raises exactly one error, number 3001, whose detail names the cause.
TEST(Histogram, FaultsNameTheirCause) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        float a, b;
        const char* cause;
    };
    const Row rows[] = {
        {"all negative", -5, -1, "The image has no sample above 0 to scale the histogram by."},
        {"nothing finite", nan, std::numeric_limits<float>::infinity(),
         "The image has no finite samples."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TMessageRecorder messages;
        auto image = MakeGreyFloat(2, 1, [&](int x, int) { return x ? row.b : row.a; });
        TGreyHistogram h;
        EXPECT_LT(RegionGreyHistogram(WholeImage(*image), *image, h), 0);
        ASSERT_EQ(messages.Count(TMessageKind::Error), 1u);
        EXPECT_EQ(messages.Last().Text, "An error has occured. Please note error number: 3001.");
        EXPECT_EQ(messages.Last().Detail, row.cause);
    }
}

// Values 2 4 4 4 5 5 7 9: sum 40, mean 5, squared deviations 32, and 32 / 8 = 4, so the standard
// deviation is 2.
TEST(Statistics, GreyAndColour) {
    const std::uint16_t values[] = {2, 4, 4, 4, 5, 5, 7, 9};
    auto grey = MakeGrey16(4, 2, [&](int x, int y) { return values[x + 4 * y]; });
    TGreyStatistics g;
    ASSERT_EQ(RegionGreyStatistics(WholeImage(*grey), *grey, g), 0);
    EXPECT_EQ(g.Count, 8);
    EXPECT_DOUBLE_EQ(g.Sum, 40);
    EXPECT_DOUBLE_EQ(g.Mean, 5);
    EXPECT_DOUBLE_EQ(g.StdDev, 2); // population form
    EXPECT_EQ(g.Minimum, 2);
    EXPECT_EQ(g.Maximum, 9);

    // Red 0 and 10 give mean 5 and deviation 5; green is 7 in both, deviation 0. ImageMean
    // averages all six samples: 0 + 10 + 7 + 7 + 200 + 200 = 424.
    auto colour = MakeRgb24(2, 1, [](int x, int) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x ? 10 : 0), 7, 200};
    });
    TColourStatistics c;
    ASSERT_EQ(RegionColourStatistics(WholeImage(*colour), *colour, c), 0);
    EXPECT_DOUBLE_EQ(c.Mean[0], 5);
    EXPECT_DOUBLE_EQ(c.StdDev[0], 5);
    EXPECT_DOUBLE_EQ(c.StdDev[1], 0);
    EXPECT_EQ(c.Maximum[2], 200);
    EXPECT_DOUBLE_EQ(ImageMean(*colour), (0 + 10 + 14 + 400) / 6.0);
    EXPECT_DOUBLE_EQ(ImageMean(*grey), 5);
}

// The test expects the region {0, 0, 2, 1} to fall outside the 2 x 2 image, with error 3000.
TEST(Statistics, RegionsOutsideTheImageAreRefused) {
    TMessageRecorder messages;
    auto grey = MakeGrey16(2, 2, [](int, int) { return std::uint16_t(1); });
    double lo = 0, hi = 0;
    EXPECT_LT(RegionGreyMinMax({0, 0, 2, 1}, *grey, lo, hi), 0);
    EXPECT_EQ(messages.Last().Text, "An error has occured. Please note error number: 3000.");
    EXPECT_EQ(messages.Last().Detail, "The region lies outside the image.");
}

// A refused image still adds a row, marked ***ERROR*** in its first cell, and the report keeps
// accepting images afterwards.
TEST(StatisticsReport, AnImageWithoutStatisticsSaysWhy) {
    TMessageRecorder messages;
    TFImage indexed;
    ASSERT_EQ(indexed.Allocate(true, 4, 4, 8), 0);
    TStatisticsReport report;
    EXPECT_FALSE(report.AddImage(indexed));
    EXPECT_EQ(report.Rows().at(0)[0], "***ERROR***");
    EXPECT_EQ(messages.Last().Detail,
              "The image is Indexed8; colour statistics need an RGB24 or RGB48 image.");
    EXPECT_TRUE(report.AddImage(*MakeGrey16(1, 1, [](int, int) { return std::uint16_t(1); })));
}

// A colour image adds one row per channel, R, G and B, and a grey image one row marked *; each row
// holds the file's base name, the size, the bits per pixel and four figures to three decimals,
// which for the grey samples 1 and 3 read 1, 3, 2 and 1.
TEST(StatisticsReport, RowsAndCsv) {
    auto colour = MakeRgb24(3, 2, [](int, int) { return std::array<std::uint8_t, 3>{1, 2, 3}; });
    colour->FileName = "/some/folder/moon.png";
    auto grey = MakeGrey16(2, 2, [](int x, int) { return std::uint16_t(x ? 3 : 1); });
    grey->FileName = "/x/m31.fits";

    TStatisticsReport report;
    report.AddImage(*colour);
    report.AddImage(*grey);
    ASSERT_EQ(report.Rows().size(), 4u);
    EXPECT_EQ(report.Rows()[0],
              (TStatisticsRow{"moon.png", "R", "3 x 2", "24", "1.000", "1.000", "1.000", "0.000"}));
    EXPECT_EQ(report.Rows()[2][1], "B");
    EXPECT_EQ(report.Rows()[3],
              (TStatisticsRow{"m31.fits", "*", "2 x 2", "16", "1.000", "3.000", "2.000", "1.000"}));
    // Cells are joined by commas and rows end in CR LF; only the first 60 characters are compared.
    EXPECT_EQ(report.Csv().substr(0, 60),
              std::string("moon.png,R,3 x 2,24,1.000,1.000,1.000,0.000\r\nmoon.png,G,3 x 2,24,")
                  .substr(0, 60));

    TTempDir dir;
    ASSERT_TRUE(report.SaveCsv(dir.Path("report.csv")));
    EXPECT_EQ(FileBytes(dir.Path("report.csv")), report.Csv());
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(report.SaveCsv(dir.Path("missing/report.csv")));

    // Delete removes one row; an index past the end is ignored, leaving 3 of the 4.
    report.Delete(0);
    report.Delete(99);
    EXPECT_EQ(report.Rows().size(), 3u);
    report.Clear();
    EXPECT_TRUE(report.Rows().empty());
}
