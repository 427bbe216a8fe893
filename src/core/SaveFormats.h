#pragma once
// Which file formats can hold an image, so that a save the format cannot hold is refused with
// the reason and the formats that can, before anything is written.

#include <FreeImage.h>

#include <string>
#include <vector>

class TFImage;

// FreeImage writes some pixel types it cannot represent (float samples into a BMP) without
// complaint; such a file would be garbage, so the writers ask this first.
bool FreeImageCanWrite(int format, FIBITMAP* bitmap);

// The names of the formats the save dialog offers for the image's kind ("FITS", "TIFF"); for a
// kind it offers none, every format of the file-type table that can hold it.
std::vector<std::string> FormatsThatCanHold(const TFImage& image);

// Empty when the path's format can hold the image; otherwise the main text of the refusal.
// detail gets the sentence naming the formats that can.
std::string SaveRefusal(const TFImage& image, const std::string& path, std::string& detail);
