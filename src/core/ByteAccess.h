#pragma once
// Loads of values at any byte offset of a buffer (bitmap headers, clipboard data), in the
// machine's own byte order, without unaligned reads.

#include <cstdint>
#include <cstring>

inline std::uint16_t U16At(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline std::uint32_t U32At(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline std::int32_t I32At(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline float FloatAt(const std::uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
