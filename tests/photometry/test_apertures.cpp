// Apertures: the centroid of a click, the radius coupling, the measurement and the results rows.

#include "photometry/Photometry.h"
#include "photometry/PhotometryResults.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct TStar {
    double X, Y, Flux, Sigma = 1.5;
};

// Flat sky with Gaussian stars integrated over each pixel, so a star's pixels sum to its flux;
// (X, Y) is the star's centre with pixel (i, j) covering i .. i + 1.
std::vector<double> Field(int width, int height, double sky, const std::vector<TStar>& stars,
                          double noise = 0) {
    std::vector<double> v(static_cast<std::size_t>(width) * height, sky);
    for (const TStar& s : stars) {
        const double k = 1 / (std::sqrt(2.0) * s.Sigma);
        auto share = [&](int i, double c) {
            return 0.5 * (std::erf((i + 1 - c) * k) - std::erf((i - c) * k));
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                v[static_cast<std::size_t>(y) * width + x] +=
                    s.Flux * share(x, s.X) * share(y, s.Y);
    }
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0, noise > 0 ? noise : 1);
    if (noise > 0)
        for (double& value : v)
            value += gauss(random);
    return v;
}

std::unique_ptr<TFImage> FloatField(int width, int height, double sky,
                                    const std::vector<TStar>& stars, double noise = 0) {
    const auto v = Field(width, height, sky, stars, noise);
    return MakeGreyFloat(width, height, [&](int x, int y) {
        return static_cast<float>(v[static_cast<std::size_t>(y) * width + x]);
    });
}

} // namespace

TEST(Centroid, FindsTheStarAndFailsOffTheImageOrOnFlatSky) {
    auto image = FloatField(64, 64, 100, {{30.3, 20.8, 50000}});
    float cx = 0, cy = 0;
    ASSERT_TRUE(FindCentroid(*image, 31, 20, 10, cx, cy));
    EXPECT_NEAR(cx, 30.3, 0.05);
    EXPECT_NEAR(cy, 20.8, 0.05);

    // The box Round(x - r) .. Round(x + r) must lie inside: 10 - 10 = 0 fits, 9 - 10 does not.
    auto flat = FloatField(64, 64, 100, {});
    EXPECT_FALSE(FindCentroid(*flat, 10, 10, 10, cx, cy)); // fits, but nothing above the edges
    EXPECT_EQ(cx, -1);
    EXPECT_EQ(cy, -1);
    auto star = FloatField(64, 64, 100, {{10, 10, 5000}, {53, 53, 5000}});
    EXPECT_TRUE(FindCentroid(*star, 10, 10, 10, cx, cy));
    EXPECT_FALSE(FindCentroid(*star, 9, 10, 10, cx, cy));
    EXPECT_FALSE(FindCentroid(*star, 10, 9, 10, cx, cy));
    EXPECT_TRUE(FindCentroid(*star, 53, 53, 10, cx, cy));
    EXPECT_FALSE(FindCentroid(*star, 54, 53, 10, cx, cy));
    EXPECT_FALSE(FindCentroid(*star, 53, 54, 10, cx, cy));
}

TEST(Centroid, WeighsOnlyPixelsAboveTheEdgeMean) {
    // A 3 x 3 box: edge mean (8 x 10 + 8 x 10) / 16 = 10; only the centre weighs, so the
    // centroid is the middle of pixel (5, 7). Grey16 samples and corners counted twice.
    auto image = MakeGrey16(
        11, 11, [](int x, int y) -> std::uint16_t { return x == 5 && y == 7 ? 40 : 10; });
    float cx = 0, cy = 0;
    ASSERT_TRUE(FindCentroid(*image, 5, 7, 1, cx, cy));
    EXPECT_FLOAT_EQ(cx, 5.5f);
    EXPECT_FLOAT_EQ(cy, 7.5f);
}

TEST(Centroid, NonFiniteSamplesAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto image = MakeGreyFloat(11, 11, [&](int x, int y) {
        if (x == 3 && y == 3)
            return nan; // an edge pixel of the box
        if (x == 6 && y == 5)
            return std::numeric_limits<float>::infinity();
        return x == 5 && y == 5 ? 50.f : 10.f;
    });
    float cx = 0, cy = 0;
    ASSERT_TRUE(FindCentroid(*image, 5, 5, 2, cx, cy));
    EXPECT_FLOAT_EQ(cx, 5.5f);
    EXPECT_FLOAT_EQ(cy, 5.5f);
}

TEST(Radii, CouplingKeepsTheAnnulusOutsideTheAperture) {
    struct Row {
        TApertureRadii in, out;
    };
    const Row rows[] = {
        {{10, 20, 25}, {10, 20, 25}}, // defaults are left alone
        {{30, 20, 25}, {30, 32, 34}}, // a larger aperture pushes the annulus out
        {{10, 11, 25}, {10, 12, 25}},
        {{10, 20, 7}, {10, 20, 22}}, // the outer radius cannot pass inside r2 + 2
        {{2, 6, 7}, {2, 6, 8}},
        {{50, 60, 70}, {50, 60, 70}},
        {{10.5f, 12, 14}, {10.5f, 12.5f, 14.5f}},
    };
    for (const Row& row : rows) {
        const TApertureRadii got = CoupleRadii(row.in);
        EXPECT_EQ(got, row.out) << row.in.R1 << " " << row.in.R2 << " " << row.in.R3 << " gave "
                                << got.R1 << " " << got.R2 << " " << got.R3;
    }
}

TEST(Photometry, StandardStarAndAStarTwiceAsBright) {
    // Flat sky 200 with noise; the second star has twice the flux of the first.
    auto image = FloatField(160, 100, 200, {{40.5, 50.5, 40000}, {120.5, 50.5, 80000}}, 3);
    TPhotometry phot;
    ASSERT_EQ(phot.AddAperture(*image, 40, 50), TAddAperture::Added);
    ASSERT_EQ(phot.AddAperture(*image, 121, 51), TAddAperture::Added);
    const auto& a = phot.Apertures();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].Magnitude, 10);
    EXPECT_EQ(a[0].StandardMagnitude, 10);
    EXPECT_NEAR(a[0].Flux, 40000, 400);
    EXPECT_NEAR(a[1].Flux, 80000, 400);
    EXPECT_NEAR(a[1].Magnitude, 10 - 0.753, 0.005);
    EXPECT_DOUBLE_EQ(a[1].SignalToNoise, std::sqrt(a[1].Flux));
    EXPECT_EQ(a[1].Colour, ApertureYellow);

    const auto rows = ResultRows(a);
    EXPECT_EQ(rows[0][0], "0");
    EXPECT_EQ(rows[0][3], "10.000");
    EXPECT_EQ(rows[0][4], "0.000");
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_NEAR(std::stod(rows[1][3]), 10 - 0.753, 0.006);
    EXPECT_NEAR(std::stod(rows[1][4]), -0.753, 0.006);

    // The standard magnitude moves every magnitude and no difference.
    phot.StandardMagnitude = 11;
    phot.MeasureApertures(*image);
    EXPECT_EQ(a[0].Magnitude, 11);
    EXPECT_NEAR(a[1].Magnitude, 11 - 0.753, 0.005);
    const auto shifted = ResultRows(a);
    EXPECT_EQ(shifted[0][4], "0.000");
    EXPECT_EQ(shifted[1][4], rows[1][4]);
}

TEST(Photometry, ClicksThatAddNothing) {
    auto image = FloatField(100, 100, 200, {{50.5, 50.5, 40000}, {33.5, 50.5, 40000}});
    TPhotometry phot;
    // The centroid box (2 x r1 around the click) leaves the image.
    EXPECT_EQ(phot.AddAperture(*image, 9, 50), TAddAperture::BoxOutside);
    EXPECT_EQ(phot.AddAperture(*image, 50, 90), TAddAperture::BoxOutside);
    // Inside, but the outer circle (r3 = 25) does not fit around the star at x = 33.5 - 25.
    phot.Radii = {10, 20, 34};
    EXPECT_EQ(phot.AddAperture(*image, 33, 50), TAddAperture::CircleOutside);
    phot.Radii = {10, 20, 25};
    auto flat = FloatField(100, 100, 200, {});
    EXPECT_EQ(phot.AddAperture(*flat, 50, 50), TAddAperture::NoCentroid);
    auto colour = MakeRgb24(100, 100, [](int, int) { return std::array<std::uint8_t, 3>{}; });
    EXPECT_EQ(phot.AddAperture(*colour, 50, 50), TAddAperture::NotGrey);
    EXPECT_TRUE(phot.Apertures().empty());
    EXPECT_EQ(phot.AddAperture(*image, 50, 50), TAddAperture::Added);
}

TEST(Photometry, NewRadiiAndColourReachEveryAperture) {
    auto image = FloatField(200, 100, 100, {{50.5, 50.5, 30000}, {150.5, 50.5, 30000}}, 2);
    TPhotometry phot;
    phot.AddAperture(*image, 50, 50);
    phot.AddAperture(*image, 150, 50);
    const double before = phot.Apertures()[1].SkySum;
    phot.UpdateApertures(*image, {8, 12, 30}, 0xFF0000);
    for (const TAperture& a : phot.Apertures()) {
        EXPECT_EQ(a.R1, 8);
        EXPECT_EQ(a.R2, 12);
        EXPECT_EQ(a.R3, 30);
        EXPECT_EQ(a.Colour, 0xFF0000u);
    }
    EXPECT_GT(phot.Apertures()[1].SkySum, before); // measured again over the wider annulus
    EXPECT_EQ(phot.Radii, (TApertureRadii{8, 12, 30}));
    EXPECT_EQ(phot.Colour, 0xFF0000u);
}

TEST(Photometry, EdgePixelsWeighByTheirDistanceFromTheRadius) {
    // A uniform image of 1 with sky 0 outside the aperture: the flux is the weighted area. Each
    // ring pixel with Round(d) = Round(r1) adds 1 - Frac(d - r1), the inner pixels 1 each.
    const float cx = 20.5f, cy = 20.5f;
    const float r1 = 4.3f;
    auto image = MakeGreyFloat(41, 41, [&](int x, int y) {
        const double d = std::hypot(x - 20.0, y - 20.0);
        return d < 6 ? 1.f : 0.f;
    });
    double area = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            const double d = std::hypot(x - 20.0, y - 20.0), rd = std::nearbyint(d);
            if (rd < 4)
                area += 1;
            if (rd == 4)
                area += 1 - ((d - r1) - std::trunc(d - r1));
        }
    TAperture a;
    a.CX = cx;
    a.CY = cy;
    a.R1 = r1;
    a.R2 = 8;
    a.R3 = 12;
    const TApertureMeasure m = MeasureAperture(*image, a);
    EXPECT_TRUE(m.HasSky);
    EXPECT_EQ(m.SkySum, 0);
    EXPECT_NEAR(m.Flux, area, 1e-9);
}

TEST(Photometry, SkyMedianIsTheValueAtRoundOfHalfTheCount) {
    // A ring of exactly 7 or 5 sky pixels: r2 = r3 = 5 around the centre of pixel (0, yc), cut
    // by the image's left edge (yc = 10) or by its left and top edges (yc = 3). The sky values
    // 10 .. 70 in scrambled order; the aperture core reads 0. The flux is then
    // -area x (3 x median - 2 x mean), and area comes from the same aperture on an image of 1.
    struct Row {
        int yc;
        std::size_t count;
        double median; // the sorted values at index Round(count / 2): 4 of 7, 2 of 5
    };
    for (const Row row : {Row{10, 7, 50}, Row{3, 5, 40}}) {
        SCOPED_TRACE(row.count);
        const double scrambled[] = {40, 10, 70, 30, 60, 20, 50};
        std::vector<std::pair<int, int>> ring;
        auto onRing = [&](int x, int y) { return (x * x + (y - row.yc) * (y - row.yc)) == 25; };
        auto sky = MakeGreyFloat(21, 21, [&](int x, int y) {
            if (!onRing(x, y))
                return 0.f;
            ring.push_back({x, y});
            return static_cast<float>(scrambled[(ring.size() - 1) % 7]);
        });
        ASSERT_EQ(ring.size(), row.count);
        auto ones = MakeGreyFloat(21, 21, [&](int x, int y) { return onRing(x, y) ? 0.f : 1.f; });
        TAperture a;
        a.CX = 0.5f;
        a.CY = row.yc + 0.5f;
        a.R1 = 1;
        a.R2 = a.R3 = 5;
        const double area = MeasureAperture(*ones, a).Flux;
        const TApertureMeasure m = MeasureAperture(*sky, a);
        const double mean = m.SkySum / static_cast<double>(row.count);
        EXPECT_NEAR((-m.Flux / area + 2 * mean) / 3, row.median, 1e-9);
    }
}

TEST(Photometry, AMagnitudeThatCannotBeComputedIsMissingAndTheOthersStillCount) {
    auto image = FloatField(200, 100, 100, {{50.5, 50.5, 30000}, {150.5, 50.5, 30000}});
    TPhotometry phot;
    phot.AddAperture(*image, 50, 50);
    phot.AddAperture(*image, 150, 50);
    ASSERT_NEAR(phot.Apertures()[1].Magnitude, 10, 0.01);

    // Another image, smaller: aperture 1 lies outside it (no sky, no flux); the standard is
    // still measured.
    auto small = FloatField(100, 100, 100, {{50.5, 50.5, 30000}});
    phot.MeasureApertures(*small);
    EXPECT_EQ(phot.Apertures()[0].Magnitude, 10);
    EXPECT_EQ(phot.Apertures()[1].Magnitude, NoMagnitude);
    const auto rows = ResultRows(phot.Apertures());
    EXPECT_EQ(rows[1][3], "-");
    EXPECT_EQ(rows[1][4], "-");
    // S/N 0: the uncertainty is infinite, so the row is an error row with what it had.
    EXPECT_EQ(rows[1][0], "***ERROR***");
    EXPECT_EQ(rows[1][1], "150.500");
    EXPECT_EQ(rows[1][5], "0.000");
    EXPECT_EQ(rows[1][6], "");

    // A standard star fainter than its sky: no magnitude for anyone, every flux still measured.
    auto dark = FloatField(200, 100, 100, {{150.5, 50.5, 30000}});
    for (int y = 40; y < 62; ++y)
        for (int x = 40; x < 62; ++x)
            dark->SetGreyFloat(x, y, 50);
    phot.MeasureApertures(*dark);
    EXPECT_LT(phot.Apertures()[0].Flux, 0);
    EXPECT_EQ(phot.Apertures()[0].Magnitude, NoMagnitude);
    EXPECT_EQ(phot.Apertures()[1].Magnitude, NoMagnitude);
    EXPECT_NEAR(phot.Apertures()[1].Flux, 30000, 300);
}

TEST(Photometry, DeletingTheStandardMakesTheNextOneTheStandard) {
    auto image = FloatField(300, 100, 100,
                            {{50.5, 50.5, 30000}, {150.5, 50.5, 60000}, {250.5, 50.5, 15000}});
    TPhotometry phot;
    for (int x : {50, 150, 250})
        phot.AddAperture(*image, x, 50);
    phot.DeleteAperture(*image, 0);
    ASSERT_EQ(phot.Apertures().size(), 2u);
    EXPECT_EQ(phot.Apertures()[0].Magnitude, 10);
    EXPECT_NEAR(phot.Apertures()[1].Magnitude, 10 + 2.5 * std::log10(4), 0.01);
    phot.DeleteAperture(*image, 5); // nothing there
    EXPECT_EQ(phot.Apertures().size(), 2u);
}

TEST(Results, UncertaintyAndFormats) {
    TAperture a;
    a.CX = 12.34567f;
    a.CY = 0.0004f;
    a.StandardMagnitude = 10;
    a.Magnitude = 10;
    a.SignalToNoise = 100;
    const auto rows = ResultRows({a});
    const TResultRow want = {"0", "12.346", "0.000", "10.000", "0.000", "100.000", "0.011"};
    EXPECT_EQ(rows[0], want);
}
