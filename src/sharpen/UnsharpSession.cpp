/*
 * Adapts the unsharp planes to the adjust-session protocol. Preparing means blurring at the radius
 * that Blur rounds to, and it is skipped when the planes already hold that radius, so only a
 * radius change blurs again. Previews sharpen one row at a time into width floats of scratch.
 * Apply runs the whole blur and sharpen, and WriteBack copies the planes into the image.
 */
#include "sharpen/UnsharpSession.h"

#include <algorithm>

const TAdjustProtocol UnsharpProtocol = {"ZVUnsharpDone",
                                         "ZVUnsharpPreviewDone",
                                         1045,
                                         1046,
                                         1054,
                                         1055,
                                         TAdjustPolicy{250, false, 0, TPreviewTrigger::Pulse,
                                                       TPassEnd::RestoreWhenUnchecked,
                                                       TCloseRefresh::DisplayModeAlways}};

bool TUnsharpTool::NeedsPrepare(const TPlanes& planes, const TParams& params) {
    return planes.BlurredRadius() != UnsharpRadius(params.Blur);
}

bool TUnsharpTool::Prepare(TPlanes& planes, const TParams& params,
                           const std::function<bool()>& keepGoing) {
    return planes.Blur(UnsharpRadius(params.Blur), keepGoing);
}

bool TUnsharpTool::SamePrepare(const TParams& a, const TParams& b) {
    return UnsharpRadius(a.Blur) == UnsharpRadius(b.Blur);
}

std::size_t TUnsharpTool::ScratchFloats(const TAdjustImageInfo& info) {
    return static_cast<std::size_t>(info.Width);
}

void TUnsharpTool::PreviewRow(const TPlanes& planes, const TParams& params,
                              const TAdjustImageInfo& info, int y, float* scratch,
                              std::uint8_t* display) {
    // show matters only for colour planes, since grey rows go through the low .. high stretch
    // instead.
    const TColourShow show =
        info.Kind == TImageKind::RGB48 ? TColourShow::Rgb48Divide : TColourShow::Rgb24;
    planes.PreviewRow(y, std::clamp(params.Amount, 0.0f, UnsharpAmountMax), info.DisplayLow,
                      info.DisplayHigh, show, scratch, display);
}

TToolResult TUnsharpTool::Apply(TPlanes& planes, const TParams& params, const TProgress& progress) {
    return RunUnsharp(planes, params, progress);
}

void TUnsharpTool::WriteBack(TPlanes& planes, TFImage& image) {
    planes.WriteBack(image);
}
