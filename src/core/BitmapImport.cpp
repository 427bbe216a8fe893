// A document from a platform picture: a FreeImage bitmap of the picture's depth with a grey
// palette, then the picture's rows and colours copied in.

#include "core/fimage.h"

#include <algorithm>
#include <cstring>
#include <exception>

// The picture is built in a local TFImage and moved into this document only after every step
// worked. A -1 return, including one for a caught exception, leaves the document as it was.
int TFImage::CreateFromBitmap(const TBitmapSource& bitmap) {
    try {
        const int bpp = bitmap.BitsPerPixel;
        const bool depthOk =
            bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
        if (!depthOk || !bitmap.Bits || bitmap.Width <= 0 || bitmap.Height <= 0)
            return -1;
        // Pixel bytes per row, rounded up to whole bytes. For example, 10 pixels at 4 bits give
        // (40 + 7) / 8 = 5.
        const std::size_t rowBytes = (static_cast<std::size_t>(bitmap.Width) * bpp + 7) / 8;
        // A negative stride (bottom-up rows) counts by its size.
        if (static_cast<std::size_t>(bitmap.Stride < 0 ? -bitmap.Stride : bitmap.Stride) < rowBytes)
            return -1;
        TFImage made;
        if (made.Allocate(true, bitmap.Width, bitmap.Height, bpp, bitmap.RedMask, bitmap.GreenMask,
                          bitmap.BlueMask) < 0)
            return -1;
        if (bitmap.Colours && bpp <= 8) {
            RGBQUAD* palette = made.PaletteEntries();
            // At most as many entries as the new palette holds.
            const int count = std::min<int>(bitmap.ColourCount, made.PaletteSize());
            if (palette && count > 0)
                std::memcpy(palette, bitmap.Colours, sizeof(RGBQUAD) * count);
        }
        for (int y = 0; y < bitmap.Height; ++y)
            std::memcpy(made.Row(y), bitmap.Bits + bitmap.Stride * y, rowBytes);
        TakePixelsFrom(made);
        FileName.clear();
        RefreshDisplay();
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}
