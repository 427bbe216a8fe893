#pragma once
// Text encodings met in metadata and document information.

#include <string>

bool IsValidUtf8(const std::string& text);
std::string Latin1ToUtf8(const std::string& text);
// UTF-16 code units; a byte that does not start a complete sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
