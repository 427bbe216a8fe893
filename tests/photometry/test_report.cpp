// The photometry report: rows from the results, its CSV text and the chart's points.

#include "photometry/PhotometryReport.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Makes a seven-column result row with the magnitude in column 3; a "-" magnitude also makes
// column 4 "-". Column 0 is the one the report replaces with the file name.
TResultRow Result(const std::string& magnitude) {
    return {"3",      "10.000", "20.000", magnitude, magnitude == "-" ? "-" : "0.500",
            "90.000", "0.027"};
}

} // namespace

TEST(Report, RowsCarryTheFileNameAndTheSixValues) {
    TPhotometryReport report;
    // Only the part after the last slash is kept as the name, and the spaces in it are kept too.
    report.AddReportRow("/data/night 1/m31-001.fits", Result("10.500"));
    const TReportRow want = {"m31-001.fits", "10.000", "20.000", "10.500",
                             "0.500",        "90.000", "0.027"};
    ASSERT_EQ(report.Rows().size(), 1u);
    EXPECT_EQ(report.Rows()[0], want);
    // A name with no slash is kept whole.
    report.AddReportRow("Paste", Result("-"));
    EXPECT_EQ(report.Rows()[1][0], "Paste");

    // An index past the last row deletes nothing.
    report.Delete(7); // nothing selected there
    EXPECT_EQ(report.Rows().size(), 2u);
    report.Delete(0);
    EXPECT_EQ(report.Rows()[0][0], "Paste");
    report.Clear();
    EXPECT_TRUE(report.Rows().empty());
}

TEST(Report, CsvHasOneCrLfLinePerRowAndKeepsCommasInNames) {
    TPhotometryReport report;
    report.AddReportRow("/a/one.fits", Result("10.500"));
    report.AddReportRow("/a/two.fits", Result("-"));
    // A name holding a comma and quotes is written in quotes, with each inner quote doubled.
    report.AddReportRow("/a/three, \"best\".fits", Result("10.600"));
    EXPECT_EQ(report.Csv(),
              "one.fits,10.000,20.000,10.500,0.500,90.000,0.027\r\n"
              "two.fits,10.000,20.000,-,-,90.000,0.027\r\n"
              "\"three, \"\"best\"\".fits\",10.000,20.000,10.600,0.500,90.000,0.027\r\n");

    TTempDir dir;
    ASSERT_TRUE(report.SaveCsv(dir.Path("report.csv")));
    EXPECT_EQ(FileBytes(dir.Path("report.csv")), report.Csv());
    // Saving into a folder that does not exist returns false.
    EXPECT_FALSE(report.SaveCsv(dir.Path("missing/report.csv")));
}

TEST(Report, ChartPointsSkipRowsWithoutAMagnitude) {
    TPhotometryReport report;
    for (const char* m : {"10.500", "10.700", "10.600"})
        report.AddReportRow("x.fits", Result(m));
    // Each point is the row's index and its magnitude.
    const std::vector<TChartPoint> three = {{0, 10.5}, {1, 10.7}, {2, 10.6}};
    EXPECT_EQ(ChartPoints(report.Rows()), three);

    report.AddReportRow("y.fits", Result("-"));
    report.AddReportRow("z.fits", Result("-1.250"));
    // The "-" row is skipped but keeps its index, so z.fits is point 4, and a negative magnitude
    // is kept.
    const std::vector<TChartPoint> five = {{0, 10.5}, {1, 10.7}, {2, 10.6}, {4, -1.25}};
    EXPECT_EQ(ChartPoints(report.Rows()), five);
}
