#pragma once
// The Exiv2 side of TExifData, shared by its source files only.

#include "core/ExifData.h"

// Exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

struct TExifData::TBlocks {
    Exiv2::ExifData Exif;
    Exiv2::IptcData Iptc;
    std::string Comment;
    bool HadIptc = false;
};
