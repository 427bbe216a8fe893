// BZERO and BSCALE on the way in and out: scalings that cannot be read refuse the file, nothing
// writes BSCALE 0, and 16-bit samples a tool made beyond a signed header's range get BZERO 32768.

#include "core/FITS.h"
#include "core/fimage.h"
#include "geometry/Flip.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include "FitsBytes.h"

#include <gtest/gtest.h>

using namespace fitsbytes;

namespace {

// A 3 x 1 BITPIX 16 file with the given extra cards and stored values.
std::string SixteenBit(std::vector<std::string> extra, std::initializer_list<std::int16_t> stored) {
    // ImageCards gives the BITPIX 16, 3 x 1 cards; the extra cards follow them, before END.
    auto cards = ImageCards(16, 3, 1);
    cards.insert(cards.end(), extra.begin(), extra.end());
    cards.push_back(End());
    return Header(cards) + Data<std::int16_t>(stored);
}

// The header cards of a file and its first stored 16-bit values.
struct TWritten {
    TFitsHeader Header;
    std::vector<std::int16_t> Stored;
};

// Reads the header through ReadFitsHeader, then decodes the first count values from the raw bytes
// as big-endian int16, high byte first.
TWritten ReadBack(const std::string& path, int count) {
    TWritten out;
    int cards = 0;
    out.Header = ReadFitsHeader(path, cards);
    const std::string bytes = FileBytes(path);
    // The data unit starts at the next 2880-byte boundary after the cards: 10 cards take 800
    // bytes, so the data starts at 2880.
    const std::size_t start = (cards * 80 + 2879) / 2880 * 2880;
    for (int i = 0; i < count; ++i)
        out.Stored.push_back(
            static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[start + 2 * i]) << 8 |
                                      static_cast<std::uint8_t>(bytes[start + 2 * i + 1])));
    return out;
}

// Returns the first card whose keyword is this one followed by a space, so a longer keyword with
// the same start does not match; returns an empty string when there is none.
std::string CardOf(const TFitsHeader& header, const std::string& keyword) {
    for (const auto& card : header)
        if (card.compare(0, keyword.size(), keyword) == 0 && card[keyword.size()] == ' ')
            return card;
    return "";
}

} // namespace

TEST(FitsScaling, UnreadableScalingRefusesTheFile) {
    struct Row {
        const char* name;
        std::string card;
        const char* keyword;
    };
    // Each file has one scaling card that cannot be used: a quoted string, a D exponent, NaN,
    // zero, a value starting past column 30, or one beyond double's range.
    const Row rows[] = {
        {"text", Card("BSCALE", "'abc'"), "BSCALE"},
        {"Fortran exponent", Card("BSCALE", "1.0D0"), "BSCALE"},
        {"not a number", Card("BSCALE", "NAN"), "BSCALE"},
        {"zero", Card("BSCALE", "0.0"), "BSCALE"},
        {"free format beyond column 30", std::string("BZERO   =").append(30, ' ') + "32768",
         "BZERO"},
        {"too large", Card("BZERO", "1E999"), "BZERO"},
    };
    TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.Path("scaled.fits");
        WriteBytes(path, SixteenBit({row.card}, {1, 2, 3}));
        TMessageRecorder messages;
        TFImage image;
        EXPECT_LT(image.LoadFromFile(path), 0);
        EXPECT_TRUE(image.Empty());
        ASSERT_GE(messages.Count(), 1u);
        // The first message names the keyword; any messages after it are not checked.
        EXPECT_EQ(messages.Messages().front().Text,
                  std::string("An error occurred processing FITS keyword: ") + row.keyword + ".");
    }
}

TEST(FitsScaling, NothingWritesBscaleZero) {
    TTempDir dir;
    const std::string path = dir.Path("zero.fits");
    // A zero is passed among the scaling arguments, yet the written file must carry BSCALE 1 and
    // BZERO 32768.
    TFitsHeader header = NewFitsHeader(16, 3, 1, "", 32768, 0);
    // 0, 40000 and 65535 span the unsigned 16-bit range; the file stores them as signed values
    // with BZERO 32768.
    const std::uint16_t words[3] = {0, 40000, 65535};
    ASSERT_EQ(WriteFits(path, header, words, 3), 0);
    double bscale = 0, bzero = 0;
    const TWritten written = ReadBack(path, 3);
    ASSERT_TRUE(TryRealKeyword(written.Header, "BSCALE", bscale));
    ASSERT_TRUE(TryRealKeyword(written.Header, "BZERO", bzero));
    EXPECT_EQ(bscale, 1.0);
    EXPECT_EQ(bzero, 32768.0);
    TFImage image;
    ASSERT_EQ(image.LoadFromFile(path), 0);
    EXPECT_EQ(image.Grey16At(1, 0), 40000);
    EXPECT_EQ(image.Grey16At(2, 0), 65535);
}

TEST(FitsScaling, SamplesAToolPushedPastASignedHeaderGetBzero32768) {
    struct Row {
        const char* name;
        std::vector<std::string> cards;
    };
    // With no BZERO or BZERO 0, a signed sample reaches at most 32767. With BSCALE 2 and BZERO 10,
    // only the even values 10 + 2s occur, so neither can hold 40001.
    const Row rows[] = {
        {"no BZERO (astropy's int16)", {}},
        {"BZERO 0", {Card("BZERO", "0.0")}},
        {"BSCALE 2, BZERO 10: odd samples do not fit",
         {Card("BSCALE", "2.0"), Card("BZERO", "10.0")}},
    };
    TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(dir.Path("in.fits"), SixteenBit(row.cards, {0, 100, 3000}));
        TFImage image;
        ASSERT_EQ(image.LoadFromFile(dir.Path("in.fits")), 0);
        image.SetGrey16(1, 0, 40001); // what a stretch or a brightening leaves
        ASSERT_EQ(image.SaveAsFits(dir.Path("out.fits")), 0);

        const TWritten written = ReadBack(dir.Path("out.fits"), 3);
        const std::string bzero = CardOf(written.Header, "BZERO");
        // Compares only the first 30 columns, keyword and value, because the card's comment
        // differs.
        EXPECT_EQ(bzero.substr(0, 30), RealCard("BZERO", 32768).substr(0, 30));
        EXPECT_NE(bzero.find("/ data are unsigned 16-bit integers"), std::string::npos) << bzero;
        double bscale = 1;
        // A missing BSCALE counts as 1.
        if (HasKeyword(written.Header, "BSCALE")) {
            ASSERT_TRUE(TryRealKeyword(written.Header, "BSCALE", bscale));
        }
        EXPECT_EQ(bscale, 1.0);
        // 40001 - 32768 = 7233 is the stored signed sample.
        EXPECT_EQ(written.Stored[1], 40001 - 32768);

        TFImage back;
        ASSERT_EQ(back.LoadFromFile(dir.Path("out.fits")), 0);
        // Loading the written file gives back the edited image's pixels.
        EXPECT_TRUE(SamePixels(image, back));
    }
}

TEST(FitsScaling, TheFilesOwnSamplesKeepTheirHeader) {
    // -5 is read as the sample 65531 and written back as -5; so is a flipped image, whose
    // samples are the file's own in another order.
    TTempDir dir;
    WriteBytes(dir.Path("in.fits"), SixteenBit({}, {-5, 7, -32768}));
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "as read");
        TFImage image;
        ASSERT_EQ(image.LoadFromFile(dir.Path("in.fits")), 0);
        EXPECT_EQ(image.Grey16At(0, 0), 65531);
        if (flip) {
            // Reverses the single row, so the samples are written as -32768, 7, -5.
            ASSERT_TRUE(FlipHorizontal(image, nullptr).Ok());
        }
        ASSERT_EQ(image.SaveAsFits(dir.Path("out.fits")), 0);
        const TWritten written = ReadBack(dir.Path("out.fits"), 3);
        // No BZERO is written: the samples fit the file's signed header unchanged.
        EXPECT_FALSE(HasKeyword(written.Header, "BZERO"));
        const std::vector<std::int16_t> expected = flip ? std::vector<std::int16_t>{-32768, 7, -5}
                                                        : std::vector<std::int16_t>{-5, 7, -32768};
        EXPECT_EQ(written.Stored, expected);
    }
}
