// A save the format cannot hold is refused before anything is written, naming the formats that
// can hold the image.

#include "core/SaveByExtension.h"
#include "core/SaveFormats.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds a 2x2 test image of the named kind. Any kind not matched here, including "RGB24", falls
// through to the 24-bit colour image at the end.
std::unique_ptr<TFImage> Image(const std::string& kind) {
    if (kind == "Grey16")
        return MakeGrey16(2, 2, [](int x, int) { return 1000 * x; });
    if (kind == "GreyFloat")
        return MakeGreyFloat(2, 2, [](int x, int) { return 0.5f * x; });
    if (kind == "Packed16") { // a kind the save dialog offers no format for
        auto packed = std::make_unique<TFImage>();
        // The three masks split the 16 bits of each pixel into fields of 5, 6 and 5 bits.
        packed->Allocate(false, 2, 2, 16, 0xF800, 0x07E0, 0x001F);
        return packed;
    }
    if (kind == "RGB48")
        return MakeRgb48(2, 2, [](int, int) { return std::array<std::uint16_t, 3>{1, 2, 3}; });
    return MakeRgb24(2, 2, [](int, int) { return std::array<std::uint8_t, 3>{1, 2, 3}; });
}

} // namespace

TEST(SaveFormats, RefusalsSayWhyAndWhichFormatsCan) {
    struct Case {
        const char* Kind;
        const char* Name;
        const char* Refusal; // "" when the save goes ahead
        const char* Detail;
    };
    // A null Detail leaves the list of formats unpinned and only checks that one is offered. An
    // empty Detail means the save goes ahead and no detail may be written. "a.PNG" shows that the
    // extension is matched without regard to case, and ".jpe" and ".fts" are accepted alongside
    // the usual extensions.
    const Case cases[] = {
        {"Grey16", "a.jpg", "A 16-bit grey image cannot be saved as JPEG.",
         "It can be saved as FITS or TIFF."},
        {"GreyFloat", "a.PNG", "A floating-point grey image cannot be saved as PNG.",
         "It can be saved as FITS or TIFF."},
        {"RGB24", "a.fits", "A 24-bit colour image cannot be saved as FITS.", nullptr},
        {"RGB48", "a.gif", "A 48-bit colour image cannot be saved as GIF.", nullptr},
        {"RGB24", "a", "The file name has no extension, which chooses the format to save in.",
         nullptr},
        {"RGB24", "a.pgm", "A 24-bit colour image cannot be saved as Portable Graymap.", nullptr},
        {"RGB24", "a.xyz", "No image format is saved under the extension .xyz.", nullptr},
        {"Packed16", "a.jpg", "A 16-bit image cannot be saved as JPEG.", nullptr},
        {"RGB24", "a.jpe", "", ""},
        {"Grey16", "a.tif", "", ""},
        {"GreyFloat", "a.fts", "", ""},
        {"RGB48", "a.png", "", ""},
    };
    for (const Case& c : cases) {
        const auto image = Image(c.Kind);
        std::string detail;
        // An empty return from SaveRefusal means the save is allowed. The kind and name are
        // streamed so that a failing row can be identified.
        EXPECT_EQ(SaveRefusal(*image, c.Name, detail), c.Refusal) << c.Kind << " " << c.Name;
        if (c.Detail)
            EXPECT_EQ(detail, c.Detail) << c.Kind << " " << c.Name;
        else
            EXPECT_NE(detail.find("It can be saved as "), std::string::npos) << c.Name;
    }
}

TEST(SaveFormats, TheSaveFlowShowsTheRefusalAndWritesNothing) {
    TTempDir dir;
    const auto grey = Image("Grey16");
    TMessageRecorder messages;
    // A refused save returns -1 and shows exactly one error message, with the same text and detail
    // that SaveRefusal gives. The file is never created.
    EXPECT_EQ(SaveImageByExtension(*grey, dir.Path("g.jpg")), -1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().Kind, TMessageKind::Error);
    EXPECT_EQ(messages.Last().Text, "A 16-bit grey image cannot be saved as JPEG.");
    EXPECT_EQ(messages.Last().Detail, "It can be saved as FITS or TIFF.");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("g.jpg")));
    // The same image saved as FITS succeeds and shows no message, so the count stays at 1.
    EXPECT_EQ(SaveImageByExtension(*grey, dir.Path("g.fits")), 0);
    EXPECT_EQ(messages.Count(), 1u);
}
