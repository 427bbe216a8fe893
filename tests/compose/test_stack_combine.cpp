// CombineStackValues on worked values, and the stacking pass's fast sum against it.

#include "compose/StackMethod.h"
#include "compose/StackPass.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// One row of the worked-value table: the input values, the method, its sigma, whether the highest
// value is dropped first, and the result CombineStackValues must return, with What printed when a
// row fails.
struct TCombineCase {
    const char* What;
    std::vector<float> Values;
    StackMethod Method;
    float Sigma;
    bool Clip;
    float Expected;
};

TEST(CombineStackValues, WorkedValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The clipped rows show how dropping the highest value combines with each method. For example
    // {50, 3, 1, 2} with Median becomes {1, 2, 3}, and the median of three is the smallest value,
    // 1. A single value with clipping leaves nothing, so every method returns 0, the same as the
    // empty rows.
    const TCombineCase cases[] = {
        {"add", {3, 1, 2}, StackMethod::Add, 3, false, 6},
        {"mean", {1, 2, 3, 4}, StackMethod::Mean, 3, false, 2.5f},
        {"median of 3 is the smallest", {9, 4, 7}, StackMethod::Median, 3, false, 4},
        {"median of 2 is the smaller", {9, 4}, StackMethod::Median, 3, false, 4},
        {"median of 5 is the second smallest", {5, 1, 4, 2, 3}, StackMethod::Median, 3, false, 2},
        {"median of 4 is the second", {40, 10, 30, 20}, StackMethod::Median, 3, false, 20},
        {"median of 1 is the value", {7}, StackMethod::Median, 3, false, 7},
        {"sigma: first statistics without the largest",
         {10, 10, 10, 10, 100},
         StackMethod::SigmaClip,
         3,
         false,
         10},
        {"sigma: first filter keeps 5 5 5", {5, 5, 5, 7, 100}, StackMethod::SigmaClip, 1, false, 5},
        {"sigma of 1 is the value", {42}, StackMethod::SigmaClip, 3, false, 42},
        {"sigma of 2 is the smaller", {8, 2}, StackMethod::SigmaClip, 3, false, 2},
        {"sigma: three filters, then the mean",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         StackMethod::SigmaClip,
         1,
         false,
         5},
        {"sigma: a NaN sorts last and falls out",
         {5, nan, 5, 5},
         StackMethod::SigmaClip,
         3,
         false,
         5},
        {"clip highest with add", {1, 50, 2}, StackMethod::Add, 3, true, 3},
        {"clip highest with mean", {1, 50, 3}, StackMethod::Mean, 3, true, 2},
        {"clip highest, then median of 3", {50, 3, 1, 2}, StackMethod::Median, 3, true, 1},
        {"clip highest, then median of 1", {9, 4}, StackMethod::Median, 3, true, 4},
        {"clip highest, then sigma of 1", {9, 4}, StackMethod::SigmaClip, 3, true, 4},
        {"clip highest leaves none of one: add", {7}, StackMethod::Add, 3, true, 0},
        {"clip highest leaves none of one: mean", {7}, StackMethod::Mean, 3, true, 0},
        {"clip highest leaves none of one: median", {7}, StackMethod::Median, 3, true, 0},
        {"clip highest leaves none of one: sigma", {7}, StackMethod::SigmaClip, 3, true, 0},
        {"no values: mean", {}, StackMethod::Mean, 3, false, 0},
        {"no values: median", {}, StackMethod::Median, 3, false, 0},
    };
    for (const auto& c : cases) {
        // The table is const, so each case gets a writable copy whose pointer is passed to the
        // function.
        std::vector<float> values = c.Values;
        EXPECT_FLOAT_EQ(CombineStackValues(values.data(), static_cast<int>(values.size()), c.Sigma,
                                           c.Method, c.Clip),
                        c.Expected)
            << c.What;
    }
}

TEST(CombineStackValues, SortsLongListsWithNaNLast) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(0, 1000);
    std::vector<float> values(301);
    for (auto& v : values)
        v = uniform(random);
    // Two NaNs go in at positions 17 and 200. After sorting, the 299 finite values must come
    // first, in ascending order, and the two NaNs must take the last two places.
    values[17] = values[200] = std::numeric_limits<float>::quiet_NaN();
    SortStackValues(values.data(), static_cast<int>(values.size()));
    // k runs to 298, so the pairs checked end with indices 297 and 298. That covers exactly the
    // finite part and never compares against a NaN.
    for (std::size_t k = 1; k < 299; ++k)
        EXPECT_LE(values[k - 1], values[k]);
    EXPECT_TRUE(std::isnan(values[299]) && std::isnan(values[300]));
}

// The pass combines many columns at once (sums in list order, sorting networks); each pixel
// must come out as CombineStackValues gives it, with the frames' offsets, the zeros outside
// them, and the NaN and infinite values of float frames.
void ExpectEveryPixelAsCombined(int n, bool words, bool oddValues) {
    // The width of 45 and height of 7 give odd-sized rows. Offsets of up to 8 pixels push many
    // samples outside the frames, where they count as 0.
    const int w = 45, h = 7;
    // The seed depends on n, so each frame count gets its own data.
    std::mt19937 random(11 + n);
    std::uniform_real_distribution<float> uniform(0, 60000);
    std::uniform_int_distribution<int> offset(-8, 8);
    std::vector<std::unique_ptr<TFImage>> frames;
    std::vector<TStackInput> inputs;
    for (int k = 0; k < n; ++k) {
        if (words)
            frames.push_back(MakeGrey16(
                w, h, [&](int, int) { return static_cast<std::uint16_t>(uniform(random)); }));
        else
            frames.push_back(MakeGreyFloat(w, h, [&](int x, int y) {
                // About every 23rd diagonal gets an odd value: NaN where x + k is odd, and
                // infinity where it is even.
                if (oddValues && (x + y + k) % 23 == 0)
                    return (x + k) % 2 ? std::numeric_limits<float>::quiet_NaN()
                                       : std::numeric_limits<float>::infinity();
                // Subtracting 100 lets some float samples go negative.
                return uniform(random) - 100.0f;
            }));
        TStackInput input;
        input.Rows.Base = frames[k]->Row(0);
        // The rows are described by the address of Row(0) and a stride of minus the pitch, in the
        // same way as in the Grey16 test below.
        input.Rows.Stride = -static_cast<std::ptrdiff_t>(frames[k]->Pitch());
        input.Rows.EndRow = h;
        input.Rows.Words = words;
        // The first frame stays at offset 0, and each later frame gets a random shift in both
        // directions.
        input.Cx = k == 0 ? 0 : offset(random);
        input.Cy = k == 0 ? 0 : offset(random);
        inputs.push_back(input);
    }
    for (int m = 0; m < kStackMethodCount; ++m)
        for (bool clip : {false, true}) {
            const TStackSettings settings{static_cast<StackMethod>(m), 1.5f, clip};
            // The result is prefilled with 1 or -1 rather than 0, so a pixel the pass never wrote
            // cannot pass for a computed zero.
            auto result = words ? MakeGrey16(w, h, [](int, int) { return std::uint16_t(1); })
                                : MakeGreyFloat(w, h, [](int, int) { return -1.0f; });
            TStackScratch scratch;
            StackRows(inputs, w, 0, h, settings, *result, scratch);
            for (int i = 0; i < h; ++i)
                for (int j = 0; j < w; ++j) {
                    std::vector<float> values;
                    for (int k = 0; k < n; ++k) {
                        // Result pixel (j, i) takes frame k's sample at (j + Cx, i + Cy), or 0
                        // when that point lies outside the frame. For example, j = 2 with Cx = -5
                        // gives x = -3, which contributes 0.
                        const int x = j + inputs[k].Cx, y = i + inputs[k].Cy;
                        values.push_back(
                            x >= 0 && x < w && y >= 0 && y < h ? frames[k]->GreyValue(x, y) : 0.0f);
                    }
                    const float expected =
                        CombineStackValues(values.data(), n, settings.Sigma, settings.Method, clip);
                    const float got = result->GreyValue(j, i);
                    // Grey16 results are compared after rounding to nearest and limiting to
                    // 0..65535. NaN is checked with isnan because NaN never compares equal. Every
                    // other float must match exactly, so the pass's fast sums have to give the
                    // very same value the reference combine gives.
                    if (words)
                        ASSERT_EQ(got, std::nearbyint(std::clamp(expected, 0.0f, 65535.0f)));
                    else if (std::isnan(expected))
                        ASSERT_TRUE(std::isnan(got));
                    else
                        ASSERT_EQ(got, expected) << StackMethodName(settings.Method) << " clip "
                                                 << clip << " n " << n << " at " << j << "," << i;
                }
        }
}

TEST(StackRows, EveryPixelAsTheCombineOfOnePixelGivesIt) {
    // Counts from 1 to 37 test both sample kinds. NaN and infinite values exist only in float
    // frames, so those two runs use float frames alone.
    for (int n : {1, 2, 3, 5, 8, 20, 37}) {
        ExpectEveryPixelAsCombined(n, true, false);
        ExpectEveryPixelAsCombined(n, false, false);
    }
    ExpectEveryPixelAsCombined(6, false, true);
    ExpectEveryPixelAsCombined(21, false, true);
}

TEST(StackRows, Grey16ResultsAreRoundedAndLimited) {
    const std::uint16_t row[4] = {3, 3, 50000, 50001};
    auto frame = MakeGrey16(4, 1, [&](int x, int) { return row[x]; });
    TStackInput input;
    input.Rows.Base = frame->Row(0);
    input.Rows.Stride = -static_cast<std::ptrdiff_t>(frame->Pitch());
    input.Rows.EndRow = 1;
    // Two copies of the same frame are stacked, with the second shifted by one pixel. Result pixel
    // j is therefore the mean of row[j] and row[j + 1].
    std::vector<TStackInput> inputs{input, input};
    inputs[1].Cx = 1;
    auto result = MakeGrey16(4, 1, [](int, int) { return std::uint16_t(0); });
    TStackScratch scratch;
    StackRows(inputs, 4, 0, 1, {StackMethod::Mean, 3, false}, *result, scratch);
    // Pixel 0 is (3 + 3) / 2 = 3, an exact mean. Pixel 3 is (50001 + 0) / 2 = 25000.5, which
    // rounds to the even 25000.
    EXPECT_EQ(result->Grey16At(0, 0), 3);
    EXPECT_EQ(result->Grey16At(1, 0), 25002); // 25001.5, ties to even
    EXPECT_EQ(result->Grey16At(2, 0), 50000); // 50000.5
    EXPECT_EQ(result->Grey16At(3, 0), 25000); // the shifted copy has nothing there
    StackRows(inputs, 4, 0, 1, {StackMethod::Add, 3, false}, *result, scratch);
    // Adding 50000 and 50001 gives 100001, which is limited to 65535.
    EXPECT_EQ(result->Grey16At(2, 0), 65535);
}

} // namespace
