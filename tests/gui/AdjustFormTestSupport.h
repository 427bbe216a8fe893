#pragma once
// What the Qt tests of the adjustment dialogs share: finding a control by name, a colour test
// pattern, a document of each sharpened kind, the displayed bytes and the progress texts a
// recording host saw.

#include "core/fimage.h"
#include "gui/FindControl.h"
#include "support/ImageFixtures.h"
#include "support/RecordingHost.h"

#include <algorithm>

#include <QObject>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline auto Pattern() {
    return [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 9), std::uint8_t(y * 5),
                                           std::uint8_t((x * y) % 256)};
    };
}

using TMaker = std::function<std::unique_ptr<TFImage>()>;

// One document of each kind the sharpening tools take, with structure at several scales.
inline std::vector<std::pair<const char*, TMaker>> EveryKind() {
    return {
        {"RGB24", [] { return MakeRgb24(37, 23, Pattern()); }},
        {"RGB48",
         [] {
             return MakeRgb48(37, 23, [](int x, int y) {
                 return std::array<std::uint16_t, 3>{std::uint16_t(x * 1700),
                                                     std::uint16_t((x * y * 97) % 65536),
                                                     std::uint16_t(60000 - y * 2000)};
             });
         }},
        {"Grey16",
         [] {
             return MakeGrey16(37, 23, [](int x, int y) {
                 return std::uint16_t(1000 + ((x * 31 + y * 17) % 23) * 300);
             });
         }},
        {"GreyFloat",
         [] {
             return MakeGreyFloat(37, 23,
                                  [](int x, int y) { return 0.2f + 0.03f * ((x ^ y) % 9); });
         }},
    };
}

inline std::vector<std::uint8_t> DisplayBytes(const TFImage& image) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < image.Height; ++y)
        bytes.insert(bytes.end(), image.DisplayBitmap.Row(y),
                     image.DisplayBitmap.Row(y) + 3 * image.Width);
    return bytes;
}

inline bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
