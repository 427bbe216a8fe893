/*
 * Holds a document's pixels as one FreeImage bitmap, loads and saves them, and keeps an 8-bit,
 * three-byte-per-pixel display copy for the view. Pixels enter through AdoptBitmap, which takes
 * ownership and rereads size, depth and the cached bits and pitch. Bitmaps made by AllocatePixels
 * wrap page memory held in pixelMemory_, which must outlive the bitmap. For high-precision grey,
 * ComputeDataRange sets DataMin/DataMax and the window DisplayLow/DisplayHigh, which
 * RefreshDisplay then reads, so loaders call them in that order after adopting pixels. Saves go
 * through a TAtomicFile, and FileName changes only after a committed save.
 */
#include "core/fimage.h"

#include "core/AtomicFile.h"
#include "core/ExifData.h"
#include "core/FileTypes.h"
#include "core/FitsFile.h"
#include "core/FitsLayout.h"
#include "core/FitsUnsigned.h"
#include "core/FreeImageSave.h"
#include "core/GreyLevels.h"
#include "core/LoadLimits.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/SaveFormats.h"
#include "core/platform/Tick.h"

#include <tiffio.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace {

// FreeImage reports through a callback: nothing is printed, but a writer's reason for refusing
// a save is kept for the save's error message.
void QuietFreeImage(FREE_IMAGE_FORMAT format, const char* message) {
    NoteFreeImageMessage(format, message);
}

// libtiff prints every tag it does not know (EXIF and GeoTIFF tags of ordinary files) to stderr;
// FreeImage reports real failures by returning no bitmap.
void QuietTiff(const char*, const char*, va_list) {}

struct TFreeImageSetup {
    TFreeImageSetup() {
        FreeImage_SetOutputMessage(QuietFreeImage);
        TIFFSetErrorHandler(QuietTiff);
        TIFFSetWarningHandler(QuietTiff);
    }
};

void EnsureFreeImage() {
    // A function-local static: the handlers are installed on the first call only, and the language
    // makes that first construction happen once even when threads race.
    static TFreeImageSetup setup;
}

// A FreeImage bitmap that frees itself.
struct TTempBitmap {
    FIBITMAP* Bitmap;
    explicit TTempBitmap(FIBITMAP* bitmap) : Bitmap(bitmap) {}
    // Null is allowed, so a failed conversion leaves nothing to unload.
    ~TTempBitmap() {
        if (Bitmap)
            FreeImage_Unload(Bitmap);
    }
    // Copies are refused so that each bitmap is unloaded exactly once.
    TTempBitmap(const TTempBitmap&) = delete;
    TTempBitmap& operator=(const TTempBitmap&) = delete;
};

// Starting minimum for range scans; any finite sample below it replaces it, and a scan that meets
// none leaves it in place.
constexpr double RangeMinimumStart = 2e32;

// 0 when path is a file that can be opened for reading, else the errno that says why not.
int ReadableError(const std::string& path) {
    // O_CLOEXEC keeps the probe descriptor out of any child process started meanwhile.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    // Opening a directory read-only can succeed, so fstat tells it apart and EISDIR is reported.
    const int error = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    close(fd);
    return error;
}

} // namespace

// The EXIF record is created here, empty until a JPEG load fills it; EnsureFreeImage runs before
// any pixel work.
TFImage::TFImage() : ExifData(std::make_unique<TExifData>()) {
    EnsureFreeImage();
}

TFImage::~TFImage() {
    if (PixelBitmap)
        FreeImage_Unload(PixelBitmap);
}

void TFImage::CacheBits() {
    // Anything that replaces PixelBitmap must refresh this cache; ReadProperties, ReleasePixels
    // and AdoptBitmap do.
    bits_ = PixelBitmap ? FreeImage_GetBits(PixelBitmap) : nullptr;
    pitch_ = PixelBitmap ? FreeImage_GetPitch(PixelBitmap) : 0;
}

void TFImage::ReadProperties() {
    if (!PixelBitmap) {
        Width = Height = 0;
        BitsPerPixel = 0;
        CacheBits();
        return;
    }
    // Dots per metre are read only when a bitmap exists; with none they keep their old values.
    Width = static_cast<int>(FreeImage_GetWidth(PixelBitmap));
    Height = static_cast<int>(FreeImage_GetHeight(PixelBitmap));
    BitsPerPixel = static_cast<std::uint8_t>(FreeImage_GetBPP(PixelBitmap));
    DotsPerMetreX = FreeImage_GetDotsPerMeterX(PixelBitmap);
    DotsPerMetreY = FreeImage_GetDotsPerMeterY(PixelBitmap);
    CacheBits();
}

void TFImage::ReleasePixels() {
    // The bitmap is unloaded before its page memory is released, since a bitmap from
    // AllocatePixels points into that memory.
    if (PixelBitmap)
        FreeImage_Unload(PixelBitmap);
    PixelBitmap = nullptr;
    pixelMemory_.Release();
    Palette = nullptr;
    Width = Height = 0;
    BitsPerPixel = 0;
    CacheBits();
}

void TFImage::AdoptBitmap(FIBITMAP* bitmap, bool highPrecisionGrey) {
    // Adopting the bitmap already held keeps it and its memory; only a different one frees the old
    // pair. New page memory must therefore be stored after this call, or it would be released
    // here.
    if (PixelBitmap && PixelBitmap != bitmap) {
        FreeImage_Unload(PixelBitmap);
        pixelMemory_.Release();
    }
    PixelBitmap = bitmap;
    Palette = nullptr;
    // Palette is cleared here; RefreshDisplay sets it again for palette images.
    IsHighPrecisionGrey = highPrecisionGrey;
    ReadProperties();
}

void TFImage::TakePixelsFrom(TFImage& source) {
    if (&source == this)
        return;
    // The source's pointer is cleared and its memory moved out first, so that ReleasePixels on the
    // source cannot free what is being taken.
    FIBITMAP* bitmap = std::exchange(source.PixelBitmap, nullptr);
    TPageBuffer memory = std::move(source.pixelMemory_);
    const bool grey = source.IsHighPrecisionGrey;
    source.ReleasePixels();
    // The memory is stored after AdoptBitmap, which would otherwise release it along with the old
    // pixels.
    AdoptBitmap(bitmap, grey);
    pixelMemory_ = std::move(memory);
}

FIBITMAP* TFImage::AllocatePixels(FREE_IMAGE_TYPE type, int width, int height, int bpp,
                                  TPageBuffer& memory) {
    if (width <= 0 || height <= 0)
        return nullptr;
    // Rows are padded to a multiple of four bytes: width 3 at 24 bpp is 72 bits, (72 + 31) / 32 *
    // 4 = 12 bytes; width 5 at 16 bpp is also 12.
    const std::size_t pitch = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
    // FreeImage takes the pitch as an int, so a wider row is refused rather than truncated.
    if (pitch > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    try {
        memory = TPageBuffer(pitch * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // With copySource FALSE the bitmap refers to the page memory instead of copying it, which is
    // why the memory must outlive the bitmap.
    FIBITMAP* bitmap = FreeImage_ConvertFromRawBitsEx(FALSE, memory.As<BYTE>(), type, width, height,
                                                      static_cast<int>(pitch), bpp, 0, 0, 0, FALSE);
    // On failure nothing refers to the memory, so it is freed at once.
    if (!bitmap)
        memory.Release();
    return bitmap;
}

int TFImage::CreatePixels(FREE_IMAGE_TYPE type, int width, int height, int bitsPerPixel,
                          unsigned dpmX, unsigned dpmY, bool highPrecisionGrey) {
    TPageBuffer memory;
    FIBITMAP* bitmap = AllocatePixels(type, width, height, bitsPerPixel, memory);
    // On -1 the current pixels are untouched, because adoption happens only after allocation
    // succeeded.
    if (!bitmap)
        return -1;
    // Resolution is set on the new bitmap before adoption, so ReadProperties copies it into
    // DotsPerMetreX/Y.
    FreeImage_SetDotsPerMeterX(bitmap, dpmX);
    FreeImage_SetDotsPerMeterY(bitmap, dpmY);
    AdoptBitmap(bitmap, highPrecisionGrey);
    pixelMemory_ = std::move(memory);
    return 0;
}

int TFImage::CreateColour(int width, int height, int bitsPerPixel, unsigned dpmX, unsigned dpmY) {
    // Only 24 (8-bit FIT_BITMAP) and 48 (FIT_RGB16) are accepted; other depths return -1 without
    // touching the pixels.
    if (bitsPerPixel != 24 && bitsPerPixel != 48)
        return -1;
    return CreatePixels(bitsPerPixel == 24 ? FIT_BITMAP : FIT_RGB16, width, height, bitsPerPixel,
                        dpmX, dpmY, IsHighPrecisionGrey);
}

int TFImage::CreateGrey(int width, int height, int bitsPerPixel, unsigned dpmX, unsigned dpmY) {
    if (bitsPerPixel != 16 && bitsPerPixel != 32)
        return -1;
    // 16 bits make FIT_UINT16 and 32 bits FIT_FLOAT, both marked as high-precision grey.
    return CreatePixels(bitsPerPixel == 16 ? FIT_UINT16 : FIT_FLOAT, width, height, bitsPerPixel,
                        dpmX, dpmY, true);
}

int TFImage::Allocate(bool greyPalette, int width, int height, int bitsPerPixel, unsigned redMask,
                      unsigned greenMask, unsigned blueMask) {
    if (width <= 0 || height <= 0)
        return -1;
    // FreeImage_Allocate owns its own storage, so no page memory is kept for this bitmap.
    FIBITMAP* bitmap =
        FreeImage_Allocate(width, height, bitsPerPixel, redMask, greenMask, blueMask);
    if (!bitmap)
        return -1;
    // Palette entry i becomes the grey (i, i, i) for each entry FreeImage reports: 256 for 8 bits,
    // 16 for 4 bits, 2 for 1 bit.
    if (greyPalette && (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8)) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        const unsigned count = FreeImage_GetColorsUsed(bitmap);
        for (unsigned i = 0; palette && i < count; ++i)
            palette[i].rgbBlue = palette[i].rgbGreen = palette[i].rgbRed = static_cast<BYTE>(i);
    }
    AdoptBitmap(bitmap, false);
    return 0;
}

std::uint8_t* TFImage::ScanLine(int storageRow) const {
    // storageRow counts in FreeImage's storage order, in which row Height - 1 is the top of the
    // picture; out-of-range rows give null.
    if (!PixelBitmap || storageRow < 0 || storageRow >= Height)
        return nullptr;
    return FreeImage_GetScanLine(PixelBitmap, storageRow);
}

RGBQUAD* TFImage::PaletteEntries() const {
    return PixelBitmap ? FreeImage_GetPalette(PixelBitmap) : nullptr;
}

unsigned TFImage::PaletteSize() const {
    return PixelBitmap ? FreeImage_GetColorsUsed(PixelBitmap) : 0;
}

namespace {

bool IsFitsExtension(const std::string& upperExtension) {
    return upperExtension == ".FTS" || upperExtension == ".FIT" || upperExtension == ".FITS";
}

} // namespace

bool LoadsAsFits(const std::string& path) {
    // A file is read as FITS only when FreeImage recognises no format in it and its extension is
    // .FTS, .FIT or .FITS.
    EnsureFreeImage();
    return FreeImage_GetFileType(path.c_str(), 16) == FIF_UNKNOWN &&
           IsFitsExtension(UpperExtension(path));
}

int TFImage::LoadFromFile(const std::string& path) {
    try {
        // A raster load returns its time in milliseconds, from this tick to LoadEndTime; a FITS
        // load returns 0.
        LoadStartTime = MillisecondTick();
        const std::string ext = UpperExtension(path);
        const bool fitsName = IsFitsExtension(ext);
        // A file that cannot be read has no format to detect: say why instead (the FITS reader
        // says it in its own words).
        if (const int error = fitsName ? 0 : ReadableError(path)) {
            ShowWarning(path + " cannot be opened: " + std::strerror(error) + ".");
            return -1;
        }
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 16);
        if (format == FIF_UNKNOWN) {
            // Unrecognised files with these extensions return -1 with no warning shown.
            if (ext == ".TGA" || ext == ".TARGA" || ext == ".MNG" || ext == ".PCD" ||
                ext == ".WBMP" || ext == ".CUT")
                return -1;
            if (fitsName)
                return LoadFits(path) < 0 ? -1 : 0;
            ShowWarning(path + " cannot be opened because it is in an unrecognized file format.");
            return -1;
        }
        // Recorded before the size check and the load; it stays set when they fail.
        FileFormat = format;
        // The header first: it may claim more pixels than the memory or the file holds.
        const std::string refusal = RasterLoadRefusal(path, format, DisplayWanted ? 3 : 0);
        if (!refusal.empty()) {
            ShowWarning(path + " cannot be opened: " + refusal + ".");
            return -1;
        }
        FIBITMAP* bitmap =
            FreeImage_Load(format, path.c_str(), format == FIF_JPEG ? JPEG_ACCURATE : 0);
        if (!bitmap) {
            ShowWarning(path +
                        " cannot be opened because it contains an unrecognized data format.");
            return -1;
        }
        const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
        if (type == FIT_UINT32) {
            // 32-bit integer grey becomes float grey: the rest of the program reads 32-bit grey
            // samples as floats.
            FIBITMAP* asFloat = FreeImage_ConvertToFloat(bitmap);
            FreeImage_Unload(bitmap);
            if (!asFloat) {
                ShowWarning(path +
                            " cannot be opened because it contains an unrecognized data format.");
                return -1;
            }
            bitmap = asFloat;
        }
        AdoptBitmap(bitmap, false);
        // The type read before conversion decides high precision, so a 32-bit integer file, now
        // float, is marked too.
        if (type == FIT_UINT16 || type == FIT_UINT32 || type == FIT_FLOAT) {
            IsHighPrecisionGrey = true;
            // The range must exist before RefreshDisplay, which maps samples through
            // DisplayLow..DisplayHigh.
            ComputeDataRange();
        }
        FileName = path;
        RefreshDisplay();
        LoadEndTime = MillisecondTick();
        // EXIF is read only for .JPG and .JPEG names, after the pixels are in place.
        if (ext == ".JPG" || ext == ".JPEG")
            ExifData->ReadFromFile(path);
        return static_cast<int>(LoadEndTime - LoadStartTime);
    } catch (const std::exception&) {
        ShowWarning("An error occurred opening the file " + path + ".");
        return -1;
    }
}

int TFImage::LoadFits(const std::string& path) {
    TFitsFile file;
    TFitsDataUnit unit;
    int cardCount = 0;
    if (OpenFitsData(path, file, cardCount, FitsHeader, unit) < 0)
        return -1;
    const int width = unit.Width, height = unit.Rows;
    // Only BITPIX 16 loads as 16-bit grey; every other BITPIX gets 32-bit float storage.
    const bool words = unit.Bitpix == 16;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    // Example: 1000 x 1000 16-bit samples with a display need 1,000,000 x (2 + 3) = 5,000,000
    // bytes.
    const std::string refusal =
        MemoryRefusal(width, height, pixels * ((words ? 2 : 4) + (DisplayWanted ? 3 : 0)));
    if (!refusal.empty()) {
        ShowWarning(path + " cannot be opened: " + refusal + ".");
        return -1;
    }
    // Read straight into the new pixels (no second copy of the data), which replace the old
    // ones only when the whole data unit arrived.
    TFImage loaded;
    // loaded is a separate image, so a failed read leaves this document's pixels as they were.
    if (loaded.CreateGrey(width, height, words ? 16 : 32, 0, 0) < 0) {
        ShowWarning("An error occurred opening the file " + path + ".");
        return -1;
    }
    // The reader fills each row y through the pointer that this callback returns.
    if (ReadFitsUnit(file, unit, [&loaded](int y) { return static_cast<void*>(loaded.Row(y)); }) <
        0)
        return -1;
    // Only now do the new pixels and their page memory replace the old ones.
    TakePixelsFrom(loaded);
    FileName = path;
    // Remembered so that a save can tell the file's own samples from a tool's.
    FitsSampleSignature =
        words && !HoldsUnsigned16(unit.Scaling) ? Grey16Census(*this, unit.Scaling).Signature : 0;
    ComputeDataRange();
    RefreshDisplay();
    return 0;
}

int TFImage::ComputeDataRange() {
    try {
        // Other images leave DataMin, DataMax and the display window unchanged and return 0.
        if (!PixelBitmap || !IsHighPrecisionGrey || (BitsPerPixel != 16 && BitsPerPixel != 32))
            return 0;
        double minimum = RangeMinimumStart;
        double maximum = 0;
        // Each core scans a band of rows; the bands' extremes are merged afterwards.
        const int bands = std::max(1, WorkerCount());
        if (BitsPerPixel == 16) {
            std::vector<unsigned> los(bands, 65535), his(bands, 0);
            // Fewer than 256 rows are scanned as one band; unused band slots keep their start
            // values, 65535 and 0, which cannot win the merge.
            ParallelForSlices(Height, Height >= 256 ? bands : 1, [&](int band, int y0, int y1) {
                unsigned lo = 65535, hi = 0;
                for (int y = y0; y < y1; ++y) {
                    const auto* row = reinterpret_cast<const std::uint16_t*>(Row(y));
                    for (int x = 0; x < Width; ++x) {
                        lo = std::min<unsigned>(lo, row[x]);
                        hi = std::max<unsigned>(hi, row[x]);
                    }
                }
                los[band] = lo;
                his[band] = hi;
            });
            if (Width > 0 && Height > 0) {
                minimum = *std::min_element(los.begin(), los.end());
                maximum = *std::max_element(his.begin(), his.end());
            }
            // All-zero samples give the range 0..1 instead of 0..0.
            if (maximum == 0)
                maximum = 1;
        } else {
            // NaN and infinite samples never set the range: one of them would stretch every
            // other sample to nothing.
            const float start = static_cast<float>(RangeMinimumStart);
            std::vector<float> los(bands, start), his(bands, 0);
            ParallelForSlices(Height, Height >= 256 ? bands : 1, [&](int band, int y0, int y1) {
                float lo = start, hi = 0;
                for (int y = y0; y < y1; ++y) {
                    const auto* row = reinterpret_cast<const float*>(Row(y));
                    for (int x = 0; x < Width; ++x) {
                        const float v = row[x];
                        // fabs of NaN compares false and infinity exceeds the float maximum, so
                        // neither passes this test.
                        const bool finite = std::fabs(v) <= std::numeric_limits<float>::max();
                        lo = finite && v < lo ? v : lo;
                        hi = finite && v > hi ? v : hi;
                    }
                }
                los[band] = lo;
                his[band] = hi;
            });
            const float lo = *std::min_element(los.begin(), los.end());
            const float hi = *std::max_element(his.begin(), his.end());
            // When no finite sample was below the start, the minimum stays at RangeMinimumStart.
            minimum = lo < static_cast<float>(RangeMinimumStart) ? lo : RangeMinimumStart;
            maximum = hi;
            // Negative samples never lower the range below 0: finite samples from -3 to 7 give
            // 0..7.
            if (minimum < 0)
                minimum = 0;
            if (maximum < 0)
                maximum = 1;
            if (maximum == 0)
                maximum = 1;
        }
        // The display window is reset together with the data range, so a window set earlier is
        // replaced.
        DisplayLow = DataMin = static_cast<float>(minimum);
        DisplayHigh = DataMax = static_cast<float>(maximum);
        return 0;
    } catch (const std::exception&) {
        // On an exception, such as a failed vector allocation, the range falls back to 0..255 and
        // -1 is returned.
        DisplayLow = DataMin = 0;
        DisplayHigh = DataMax = 255;
        return -1;
    }
}

void TFImage::CopyUnscaled(FIBITMAP* source) {
    // FreeImage stores rows bottom-up while display rows run top to bottom, so display row y
    // copies storage row Height - 1 - y, Width x 3 bytes of 24-bit data.
    ParallelFor(Height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            std::memcpy(DisplayBitmap.Row(y), FreeImage_GetScanLine(source, Height - 1 - y),
                        static_cast<std::size_t>(Width) * 3);
    });
}

void TFImage::RefreshGreyDisplay() {
    // One TGreyLevels maps samples through the window DisplayLow..DisplayHigh to bytes; each pixel
    // gets that byte in all three channels.
    const TGreyLevels level(DisplayLow, DisplayHigh);
    auto put = [](std::uint8_t* out, std::uint8_t g) { out[0] = out[1] = out[2] = g; };
    if (BitsPerPixel == 16) {
        // Every one of the 65536 samples maps through the exact formula once.
        std::vector<std::uint8_t> table(65536);
        for (int v = 0; v < 65536; ++v)
            table[v] = level(v);
        ParallelFor(Height, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const auto* row = reinterpret_cast<const std::uint16_t*>(Row(y));
                std::uint8_t* out = DisplayBitmap.Row(y);
                // Four-byte stores, each overlapping the next pixel; the last pixel of the row
                // is written alone so nothing spills into the next row.
                for (int x = 0; x + 1 < Width; ++x) {
                    const std::uint32_t grey = table[row[x]] * 0x010101u;
                    std::memcpy(out + Offset3(x), &grey, 4);
                }
                // At width 1 the loop is skipped and the only pixel is written here.
                put(out + Offset3(Width - 1), table[row[Width - 1]]);
            }
        });
        return;
    }
    ParallelFor(Height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const float*>(Row(y));
            std::uint8_t* out = DisplayBitmap.Row(y);
            // Float samples go through the same level object one by one, with no table.
            for (int x = 0; x < Width; ++x)
                put(out + Offset3(x), level(row[x]));
        }
    });
}

void TFImage::RefreshFloatColourDisplay() {
    // channels is the stride in floats between pixels; only the first three are read, so alpha is
    // ignored.
    const int channels = BitsPerPixel / 32; // 3, or 4 with alpha
    double maximum[3] = {0, 0, 0};
    double minimum[3] = {RangeMinimumStart, RangeMinimumStart, RangeMinimumStart};
    // Per-channel extremes over finite samples, gathered serially before the parallel conversion.
    for (int y = 0; y < Height; ++y) {
        const auto* row = reinterpret_cast<const float*>(Row(y));
        for (int x = 0; x < Width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double v = row[static_cast<std::size_t>(channels) * x + c];
                if (!std::isfinite(v))
                    continue;
                if (v > maximum[c])
                    maximum[c] = v;
                if (v < minimum[c])
                    minimum[c] = v;
            }
    }
    double factor[3];
    for (int c = 0; c < 3; ++c)
        factor[c] = maximum[c] > 0 ? 255.0 / maximum[c] : 0.0;
    ParallelFor(Height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const float*>(Row(y));
            std::uint8_t* out = DisplayBitmap.Row(y);
            for (int x = 0; x < Width; ++x)
                for (int c = 0; c < 3; ++c) {
                    double t = RoundEven(
                        (row[static_cast<std::size_t>(channels) * x + c] - minimum[c]) * factor[c]);
                    t = t > 255 ? 255 : (t >= 0 ? t : 0);
                    out[Offset3(x) + 2 - c] = static_cast<std::uint8_t>(t); // red is the third byte
                }
        }
    });
}

void TFImage::RefreshDisplay() {
    try {
        // Without a display the copy is emptied and nothing else is done, so it takes no memory.
        if (!DisplayWanted) {
            DisplayBitmap.SetSize(0, 0);
            return;
        }
        // The display is sized before the empty-image check, so an image without pixels gets an
        // empty display of matching size.
        DisplayBitmap.SetSize(Width, Height);
        if (!PixelBitmap || Width == 0 || Height == 0)
            return;
        const FREE_IMAGE_TYPE type = FreeImage_GetImageType(PixelBitmap);
        if (BitsPerPixel <= 8 && !IsHighPrecisionGrey) {
            // Palette points into the bitmap's own palette for images of 8 bits or fewer.
            Palette = FreeImage_GetPalette(PixelBitmap);
        }
        if (IsHighPrecisionGrey && (BitsPerPixel == 16 || BitsPerPixel == 32)) {
            // A window of zero width, for example when every sample is equal, sets every display
            // byte to 255.
            if (DisplayLow == DisplayHigh)
                DisplayBitmap.Fill(255);
            else
                RefreshGreyDisplay();
            return;
        }
        if (type == FIT_RGBF || type == FIT_RGBAF) {
            RefreshFloatColourDisplay();
            return;
        }
        if (type == FIT_BITMAP && BitsPerPixel == 24) {
            CopyUnscaled(PixelBitmap);
            return;
        }
        // Palette, packed, 32-bit and 48-bit colour: through a 24-bit copy. Integer and double
        // grey types FreeImage scales to 8 bits first.
        FIBITMAP* standard = nullptr;
        // FIT_BITMAP, FIT_RGB16 and FIT_RGBA16 go straight to the 24-bit conversion; any other
        // type is first converted to a standard type with scaling.
        if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16)
            standard = FreeImage_ConvertToStandardType(PixelBitmap, TRUE);
        // Both temporaries free themselves on every exit, the exception path included.
        TTempBitmap standardCopy(standard);
        TTempBitmap copy(FreeImage_ConvertTo24Bits(standard ? standard : PixelBitmap));
        // A failed conversion sets every display byte to 0 instead of leaving stale pixels.
        if (copy.Bitmap)
            CopyUnscaled(copy.Bitmap);
        else
            DisplayBitmap.Fill(0);
    } catch (const std::exception&) {
        // the display keeps what it got
    }
}

namespace {

// "An error occurred saving this file.", with what went wrong when the system or the format's
// writer said.
void SaveFailed(const TAtomicFile* file) {
    // Without a file, only the general sentence is shown.
    ShowError("An error occurred saving this file.", file ? SaveFailureText(*file) : "");
}

} // namespace

int TFImage::SaveThroughFreeImage(const std::string& target, FREE_IMAGE_FORMAT format, int flags) {
    // The format's writer is checked before a TAtomicFile is made, so an unsupported depth fails
    // early.
    if (!PixelBitmap || !FreeImageCanWrite(format, PixelBitmap)) {
        SaveFailed(nullptr);
        return -1;
    }
    TAtomicFile file(target);
    // The target is replaced only by Commit after a complete write, and FileName follows only
    // then.
    if (!SaveBitmapTo(file, format, PixelBitmap, flags) || !file.Commit()) {
        SaveFailed(&file);
        return -1;
    }
    FileName = target;
    return 0;
}

int TFImage::SaveToFile(const std::string& path) {
    try {
        // An empty path saves over the document's own file name.
        const std::string target = path.empty() ? FileName : path;
        // The extension chooses the format; an unknown one fails with no detail.
        const int format = SaveFormatForExtension(target);
        if (format == FIF_UNKNOWN) {
            ShowError("An error occurred saving this file.");
            return -1;
        }
        return SaveThroughFreeImage(target, static_cast<FREE_IMAGE_FORMAT>(format), 0);
    } catch (const std::bad_alloc&) {
        ShowError("An error occurred saving this file.", "There is not enough memory.");
        return -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFImage::SaveAsJpeg(const std::string& path, int quality, bool progressive) {
    try {
        const std::string target = path.empty() ? FileName : path;
        // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100, and is then ORed with
        // the progressive flag.
        const int flags = std::clamp(quality, 1, 100) | (progressive ? JPEG_PROGRESSIVE : 0);
        if (!PixelBitmap || !FreeImageCanWrite(FIF_JPEG, PixelBitmap)) {
            SaveFailed(nullptr);
            return -1;
        }
        TAtomicFile file(target);
        bool saved = false;
        // Without EXIF the encoder writes into the atomic file directly.
        if (ExifData->Empty()) {
            saved = SaveBitmapTo(file, FIF_JPEG, PixelBitmap, flags);
        } else {
            // The block goes into the encoded bytes before they reach the disk, so every byte
            // of the file is written through the checked path.
            std::vector<std::uint8_t> bytes;
            saved = EncodeBitmap(FIF_JPEG, PixelBitmap, flags, bytes);
            if (saved) {
                // The recorded pixel size follows the image when a tool changed it.
                if (ExifData->PixelWidth() != Width || ExifData->PixelHeight() != Height)
                    ExifData->SetPixelSize(Width, Height);
                ExifData->WriteInto(bytes); // a block that cannot be written leaves the pixels
                saved = file.Write(bytes.data(), bytes.size());
            }
        }
        if (!saved || !file.Commit()) {
            SaveFailed(&file);
            return -1;
        }
        // The EXIF record takes the new file name only when it holds data.
        if (!ExifData->Empty())
            ExifData->SetFileName(target);
        FileName = target;
        return 0;
    } catch (const std::bad_alloc&) {
        ShowError("An error occurred saving this file.", "There is not enough memory.");
        return -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Maps a compression choice 0..5 to FreeImage's TIFF flags; any other index, such as 7 or -1,
// gives deflate.
int TiffSaveFlag(int compressionIndex) {
    switch (compressionIndex) {
    case 0:
        return TIFF_NONE;
    case 1:
        return TIFF_DEFLATE;
    case 2:
        return TIFF_ADOBE_DEFLATE;
    case 3:
        return TIFF_PACKBITS;
    case 4:
        return TIFF_CCITTFAX3;
    case 5:
        return TIFF_CCITTFAX4;
    default:
        return TIFF_DEFLATE;
    }
}

int TFImage::SaveAsTiff(const std::string& path, int compressionIndex) {
    try {
        return SaveThroughFreeImage(path.empty() ? FileName : path, FIF_TIFF,
                                    TiffSaveFlag(compressionIndex));
    } catch (const std::bad_alloc&) {
        ShowError("An error occurred saving this file.", "There is not enough memory.");
        return -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFImage::SaveAsFits(const std::string& path) {
    try {
        const std::string target = path.empty() ? FileName : path;
        const TImageKind kind = Kind();
        // Kinds other than Grey16 and GreyFloat are refused before any header change.
        if (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat) {
            ShowError("Only 16-bit and floating-point grey images can be saved as FITS files.");
            return -1;
        }
        const bool words = kind == TImageKind::Grey16;
        // A document without a header, such as one loaded from TIFF, gets a new one for BITPIX 16
        // or -32 at the current size.
        if (FitsHeader.empty())
            FitsHeader =
                NewFitsHeader(words ? 16 : -32, Width, Height, target, words ? 32768 : 0, 1);
        // The header must describe the rows we hand over, whatever the file it came from said.
        UpdateIntegerKeyword(FitsHeader, "BITPIX", words ? 16 : -32);
        UpdateIntegerKeyword(FitsHeader, "NAXIS1", Width);
        // A header without NAXIS2 stays one-axis while Height is 1.
        if (HasKeyword(FitsHeader, "NAXIS2")) {
            UpdateIntegerKeyword(FitsHeader, "NAXIS2", Height);
        } else if (Height > 1) {
            // A one-axis image that a tool made taller needs its second axis.
            UpdateIntegerKeyword(FitsHeader, "NAXIS", 2);
            auto naxis1 = std::find_if(FitsHeader.begin(), FitsHeader.end(), [](const auto& card) {
                return card.compare(0, 8, "NAXIS1  ") == 0;
            });
            // NAXIS2 goes right after NAXIS1; without NAXIS1 it is appended at the end.
            FitsHeader.insert(naxis1 == FitsHeader.end() ? naxis1 : naxis1 + 1,
                              IntegerCard("NAXIS2", Height));
        }
        if (words) {
            // Samples a tool made that the file's signed scaling cannot hold get the unsigned
            // one; the file's own samples (negative values kept as their low 16 bits) keep the
            // header they came with, so they read back as they were.
            const TFitsScaling scaling = WritableFitsScaling(FitsHeader, 16);
            if (!HoldsUnsigned16(scaling)) {
                const TGrey16Census census = Grey16Census(*this, scaling);
                // Samples that fit the file's scaling, or whose census matches the signature
                // recorded at load, keep the header; a file loaded with signed scaling and saved
                // unchanged therefore keeps it, and only changed samples that do not fit get the
                // unsigned scaling.
                if (!census.Fits && census.Signature != FitsSampleSignature)
                    SetFitsScaling(FitsHeader, 32768.0, "data are unsigned 16-bit integers");
            }
        }
        TFitsRows rows;
        rows.Width = Width;
        rows.Height = Height;
        // WriteFits reads each row y through this callback from the document's pixels.
        rows.Row = [this](int y) { return static_cast<const void*>(Row(y)); };
        // On failure FileName keeps its old value.
        if (WriteFits(target, FitsHeader, rows) < 0)
            return -1;
        FileName = target;
        return 0;
    } catch (const std::bad_alloc&) {
        ShowError("An error occurred saving this file.", "There is not enough memory.");
        return -1;
    } catch (const std::exception&) {
        return -1;
    }
}
