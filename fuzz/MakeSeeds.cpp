// Writes the seed corpus of the fuzz targets: small images of every kind the program reads,
// written through FreeImage and the program's FITS writer, and a few FITS files card by card.
// usage: zelvane-fuzz-seeds FUZZ_FOLDER   (writes FUZZ_FOLDER/corpus/<target>/...)

#include "FuzzSupport.h"

#include "core/FITS.h"
#include "core/fimage.h"

#include <FreeImage.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Set from the command line in main before any Write call.
std::string root;

// Creates corpus/<target> under the root when it is missing, then writes the bytes as the seed's
// whole content.
void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string folder = root + "/corpus/" + target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

// Returns the file's bytes unchanged; a file that cannot be opened yields an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The open target's inputs: the extension selector byte, then the file.
void OpenSeed(const std::string& name, int selector, const std::string& file) {
    // The open target reads this first byte modulo 6 to pick the extension and takes the rest as
    // the file.
    Write("open", name, std::string(1, static_cast<char>(selector)) + file);
}

// Saves through a fixed temporary path and reads the bytes back. FITS goes through the program's
// writer, where 0 means success, and the rest through FreeImage with the format taken from the
// extension. On failure it reports on stderr and returns an empty string, which is still written
// as a seed.
std::string Saved(TFImage& image, const std::string& ext, int flags = 0) {
    const std::string path = "/tmp/zelvane-seed" + ext;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    const bool ok = ext == ".fits" ? image.SaveAsFits(path) == 0
                                   : FreeImage_Save(format, image.PixelBitmap, path.c_str(), flags);
    std::string bytes = ok ? Read(path) : "";
    std::remove(path.c_str());
    if (!ok)
        std::fprintf(stderr, "seed %s not written\n", ext.c_str());
    return bytes;
}

std::string Card(const std::string& keyword, const std::string& value) {
    char text[96];
    // Keyword left-justified in 8 columns, then "= ", then the value right-justified in 20;
    // "BITPIX" with "16" gives 30 characters, which are then padded with spaces and cut to one
    // 80-byte card.
    std::snprintf(text, sizeof text, "%-8s= %20s", keyword.c_str(), value.c_str());
    return std::string(text).append(80, ' ').substr(0, 80);
}

std::string Fits(const std::vector<std::string>& cards, const std::string& data) {
    std::string file;
    for (const auto& card : cards)
        file += card;
    // The END card: 3 letters and 77 spaces, 80 bytes.
    file += std::string("END").append(77, ' ');
    // Pads the header to a multiple of 2880 bytes; six cards (480 bytes) get 2400 spaces, and the
    // outer modulo adds nothing when the size is already a multiple.
    file.append((2880 - file.size() % 2880) % 2880, ' ');
    file += data;
    // The data unit is padded the same way, but with zero bytes.
    file.append((2880 - file.size() % 2880) % 2880, '\0');
    return file;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelvane-fuzz-seeds FUZZ_FOLDER\n");
        return 2;
    }
    root = argv[1];
    FuzzSetUp();
    // A 7 x 5 image keeps every seed small.
    const int w = 7, h = 5;

    TFImage colour;
    colour.CreateColour(w, h, 24, 2835, 2835);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            colour.SetRgb24(x, y, static_cast<std::uint32_t>(x * 36 << 16 | y * 50 << 8 | 90));
    TFImage indexed;
    indexed.Allocate(true, w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indexed.Row(y)[x] = static_cast<std::uint8_t>(x * 30 + y);
    TFImage grey16, greyFloat;
    grey16.CreateGrey(w, h, 16, 0, 0);
    greyFloat.CreateGrey(w, h, 32, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The largest value, 54400, fits in 16 bits; the float image spans -4 to 9.
            grey16.SetGrey16(x, y, static_cast<std::uint16_t>(x * 9000 + y * 100));
            greyFloat.SetGreyFloat(x, y, x * 1.5f - y);
        }
    grey16.ComputeDataRange();
    greyFloat.ComputeDataRange();

    // The open path: each format under the extension it is saved with (0 .png, 1 .tga,
    // 2 .fits, 3 .bmp, 4 .jpg, 5 .tif), and under another where content decides.
    struct TOpenSeed {
        const char* Name;
        int Selector;
        TFImage* Image;
        const char* Ext;
        int Flags;
    };
    const TOpenSeed openSeeds[] = {
        {"colour.png", 0, &colour, ".png", 0},
        {"indexed.png", 0, &indexed, ".png", 0},
        {"grey16.png", 0, &grey16, ".png", 0},
        {"colour.tga", 1, &colour, ".tga", 0},
        {"colour-rle.tga", 1, &colour, ".tga", TARGA_SAVE_RLE},
        {"indexed.tga", 1, &indexed, ".tga", 0},
        {"grey16.fits", 2, &grey16, ".fits", 0},
        {"float.fits", 2, &greyFloat, ".fits", 0},
        {"colour.bmp", 3, &colour, ".bmp", 0},
        {"indexed-rle.bmp", 3, &indexed, ".bmp", BMP_SAVE_RLE},
        {"colour.jpg", 4, &colour, ".jpg", 50},
        {"colour.tif", 5, &colour, ".tif", 0},
        {"float.tif", 5, &greyFloat, ".tif", 0},
        {"colour.ppm", 0, &colour, ".ppm", 0},
        {"colour-ascii.ppm", 3, &colour, ".ppm", PNM_SAVE_ASCII},
        {"indexed.gif", 4, &indexed, ".gif", 0},
        {"colour.xpm", 5, &colour, ".xpm", 0},
    };
    for (const auto& seed : openSeeds)
        OpenSeed(seed.Name, seed.Selector, Saved(*seed.Image, seed.Ext, seed.Flags));

    // The FITS reader: the writer's files and hand-made ones for the other cases.
    Write("fits", "grey16.fits", Saved(grey16, ".fits"));
    Write("fits", "float.fits", Saved(greyFloat, ".fits"));
    const std::vector<std::string> axes = {Card("SIMPLE", "T"), Card("BITPIX", "16"),
                                           Card("NAXIS", "2"), Card("NAXIS1", "3"),
                                           Card("NAXIS2", "2")};
    // Twelve bytes are six 16-bit samples, matching NAXIS1 3 by NAXIS2 2.
    const std::string words("\x00\x01\xff\xfb\x7f\xff\x80\x00\x12\x34\x00\x00", 12);
    Write("fits", "signed.fits", Fits(axes, words));
    // The same axes and data with BSCALE and BZERO cards appended.
    auto scaled = axes;
    scaled.push_back(Card("BSCALE", "2.5"));
    scaled.push_back(Card("BZERO", "-10.0E+01"));
    Write("fits", "scaled.fits", Fits(scaled, words));
    // The same six samples read as a single axis of length 6.
    Write("fits", "one-axis.fits",
          Fits({Card("SIMPLE", "T"), Card("BITPIX", "16"), Card("NAXIS", "1"), Card("NAXIS1", "6")},
               words));
    std::string doubles;
    for (int i = 0; i < 6; ++i)
        doubles += std::string("\x40\x09\x21\xfb\x54\x44\x2d\x18", 8); // pi
    // Six 8-byte doubles fill 3 x 2 at BITPIX -64; the OBJECT card adds a quoted string value.
    Write("fits", "doubles.fits",
          Fits({Card("SIMPLE", "T"), Card("BITPIX", "-64"), Card("NAXIS", "2"), Card("NAXIS1", "3"),
                Card("NAXIS2", "2"), Card("OBJECT", "'M 31    '")},
               doubles));

    // Paste: packed bitmaps of the depths a clipboard carries.
    Write("packed_dib", "colour.dib", [&] {
        const auto bytes = colour.SaveToPackedDib();
        return std::string(bytes.begin(), bytes.end());
    }());
    Write("packed_dib", "indexed.dib", [&] {
        const auto bytes = indexed.SaveToPackedDib();
        return std::string(bytes.begin(), bytes.end());
    }());
    // Depths 1, 4 and 32 go through Allocate with true, and 16 with the 5-6-5 masks. Each row is
    // filled to its full pitch with the byte pattern i * 37 + y, which wraps modulo 256.
    for (int bpp : {1, 4, 16, 32}) {
        TFImage other;
        if (bpp == 16)
            other.Allocate(false, w, h, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK,
                           FI16_565_BLUE_MASK);
        else
            other.Allocate(true, w, h, bpp);
        for (int y = 0; y < h; ++y)
            for (unsigned i = 0; i < other.Pitch(); ++i)
                other.ScanLine(y)[i] = static_cast<std::uint8_t>(i * 37 + y);
        const auto bytes = other.SaveToPackedDib();
        Write("packed_dib", "depth" + std::to_string(bpp) + ".dib",
              std::string(bytes.begin(), bytes.end()));
    }
    return 0;
}
