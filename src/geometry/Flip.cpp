/*
 * Mirrors image pixels in place through one shared path. Flip checks the kind, saves the undo
 * snapshot, runs the given mirror, then refreshes the display. The snapshot is taken before any
 * pixel moves, so undo returns the unflipped image. An empty image, or a kind without a byte
 * count, returns before either step.
 */
#include "geometry/Flip.h"

#include "core/DataContainerUndo.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

int BytesPerPixel(TImageKind kind) {
    switch (kind) {
    case TImageKind::Grey16:
        return 2;
    case TImageKind::GreyFloat:
        return 4;
    case TImageKind::RGB24:
        return 3;
    case TImageKind::RGB48:
        return 6;
    default:
        // 0 marks a kind that the flips reject.
        return 0;
    }
}

// Pixels are moved as whole byte groups, so samples (NaN payloads included) and the channel
// order stay exactly as they were.
void MirrorRow(std::uint8_t* row, int width, int bytes) {
    // Eight bytes hold the largest pixel here, the six bytes of RGB48.
    std::uint8_t temp[8];
    // The pairs meet in the middle, so an odd width leaves the centre pixel in place.
    for (int left = 0, right = width - 1; left < right; ++left, --right) {
        std::uint8_t* a = row + static_cast<std::ptrdiff_t>(left) * bytes;
        std::uint8_t* b = row + static_cast<std::ptrdiff_t>(right) * bytes;
        std::memcpy(temp, a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, temp, bytes);
    }
}

template <class TMirror>
TToolResult Flip(TFImage& image, TDataContainerUndo* undo, TMirror mirror) {
    const int bytes = BytesPerPixel(image.Kind());
    if (image.Empty() || bytes == 0)
        return TToolResult::Unsupported("16-bit and float grey, 24-bit and 48-bit colour",
                                        KindName(image.Kind()));
    if (undo)
        undo->UndoSave(image);
    mirror(bytes);
    image.RefreshDisplay();
    return TToolResult::Done();
}

} // namespace

TToolResult FlipHorizontal(TFImage& image, TDataContainerUndo* undo) {
    return Flip(image, undo, [&image](int bytes) {
        // Each row mirrors on its own, so rows can be split freely across workers.
        ParallelFor(image.Height, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                MirrorRow(image.Row(y), image.Width, bytes);
        });
    });
}

TToolResult FlipVertical(TFImage& image, TDataContainerUndo* undo) {
    return Flip(image, undo, [&image](int bytes) {
        const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * bytes;
        // Only the top half drives the loop, and each step swaps row y with its mirror row. No two
        // chunks touch the same row, and the middle row of an odd height stays in place.
        ParallelFor(image.Height / 2, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                std::uint8_t* top = image.Row(y);
                std::swap_ranges(top, top + rowBytes, image.Row(image.Height - 1 - y));
            }
        });
    });
}

const TToolInfo FlipHorizontalToolInfo = {
    "acnImageFlipHorz", "flip-horizontal", "flipping", "image.html#geometry", 0, nullptr, 0,
    FlipHorizontal};
const TToolInfo FlipVerticalToolInfo = {
    "acnImageFlipVert", "flip-vertical", "flipping", "image.html#geometry", 0, nullptr, 0,
    FlipVertical};
