// FindImageOffset on frames with known shifts, and the noise threshold of the samples.

#include "compose/GreyRows.h"
#include "compose/ImageOffset.h"
#include "core/DataContainer.h"
#include "support/StarField.h"

#include <gtest/gtest.h>

namespace {

// A shift in whole pixels, positive to the right and down.
struct TOffsetCase {
    int Dx, Dy;
};

// The offset of a frame shifted by (dx, dy), both samples taken at the same place.
void ExpectOffset(const TStarFieldOptions& options, int side, int noise, TOffsetCase shift) {
    const auto reference = MakeStarFrame(options, 0, 0);
    TStarFieldOptions other = options;
    // A different noise seed keeps the two frames' noise from matching, so only the stars line up.
    other.NoiseSeed = options.NoiseSeed + 100;
    const auto image = MakeStarFrame(other, shift.Dx, shift.Dy);
    // The sample square sits at the frame centre, at the same place in both frames, so the offset
    // found is the shift itself.
    const int left = options.Width / 2 - side / 2, top = options.Height / 2 - side / 2;
    TDataContainer a(side, side), b(side, side);
    // Both samples are expected to return 0.
    ASSERT_EQ(TakeAlignmentSample(GreyRowsOf(*reference), left, top, noise, a), 0);
    ASSERT_EQ(TakeAlignmentSample(GreyRowsOf(*image), left, top, noise, b), 0);
    // Starting at 99 makes a call that never sets the outputs fail the checks.
    int dx = 99, dy = 99;
    ASSERT_TRUE(FindImageOffset(a, b, dx, dy));
    EXPECT_EQ(dx, shift.Dx) << "shift " << shift.Dx << "," << shift.Dy << " side " << side;
    EXPECT_EQ(dy, shift.Dy) << "shift " << shift.Dx << "," << shift.Dy << " side " << side;
}

TEST(FindImageOffset, KnownShiftsOfBothSigns) {
    const TOffsetCase shifts[] = {{0, 0}, {5, 3}, {-7, 4}, {12, -9}, {-20, -15}, {31, 0}, {0, -1}};
    TStarFieldOptions options;
    options.Width = options.Height = 320;
    options.Noise = 30;
    for (const auto& shift : shifts) {
        // Two sample sides are tried, with noise factors 0 and 1.
        ExpectOffset(options, 128, 0, shift);
        ExpectOffset(options, 256, 1, shift);
    }
}

TEST(FindImageOffset, FloatFramesAndTheNoiseThreshold) {
    TStarFieldOptions options;
    // Float frames at 32 bits per pixel, sampled with a noise factor of 2.
    options.BitsPerPixel = 32;
    options.Noise = 30;
    ExpectOffset(options, 128, 2, {-6, 9});
}

// Sampling the next frame where the object was last found gives the step since then; the
// steps add up to the shift from the reference.
TEST(FindImageOffset, ChainedFromTheTrackedPosition) {
    TStarFieldOptions options;
    options.Width = options.Height = 320;
    const auto reference = MakeStarFrame(options, 0, 0);
    const auto second = MakeStarFrame(options, 5, -2);
    const auto third = MakeStarFrame(options, 7, -6);
    // With a side of 128 the sample's top-left corner is 64 pixels up and left of (x, y).
    const int side = 128, x = 160, y = 160;
    TDataContainer ref(side, side), sample(side, side);
    ASSERT_EQ(TakeAlignmentSample(GreyRowsOf(*reference), x - 64, y - 64, 0, ref), 0);
    int dx = 0, dy = 0;
    ASSERT_EQ(TakeAlignmentSample(GreyRowsOf(*second), x - 64, y - 64, 0, sample), 0);
    ASSERT_TRUE(FindImageOffset(ref, sample, dx, dy));
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, -2);
    // The third sample is taken at (x + 5, y - 2), where the second frame put the object. The
    // result is the step from the second frame to the third: (7 - 5, -6 - -2) = (2, -4).
    ASSERT_EQ(TakeAlignmentSample(GreyRowsOf(*third), x + 5 - 64, y - 2 - 64, 0, sample), 0);
    ASSERT_TRUE(FindImageOffset(ref, sample, dx, dy));
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, -4);
}

TEST(FindImageOffset, RefusesSamplesOfDifferentSides) {
    // Sides of 64 and 128 cannot be compared, so no offset is given.
    TDataContainer a(64, 64), b(128, 128);
    int dx = 0, dy = 0;
    EXPECT_FALSE(FindImageOffset(a, b, dx, dy));
}

TEST(ApplyNoiseThreshold, ZeroesValuesBelowTheFactorTimesTheMean) {
    TDataContainer sample(2, 2);
    // SetValue(k % 2, k / 2) puts 1 at (0, 0), 2 at (1, 0), 3 at (0, 1) and 10 at (1, 1).
    const float values[4] = {1, 2, 3, 10}; // mean 4
    for (int k = 0; k < 4; ++k)
        sample.SetValue(k % 2, k / 2, values[k]);
    // A factor of 0 sets the threshold at 0, so every value stays.
    ApplyNoiseThreshold(sample, 0);
    EXPECT_EQ(sample.Value(0, 0), 1.0f);
    // A factor of 1 sets the threshold at the mean of 4, so 1, 2 and 3 become 0 and 10 stays.
    ApplyNoiseThreshold(sample, 1);
    EXPECT_EQ(sample.Value(0, 0), 0.0f);
    EXPECT_EQ(sample.Value(0, 1), 0.0f);
    EXPECT_EQ(sample.Value(1, 1), 10.0f);
    // Mean of 0, 0, 0, 10 is 2.5; twice that keeps only the 10.
    ApplyNoiseThreshold(sample, 2);
    EXPECT_EQ(sample.Value(1, 1), 10.0f);
}

} // namespace
