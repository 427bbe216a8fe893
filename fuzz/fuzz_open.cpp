// The Open action's path: format detection, the header checks, FreeImage or the FITS reader,
// the data range and the display, then a copy as the clipboard takes it.

#include "FuzzSupport.h"

#include "core/fimage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the name's extension, which decides the fallbacks for content that
    // is not recognised.
    static const char* const extensions[] = {".png", ".tga", ".fits", ".bmp", ".jpg", ".tif"};
    if (size == 0)
        return 0;
    const std::string& path = FuzzFile(data + 1, size - 1, extensions[data[0] % 6]);
    TFImage image;
    if (image.LoadFromFile(path) < 0 || image.Empty())
        return 0;
    image.SaveToPackedDib();
    return 0;
}
