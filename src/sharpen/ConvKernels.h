#pragma once
// The twelve 5 x 5 kernels of the convolution filters, in the order of the dialog's list. A
// kernel's weight (row r, column c) multiplies the pixel c - 2 columns right of and r - 2 rows
// below the output pixel (row 0 lies above it); kernels are applied as written, not mirrored.

#include <string>

constexpr int ConvKernelCount = 12;
constexpr int ConvTaps = 25;

struct TConvKernel {
    const char* Name;
    float Weights[ConvTaps]; // row by row
};

// index 0 .. ConvKernelCount - 1.
const TConvKernel& ConvKernel(int index);
// The sum of the weights, or 1 when it is 0.
float ConvDivisor(const float (&weights)[ConvTaps]);
// The kernel named (letters compared without regard to case, "-" and blanks ignored), or given
// by its index in decimal; -1 when there is none.
int FindConvKernel(const std::string& nameOrIndex);
