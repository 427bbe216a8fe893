#pragma once
// What the Qt tests of the adjustment dialogs share: finding a control by name, a colour test
// pattern, the displayed bytes and the progress texts a recording host saw.

#include "core/fimage.h"
#include "gui/FindControl.h"
#include "support/RecordingHost.h"

#include <algorithm>

#include <QObject>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline auto Pattern() {
    return [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 9), std::uint8_t(y * 5),
                                           std::uint8_t((x * y) % 256)};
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
