/*
 * Checks how TFImage derives its data range and 8-bit display bitmap from grey and colour samples,
 * how its rows and colour bytes are laid out, and how documents save, load, copy as packed DIBs
 * and fail. Fixtures build each test image from a per-pixel lambda. TTempDir supplies file paths.
 * A TMessageRecorder alive over a block captures every message shown in it, so each failure is
 * checked by count, kind and exact text as well as by return value.
 */
#include "core/DataContainerUndo.h"
#include "core/ExifData.h"
#include "core/FileTypes.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

// Reads the first of the three display bytes of pixel (x, y): display rows hold three bytes a
// pixel, so pixel x starts at byte 3 * x.
std::uint8_t DisplayGrey(const TFImage& image, int x, int y) {
    return image.DisplayBitmap.Row(y)[3 * x];
}

// One 2 x 2 grey image with the range and first display byte it should produce; Float picks a
// float image over a 16-bit one.
struct TRangeCase {
    const char* Name;
    bool Float;
    std::vector<float> Samples;
    float Low, High;
    std::uint8_t FirstDisplay;
};

TEST(ImageDocument, DataRangeAndDisplayOfGreyImages) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An all-zero or all-negative image gets the range 0 to 1 rather than an empty one, a constant
    // image keeps low equal to high and shows white, negative float samples count as 0 for the low
    // end, and NaN and infinite samples take no part in the range.
    const TRangeCase cases[] = {
        {"all zero 16-bit", false, {0, 0, 0, 0}, 0, 1, 0},
        {"constant 16-bit shows white", false, {500, 500, 500, 500}, 500, 500, 255},
        {"16-bit range", false, {10, 20, 30, 1000}, 10, 1000, 0},
        {"float negatives clip to 0", true, {-5, 2, 4, 8}, 0, 8, 0},
        {"float all negative", true, {-5, -2, -4, -8}, 0, 1, 0},
        {"float NaN ignored", true, {nan, 2, 4, 8}, 2, 8, 0},
        {"float infinities ignored", true, {-inf, 2, inf, 8}, 2, 8, 0},
        {"constant float shows white", true, {3, 3, 3, 3}, 3, 3, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Samples are listed row by row, hence index y * 2 + x; for a 16-bit image each float is
        // cast to a sample.
        auto sample = [&](int x, int y) { return c.Samples[y * 2 + x]; };
        auto image = c.Float ? MakeGreyFloat(2, 2, sample) : MakeGrey16(2, 2, [&](int x, int y) {
            return static_cast<std::uint16_t>(sample(x, y));
        });
        // The display window starts equal to the data range, so both pairs are compared with the
        // same expected values.
        EXPECT_EQ(image->DataMin, c.Low);
        EXPECT_EQ(image->DisplayLow, c.Low);
        EXPECT_EQ(image->DataMax, c.High);
        EXPECT_EQ(image->DisplayHigh, c.High);
        EXPECT_EQ(DisplayGrey(*image, 0, 0), c.FirstDisplay);
    }
}

TEST(ImageDocument, DisplayRowsWiderThanAnIntCounts) {
    // 715827883 pixels make 2147483649 bytes a row; only the touched page is ever backed.
    TDisplayBitmap display;
    // 715827883 pixels times 3 bytes is 2147483649; rounded up to a multiple of 4 the stride is
    // 2147483652, more than an int holds.
    display.SetSize(715827883, 2);
    EXPECT_EQ(display.Stride(), std::size_t(2147483652));
    // Writing the last byte of row 1 and finding it at 2 * stride - 1 from the start shows that
    // Row(y) begins y * stride bytes in, with no wrap in the offset arithmetic.
    display.Row(1)[display.Stride() - 1] = 7;
    EXPECT_EQ(display.Bits()[2 * display.Stride() - 1], 7);
}

TEST(ImageDocument, GreyStretchRoundsHalvesToEven) {
    // Low 0, high 510: every odd sample lies exactly halfway between two display levels.
    auto image = MakeGrey16(6, 1, [](int x, int) { return static_cast<std::uint16_t>(x); });
    // Setting the window by hand and calling RefreshDisplay rebuilds the display; with low 0 and
    // high 510 a sample s maps to s * 255 / 510 = s / 2.
    image->DisplayLow = 0;
    image->DisplayHigh = 510;
    image->RefreshDisplay();
    // Halves go to the even level: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
    const std::uint8_t expected[] = {0, 0, 1, 2, 2, 2}; // 0, 0.5, 1, 1.5, 2, 2.5
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(DisplayGrey(*image, x, 0), expected[x]) << "sample " << x;

    // The same window on a float image: the float path rounds halves to even just as the 16-bit
    // path does.
    const float samples[] = {-3, 253, 255, 600};
    auto floats = MakeGreyFloat(4, 1, [&](int x, int) { return samples[x]; });
    floats->DisplayLow = 0;
    floats->DisplayHigh = 510;
    floats->RefreshDisplay();
    EXPECT_EQ(DisplayGrey(*floats, 0, 0), 0);   // below low
    EXPECT_EQ(DisplayGrey(*floats, 1, 0), 126); // 126.5 -> 126
    EXPECT_EQ(DisplayGrey(*floats, 2, 0), 128); // 127.5 -> 128
    EXPECT_EQ(DisplayGrey(*floats, 3, 0), 255); // above high
}

TEST(ImageDocument, RowsAreAddressedTopDownAndColoursInStorageOrder) {
    // Only pixel (0, 0) has red 255; every pixel has green 10 and blue 20, so the red byte shows
    // where a pixel landed.
    auto image = MakeRgb24(2, 2, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x == 0 && y == 0 ? 255 : 0),
                                           10, 20};
    });
    std::uint8_t stored[3];
    // Rgb24At copies the three bytes as they lie in storage, blue first and red last.
    image->Rgb24At(0, 0, stored);
    EXPECT_EQ(stored[0], 20); // blue first
    EXPECT_EQ(stored[2], 255);
    // ScanLine counts storage rows and Row counts image rows from the top; with two rows they meet
    // at Row(0) and ScanLine(1).
    EXPECT_EQ(image->Row(0), image->ScanLine(1)); // image row 0 is the last storage row
    // The 7s must all be overwritten: RgbAt fills red, green, blue in that order, widened to 16
    // bits.
    std::uint16_t rgb[3] = {7, 7, 7};
    image->RgbAt(0, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 10);
    EXPECT_EQ(rgb[2], 20);
    // The display bitmap keeps the blue, green, red byte order of storage but runs top-down.
    const std::uint8_t* shown = image->DisplayBitmap.Row(0);
    EXPECT_EQ(shown[2], 255); // display bytes blue, green, red, top row first
    EXPECT_EQ(shown[0], 20);

    auto grey = MakeGrey16(1, 1, [](int, int) { return std::uint16_t{9}; });
    // On a grey image RgbAt writes nothing, so the buffer keeps 1, 2, 3; GreyValue gives the
    // sample, and on the colour image it gives 0 even though pixel (0, 0) is not black.
    std::uint16_t untouched[3] = {1, 2, 3};
    grey->RgbAt(0, 0, untouched);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[2], 3);
    EXPECT_EQ(grey->GreyValue(0, 0), 9.0f);
    EXPECT_EQ(image->GreyValue(0, 0), 0.0f);
}

// A file name whose extension picks the save format, and a factory for the image to save there.
struct TRoundTrip {
    const char* File;
    std::function<std::unique_ptr<TFImage>()> Make;
};

TEST(ImageDocument, SavedFilesReadBackIdentically) {
    TTempDir dir;
    auto colour = [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 40),
                                           static_cast<std::uint8_t>(y * 70), 200};
    };
    auto deep = [](int x, int y) {
        return std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(x * 9000),
                                            static_cast<std::uint16_t>(y * 20000), 65535};
    };
    auto ramp16 = [](int x, int y) { return static_cast<std::uint16_t>(x * 1000 + y * 17); };
    auto rampF = [](int x, int y) { return x * 0.25f - y * 3.5f; };
    // Each extension is paired with a pixel type it can hold: 8-bit colour in every common format,
    // 48-bit colour and 16-bit grey in TIFF, float in TIFF under .tiff, and 16-bit grey and float
    // in FITS under both .fits and .fit.
    const TRoundTrip cases[] = {
        {"rgb.png", [&] { return MakeRgb24(5, 3, colour); }},
        {"rgb.bmp", [&] { return MakeRgb24(5, 3, colour); }},
        {"rgb.tif", [&] { return MakeRgb24(5, 3, colour); }},
        {"rgb.ppm", [&] { return MakeRgb24(5, 3, colour); }},
        {"rgb48.tif", [&] { return MakeRgb48(5, 3, deep); }},
        {"grey16.tif", [&] { return MakeGrey16(5, 3, ramp16); }},
        {"grey16.fits", [&] { return MakeGrey16(5, 3, ramp16); }},
        {"float.tiff", [&] { return MakeGreyFloat(5, 3, rampF); }},
        {"float.fit", [&] { return MakeGreyFloat(5, 3, rampF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TMessageRecorder messages;
        auto original = c.Make();
        const std::string path = dir.Path(c.File);
        // SaveImageByExtension returns 0 on success and records the path in FileName; LoadFromFile
        // returns a negative value on failure, and the recorder must stay silent for the whole
        // round trip.
        ASSERT_EQ(SaveImageByExtension(*original, path), 0);
        EXPECT_EQ(original->FileName, path);
        TFImage loaded;
        ASSERT_GE(loaded.LoadFromFile(path), 0);
        EXPECT_TRUE(SamePixels(*original, loaded));
        EXPECT_EQ(loaded.FileName, path);
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST(ImageDocument, LoadFailuresGiveTheirMessages) {
    TTempDir dir;
    // The same text under three extensions: the extension decides which reader runs, and each
    // reader fails in its own way.
    WriteBytes(dir.Path("notes.xyz"), "plain text, not an image");
    WriteBytes(dir.Path("odd.tga"), "plain text, not an image");
    WriteBytes(dir.Path("fake.fits"), "plain text, not an image");
    {
        TMessageRecorder messages;
        TFImage image;
        // An unknown extension gives exactly one warning naming the file, and the document stays
        // empty.
        EXPECT_LT(image.LoadFromFile(dir.Path("notes.xyz")), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().Kind, TMessageKind::Warning);
        EXPECT_EQ(messages.Last().Text, dir.Path("notes.xyz") +
                                            " cannot be opened because it is in an unrecognized "
                                            "file format.");
        EXPECT_TRUE(image.Empty());
    }
    {
        TMessageRecorder messages;
        TFImage image;
        EXPECT_LT(image.LoadFromFile(dir.Path("odd.tga")), 0);
        EXPECT_EQ(messages.Count(), 0u); // unidentified Targa content fails silently
    }
    {
        TMessageRecorder messages;
        TFImage image;
        // The reader's own messages vary, so only that there is one and that the document is empty
        // are checked.
        EXPECT_LT(image.LoadFromFile(dir.Path("fake.fits")), 0); // goes to the FITS reader
        EXPECT_GE(messages.Count(), 1u);
        EXPECT_TRUE(image.Empty());
    }
    for (const char* name : {"missing.png", "missing.tga"}) {
        // A file that is not there says so, whatever its name (unknown Targa content is silent).
        TMessageRecorder messages;
        TFImage image;
        // The message ends with the system's text for ENOENT and a full stop.
        EXPECT_LT(image.LoadFromFile(dir.Path(name)), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().Text,
                  dir.Path(name) + " cannot be opened: " + std::strerror(ENOENT) + ".");
    }
    {
        // A PNG signature with nothing behind it: recognised, but FreeImage gives no bitmap.
        WriteBytes(dir.Path("broken.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "junk");
        TMessageRecorder messages;
        TFImage image;
        // The signature passes identification, so the failure is reported as bad data, not as the
        // unrecognized file format warning.
        EXPECT_LT(image.LoadFromFile(dir.Path("broken.png")), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().Text,
                  dir.Path("broken.png") +
                      " cannot be opened because it contains an unrecognized data format.");
    }
}

TEST(ImageDocument, FailedSaveKeepsThePreviousFile) {
    TTempDir dir;
    // Float samples, which neither PNG nor BMP can store, make each of these saves fail with -1.
    auto floats = MakeGreyFloat(4, 4, [](int x, int) { return x * 1.5f; });
    const std::string png = dir.Path("keep.png");
    // The PNG path already holds a file; the failed save must leave it byte for byte.
    WriteBytes(png, "previous contents");
    {
        TMessageRecorder messages;
        EXPECT_EQ(floats->SaveToFile(png), -1);                  // PNG cannot hold float samples
        EXPECT_EQ(floats->SaveToFile(dir.Path("keep.bmp")), -1); // nor can BMP
        EXPECT_EQ(messages.Last().Text, "An error occurred saving this file.");
    }
    EXPECT_EQ(FileBytes(png), "previous contents");
    {
        TMessageRecorder messages;
        // No save format exists for this extension, and the failure creates no file of that name.
        EXPECT_EQ(floats->SaveToFile(dir.Path("x.pgm")), -1); // no save format for .PGM
        EXPECT_EQ(messages.Last().Text, "An error occurred saving this file.");
        EXPECT_FALSE(std::filesystem::exists(dir.Path("x.pgm")));
    }
    {
        TMessageRecorder messages;
        auto colour = MakeRgb24(2, 2, [](int, int) {
            return std::array<std::uint8_t, 3>{1, 2, 3};
        });
        // A colour image cannot be saved as FITS: it fails with an Error message, writes no file
        // and leaves FileName empty, unlike a successful save.
        EXPECT_EQ(colour->SaveAsFits(dir.Path("c.fits")), -1);
        EXPECT_EQ(messages.Last().Kind, TMessageKind::Error);
        EXPECT_FALSE(std::filesystem::exists(dir.Path("c.fits")));
        EXPECT_TRUE(colour->FileName.empty());
    }
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path("")))
        ++files;
    // The single entry is keep.png, so keep.bmp, x.pgm and c.fits were not created either.
    EXPECT_EQ(files, 1);
}

TEST(ImageDocument, TiffCompressionFlags) {
    // TiffSaveFlag maps a compression choice index to a save flag; 0 to 5 each have their own,
    // while 6 and -1 fall back to the flag of index 1.
    const std::pair<int, int> table[] = {{0, 0x0800}, {1, 0x0200}, {2, 0x0400}, {3, 0x0100},
                                         {4, 0x1000}, {5, 0x2000}, {6, 0x0200}, {-1, 0x0200}};
    for (auto [index, flag] : table)
        EXPECT_EQ(TiffSaveFlag(index), flag) << index;
}

TEST(ImageDocument, JpegExifIsReadByExtensionAndCarriedIntoSavedFiles) {
    TTempDir dir;
    auto photo = MakeRgb24(16, 8, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 15),
                                           static_cast<std::uint8_t>(y * 30), 90};
    });
    const std::string jpg = dir.Path("photo.jpg");
    // SetPixelSize records 16 x 8 in the EXIF block, so the saved JPEG carries a pixel size to
    // read back.
    photo->ExifData->SetPixelSize(16, 8);
    ASSERT_EQ(photo->SaveAsJpeg(jpg, 90), 0);
    // An identical copy under .jpe: since EXIF is read by extension, the same bytes give EXIF
    // under .jpg and an empty block under .jpe.
    std::filesystem::copy_file(jpg, dir.Path("photo.jpe"));

    TFImage withExif;
    ASSERT_GE(withExif.LoadFromFile(jpg), 0);
    EXPECT_EQ(withExif.ExifData->PixelWidth(), 16);
    TFImage jpe;
    ASSERT_GE(jpe.LoadFromFile(dir.Path("photo.jpe")), 0);
    EXPECT_TRUE(jpe.ExifData->Empty());

    // The document changes size (as a resize does): the saved block records the new size.
    withExif.ReleasePixels();
    ASSERT_EQ(withExif.CreateColour(4, 2, 24, 0, 0), 0);
    const std::string saved = dir.Path("small.jpeg");
    ASSERT_EQ(withExif.SaveAsJpeg(saved, 75), 0);
    // A separate TExifData reads the saved file directly and must see 4 x 2, not the 16 x 8
    // recorded before.
    TExifData reread;
    ASSERT_TRUE(reread.ReadFromFile(saved));
    EXPECT_EQ(reread.PixelWidth(), 4);
    EXPECT_EQ(reread.PixelHeight(), 2);
}

TEST(ImageDocument, PackedDibRoundTripAndHostileInput) {
    auto colour = MakeRgb24(3, 2, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 80),
                                           static_cast<std::uint8_t>(y * 100), 7};
    });
    // SaveToPackedDib puts header, any palette and rows in one buffer; LoadFromPackedDib returns 0
    // when it accepts them.
    const auto packed = colour->SaveToPackedDib();
    ASSERT_FALSE(packed.empty());
    TFImage pasted;
    ASSERT_EQ(pasted.LoadFromPackedDib(packed.data(), packed.size()), 0);
    EXPECT_TRUE(SamePixels(*colour, pasted));

    // 8 bits with biClrUsed 0: a 256-entry palette precedes the rows.
    TFImage indexed;
    // Allocate(true, 2, 1, 8) gives a 2 x 1 image of 8-bit palette indices; pixel 1 gets index
    // 200.
    ASSERT_EQ(indexed.Allocate(true, 2, 1, 8), 0);
    indexed.Row(0)[1] = 200;
    auto indexedPacked = indexed.SaveToPackedDib();
    // Bytes 32 to 35 of the info header are biClrUsed; with it zeroed the reader must step over
    // 256 palette entries to find index 200.
    std::memset(indexedPacked.data() + 32, 0, 4);
    TFImage indexedPasted;
    ASSERT_EQ(indexedPasted.LoadFromPackedDib(indexedPacked.data(), indexedPacked.size()), 0);
    EXPECT_EQ(indexedPasted.Index8At(1, 0), 200);
    EXPECT_EQ(indexedPasted.PaletteSize(), 256u);

    // Three refusals, each returning -1 and leaving the document empty: rows 4 bytes short, 20
    // bytes that do not cover the 40-byte info header, and a width at offset 4 raised to 2^30
    // pixels, far more than the buffer holds.
    std::vector<std::uint8_t> truncated(packed.begin(), packed.end() - 4);
    TFImage refused;
    EXPECT_EQ(refused.LoadFromPackedDib(truncated.data(), truncated.size()), -1);
    EXPECT_EQ(refused.LoadFromPackedDib(packed.data(), 20), -1);
    std::vector<std::uint8_t> huge = packed;
    const std::int32_t width = 1 << 30;
    std::memcpy(huge.data() + 4, &width, 4);
    EXPECT_EQ(refused.LoadFromPackedDib(huge.data(), huge.size()), -1);
    EXPECT_TRUE(refused.Empty());
}

TEST(ImageDocument, OneAxisFitsImageGrownByAToolKeepsEveryRow) {
    TTempDir dir;
    // Sample x + 10y makes every row distinct, so a lost or repeated row changes the pixels.
    auto image = MakeGreyFloat(4, 3, [](int x, int y) { return x + 10.0f * y; });
    // -32 is the FITS code for 32-bit float samples; once the NAXIS2 card goes and NAXIS becomes
    // 1, the header describes a single axis while the image has 3 rows.
    image->FitsHeader = NewFitsHeader(-32, 4, 1, "", 0, 1);
    image->FitsHeader.erase(image->FitsHeader.begin() + 4); // the NAXIS2 card
    UpdateIntegerKeyword(image->FitsHeader, "NAXIS", 1);
    const std::string path = dir.Path("grown.fits");
    // Saving must still write all 3 rows, and loading them must give Height 3 back.
    ASSERT_EQ(image->SaveAsFits(path), 0);
    TFImage loaded;
    ASSERT_GE(loaded.LoadFromFile(path), 0);
    EXPECT_EQ(loaded.Height, 3);
    EXPECT_TRUE(SamePixels(*image, loaded));
}

} // namespace
