// The FITS reader: header cards, keyword values, scaling and the data unit, into a document.

#include "FuzzSupport.h"

#include "core/FITS.h"
#include "core/fimage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = FuzzFile(data, size, ".fits");
    TFImage image;
    if (image.LoadFits(path) < 0)
        return 0;
    // What a loaded header is used for afterwards: the size updates and a save's header.
    UpdateIntegerKeyword(image.FitsHeader, "NAXIS1", image.Width);
    double value = 0;
    TryRealKeyword(image.FitsHeader, "BZERO", value);
    return 0;
}
