// Copy and paste through the packed bitmap, the program's own clipboard form, BMP files and
// platform pictures.

#include "core/ClipboardImage.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Palette entry i is {blue i, green 255 - i, red 7, reserved 0}. Each pixel is x * 40 + y, which
// reaches at most 162 at 5 x 3, so no value wraps.
std::unique_ptr<TFImage> MakeIndexed8(int width, int height) {
    auto image = std::make_unique<TFImage>();
    image->Allocate(true, width, height, 8);
    RGBQUAD* palette = image->PaletteEntries();
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x] = static_cast<std::uint8_t>(x * 40 + y);
    image->RefreshDisplay();
    return image;
}

// Every byte of each row up to the pitch, padding included, is set to i * 37 + y * 11 truncated to
// a byte. A 13-pixel 1-bit row therefore fills two bytes with bits beyond the width.
std::unique_ptr<TFImage> MakeBits(int bpp, int width, int height) {
    auto image = std::make_unique<TFImage>();
    image->Allocate(true, width, height, bpp);
    for (int y = 0; y < height; ++y)
        for (unsigned i = 0; i < image->Pitch(); ++i)
            image->Row(y)[i] = static_cast<std::uint8_t>(i * 37 + y * 11);
    image->RefreshDisplay();
    return image;
}

struct TKindCase {
    const char* Name;
    std::function<std::unique_ptr<TFImage>()> Make;
};

// Built once and shared by the tests that run over all seven kinds. Each Make returns a fresh
// image, so a test may change it.
const std::vector<TKindCase>& KindCases() {
    static const std::vector<TKindCase> cases = {
        {"Grey16",
         [] {
             // Values rise by 9000 per column up to 36015 and never reach 0.
             return MakeGrey16(5, 3,
                               [](int x, int y) { return std::uint16_t(x * 9000 + y * 7 + 1); });
         }},
        {"GreyFloat",
         [] { return MakeGreyFloat(5, 3, [](int x, int y) { return x * 0.37f - y * 1e-3f; }); }},
        {"RGB24",
         [] {
             return MakeRgb24(5, 3, [](int x, int y) {
                 return std::array<std::uint8_t, 3>{std::uint8_t(x * 50), std::uint8_t(y * 80), 9};
             });
         }},
        {"RGB48",
         [] {
             return MakeRgb48(5, 3, [](int x, int y) {
                 return std::array<std::uint16_t, 3>{std::uint16_t(x * 13000),
                                                     std::uint16_t(y * 300), 65535};
             });
         }},
        {"Indexed8", [] { return MakeIndexed8(5, 3); }},
        {"1-bit", [] { return MakeBits(1, 13, 3); }},
        {"32-bit colour", [] { return MakeBits(32, 5, 3); }},
    };
    return cases;
}

// Palettes match when they have the same number of entries and the same 4 bytes per entry. Two
// empty palettes match without comparing memory.
bool SamePalette(const TFImage& a, const TFImage& b) {
    return a.PaletteSize() == b.PaletteSize() &&
           (a.PaletteSize() == 0 ||
            std::memcmp(a.PaletteEntries(), b.PaletteEntries(), 4 * a.PaletteSize()) == 0);
}

} // namespace

TEST(ClipboardImage, EveryKindComesBackAsItWent) {
    for (const TKindCase& c : KindCases()) {
        SCOPED_TRACE(c.Name);
        const auto original = c.Make();
        // Moving DisplayLow away from the data minimum shows whether the paste carries the
        // stretch. The stretch fields are only checked for high-precision grey images.
        original->DisplayLow = original->DataMin + 0.25f; // a stretch the user set
        const std::vector<std::uint8_t> bytes = SaveToClipboardImage(*original);
        ASSERT_FALSE(bytes.empty());
        TFImage pasted;
        ASSERT_EQ(LoadFromClipboardImage(pasted, bytes.data(), bytes.size()), 0);
        EXPECT_TRUE(SamePixels(pasted, *original));
        EXPECT_TRUE(SamePalette(pasted, *original));
        EXPECT_TRUE(pasted.FileName.empty());
        EXPECT_EQ(pasted.DisplayBitmap.Width(), original->Width);
        if (original->IsHighPrecisionGrey) {
            EXPECT_EQ(pasted.DisplayLow, original->DisplayLow);
            EXPECT_EQ(pasted.DisplayHigh, original->DisplayHigh);
            EXPECT_EQ(pasted.DataMax, original->DataMax);
        }
    }
}

TEST(ClipboardImage, PackedBitmapKeepsTheDocumentsOwnRows) {
    // Grey16 goes out with its own header and 16-bit rows, unconverted.
    const auto grey = MakeGrey16(3, 2, [](int x, int y) { return std::uint16_t(1000 * x + y); });
    const std::vector<std::uint8_t> dib = grey->SaveToPackedDib();
    // The header is 40 bytes. Each row of three 16-bit pixels, 6 bytes, is padded to 8, and there
    // are two rows.
    ASSERT_EQ(dib.size(), 40u + 8u * 2u);
    EXPECT_EQ(dib[14], 16); // biBitCount
    std::uint16_t first;
    // Rows are stored bottom-up, so image row 0 is at byte 40 + 8. Its pixels x = 0 and x = 1 are
    // 0 and 1000.
    std::memcpy(&first, dib.data() + 40 + 8, 2); // storage row 1 is image row 0
    EXPECT_EQ(first, 0);
    std::memcpy(&first, dib.data() + 40 + 8 + 2, 2);
    EXPECT_EQ(first, 1000);
}

TEST(ClipboardImage, PackedBitmapsOfOtherPrograms) {
    // 8 bits with biClrUsed 0: a 256-entry palette, then the rows.
    std::vector<std::uint8_t> dib(40 + 1024 + 4, 0);
    // The header starts with the header size 40, width 2 and height 1. Byte 12 is the plane count
    // and byte 14 the bit count.
    const std::int32_t header[] = {40, 2, 1};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;
    dib[14] = 8;
    // Palette entries are blue, green, red, reserved, so byte 40 + 1020 is the blue of entry 255.
    dib[40 + 4 * 255] = 200; // blue of entry 255
    // The first pixel follows the 1024 palette bytes. Its row of two indices is padded to 4 bytes,
    // which is why the buffer ends 4 bytes after the palette.
    dib[40 + 1024] = 255;
    TFImage indexed;
    ASSERT_EQ(indexed.LoadFromPackedDib(dib.data(), dib.size()), 0);
    EXPECT_EQ(indexed.PaletteSize(), 256u);
    EXPECT_EQ(indexed.PaletteEntries()[255].rgbBlue, 200);
    EXPECT_EQ(indexed.Index8At(0, 0), 255);

    // Bit fields: the masks red, green, blue after a plain header, inside a version 5 one.
    for (const std::uint32_t headerSize : {40u, 124u}) {
        SCOPED_TRACE(headerSize);
        // After a 40-byte header the three masks take 12 more bytes before the pixel. The 124-byte
        // header holds them inside itself, starting at its byte 40.
        const std::size_t rows = headerSize + (headerSize == 40 ? 12 : 0);
        const std::int32_t h[] = {static_cast<std::int32_t>(headerSize), 1, 1};
        // 16 bits, 5-6-5.
        std::vector<std::uint8_t> fields(rows + 4, 0);
        std::memcpy(fields.data(), h, sizeof h);
        fields[12] = 1;
        fields[14] = 16;
        // Byte 16 is the compression field.
        fields[16] = 3; // BI_BITFIELDS
        const std::uint32_t masks565[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(fields.data() + 40, masks565, 12); // both cases put them at byte 40
        TFImage image;
        ASSERT_EQ(image.LoadFromPackedDib(fields.data(), fields.size()), 0);
        EXPECT_EQ(FreeImage_GetRedMask(image.PixelBitmap), masks565[0]);
        EXPECT_EQ(FreeImage_GetGreenMask(image.PixelBitmap), masks565[1]);
        EXPECT_EQ(FreeImage_GetBlueMask(image.PixelBitmap), masks565[2]);
        // 32 bits with the channels in another order: read into blue, green, red bytes.
        fields[14] = 32;
        const std::uint32_t masksRgba[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
        std::memcpy(fields.data() + 40, masksRgba, 12);
        // The red mask 0xFF picks the lowest byte, so red is 200. After loading, the bytes must
        // sit at FreeImage's red, green and blue indices.
        const std::uint8_t pixel[4] = {200, 100, 50, 0}; // red 200, green 100, blue 50
        std::memcpy(fields.data() + rows, pixel, 4);
        ASSERT_EQ(image.LoadFromPackedDib(fields.data(), fields.size()), 0);
        EXPECT_EQ(image.Row(0)[FI_RGBA_RED], 200);
        EXPECT_EQ(image.Row(0)[FI_RGBA_GREEN], 100);
        EXPECT_EQ(image.Row(0)[FI_RGBA_BLUE], 50);
    }
}

TEST(ClipboardImage, MalformedDataLeaveTheDocument) {
    const auto grey = MakeGrey16(4, 4, [](int x, int) { return std::uint16_t(x); });
    std::vector<std::uint8_t> bytes = SaveToClipboardImage(*grey);
    const auto untouched = MakeRgb24(2, 2, [](int, int) {
        return std::array<std::uint8_t, 3>{1, 2, 3};
    });
    // doc is a 2 x 2 RGB24 image. Each failed load must return -1 and leave its kind and width
    // unchanged.
    TFImage& doc = *untouched;
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1),    // truncated rows
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 50), // truncated header
        [&] {
            auto b = bytes;
            b[0] = 'X';
            return b;
        }(), // not ours
        [&] {
            auto b = bytes;
            b[8] = 99;
            return b;
        }(), // unknown type
        [&] {
            auto b = bytes;
            // The bitmap header inside the clipboard form starts at byte 36, so 36 + 14 is its bit
            // count and 36 + 4 its width.
            b[36 + 14] = 24;
            return b;
        }(), // depth of another type
        [&] {
            auto b = bytes;
            b[36 + 4] = 0;
            b[36 + 5] = 0;
            return b;
        }(), // width 0
        [&] {
            auto b = bytes;
            b[32] = 0xFF;
            b[33] = 0xFF;
            b[34] = 0xFF;
            return b;
        }(), // size beyond
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LoadFromClipboardImage(doc, bad[i].data(), bad[i].size()), -1);
        EXPECT_EQ(doc.Kind(), TImageKind::RGB24);
        EXPECT_EQ(doc.Width, 2);
    }
}

TEST(ClipboardImage, BmpFilesReadByFreeImage) {
    for (const TKindCase& c : KindCases()) {
        const auto original = c.Make();
        // Only the kinds IsStandardBitmap accepts are written as BMP files; the others are
        // skipped.
        if (!IsStandardBitmap(*original))
            continue;
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint8_t> file = BmpFileFromPackedDib(original->SaveToPackedDib());
        ASSERT_FALSE(file.empty());
        // An independent reader of BMP files agrees.
        FIMEMORY* memory =
            FreeImage_OpenMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size()));
        FIBITMAP* read = FreeImage_LoadFromMemory(FIF_BMP, memory);
        ASSERT_NE(read, nullptr);
        TFImage fromFile;
        fromFile.AdoptBitmap(read, false);
        FreeImage_CloseMemory(memory);
        EXPECT_TRUE(SamePixels(fromFile, *original));
        // And back to a packed bitmap for Paste.
        const std::vector<std::uint8_t> dib = PackedDibFromBmpFile(file.data(), file.size());
        TFImage pasted;
        ASSERT_EQ(pasted.LoadFromPackedDib(dib.data(), dib.size()), 0);
        EXPECT_TRUE(SamePixels(pasted, *original));
    }
}

TEST(ClipboardImage, BmpFileWhoseRowsStandApart) {
    const auto rgb = MakeRgb24(3, 2, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x), std::uint8_t(y), 77};
    });
    std::vector<std::uint8_t> file = BmpFileFromPackedDib(rgb->SaveToPackedDib());
    // Eight bytes of padding between the header and the rows, as some writers leave.
    file.insert(file.begin() + 54, 8, 0xEE);
    // The 8 bytes go in after the 14-byte file header and the 40-byte info header. Raising byte
    // 10, the low byte of the pixel-data offset, by 8 makes the offset still point at the rows.
    file[10] += 8;
    const std::vector<std::uint8_t> dib = PackedDibFromBmpFile(file.data(), file.size());
    TFImage pasted;
    ASSERT_EQ(pasted.LoadFromPackedDib(dib.data(), dib.size()), 0);
    EXPECT_TRUE(SamePixels(pasted, *rgb));
    // 20 bytes cannot hold both headers, 14 + 40 bytes, so no packed bitmap comes back.
    EXPECT_TRUE(PackedDibFromBmpFile(file.data(), 20).empty());
}

TEST(ClipboardImage, CreateFromBitmap) {
    // Top-down rows with a stride wider than the row; 8 bits with a colour table.
    const std::uint8_t rows[2][8] = {{0, 1, 2, 0xAA}, {2, 1, 0, 0xBB}};
    const RGBQUAD colours[3] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    TBitmapSource source;
    source.Width = 3;
    source.Height = 2;
    source.BitsPerPixel = 8;
    source.Bits = &rows[0][0];
    source.Stride = 8;
    source.Colours = colours;
    source.ColourCount = 3;
    TFImage image;
    // A file name is set first so the test can see that creating from a bitmap clears it.
    image.FileName = "old.png";
    ASSERT_EQ(image.CreateFromBitmap(source), 0);
    EXPECT_EQ(image.Kind(), TImageKind::Indexed8);
    EXPECT_TRUE(image.FileName.empty());
    EXPECT_EQ(image.Index8At(0, 1), 2);
    std::uint8_t bgr[3];
    image.IndexColour(0, 1, bgr);
    // Pixel (0, 1) holds index 2, and colour 2 is {blue 70, green 80, red 90}. So bgr[2], the red
    // byte, is 90.
    EXPECT_EQ(bgr[2], 90);
    // Entries beyond the table keep the grey ramp.
    EXPECT_EQ(image.PaletteEntries()[200].rgbRed, 200);
    // The display shows the palette colour, top row first.
    EXPECT_EQ(image.DisplayBitmap.Row(0)[0], 10);

    source.Colours = nullptr;
    source.BitsPerPixel = 24;
    // At 24 bits and width 1, the first three bytes of each row form one pixel. Row 1 starts 2, 1,
    // 0, so px[0] is 2.
    source.Width = 1;
    ASSERT_EQ(image.CreateFromBitmap(source), 0);
    EXPECT_EQ(image.Kind(), TImageKind::RGB24);
    std::uint8_t px[3];
    image.Rgb24At(0, 1, px);
    EXPECT_EQ(px[0], 2);

    // Each of these depths fails, and the image stays the RGB24 one made just before.
    for (int bad : {0, 2, 12, 48}) {
        source.BitsPerPixel = bad;
        EXPECT_EQ(image.CreateFromBitmap(source), -1);
    }
    EXPECT_EQ(image.Kind(), TImageKind::RGB24);
}
