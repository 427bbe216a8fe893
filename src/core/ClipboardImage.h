#pragma once
// What Copy puts on the clipboard besides the packed bitmap itself: the program's own lossless
// form (the packed bitmap with the pixel type and display stretch, so Grey16, GreyFloat and
// RGB48 come back as they went), and the packed bitmap as a BMP file for "image/bmp".

#include <cstddef>
#include <cstdint>
#include <vector>

class TFImage;

// MIME type of the program's own form.
extern const char* const ClipboardImageMime;

std::vector<std::uint8_t> SaveToClipboardImage(const TFImage& image);
// 0, or -1 (document unchanged) when the bytes are not a well-formed image of that form.
int LoadFromClipboardImage(TFImage& image, const std::uint8_t* data, std::size_t size);

// Whether the packed bitmap describes pixels that other programs can read as a bitmap.
bool IsStandardBitmap(const TFImage& image);

// A packed bitmap with the 14-byte file header in front, and back. PackedDibFromBmpFile accepts
// a bitmap whose rows do not follow the colour table directly; empty when malformed.
std::vector<std::uint8_t> BmpFileFromPackedDib(const std::vector<std::uint8_t>& dib);
std::vector<std::uint8_t> PackedDibFromBmpFile(const std::uint8_t* data, std::size_t size);
