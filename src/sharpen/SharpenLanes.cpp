#include "sharpen/SharpenLanes.h"

#include <atomic>

namespace sharpen_lanes {

namespace {

bool Supported(TLanes lanes) {
#ifndef __OPTIMIZE__
    // Unoptimised builds do not inline the wide sets' helpers into their kernels, so vectors
    // would cross calls between code built for different sets; they run the base set only.
    if (lanes != TLanes::Base)
        return false;
#endif
    switch (lanes) {
    case TLanes::Avx512:
        return __builtin_cpu_supports("x86-64-v4");
    case TLanes::Avx2:
        return __builtin_cpu_supports("x86-64-v3");
    default:
        return true;
    }
}

std::atomic<TLanes>& Current() {
    static std::atomic<TLanes> current{Supported(TLanes::Avx512) ? TLanes::Avx512
                                       : Supported(TLanes::Avx2) ? TLanes::Avx2
                                                                 : TLanes::Base};
    return current;
}

} // namespace

TLanes LanesInUse() {
    return Current().load(std::memory_order_relaxed);
}

bool UseLanes(TLanes lanes) {
    if (!Supported(lanes))
        return false;
    Current().store(lanes);
    return true;
}

} // namespace sharpen_lanes
