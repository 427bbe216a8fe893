/*
 * Sizes and fills the 24-bit display buffer, allocating again only when its byte count changes.
 */
#include "core/DisplayBitmap.h"

#include <cstring>

void TDisplayBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0)
        width = height = 0;
    // Three bytes per pixel rounded up to four. For example, width 5 gives 15, padded to 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes != buffer_.Size())
        buffer_ = bytes ? TPageBuffer(bytes) : TPageBuffer();
    width_ = width;
    height_ = height;
    stride_ = stride;
}

void TDisplayBitmap::Fill(std::uint8_t value) {
    if (!buffer_.Empty())
        std::memset(buffer_.Data(), value, buffer_.Size());
}
