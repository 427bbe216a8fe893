// A header may claim any size: files far too short for the pixels they claim, and images larger
// than the memory there is, are refused from the header, before the pixels are allocated.

#include "core/LoadLimits.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

// Little-endian 16-bit field: low byte first.
std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

// Little-endian 32-bit field as two 16-bit halves, low half first.
std::string Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A true-colour Targa header (type 2 uncompressed, 10 run-length encoded).
std::string TargaHeader(unsigned width, unsigned height, char type = 2) {
    // 18 bytes: no identification field, no colour map, the image type, nine zero bytes for the
    // colour map spec and origin, width, height, 24 bits a pixel and a zero descriptor; nothing
    // follows unless the caller appends it.
    return std::string("\0\0", 2) + type + std::string(9, '\0') + Le16(width) + Le16(height) +
           std::string("\x18\x00", 2);
}

std::string BitmapHeader(std::uint32_t width, std::uint32_t height) {
    // A 14-byte file header plus a 40-byte info header make 54 bytes, claiming 24-bit pixels of
    // the given size, followed by only 100 pixel bytes; the file size field says 154.
    return "BM" + Le32(54 + 100) + Le32(0) + Le32(54) + Le32(40) + Le32(width) + Le32(height) +
           Le16(1) + Le16(24) + Le32(0) + Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0) +
           std::string(100, '\x7f');
}

class TMemoryCap {
public:
    // Caps image memory for the object's scope; the destructor sets 0 again, after which the same
    // files load.
    explicit TMemoryCap(std::uint64_t bytes) { SetImageMemoryCap(bytes); }
    ~TMemoryCap() { SetImageMemoryCap(0); }
};

} // namespace

TEST(OpenLimits, FilesFarTooShortForTheirHeaderAreRefusedAtOnce) {
    struct Row {
        const char* name;
        const char* file;
        std::string bytes;
        const char* claim;
    };
    // Every claim far exceeds the bytes present: the bitmap's 40000 x 30000 24-bit pixels need
    // 3,600,000,000 bytes against a file of 154, and the run-length Targa is 18 + 200 = 218 bytes.
    const Row rows[] = {
        {"Targa of 18 bytes", "huge.tga", TargaHeader(29298, 31073), "29298 x 31073 pixels"},
        // Without an end code every missing packet costs FreeImage a read past the end.
        {"run-length Targa", "rle.tga", TargaHeader(18761, 73, 10) + std::string(200, '\x81'),
         "18761 x 73 pixels"},
        {"bitmap", "huge.bmp", BitmapHeader(40000, 30000), "40000 x 30000 pixels"},
        {"binary pixmap", "huge.ppm", "P6\n30000 20000\n255\n" + std::string(100, 'x'),
         "30000 x 20000 pixels"},
        {"text greymap", "huge.pgm", "P2\n30000 20000\n255\n1 2 3 4\n", "30000 x 20000 pixels"},
    };
    TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(dir.Path(row.file), row.bytes);
        TMessageRecorder messages;
        TFImage image;
        const auto start = std::chrono::steady_clock::now();
        // The refusal must come within 2 seconds, with one message that starts with the path and
        // names both the claimed size and the real file length.
        EXPECT_LT(image.LoadFromFile(dir.Path(row.file)), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(image.Empty());
        ASSERT_EQ(messages.Count(), 1u);
        const std::string text = messages.Last().Text;
        EXPECT_EQ(text.find(dir.Path(row.file) + " cannot be opened: its header describes "), 0u)
            << text;
        EXPECT_NE(text.find(row.claim), std::string::npos) << text;
        EXPECT_NE(
            text.find("but the file holds only " + std::to_string(row.bytes.size()) + " bytes."),
            std::string::npos)
            << text;
    }
}

TEST(OpenLimits, ATargaEndingInsideItsHeaderIsRefused) {
    // Found by fuzzing: an identification field of 213 bytes in a 28-byte file made FreeImage
    // allocate a negative size and crash.
    const std::string bytes("\xd5\x00\x0a\x00\x00\x00\x00\x00\x00\xdb\x00\x00\x07\x00"
                            "\x27\x00\x18\x00\x06\x7a\xc8\x00\x5b\x01\x00\x00\x0a\x00",
                            28);
    TTempDir dir;
    // Either name must end in the one message about the header rather than a crash.
    for (const char* name : {"short.tga", "short.tif"}) { // recognised by content either way
        WriteBytes(dir.Path(name), bytes);
        TMessageRecorder messages;
        TFImage image;
        EXPECT_LT(image.LoadFromFile(dir.Path(name)), 0);
        EXPECT_EQ(messages.Last().Text,
                  dir.Path(name) + " cannot be opened: the file ends inside its header.");
    }
}

TEST(OpenLimits, CompressedFilesOfLargeImagesStillOpen) {
    // A flat 3000 x 3000 picture packs into a few kilobytes.
    TTempDir dir;
    // Raw pixels are 3000 * 3000 * 3 = 27,000,000 bytes while the saved files are far smaller, so
    // comparing file length with raw size must not refuse these formats.
    auto flat = MakeRgb24(3000, 3000, [](int, int) {
        return std::array<std::uint8_t, 3>{9, 9, 9};
    });
    for (const char* name : {"flat.png", "flat.tif"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(flat->SaveToFile(dir.Path(name)), 0);
        TFImage image;
        EXPECT_GE(image.LoadFromFile(dir.Path(name)), 0);
        EXPECT_EQ(image.Width, 3000);
    }
}

TEST(OpenLimits, ImagesLargerThanTheMemoryAreRefused) {
    TTempDir dir;
    auto colour = MakeRgb24(1000, 1000, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(y), 0};
    });
    auto grey = MakeGrey16(1000, 1000, [](int x, int y) { return std::uint16_t(x + y); });
    ASSERT_EQ(colour->SaveToFile(dir.Path("colour.png")), 0);
    ASSERT_EQ(grey->SaveAsFits(dir.Path("grey.fits")), 0);
    for (const char* name : {"colour.png", "grey.fits"}) {
        SCOPED_TRACE(name);
        {
            // 1 << 20 is 1 MB, below the 3,000,000 bytes of the colour image and the 2,000,000 of
            // the 16-bit grey one, so both loads are refused with one message.
            const TMemoryCap cap(1 << 20);
            TMessageRecorder messages;
            TFImage image;
            EXPECT_LT(image.LoadFromFile(dir.Path(name)), 0);
            EXPECT_TRUE(image.Empty());
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_NE(messages.Last().Text.find("1000 x 1000 pixels need "), std::string::npos)
                << messages.Last().Text;
            EXPECT_NE(messages.Last().Text.find(" of memory and only 1.0 MB are available."),
                      std::string::npos)
                << messages.Last().Text;
        }
        // Outside the cap's scope the same file loads.
        TFImage image;
        EXPECT_GE(image.LoadFromFile(dir.Path(name)), 0);
    }
}

TEST(OpenLimits, SizesInWords) {
    // One byte is singular; 1536 / 1024 = 1.5 KB; 29298 * 31073 * 3 = 2,731,130,262 bytes, about
    // 2.54 GB, shown as 2.5 GB; 300 << 20 is exactly 300 MB and shows no decimal.
    EXPECT_EQ(ByteCountText(18), "18 bytes");
    EXPECT_EQ(ByteCountText(1), "1 byte");
    EXPECT_EQ(ByteCountText(1536), "1.5 KB");
    EXPECT_EQ(ByteCountText(std::uint64_t(29298) * 31073 * 3), "2.5 GB");
    EXPECT_EQ(ByteCountText(std::uint64_t(300) << 20), "300 MB");
}
