// zelvane_fft_tool W H IN SPECTRUM PLANE: the plane of W x H floats in IN (raw, native order)
// through the forward transform, whose spectrum goes to SPECTRUM as interleaved floats, and
// back through the inverse, whose plane goes to PLANE. For comparisons with other FFTs.

#include "core/DataContainer.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool Transfer(const char* path, float* data, std::size_t count, bool write) {
    std::FILE* file = std::fopen(path, write ? "wb" : "rb");
    if (!file)
        return false;
    const std::size_t done = write ? std::fwrite(data, sizeof(float), count, file)
                                   : std::fread(data, sizeof(float), count, file);
    return std::fclose(file) == 0 && done == count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s W H IN SPECTRUM PLANE\n", argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    TDataContainer plane(w, h);
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (count == 0 || !Transfer(argv[3], plane.Data(), count, false)) {
        std::fprintf(stderr, "cannot read %zu floats from %s\n", count, argv[3]);
        return 1;
    }
    if (plane.ForwardTransform() != 0 || !Transfer(argv[4], plane.Spectrum(), 2 * count, true) ||
        plane.InverseTransform() != 0 || !Transfer(argv[5], plane.Data(), count, true)) {
        std::fprintf(stderr, "transform or write failed\n");
        return 1;
    }
    return 0;
}
