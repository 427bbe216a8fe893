// Clipboard transfer of the document as a packed device-independent bitmap: a 40-byte
// BITMAPINFOHEADER, the colour table (or three bit-field masks), then bottom-up rows.

#include "core/ByteAccess.h"
#include "core/fimage.h"

#include <cstring>
#include <exception>

namespace {

// Size of a plain BITMAPINFOHEADER. A header reporting less is refused; larger headers are
// accepted and their extra fields skipped, since the colour table starts at biSize.
constexpr std::size_t HeaderSize = 40;
// The only two compression values read; anything else is refused.
constexpr std::uint32_t BiRgb = 0, BiBitfields = 3;

// 32-bit pixels hold blue, green, red, alpha from the low byte up; bit fields may order the
// channels otherwise (FreeImage keeps masks for 16-bit pixels only).
void ToStandardChannels(FIBITMAP* bitmap, const unsigned masks[3]) {
    // Masks already in FreeImage's layout need no repacking.
    if (masks[0] == FI_RGBA_RED_MASK && masks[1] == FI_RGBA_GREEN_MASK &&
        masks[2] == FI_RGBA_BLUE_MASK)
        return;
    // Extracts a channel by its mask and scales it to 0..255: mask 0x3FF00000 shifts by 20 with
    // top 1023, so a value of 1023 gives 255 and 512 gives 127. A zero mask returns early because
    // __builtin_ctz is undefined for zero.
    const auto channel = [](std::uint32_t v, unsigned mask) -> std::uint32_t {
        if (!mask)
            return 0;
        const int shift = __builtin_ctz(mask);
        const std::uint32_t top = mask >> shift;
        return static_cast<std::uint32_t>(((v & mask) >> shift) * 255u / top);
    };
    const unsigned width = FreeImage_GetWidth(bitmap);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(FreeImage_GetScanLine(bitmap, y));
        for (unsigned x = 0; x < width; ++x) {
            const std::uint32_t v = row[x];
            // Alpha is set opaque because only three masks are read.
            row[x] = (channel(v, masks[0]) << FI_RGBA_RED_SHIFT) |
                     (channel(v, masks[1]) << FI_RGBA_GREEN_SHIFT) |
                     (channel(v, masks[2]) << FI_RGBA_BLUE_SHIFT) | (0xFFu << FI_RGBA_ALPHA_SHIFT);
        }
    }
}

} // namespace

int TFImage::LoadFromPackedDib(const std::uint8_t* data, std::size_t size) {
    try {
        // U32At(data) is biSize; the buffer must hold at least the 40-byte header, and the header
        // must claim at least that much.
        if (!data || size < HeaderSize || U32At(data) < HeaderSize)
            return -1;
        const std::int32_t width = I32At(data + 4);
        const std::int32_t signedHeight = I32At(data + 8);
        const unsigned bitCount = U16At(data + 14);
        const std::uint32_t compression = U32At(data + 16);
        const std::uint32_t clrUsed = U32At(data + 32);
        // A negative height marks top-down rows; the magnitude is taken in 64 bits so negating the
        // most negative int32 cannot overflow.
        const bool topDown = signedHeight < 0;
        const std::int64_t height =
            topDown ? -static_cast<std::int64_t>(signedHeight) : signedHeight;
        const bool depthOk = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                             bitCount == 24 || bitCount == 32;
        if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || !depthOk ||
            (compression != BiRgb && compression != BiBitfields))
            return -1;
        std::size_t paletteEntries = 0;
        // Indexed depths use biClrUsed entries, 0 meaning the full 2^bitCount; larger counts are
        // capped, so 8 bits with clrUsed 300 gives 256 entries.
        if (bitCount < 16)
            paletteEntries =
                std::min<std::size_t>(clrUsed ? clrUsed : 1u << bitCount, 1u << bitCount);
        const std::size_t headerBytes = U32At(data);
        std::size_t offset = headerBytes + 4 * paletteEntries;
        unsigned masks[3] = {0, 0, 0};
        if (compression == BiBitfields) {
            // After a plain info header the masks follow it; later headers hold them inside.
            const bool inHeader = headerBytes >= HeaderSize + 12;
            const std::size_t at = inHeader ? HeaderSize : headerBytes;
            // Both the masks and, when they follow the header, the start of the pixel data must
            // lie inside the buffer.
            if (size < at + 12 || size < offset + (inHeader ? 0 : 12))
                return -1;
            for (int i = 0; i < 3; ++i)
                masks[i] = U32At(data + at + 4 * i);
            if (!inHeader)
                offset += 12;
        }
        // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits is 72 bits, rounded up to
        // 96, so pitch is 12.
        const std::size_t pitch = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
        // Comparing by division keeps pitch × height from overflowing; the buffer must hold every
        // row.
        if (size < offset || (size - offset) / pitch < static_cast<std::size_t>(height))
            return -1;
        FIBITMAP* bitmap = FreeImage_Allocate(width, static_cast<int>(height), bitCount, masks[0],
                                              masks[1], masks[2]);
        if (!bitmap)
            return -1;
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        // Copies no more colours than the allocated palette holds or the source provides.
        const std::size_t room = palette ? FreeImage_GetColorsUsed(bitmap) : 0;
        if (palette)
            std::memcpy(palette, data + headerBytes, 4 * std::min(room, paletteEntries));
        // Each copy stays within both the source row and the destination scan line.
        const std::size_t rowBytes = std::min<std::size_t>(pitch, FreeImage_GetPitch(bitmap));
        for (std::int64_t row = 0; row < height; ++row) {
            const std::int64_t storageRow = topDown ? height - 1 - row : row;
            std::memcpy(FreeImage_GetScanLine(bitmap, static_cast<int>(storageRow)),
                        data + offset + pitch * row, rowBytes);
        }
        // Only 32-bit pixels are repacked here.
        if (bitCount == 32 && compression == BiBitfields)
            ToStandardChannels(bitmap, masks);
        // Resolution is read from offsets 24 and 28; negative values become 0.
        FreeImage_SetDotsPerMeterX(bitmap, static_cast<unsigned>(std::max(0, I32At(data + 24))));
        FreeImage_SetDotsPerMeterY(bitmap, static_cast<unsigned>(std::max(0, I32At(data + 28))));
        // The image takes over the bitmap and has no file name, since it came from memory.
        AdoptBitmap(bitmap, false);
        FileName.clear();
        RefreshDisplay();
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<std::uint8_t> TFImage::SaveToPackedDib() const {
    try {
        if (!PixelBitmap)
            return {};
        const BITMAPINFOHEADER* info = FreeImage_GetInfoHeader(PixelBitmap);
        // Each palette entry is 4 bytes.
        const std::size_t paletteBytes = 4 * static_cast<std::size_t>(PaletteSize());
        // Bit-field bitmaps carry their three masks after the header, where readers look.
        const bool bitfields = info->biCompression == BiBitfields;
        const std::size_t maskBytes = bitfields ? 12 : 0;
        // Every pixel row at the stored pitch, copied as one block.
        const std::size_t rowBytes = static_cast<std::size_t>(pitch_) * Height;
        BITMAPINFOHEADER header = *info;
        // biSize is set to 40 even when the stored header reports more, because only the plain
        // header is written and the masks follow it.
        header.biSize = HeaderSize;
        std::vector<std::uint8_t> packed(HeaderSize + paletteBytes + maskBytes + rowBytes, 0);
        std::uint8_t* out = packed.data();
        std::memcpy(out, &header, HeaderSize);
        out += HeaderSize;
        if (paletteBytes)
            std::memcpy(out, FreeImage_GetPalette(PixelBitmap), paletteBytes);
        out += paletteBytes;
        if (bitfields) {
            const unsigned masks[3] = {FreeImage_GetRedMask(PixelBitmap),
                                       FreeImage_GetGreenMask(PixelBitmap),
                                       FreeImage_GetBlueMask(PixelBitmap)};
            std::memcpy(out, masks, 12);
            out += 12;
        }
        std::memcpy(out, bits_, rowBytes);
        return packed;
    } catch (const std::exception&) {
        // An empty vector signals failure, just as it does for an empty image.
        return {};
    }
}
