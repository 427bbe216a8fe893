// Paste: a packed device-independent bitmap from the clipboard, read into a document, shown and
// copied back.

#include "FuzzSupport.h"

#include "core/fimage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TFImage image;
    if (image.LoadFromPackedDib(data, size) < 0)
        return 0;
    image.SaveToPackedDib();
    return 0;
}
