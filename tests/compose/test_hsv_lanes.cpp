// The value replacement over runs of pixels gives what RgbToHsv and HsvToRgb give, to the bit.

#include "adjust/ColourConversions.h"
#include "compose/ChannelRows.h"
#include "compose/HsvLanes.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

// Each expected level comes from the scalar RgbToHsv then HsvToRgb, keeping the hue and saturation
// of r, g, b but taking v as the new value; ReplaceHsvValue must then give exactly those levels.
TEST(HsvLanes, SameAsTheConversionsToTheBit) {
    // The fixed seed gives the same pixels on every run, so any failing pixel number can be found
    // again.
    std::mt19937 random(99);
    // Shares up to 1.2 and values up to 1.5 go past 1, so some levels land above full scale and
    // must be cut back by LimitLevel.
    std::uniform_real_distribution<double> share(0, 1.2), value(0, 1.5);
    std::uniform_int_distribution<int> level(0, 4);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Random colours, colours on whole levels (equal channels, ties for the largest, grey, black)
    // and values that are not numbers or not finite.
    std::vector<double> r, g, b, v;
    for (int i = 0; i < 20000; ++i) {
        // Every third pixel takes one of the levels 0, 0.25, 0.5, 0.75 or 1 for each channel, so
        // equal channels, ties for the largest, grey and black come up often.
        const bool coarse = i % 3 == 0;
        r.push_back(coarse ? level(random) / 4.0 : share(random));
        g.push_back(coarse ? level(random) / 4.0 : share(random));
        b.push_back(coarse ? level(random) / 4.0 : share(random));
        v.push_back(coarse ? level(random) / 4.0 : value(random));
    }
    // Each row is r, g, b, v; these six are appended last, so the short runs below, which take the
    // final n pixels, always include some of them.
    const double odd[][4] = {{inf, 0, 0, 0.5},     {1, inf, 0.5, 1},     {nan, 0.2, 0.1, 1},
                             {0.3, 0.3, 0.3, nan}, {0.5, 0.2, 0.1, inf}, {0, 0, 0, 0}};
    for (const auto& o : odd) {
        r.push_back(o[0]);
        g.push_back(o[1]);
        b.push_back(o[2]);
        v.push_back(o[3]);
    }
    const int count = static_cast<int>(r.size());
    for (double full : {255.0, 65535.0}) {
        // The scales are unequal, so a channel written with another channel's scale would give a
        // different level.
        const THsvScales scales{full, full * 0.75, full / 3, full};
        std::vector<std::uint16_t> expected(3 * count);
        for (int i = 0; i < count; ++i) {
            // The value from RgbToHsv goes into unused and is dropped, because v[i] replaces it.
            double h, s, unused, red = 0, green = 0, blue = 0;
            RgbToHsv(r[i], g[i], b[i], h, s, unused);
            HsvToRgb(h, s, v[i], red, green, blue);
            // Rounding to even and then limiting to full is the rule the lanes must match bit for
            // bit.
            expected[3 * i] = LimitLevel(RoundEven(red * scales.Red), full);
            expected[3 * i + 1] = LimitLevel(RoundEven(green * scales.Green), full);
            expected[3 * i + 2] = LimitLevel(RoundEven(blue * scales.Blue), full);
        }
        for (bool wide : {false, true})
            for (int n : {count, 1, 2, 3, 5}) { // whole lanes and the tail
                // The output starts at 7 so that a level left unwritten fails the check, unless 7
                // is the expected level there.
                std::vector<std::uint16_t> rgb(3 * n, 7);
                // Every pointer starts count - n pixels in, so each run ends on the last pixel.
                ReplaceHsvValue(r.data() + count - n, g.data() + count - n, b.data() + count - n,
                                v.data() + count - n, n, scales, rgb.data(), wide);
                for (int i = 0; i < 3 * n; ++i)
                    ASSERT_EQ(rgb[i], expected[3 * (count - n) + i])
                        << "pixel " << count - n + i / 3 << " wide " << wide << " n " << n;
            }
    }
}
