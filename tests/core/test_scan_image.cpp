// Scanner frames gathered into documents.

#include "core/ScanImage.h"
#include "core/fimage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs the frames through BeginFrame, Append and EndFrame in order and finishes with TakeImage. It
// returns null at the first frame BeginFrame refuses, with reason filled in. A dpi of 0 is passed
// on when none is given.
std::unique_ptr<TFImage>
Scan(const std::vector<std::pair<TScanParameters, std::vector<std::uint8_t>>>& frames,
     std::string& reason, double dpi = 0) {
    TScanImage scan;
    // An 8-byte frame arrives as pieces of 3, 3 and 2 bytes, so pieces do not line up with scan
    // lines.
    for (const auto& [parameters, data] : frames) {
        if (!scan.BeginFrame(parameters, reason))
            return nullptr;
        // In uneven pieces, as sane_read hands them out.
        for (std::size_t at = 0; at < data.size(); at += 3)
            scan.Append(data.data() + at, std::min<std::size_t>(3, data.size() - at));
        scan.EndFrame();
    }
    return scan.TakeImage(dpi, reason);
}

// LastFrame defaults to true, so a frame built without it ends the scan by itself.
TScanParameters Frame(TScanFrameFormat format, int depth, int ppl, int bpl, int lines,
                      bool last = true) {
    TScanParameters p;
    p.Format = format;
    p.Depth = depth;
    p.PixelsPerLine = ppl;
    p.BytesPerLine = bpl;
    p.Lines = lines;
    p.LastFrame = last;
    return p;
}

// Copies the words in host byte order, two bytes each; for example {1000, 50000} becomes four
// bytes.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

} // namespace

TEST(ScanImage, EveryFrameKindMakesItsDocument) {
    std::string reason;
    // Grey, 8 bits, two pixels in a padded line of 4 bytes.
    auto grey8 = Scan({{Frame(TScanFrameFormat::Grey, 8, 2, 4, 2), {10, 20, 0, 0, 30, 40, 0, 0}}},
                      reason, 300);
    ASSERT_TRUE(grey8) << reason;
    // The 8-bit grey frame becomes an indexed image whose palette entry n is grey n. The two
    // padding bytes on each 4-byte line are skipped, so pixel (1,1) is 40 and not 0.
    EXPECT_EQ(grey8->Kind(), TImageKind::Indexed8);
    EXPECT_EQ(grey8->Index8At(1, 1), 40);
    EXPECT_EQ(grey8->PaletteEntries()[40].rgbGreen, 40);
    // 300 dpi divided by 0.0254 metres per inch gives 11811.02, stored as 11811.
    EXPECT_EQ(grey8->DotsPerMetreX, 11811u); // 300 dpi

    // Grey, 1 bit: a set bit is black.
    auto lineArt = Scan({{Frame(TScanFrameFormat::Grey, 1, 3, 1, 1), {0b10100000}}}, reason);
    ASSERT_TRUE(lineArt) << reason;
    // Three pixels fit in the top three bits of one byte. The first bit is set, so the first pixel
    // displays as 0.
    EXPECT_EQ(lineArt->BitsPerPixel, 1);
    EXPECT_EQ(lineArt->DisplayBitmap.Row(0)[0], 0);
    EXPECT_EQ(lineArt->DisplayBitmap.Row(0)[3], 255);

    // Grey, 16 bits: Grey16 with its data range.
    auto grey16 =
        Scan({{Frame(TScanFrameFormat::Grey, 16, 2, 4, 1), Words({1000, 50000})}}, reason);
    ASSERT_TRUE(grey16) << reason;
    EXPECT_EQ(grey16->Kind(), TImageKind::Grey16);
    EXPECT_EQ(grey16->Grey16At(1, 0), 50000);
    // DataMax follows the largest sample written, here 50000.
    EXPECT_EQ(grey16->DataMax, 50000);

    // Colour, 8 bits interleaved: stored blue, green, red.
    auto rgb8 = Scan({{Frame(TScanFrameFormat::Rgb, 8, 2, 6, 1), {1, 2, 3, 4, 5, 6}}}, reason);
    ASSERT_TRUE(rgb8) << reason;
    EXPECT_EQ(rgb8->Kind(), TImageKind::RGB24);
    std::uint16_t rgb[3] = {0, 0, 0};
    // RgbAt returns red first whatever the storage order. The second pixel's bytes 4, 5 and 6 give
    // red 4 and blue 6.
    rgb8->RgbAt(1, 0, rgb);
    EXPECT_EQ(rgb[0], 4);
    EXPECT_EQ(rgb[2], 6);

    // Colour, 16 bits: RGB48.
    auto rgb16 =
        Scan({{Frame(TScanFrameFormat::Rgb, 16, 1, 6, 1), Words({100, 200, 65000})}}, reason);
    ASSERT_TRUE(rgb16) << reason;
    EXPECT_EQ(rgb16->Kind(), TImageKind::RGB48);
    rgb16->RgbAt(0, 0, rgb);
    EXPECT_EQ(rgb[2], 65000);

    // Colour, 1 bit: a set bit is full intensity.
    auto rgb1 = Scan({{Frame(TScanFrameFormat::Rgb, 1, 2, 1, 1), {0b10011000}}}, reason);
    ASSERT_TRUE(rgb1) << reason;
    rgb1->RgbAt(0, 0, rgb);
    // The six bits 100110 hold two pixels of three channels. Pixel 0 is 1,0,0 and pixel 1 is
    // 1,1,0, each set bit giving 255.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    rgb1->RgbAt(1, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);

    // Three passes in the order green, blue, red.
    auto passes = Scan({{Frame(TScanFrameFormat::Green, 8, 2, 2, 1, false), {20, 21}},
                        {Frame(TScanFrameFormat::Blue, 8, 2, 2, 1, false), {30, 31}},
                        {Frame(TScanFrameFormat::Red, 8, 2, 2, 1, true), {10, 11}}},
                       reason);
    ASSERT_TRUE(passes) << reason;
    passes->RgbAt(1, 0, rgb);
    // The passes are placed by their format, not by the order they arrive in, so the last frame,
    // the red pass, supplies red.
    EXPECT_EQ(rgb[0], 11);
    EXPECT_EQ(rgb[1], 21);
    EXPECT_EQ(rgb[2], 31);
}

TEST(ScanImage, HandScannerLengthComesFromTheData) {
    std::string reason;
    // Lines unknown: two whole lines and a torn third.
    auto image = Scan({{Frame(TScanFrameFormat::Grey, 8, 2, 2, -1), {1, 2, 3, 4, 5}}}, reason);
    ASSERT_TRUE(image) << reason;
    // With lines at -1, the height is the whole lines in the data: 5 bytes at 2 per line give 2.
    // The torn fifth byte is dropped.
    EXPECT_EQ(image->Height, 2);
    EXPECT_EQ(image->Index8At(0, 1), 3);
}

TEST(ScanImage, RefusesWhatItCannotRead) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<TScanParameters, std::vector<std::uint8_t>>> Frames;
    };
    // The cases cover a depth of 4 bits; a 6-byte line for 4 colour pixels, which need 12; zero
    // bytes where 3 lines were declared; a scan whose last frame comes after only two colour
    // passes; and passes whose widths differ.
    const TCase cases[] = {
        {"4-bit samples", {{Frame(TScanFrameFormat::Grey, 4, 2, 1, 1), {0}}}},
        {"line shorter than its pixels", {{Frame(TScanFrameFormat::Rgb, 8, 4, 6, 1), {}}}},
        {"no data", {{Frame(TScanFrameFormat::Grey, 8, 2, 2, 3), {}}}},
        {"two passes only",
         {{Frame(TScanFrameFormat::Red, 8, 1, 1, 1, false), {1}},
          {Frame(TScanFrameFormat::Green, 8, 1, 1, 1, true), {1}}}},
        {"passes of different widths",
         {{Frame(TScanFrameFormat::Red, 8, 1, 1, 1, false), {1}},
          {Frame(TScanFrameFormat::Green, 8, 2, 2, 1, false), {1, 1}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string reason;
        // Each case must be refused, with a reason, either when a frame begins or when the image
        // is taken.
        EXPECT_EQ(Scan(c.Frames, reason), nullptr);
        EXPECT_FALSE(reason.empty());
    }
}
