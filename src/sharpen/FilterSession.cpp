/*
 * Fills in the filter tool's hooks for the shared session. Preview rows are filtered and turned
 * into display bytes through one scratch row, while Apply and WriteBack pass on to RunFilter and
 * WriteFilterResult.
 */
#include "sharpen/FilterSession.h"

#include <algorithm>

const TAdjustProtocol FilterProtocol = {"ZVAllDone",
                                        "ZVPreviewDone",
                                        1043,
                                        1044,
                                        1041,
                                        1042,
                                        TAdjustPolicy{250, false, 1, TPreviewTrigger::Pulse,
                                                      TPassEnd::RestoreWhenUnchecked,
                                                      TCloseRefresh::DataRangeWhenAccepted}};

std::size_t TFilterTool::ScratchFloats(const TAdjustImageInfo& info) {
    // One filtered row of floats: width for grey, or width x 3 for interleaved colour.
    return static_cast<std::size_t>(info.Width) * (info.Grey ? 1 : 3);
}

void TFilterTool::PreviewRow(const TPlanes& planes, const TParams& params,
                             const TAdjustImageInfo& info, int y, float* scratch,
                             std::uint8_t* display) {
    // RGB48 previews show the high byte of the 0..65535 value, and every other colour kind is
    // limited to 0..255.
    const TColourShow show =
        info.Kind == TImageKind::RGB48 ? TColourShow::Rgb48Shift : TColourShow::Rgb24;
    // Clamped so that an index out of range still previews a kernel. Apply passes the index on
    // unclamped, and RunFilter fails on it.
    const int kernel = std::clamp(params.Kernel, 0, ConvKernelCount - 1);
    planes.Source.PreviewRow(ConvKernel(kernel).Weights, y, PreviewFirstColumn, info.DisplayLow,
                             info.DisplayHigh, show, scratch, display);
}

TToolResult TFilterTool::Apply(TPlanes& planes, const TParams& params, const TProgress& progress) {
    return RunFilter(planes, params.Kernel, progress);
}

void TFilterTool::WriteBack(TPlanes& planes, TFImage& image) {
    WriteFilterResult(planes, image);
}
