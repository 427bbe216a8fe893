/*
 * Builds JSON text. JsonString quotes and escapes a string, and TJsonObject collects key:value
 * pairs into one comma-separated body that Text wraps in braces. Each Add overload turns its value
 * into JSON text and hands it, with the key, to Field, so every key goes through JsonString. Pairs
 * are kept in call order, and repeated keys are not checked. Non-finite doubles are written as
 * null.
 */
#include "cli/Json.h"

#include <cmath>
#include <cstdio>

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates, nothing
// above U+10FFFF), or 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    // Reads a byte as unsigned so the range comparisons below work whatever the sign of char.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    // The second byte's bounds depend on the lead byte. E0 needs A0..BF and F0 needs 90..BF, which
    // rule out overlong forms. ED caps it at 9F, which excludes surrogates, and F4 caps it at 8F,
    // which stops at U+10FFFF. For example, ED A0 80 fails because A0 is above 9F.
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    // C0 and C1 are excluded because they could only begin overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is checked against the text before any byte past i is read.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    // The third and fourth bytes only need to be continuation bytes, 80..BF.
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

// Bytes that are not UTF-8 (Latin-1 text in a FITS header, say) are taken as Latin-1 and
// escaped, so the answer is always valid JSON.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(text, i);
            if (length > 0) {
                out.append(text, i, length);
                // Adds length - 1 because the loop adds the last 1.
                i += length - 1;
            } else {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void TJsonObject::Field(const std::string& key, const std::string& json) {
    // Puts a comma before every field except the first.
    if (!body_.empty())
        body_ += ",";
    body_ += JsonString(key) + ":" + json;
}

void TJsonObject::Add(const std::string& key, const std::string& value) {
    Field(key, JsonString(value));
}

void TJsonObject::Add(const std::string& key, long long value) {
    Field(key, std::to_string(value));
}

void TJsonObject::Add(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        Field(key, "null");
        return;
    }
    char buffer[32];
    // Nine significant digits are enough to round-trip a float, though not every double.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    Field(key, buffer);
}

void TJsonObject::Add(const std::string& key, bool value) {
    Field(key, value ? "true" : "false");
}

void TJsonObject::Add(const std::string& key, const std::vector<std::string>& values) {
    std::string list = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            list += ',';
        list += JsonString(values[i]);
    }
    Field(key, list + "]");
}
