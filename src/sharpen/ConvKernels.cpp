/*
 * Builds the twelve kernels at compile time, each from a 3 x 3 core and a ring value. Kernels are
 * looked up by index or by a name compared on lower-cased letters and digits only.
 */
#include "sharpen/ConvKernels.h"

#include <cctype>

namespace {

// A kernel whose outer ring is `ring` around the given inner 3 x 3.
constexpr TConvKernel Make(const char* name, float ring, const float (&inner)[9]) {
    // Cell (r, c) takes inner[(r - 1) x 3 + (c - 1)] when inside, so r = c = 2 takes inner[4], the
    // centre; every cell in the outer rows and columns takes ring.
    TConvKernel k{name, {}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const bool inside = r >= 1 && r <= 3 && c >= 1 && c <= 3;
            k.Weights[r * 5 + c] = inside ? inner[(r - 1) * 3 + (c - 1)] : ring;
        }
    return k;
}

// FindConvKernel and the dialog's list both rely on this order for their indices.
constexpr TConvKernel Kernels[ConvKernelCount] = {
    Make("Sharpen - Mild", 0, {0, -1, 0, -1, 5, -1, 0, -1, 0}),
    Make("Sharpen - Strong", 0, {-1, -1, -1, -1, 9, -1, -1, -1, -1}),
    Make("Blur - Mild", 0, {1, 2, 1, 2, 3, 2, 1, 2, 1}),
    Make("Blur - Strong", 1, {1, 2, 1, 2, 3, 2, 1, 2, 1}),
    Make("Point Detector", 0, {-1, -1, -1, -1, 8, -1, -1, -1, -1}),
    Make("Vertical Edge Detector", 0, {-1, 2, -1, -1, 2, -1, -1, 2, -1}),
    Make("Horizontal Edge Detector", 0, {-1, -1, -1, 2, 2, 2, -1, -1, -1}),
    Make("Laplacian", 0, {0, -1, 0, -1, 4, -1, 0, -1, 0}),
    Make("Prewitt - North", 0, {-1, -2, -1, 0, 0, 0, 1, 2, 1}),
    Make("Prewitt - South", 0, {1, 2, 1, 0, 0, 0, -1, -2, -1}),
    Make("Prewitt - East", 0, {1, 0, -1, 2, 0, -2, 1, 0, -1}),
    Make("Prewitt - West", 0, {-1, 0, 1, -2, 0, 2, -1, 0, 1}),
};

// Keeps only letters and digits, lower-cased, so "Sharpen - Mild" becomes "sharpenmild".
std::string Key(const std::string& text) {
    std::string key;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

// There is no range check, so index must be 0 .. ConvKernelCount - 1.
const TConvKernel& ConvKernel(int index) {
    return Kernels[index];
}

// Blur - Mild sums to 15, which makes its output a weighted mean. The edge detectors sum to 0, so
// they are divided by 1 instead.
float ConvDivisor(const float (&weights)[ConvTaps]) {
    float sum = 0;
    for (float w : weights)
        sum += w;
    return sum == 0 ? 1.0f : sum;
}

int FindConvKernel(const std::string& nameOrIndex) {
    // One or two decimal digits are read as an index: "07" gives 7, and "12" gives -1. Longer
    // digit strings go on to the name match.
    if (!nameOrIndex.empty() && nameOrIndex.size() <= 2 &&
        nameOrIndex.find_first_not_of("0123456789") == std::string::npos) {
        const int index = std::stoi(nameOrIndex);
        return index < ConvKernelCount ? index : -1;
    }
    const std::string key = Key(nameOrIndex);
    for (int i = 0; i < ConvKernelCount; ++i)
        if (!key.empty() && Key(Kernels[i].Name) == key)
            return i;
    return -1;
}
