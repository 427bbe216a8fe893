#pragma once
// Vectors of eight floats and eight doubles for the sharpening kernels. Each kernel is compiled
// once per instruction set (ZV_SHARPEN_CLONES; a test builds them for one alone with
// ZV_SHARPEN_SINGLE_ARCH) and every lane does the same operations in the
// same order, so each instruction set gives the same bits as the scalar code. These files are
// compiled without contraction of a * b + c into one fused step (see CMakeLists.txt), which
// would round differently.

#include <cstddef>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) &&                             \
    !defined(ZV_SHARPEN_SINGLE_ARCH)
#define ZV_SHARPEN_CLONES                                                                          \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ZV_SHARPEN_CLONES
#endif
#define ZV_SHARPEN_INLINE inline __attribute__((always_inline))

// Every helper below and every function taking or returning a vector is inlined into a clone,
// so no vector ever crosses a call boundary where the calling convention would differ.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sharpen_lanes {

constexpr int Lanes = 8;
typedef float VF __attribute__((vector_size(Lanes * sizeof(float)), aligned(4), may_alias));
typedef double VD __attribute__((vector_size(Lanes * sizeof(double)), aligned(8), may_alias));

// References, not values: a vector passed by value would change the calling convention between
// the clones.
ZV_SHARPEN_INLINE const VF& LoadF(const float* p) {
    return *reinterpret_cast<const VF*>(p);
}
ZV_SHARPEN_INLINE VF& AtF(float* p) {
    return *reinterpret_cast<VF*>(p);
}
ZV_SHARPEN_INLINE VD Widen(const VF& v) {
    return __builtin_convertvector(v, VD);
}
ZV_SHARPEN_INLINE VF Narrow(const VD& v) {
    return __builtin_convertvector(v, VF);
}

// Rows of an 8 x 8 block become its columns.
ZV_SHARPEN_INLINE void Transpose8(VF (&a)[Lanes]) {
    VF t[Lanes], u[Lanes];
    for (int i = 0; i < Lanes; i += 2) {
        t[i] = __builtin_shufflevector(a[i], a[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(a[i], a[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int i = 0; i < Lanes; i += 4) {
        u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int i = 0; i < 4; ++i) {
        a[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        a[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Eight pixels of interleaved red, green, blue (24 floats from p) as three vectors.
ZV_SHARPEN_INLINE void Deinterleave(const float* p, VF& red, VF& green, VF& blue) {
    const VF c0 = LoadF(p), c1 = LoadF(p + Lanes), c2 = LoadF(p + 2 * Lanes);
    red = __builtin_shufflevector(__builtin_shufflevector(c0, c1, 0, 3, 6, 9, 12, 15, -1, -1), c2,
                                  0, 1, 2, 3, 4, 5, 10, 13);
    green = __builtin_shufflevector(__builtin_shufflevector(c0, c1, 1, 4, 7, 10, 13, -1, -1, -1),
                                    c2, 0, 1, 2, 3, 4, 8, 11, 14);
    blue = __builtin_shufflevector(__builtin_shufflevector(c0, c1, 2, 5, 8, 11, 14, -1, -1, -1), c2,
                                   0, 1, 2, 3, 4, 9, 12, 15);
}

} // namespace sharpen_lanes
