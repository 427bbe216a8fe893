/*
 * Tests that the horizontal and vertical flips mirror pixels, keep each pixel's channels in order
 * and refresh the display bitmap for the grey and colour kinds. Each test builds its images with
 * the ImageFixtures makers, copies them with CopyOf, runs FlipHorizontal or FlipVertical and
 * compares the result with SamePixels or single reads. A null undo pointer flips without a
 * snapshot; passing a TDataContainerUndo lets the last test check that undo restores the
 * orientation. Kinds without a layout, and an empty image, must be refused before anything is
 * changed.
 */
#include "core/DataContainerUndo.h"
#include "core/fimage.h"
#include "geometry/Flip.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Values depend on both coordinates, so any pixel moved to the wrong place changes a comparison.
// The GreyFloat image has a NaN at (1, 0), so the round-trip check also needs that NaN to come
// back through four flips.
std::vector<std::unique_ptr<TFImage>> EveryKind(int w, int h) {
    std::vector<std::unique_ptr<TFImage>> images;
    images.push_back(MakeGrey16(w, h, [](int x, int y) { return x * 1000 + y; }));
    images.push_back(MakeGreyFloat(w, h, [](int x, int y) {
        return x == 1 && y == 0 ? std::numeric_limits<float>::quiet_NaN() : x - 2.5f * y;
    }));
    images.push_back(MakeRgb24(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 9), 7,
                                           static_cast<std::uint8_t>(200 - y)};
    }));
    images.push_back(MakeRgb48(w, h, [](int x, int y) {
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(x * 999), 1,
                                            static_cast<std::uint16_t>(60000 - y)};
    }));
    return images;
}

TEST(Flip, MirrorsAndTwiceRestoresEveryKind) {
    for (auto& image : EveryKind(5, 3)) {
        SCOPED_TRACE(KindName(image->Kind()));
        const auto before = CopyOf(*image);
        ASSERT_TRUE(FlipHorizontal(*image, nullptr).Ok());
        // On a 5-pixel-wide image the horizontal flip sends column x to 4 - x, and row 2 stays
        // where it was.
        EXPECT_EQ(image->GreyValue(0, 2), before->GreyValue(4, 2));
        ASSERT_TRUE(FlipVertical(*image, nullptr).Ok());
        // With 3 rows the vertical flip swaps rows 0 and 2, so after both flips (0, 0) holds the
        // old (4, 2).
        EXPECT_EQ(image->GreyValue(0, 0), before->GreyValue(4, 2));
        // A half turn must actually change the image, or the restore check below would prove
        // nothing.
        EXPECT_FALSE(SamePixels(*image, *before));
        ASSERT_TRUE(FlipHorizontal(*image, nullptr).Ok());
        ASSERT_TRUE(FlipVertical(*image, nullptr).Ok());
        // Each flip is its own inverse, so a second flip on each axis gives back the starting
        // pixels.
        EXPECT_TRUE(SamePixels(*image, *before));
    }
}

// Only (0, 0) is red. After the flip the red pixel must be at the mirrored place with blue still
// zero, which shows the three channels inside a pixel were not reversed along with the pixels.
TEST(Flip, ChannelsStayInPlace) {
    auto rgb24 = MakeRgb24(2, 2, [](int x, int y) {
        return x == 0 && y == 0 ? std::array<std::uint8_t, 3>{255, 0, 0}
                                : std::array<std::uint8_t, 3>{0, 0, 0};
    });
    auto rgb48 = MakeRgb48(2, 2, [](int x, int y) {
        return x == 0 && y == 0 ? std::array<std::uint16_t, 3>{65535, 0, 0}
                                : std::array<std::uint16_t, 3>{0, 0, 0};
    });
    ASSERT_TRUE(FlipHorizontal(*rgb24, nullptr).Ok());
    ASSERT_TRUE(FlipVertical(*rgb48, nullptr).Ok());
    std::uint16_t rgb[3] = {};
    rgb24->RgbAt(1, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[2], 0);
    rgb48->RgbAt(0, 1, rgb);
    EXPECT_EQ(rgb[0], 65535);
    EXPECT_EQ(rgb[2], 0);
    // Display rows hold 3 bytes per pixel, so pixel 1 starts at byte 3. The flip must also rewrite
    // the displayed bytes and not only the data.
    EXPECT_EQ(rgb24->DisplayBitmap.Row(0)[3 + 2], 255); // display red byte of pixel (1, 0)
}

// With width 1, column 0 maps onto itself, so a horizontal flip must leave every value as it was.
TEST(Flip, SinglePixelWideImageIsUnchangedAcross) {
    auto image = MakeGrey16(1, 4, [](int, int y) { return y * 7; });
    const auto before = CopyOf(*image);
    ASSERT_TRUE(FlipHorizontal(*image, nullptr).Ok());
    EXPECT_TRUE(SamePixels(*image, *before));
}

TEST(Flip, UndoRestoresTheOrientation) {
    auto image = MakeGreyFloat(4, 3, [](int x, int y) { return x + 10.0f * y; });
    image->DisplayLow = 5;
    const auto before = CopyOf(*image);
    TDataContainerUndo undo;
    ASSERT_TRUE(FlipVertical(*image, &undo).Ok());
    // Flipping only moves samples, so the display range set before the flip must survive.
    EXPECT_EQ(image->DisplayLow, 5); // no new data range
    EXPECT_TRUE(undo.Available());
    ASSERT_TRUE(undo.UndoRestore(*image));
    EXPECT_TRUE(SamePixels(*image, *before));
}

TEST(Flip, KindsWithoutALayoutAreRefused) {
    TFImage image;
    // The expectations show this 8-bit allocation is a kind the flip refuses. The pixel and undo
    // checks show the refusal comes before any pixel moves or any snapshot is taken.
    ASSERT_EQ(image.Allocate(true, 3, 2, 8), 0);
    image.Row(0)[0] = 9;
    TDataContainerUndo undo;
    EXPECT_FALSE(FlipHorizontal(image, &undo).Ok());
    EXPECT_EQ(image.Row(0)[0], 9);
    EXPECT_FALSE(undo.Available());
    TFImage empty;
    EXPECT_FALSE(FlipVertical(empty, nullptr).Ok());
}

} // namespace
