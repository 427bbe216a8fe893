#pragma once
// Whether the samples of a Grey16 image still read back through its FITS header's scaling. A
// signed 16-bit file without BZERO holds -32768..32767; once a tool has made samples above
// 32767, writing them under that header would make every other reader see them wrapped
// negative, so the header then gets BZERO 32768.

#include "core/FitsScaling.h"

#include <cstdint>

class TFImage;

struct TGrey16Census {
    // The same for the same samples in any order (a flip keeps it), so the samples a file
    // delivered can be told from ones a tool made.
    std::uint64_t Signature = 0;
    // Every sample u is written as an integer that reads back as u, without wrapping.
    bool Fits = true;
};

TGrey16Census Grey16Census(const TFImage& image, TFitsScaling scaling);

// True for BSCALE 1 and BZERO 32768, which holds every unsigned 16-bit sample.
bool HoldsUnsigned16(TFitsScaling scaling);
