/*
 * Converts between text encodings. Validation and UTF-16 conversion share Decode, which reads one
 * UTF-8 sequence at a time; Latin-1 bytes are encoded directly as one- or two-byte sequences.
 */
#include "core/Utf8.h"

namespace {

// Bytes that follow a lead byte, or -1 for a byte that cannot lead.
int TrailCount(unsigned char lead) {
    if (lead < 0x80)
        return 0;
    if ((lead >> 5) == 0x06)
        return 1;
    if ((lead >> 4) == 0x0E)
        return 2;
    if ((lead >> 3) == 0x1E)
        return 3;
    return -1;
}

// The code point at i, advancing i; -1 for a malformed sequence (i moves one byte).
long Decode(const std::string& text, std::size_t& i) {
    const unsigned char lead = text[i];
    const int extra = TrailCount(lead);
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return -1;
    }
    // The lead keeps 6 - extra payload bits (mask 0x1F, 0x0F or 0x07), so C3 A9 gives (0x03 << 6)
    // | 0x29 = 0xE9.
    long code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = text[i + k];
        if ((c >> 6) != 2) {
            ++i;
            return -1;
        }
        code = (code << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return code;
}

} // namespace

bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();)
        if (Decode(text, i) < 0)
            return false;
    return true;
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes 0x80..0xFF take two bytes: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        long code = Decode(text, i);
        // Each malformed byte becomes one U+FFFD, since Decode advances one byte on failure.
        if (code < 0)
            code = 0xFFFD;
        // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving D83D then DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}
