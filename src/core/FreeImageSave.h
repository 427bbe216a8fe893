#pragma once
// FreeImage writers run into a TAtomicFile through FreeImage's handle interface, so that every
// write is checked: FreeImage_Save reports success when its writes fail.

#include <FreeImage.h>

#include <cstdint>
#include <vector>

class TAtomicFile;

// False when FreeImage refused or a write failed (the file then holds the error).
bool SaveBitmapTo(TAtomicFile& file, FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags);

// The encoded file in memory; false when FreeImage refused.
bool EncodeBitmap(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags,
                  std::vector<std::uint8_t>& bytes);
