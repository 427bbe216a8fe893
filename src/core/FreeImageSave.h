#pragma once
// FreeImage writers run into a TAtomicFile through FreeImage's handle interface, so that every
// write is checked: FreeImage_Save reports success when its writes fail.

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

class TAtomicFile;

// False when FreeImage refused or a write failed (the file then holds the error).
bool SaveBitmapTo(TAtomicFile& file, FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags);

// The encoded file in memory; false when FreeImage refused.
bool EncodeBitmap(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags,
                  std::vector<std::uint8_t>& bytes);

// Why a save through SaveBitmapTo failed: the system's text for a failed write, else what the
// format's writer said when it refused ("The PNG writer refused the image: Invalid IHDR data.");
// empty when neither said anything.
std::string SaveFailureText(const TAtomicFile& file);

// FreeImage's message callback (installed once by the image code) hands its texts here; the
// last one of the current save on this thread is kept.
void NoteFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message);
