#pragma once
// The unsharp mask's step: the image extrapolated away from its box blur (BoxBlur.h).

// out = p x a - (a - 1) x b per value, computed in double and stored in single precision:
// amount 1 gives p back, 0 gives the blur, more sharpens. out may be p or b.
void UnsharpRow(const float* p, const float* b, float amount, float* out, int n);
