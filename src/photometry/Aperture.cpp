/*
 * Keeps three aperture radii in order and finds a star's centroid in a square box of a grey image.
 * FindCentroid checks the image kind and that the box lies inside the image, then calls the
 * Centroid template for the sample type; Centroid weights each pixel by how far it stands above
 * the mean of the box's edge.
 */
#include "photometry/Aperture.h"

#include "core/Numeric.h"
#include "core/fimage.h"

#include <cmath>

// Pushes R2 and then R3 up to at least 2 above the radius before them. Example: 5, 6, 7 becomes 5,
// 7, 9.
TApertureRadii CoupleRadii(TApertureRadii r) {
    if (r.R2 < r.R1 + 2)
        r.R2 = r.R1 + 2;
    if (r.R3 < r.R2 + 2)
        r.R3 = r.R2 + 2;
    if (r.R1 > r.R2 - 1)
        r.R1 = r.R2 - 1;
    if (r.R2 > r.R3 - 1)
        r.R2 = r.R3 - 1;
    return r;
}

namespace {

template <class T>
bool Centroid(const TFImage& image, int left, int top, int right, int bottom, double& cx,
              double& cy) {
    // Reads sample (i, j) as a double, with T the image's sample type.
    auto value = [&](int i, int j) {
        return static_cast<double>(reinterpret_cast<const T*>(image.Row(j))[i]);
    };
    // Edge mean: the corners count once in their row and once in their column.
    double edge = 0;
    long count = 0;
    auto addEdge = [&](int i, int j) {
        const double v = value(i, j);
        if (std::isfinite(v)) {
            edge += v;
            ++count;
        }
    };
    for (int i = left; i <= right; ++i) {
        addEdge(i, top);
        addEdge(i, bottom);
    }
    for (int j = top; j <= bottom; ++j) {
        addEdge(left, j);
        addEdge(right, j);
    }
    // A box whose edge has no finite sample has no background level, so no centroid.
    if (count == 0)
        return false;
    const double m = edge / static_cast<double>(count);
    double sx = 0, sy = 0, sw = 0;
    for (int j = top; j <= bottom; ++j)
        for (int i = left; i <= right; ++i) {
            const double v = value(i, j);
            // Only finite samples at or above the edge mean count, each weighted by its height
            // above it.
            if (v >= m && std::isfinite(v)) {
                const double w = v - m;
                sx += i * w;
                sy += j * w;
                sw += w;
            }
        }
    if (sx == 0 || sy == 0 || sw == 0)
        return false;
    // Adds half a pixel so that the result points at the centre of pixel i rather than its corner.
    cx = sx / sw + 0.5;
    cy = sy / sw + 0.5;
    return std::isfinite(cx) && std::isfinite(cy);
}

} // namespace

bool FindCentroid(const TFImage& image, int x, int y, float r, float& cx, float& cy) {
    // -1 marks no result for every false return below.
    cx = cy = -1;
    const TImageKind kind = image.Kind();
    if (image.Empty() || (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat))
        return false;
    // The box reaches r either way from (x, y), rounded: x = 10, r = 3 spans columns 7 to 13.
    const double left = RoundEven(x - double(r)), right = RoundEven(x + double(r));
    const double top = RoundEven(y - double(r)), bottom = RoundEven(y + double(r));
    // The whole box must lie inside the image; no clipping is done.
    if (left < 0 || top < 0 || right > image.Width - 1 || bottom > image.Height - 1)
        return false;
    double sx = 0, sy = 0;
    const bool found =
        kind == TImageKind::Grey16
            ? Centroid<std::uint16_t>(image, int(left), int(top), int(right), int(bottom), sx, sy)
            : Centroid<float>(image, int(left), int(top), int(right), int(bottom), sx, sy);
    if (!found)
        return false;
    cx = static_cast<float>(sx);
    cy = static_cast<float>(sy);
    return true;
}
