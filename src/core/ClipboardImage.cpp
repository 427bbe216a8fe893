/*
 * Packs a document for the clipboard as a 36-byte prefix followed by the packed bitmap, and reads
 * it back. The prefix holds the magic, the FreeImage pixel type, a flags word whose bit 0 marks
 * high-precision grey, display low and high, data min and max, and the packed bitmap's length.
 * Standard bitmaps go back through the packed-bitmap loader; other pixel types have their rows
 * copied straight into a new bitmap of that type. It also puts a BMP file header in front of a
 * packed bitmap and takes it off again, with TableBytes finding where the rows start. Every number
 * is written and read in the machine's own byte order.
 */
#include "core/ClipboardImage.h"

#include "core/ByteAccess.h"
#include "core/fimage.h"

#include <cmath>
#include <cstring>
#include <exception>

const char* const ClipboardImageMime = "application/x-zelvane-image";

namespace {

constexpr char Magic[8] = {'Z', 'V', 'I', 'M', 'A', 'G', 'E', '1'};
// The offsets follow from this layout: type at 8, flags at 12, the four floats at 16, 20, 24 and
// 28, the bitmap's length at 32, and the bitmap itself at 36.
constexpr std::size_t PrefixSize = 8 + 4 * 7; // magic, type, flags, four floats, DIB size
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t BiBitfields = 3;

// Native byte order, the same that U32At reads back.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + 4);
}

// The float's bit pattern is stored unchanged, so NaN and infinities survive the round trip.
void PutFloat(std::vector<std::uint8_t>& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}

// Colour-table and mask bytes between a packed bitmap's info header and its rows.
std::size_t TableBytes(const std::uint8_t* dib) {
    const std::uint32_t headerSize = U32At(dib);
    const unsigned bitCount = dib[14] | (dib[15] << 8);
    const std::uint32_t compression = U32At(dib + 16);
    const std::uint32_t clrUsed = U32At(dib + 32);
    // Below 16 bits a palette of clrUsed entries is counted, or 2^bitCount when clrUsed is 0 or
    // too large. For example, 8 bits with clrUsed 0 gives 4 x 256 = 1024 bytes, and 1 bit gives 8.
    std::size_t bytes = 0;
    if (bitCount < 16)
        bytes = 4 * static_cast<std::size_t>(
                        clrUsed && clrUsed < (1u << bitCount) ? clrUsed : 1u << bitCount);
    // Version 4 and 5 headers hold the masks themselves.
    if (compression == BiBitfields && headerSize == InfoHeaderSize)
        bytes += 12;
    return bytes;
}

// Pixel types whose rows the program can hold, with their bits per pixel.
int BitsOfType(FREE_IMAGE_TYPE type) {
    // 0 marks a type that LoadFromClipboardImage refuses.
    switch (type) {
    case FIT_UINT16:
    case FIT_INT16:
        return 16;
    case FIT_UINT32:
    case FIT_INT32:
    case FIT_FLOAT:
        return 32;
    case FIT_DOUBLE:
        return 64;
    case FIT_RGB16:
        return 48;
    case FIT_RGBA16:
        return 64;
    case FIT_RGBF:
        return 96;
    case FIT_RGBAF:
        return 128;
    default:
        return 0;
    }
}

} // namespace

bool IsStandardBitmap(const TFImage& image) {
    return image.PixelBitmap && FreeImage_GetImageType(image.PixelBitmap) == FIT_BITMAP;
}

std::vector<std::uint8_t> SaveToClipboardImage(const TFImage& image) {
    // An empty packed bitmap gives an empty result, with no prefix.
    const std::vector<std::uint8_t> dib = image.SaveToPackedDib();
    if (dib.empty())
        return {};
    std::vector<std::uint8_t> out(Magic, Magic + 8);
    out.reserve(PrefixSize + dib.size());
    PutU32(out, static_cast<std::uint32_t>(FreeImage_GetImageType(image.PixelBitmap)));
    PutU32(out, image.IsHighPrecisionGrey ? 1u : 0u);
    PutFloat(out, image.DisplayLow);
    PutFloat(out, image.DisplayHigh);
    PutFloat(out, image.DataMin);
    PutFloat(out, image.DataMax);
    PutU32(out, static_cast<std::uint32_t>(dib.size()));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

int LoadFromClipboardImage(TFImage& image, const std::uint8_t* data, std::size_t size) {
    try {
        if (!data || size < PrefixSize + InfoHeaderSize || std::memcmp(data, Magic, 8) != 0)
            return -1;
        const auto type = static_cast<FREE_IMAGE_TYPE>(U32At(data + 8));
        // Only bit 0 of the flags word is looked at.
        const bool grey = (U32At(data + 12) & 1) != 0;
        const std::uint32_t dibSize = U32At(data + 32);
        if (dibSize > size - PrefixSize)
            return -1;
        const std::uint8_t* dib = data + PrefixSize;
        // A standard bitmap marked as grey is refused.
        if (type == FIT_BITMAP) {
            TFImage loaded;
            if (grey || loaded.LoadFromPackedDib(dib, dibSize) < 0)
                return -1;
            // The document is only touched after the load succeeded.
            image.TakePixelsFrom(loaded);
            image.FileName.clear();
            image.RefreshDisplay();
            return 0;
        }
        // Rows of a high-precision type: the header's size and depth must fit the type.
        const int bits = BitsOfType(type);
        const std::int32_t width = I32At(dib + 4);
        const std::int32_t height = I32At(dib + 8);
        const unsigned bitCount = dib[14] | (dib[15] << 8);
        if (bits == 0 || static_cast<int>(bitCount) != bits || U32At(dib) != InfoHeaderSize ||
            width <= 0 || height <= 0 || width > 65535 || height > 65535)
            return -1;
        // Rows of a packed bitmap are padded to four bytes. For example, 3 pixels at 48 bits are
        // 144 bits, so (144 + 31) / 32 x 4 = 20 bytes, of which rowBytes uses 18.
        const std::size_t pitch = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
        // Dividing instead of multiplying pitch by height keeps the size check from overflowing.
        if ((dibSize - InfoHeaderSize) / pitch < static_cast<std::size_t>(height))
            return -1;
        TFImage loaded;
        // Negative resolutions become 0.
        const unsigned dpmX = static_cast<unsigned>(std::max(0, I32At(dib + 24)));
        const unsigned dpmY = static_cast<unsigned>(std::max(0, I32At(dib + 28)));
        int made = -1;
        // Grey16, GreyFloat and RGB48 use the document's own constructors; any other type with a
        // known depth gets a raw FreeImage bitmap that the document adopts.
        if (type == FIT_UINT16 && grey)
            made = loaded.CreateGrey(width, height, 16, dpmX, dpmY);
        else if (type == FIT_FLOAT && grey)
            made = loaded.CreateGrey(width, height, 32, dpmX, dpmY);
        else if (type == FIT_RGB16 && !grey)
            made = loaded.CreateColour(width, height, 48, dpmX, dpmY);
        else if (FIBITMAP* bitmap = FreeImage_AllocateT(type, width, height, bits)) {
            FreeImage_SetDotsPerMeterX(bitmap, dpmX);
            FreeImage_SetDotsPerMeterY(bitmap, dpmY);
            loaded.AdoptBitmap(bitmap, grey);
            made = 0;
        }
        if (made < 0)
            return -1;
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
        for (int storageRow = 0; storageRow < height; ++storageRow)
            std::memcpy(loaded.ScanLine(storageRow), dib + InfoHeaderSize + pitch * storageRow,
                        rowBytes);
        const float range[4] = {FloatAt(data + 16), FloatAt(data + 20), FloatAt(data + 24),
                                FloatAt(data + 28)};
        // The stored stretch is used only when all four values are finite; otherwise a grey image
        // has its range computed from the pixels, and a colour image keeps what it was made with.
        const bool rangeOk = std::isfinite(range[0]) && std::isfinite(range[1]) &&
                             std::isfinite(range[2]) && std::isfinite(range[3]);
        if (grey && rangeOk) {
            // The stretch travels with the pixels: the pasted image looks as it did.
            loaded.DisplayLow = range[0];
            loaded.DisplayHigh = range[1];
            loaded.DataMin = range[2];
            loaded.DataMax = range[3];
        } else if (grey) {
            loaded.ComputeDataRange();
        }
        image.TakePixelsFrom(loaded);
        // The stretch and data range are copied over one by one after the pixels.
        image.DisplayLow = loaded.DisplayLow;
        image.DisplayHigh = loaded.DisplayHigh;
        image.DataMin = loaded.DataMin;
        image.DataMax = loaded.DataMax;
        image.FileName.clear();
        image.RefreshDisplay();
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<std::uint8_t> BmpFileFromPackedDib(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < InfoHeaderSize || U32At(dib.data()) < InfoHeaderSize)
        return {};
    // Rows start after the file header, info header and table. For an 8-bit bitmap with a 40-byte
    // header and clrUsed 0 that is 14 + 40 + 1024 = 1078.
    const std::size_t offBits = FileHeaderSize + U32At(dib.data()) + TableBytes(dib.data());
    const std::size_t fileSize = FileHeaderSize + dib.size();
    // Both values go into 32-bit fields of the file header.
    if (offBits > fileSize || fileSize > 0xFFFFFFFFu)
        return {};
    std::vector<std::uint8_t> file = {'B', 'M'};
    PutU32(file, static_cast<std::uint32_t>(fileSize));
    // Reserved fields, both 0.
    PutU32(file, 0);
    PutU32(file, static_cast<std::uint32_t>(offBits));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<std::uint8_t> PackedDibFromBmpFile(const std::uint8_t* data, std::size_t size) {
    if (!data || size < FileHeaderSize + InfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return {};
    const std::uint8_t* dib = data + FileHeaderSize;
    const std::size_t headerSize = U32At(dib);
    // The info header must lie inside the data.
    if (headerSize < InfoHeaderSize || headerSize > size - FileHeaderSize)
        return {};
    const std::size_t tableEnd = FileHeaderSize + headerSize + TableBytes(dib);
    std::size_t offBits = U32At(data + 10);
    // A zero or impossible offset: the rows follow the table, as in a packed bitmap.
    if (offBits < tableEnd || offBits > size)
        offBits = tableEnd;
    if (tableEnd > size)
        return {};
    // The header and table are kept, any gap up to offBits is dropped, and the rows from offBits
    // to the end are appended.
    std::vector<std::uint8_t> packed(dib, data + tableEnd);
    packed.insert(packed.end(), data + offBits, data + size);
    return packed;
}
