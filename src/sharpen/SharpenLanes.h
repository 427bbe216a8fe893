#pragma once
// Vectors for the sharpening kernels, and the choice of instruction set they run with.
//
// Every kernel is compiled three times (ZV_SHARPEN_KERNEL): for AVX-512, for AVX2 with fused
// multiply-add, and for the base x86-64 set; the widest one the processor has is used. Every
// lane does the same arithmetic in the same order, so all three give the same bits:
// - a product added to a single-precision value (v + k x w) is rounded once to single
//   precision, as a fused multiply-add does it; the base set has none and rounds the exact sum,
//   held in double rounded to odd, to single, which gives the same result;
// - longer expressions are computed in double and rounded to single at the end.
// These files are compiled without contraction of a * b + c (see CMakeLists.txt), which would
// fuse the double expressions on some sets and not on others.

#include <cstddef>
#include <immintrin.h>

// Every helper below and every function taking or returning a vector is inlined into one of the
// three compilations (the fused steps through flatten, since a step compiled for one set cannot
// be forced inline into code not yet known to be for that set), so no vector crosses a call
// whose calling convention would differ.
#pragma GCC diagnostic ignored "-Wpsabi"

#define ZV_SHARPEN_INLINE inline __attribute__((always_inline))

namespace sharpen_lanes {

enum class TLanes { Base, Avx2, Avx512 };
// The set in use: the widest the processor has, unless a test chose another.
TLanes LanesInUse();
// For tests and benchmarks: false (nothing changed) when the processor lacks that set.
bool UseLanes(TLanes lanes);

constexpr int Lanes = 8;
typedef float VF __attribute__((vector_size(Lanes * sizeof(float)), aligned(4), may_alias));
typedef double VD __attribute__((vector_size(Lanes * sizeof(double)), aligned(8), may_alias));
typedef long VL __attribute__((vector_size(Lanes * sizeof(long))));
typedef float VF16 __attribute__((vector_size(16 * sizeof(float)), aligned(4), may_alias));

// Unaligned loads and stores of any of the vectors. Through memcpy, since a vector type named
// as a template argument loses the alignment of 4 given to its typedef.
template <class V> ZV_SHARPEN_INLINE V Load(const float* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
template <class V> ZV_SHARPEN_INLINE void Store(float* p, const V& v) {
    __builtin_memcpy(p, &v, sizeof v);
}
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
template <class V> ZV_SHARPEN_INLINE V Splat(float v) {
    return V{} + v;
}

// The instruction sets: the vector of the fused kernels and their v + k x w.
struct TBase {
    using V = VF;
    // hi + lo = v + k x w exactly (the product is exact in double for the weights and factors
    // used here); hi moved one step towards lo when lo is not 0 and hi is even is the sum
    // rounded to odd, whose rounding to single is the rounding of the exact sum.
    static ZV_SHARPEN_INLINE VF MulAdd(const VF& v, const VF& k, const VF& w) {
        const VD a = Widen(v), p = Widen(k) * Widen(w);
        const VD hi = a + p;
        const VD b = hi - a;
        const VD lo = (a - (hi - b)) + (p - b);
        const VL bits = (VL)hi;
        const VL inexactEven = (lo != 0) & ((bits & 1) == 0);
        const VL step = (((VL)lo ^ bits) >= 0) ? VL{} + 1 : VL{} - 1;
        const VL odd = bits + (inexactEven & step);
        return Narrow((VD)odd);
    }
};
struct TAvx2 {
    using V = VF;
    __attribute__((target("fma"))) static inline VF MulAdd(const VF& v, const VF& k, const VF& w) {
        return (VF)_mm256_fmadd_ps((__m256)k, (__m256)w, (__m256)v);
    }
};
struct TAvx512 {
    using V = VF16;
    __attribute__((target("avx512f"))) static inline VF16 MulAdd(const VF16& v, const VF16& k,
                                                                 const VF16& w) {
        return (VF16)_mm512_fmadd_ps((__m512)k, (__m512)w, (__m512)v);
    }
};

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

// The scalar v + k x w of the fused kernels, for the few values at the ends of a row: the same
// rounding through a vector of one used lane.
template <class Isa> ZV_SHARPEN_INLINE float MulAddOne(float v, float k, float w) {
    using V = typename Isa::V;
    return Isa::MulAdd(Splat<V>(v), Splat<V>(k), Splat<V>(w))[0];
}

} // namespace sharpen_lanes

// Defines name(params) running nameT<Isa>(args) compiled for the instruction set in use.
#define ZV_SHARPEN_KERNEL(name, params, args)                                                      \
    __attribute__((target("arch=x86-64-v4"), flatten)) void name##Avx512 params {                  \
        name##T<sharpen_lanes::TAvx512> args;                                                      \
    }                                                                                              \
    __attribute__((target("arch=x86-64-v3"), flatten)) void name##Avx2 params {                    \
        name##T<sharpen_lanes::TAvx2> args;                                                        \
    }                                                                                              \
    __attribute__((flatten)) void name##Base params {                                              \
        name##T<sharpen_lanes::TBase> args;                                                        \
    }                                                                                              \
    void name params {                                                                             \
        switch (sharpen_lanes::LanesInUse()) {                                                     \
        case sharpen_lanes::TLanes::Avx512:                                                        \
            return name##Avx512 args;                                                              \
        case sharpen_lanes::TLanes::Avx2:                                                          \
            return name##Avx2 args;                                                                \
        default:                                                                                   \
            return name##Base args;                                                                \
        }                                                                                          \
    }
