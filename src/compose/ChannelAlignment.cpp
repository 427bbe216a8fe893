/*
 * Lines each source up with the first: a size x size square around (x, y) is sampled from every
 * source at the same place, and each later sample is correlated against the first one to find a
 * whole-pixel move. AlignmentSquareFits guards the square before any sample is taken. Offsets are
 * written back only after every source has been matched, so a run that stops early leaves the
 * caller's vectors as they were.
 */
#include "compose/ChannelAlignment.h"

#include "compose/GreyRows.h"
#include "compose/ImageOffset.h"
#include "core/DataContainer.h"
#include "core/fimage.h"

#include <exception>

const char* const AlignmentEdgeText =
    "The alignment area is too close to the edge of the image.  Please click on an area closer "
    "to the center of the image, or select a smaller alignment area.";

bool AlignmentSquareFits(int x, int y, int size, int width, int height) {
    const int h = size / 2;
    return x - h >= 0 && y - h >= 0 && x + h <= width - 1 && y + h <= height - 1;
}

TAlignOutcome AlignChannels(const std::vector<const TFImage*>& sources, int x, int y, int size,
                            std::vector<int>& offsetX, std::vector<int>& offsetY) {
    if (sources.empty() || !AlignmentSquareFits(x, y, size, sources[0]->Width, sources[0]->Height))
        return TAlignOutcome::TooCloseToEdge;
    try {
        // The square's top-left corner: for x = 100 and size = 128, left = 36, and the sample
        // covers columns 36 to 163.
        const int left = x - size / 2, top = y - size / 2;
        TDataContainer reference(size, size), sample(size, size);
        if (TakeAlignmentSample(GreyRowsOf(*sources[0]), left, top, 0, reference) < 0)
            return TAlignOutcome::Failed;
        // Local offsets so that a failure partway through leaves offsetX and offsetY untouched;
        // entry 0, the first source, stays at (0, 0).
        std::vector<int> dx(sources.size(), 0), dy(sources.size(), 0);
        for (std::size_t i = 1; i < sources.size(); ++i) {
            int sx = 0, sy = 0;
            if (TakeAlignmentSample(GreyRowsOf(*sources[i]), left, top, 0, sample) < 0 ||
                !FindImageOffset(reference, sample, sx, sy))
                return TAlignOutcome::Failed;
            // Negated so that the offset moves the source back onto the first, matching the
            // header's example of content 4 pixels right giving -4.
            dx[i] = -sx;
            dy[i] = -sy;
        }
        offsetX = dx;
        offsetY = dy;
        return TAlignOutcome::Done;
    } catch (const std::exception&) {
        return TAlignOutcome::Failed;
    }
}
