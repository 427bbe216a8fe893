/*
 * Evaluates the PSF models at integer offsets and lays them out in one of two ways: wrapped around
 * the origin in a data plane, or centred in a preview bitmap. Both layouts report an allocation
 * failure under their own error number and return null. The file also maps kind names to PsfKind
 * and picks plane sides for image sides.
 */
#include "deconv/Psf.h"

#include "core/DataContainer.h"
#include "core/DisplayBitmap.h"
#include "core/Fft.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/PlaneSize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

double PsfValue(PsfKind kind, int dx, int dy, double sigma, double kurtosis) {
    const double s = sigma;
    const double r2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    switch (kind) {
    case PsfKind::Gaussian:
        // For example, sigma 2 at (2, 0) gives r2 4 and exp(-0.5), about 0.61.
        return std::exp(-r2 / (2.0 * s * s));
    case PsfKind::Exponential:
        return std::exp(-std::abs(dx) / (s * s)) * std::exp(-std::abs(dy) / (s * s));
    case PsfKind::Cauchy: {
        // q is r2 over sigma, so the falloff goes with r2 squared. Sigma 2 at r2 2 gives q 1 and
        // value 0.5; Moffat with kurtosis 2 at the same point gives 0.25.
        const double q = r2 / s;
        return 1.0 / (1.0 + q * q);
    }
    case PsfKind::Moffat: {
        const double q = r2 / s;
        return std::pow(1.0 + q * q, -kurtosis);
    }
    }
    return 0.0;
}

std::unique_ptr<TDataContainer> BuildPsf(PsfKind kind, int width, int height, float sigma,
                                         float kurtosis) {
    try {
        auto plane = std::make_unique<TDataContainer>(width, height);
        const int cx = width / 2, cy = height / 2;
        for (int y = 0; y < height; ++y) {
            const int dy = y - cy;
            // The non-negative modulo maps each offset to a plane index. With width 8 and centre
            // 4, x 0 (dx -4) goes to 4, x 4 goes to 0 and x 7 (dx 3) goes to 3, so each sample is
            // set once.
            const int py = ((dy % height) + height) % height;
            for (int x = 0; x < width; ++x) {
                const int dx = x - cx;
                const int px = ((dx % width) + width) % width;
                plane->SetValue(px, py,
                                static_cast<float>(PsfValue(kind, dx, dy, sigma, kurtosis)));
            }
        }
        return plane;
    } catch (...) {
        ReportError(ErrBuildPsf);
        return nullptr;
    }
}

std::unique_ptr<TDisplayBitmap> DrawPsfPreview(PsfKind kind, int width, int height, float sigma,
                                               float kurtosis) {
    try {
        auto bitmap = std::make_unique<TDisplayBitmap>();
        bitmap->SetSize(width, height);
        const int cx = width / 2, cy = height / 2;
        for (int y = 0; y < std::min(height, 64); ++y) {
            std::uint8_t* row = bitmap->Row(y);
            for (int x = 0; x < std::min(width, 64); ++x) {
                const float value =
                    static_cast<float>(PsfValue(kind, x - cx, y - cy, sigma, kurtosis));
                // The peak of 1 maps to 255; the value is rounded, clamped into the byte range,
                // and the same grey goes into the pixel's three bytes at Offset3(x).
                const double g = std::clamp(RoundEven(255.0 * value), 0.0, 255.0);
                row[Offset3(x)] = row[Offset3(x) + 1] = row[Offset3(x) + 2] =
                    static_cast<std::uint8_t>(g);
            }
        }
        return bitmap;
    } catch (...) {
        ReportError(ErrDrawPsfPreview);
        return nullptr;
    }
}

std::optional<PsfKind> PsfKindFromName(const std::string& name) {
    const char* const names[] = {"gaussian", "exponential", "cauchy", "moffat"};
    // A name's index in the list is its enum value. Matching is exact, so any other case or
    // spacing gives nullopt.
    for (int i = 0; i < 4; ++i)
        if (name == names[i])
            return static_cast<PsfKind>(i);
    return std::nullopt;
}

int SmoothFftSize(int n) {
    // Starts at the even side not below n, and at least 64, then steps by 2; for example, 4177
    // starts at 4178.
    for (int side = std::max(64, n + (n & 1)); side <= kFftMaxSide; side += 2)
        if (FftSideSupported(side))
            return side;
    return n;
}

int PaddedFftSize(int n) {
    if (n < 0 || n > 8192)
        return n;
    // For example, 1000 gives 1024, and both 0 and 64 give 64.
    int side = 64;
    while (side < n)
        side *= 2;
    return side;
}
