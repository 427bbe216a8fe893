#pragma once
// The convolution filters in the dialog protocol: the preview filters rows 0 .. height - 2 from
// column 2 on, leaving the first two columns and the last row as they were shown; the worker
// filters every pixel of its own copy into a result the dialog writes back.

#include "adjust/AdjustSession.h"
#include "adjust/NeighbourhoodTool.h"
#include "sharpen/FilterTool.h"

struct TFilterParams {
    int Kernel = 0; // index in the list of kernels
};

struct TFilterTool {
    using TParams = TFilterParams;
    using TPlanes = TFilterPlanes;
    static constexpr int PreviewFirstColumn = 2;
    static bool NeedsPrepare(const TPlanes&, const TParams&) { return false; }
    static bool Prepare(TPlanes&, const TParams&, const std::function<bool()>&) { return true; }
    static bool SamePrepare(const TParams&, const TParams&) { return true; }
    static std::size_t ScratchFloats(const TAdjustImageInfo& info);
    static void PreviewRow(const TPlanes& planes, const TParams& params,
                           const TAdjustImageInfo& info, int y, float* scratch,
                           std::uint8_t* display);
    static TToolResult Apply(TPlanes& planes, const TParams& params, const TProgress& progress);
    static void WriteBack(TPlanes& planes, TFImage& image);
};

using TConvFilterPreviewThread = TNeighbourhoodPreviewThread<TFilterTool>;
using TConvFilterThread = TNeighbourhoodWorkerThread<TFilterTool>;

extern const TAdjustProtocol FilterProtocol;
using TFilterSession = TAdjustToolSession<TFilterTool, TConvFilterPreviewThread, TConvFilterThread>;
