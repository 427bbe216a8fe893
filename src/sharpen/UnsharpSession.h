#pragma once
// The unsharp mask in the dialog protocol: the preview keeps the blurred plane of the last
// radius, so an amount change only sharpens and shows again; the worker blurs and sharpens its own
// copy, which the dialog writes back.

#include "adjust/AdjustSession.h"
#include "adjust/NeighbourhoodTool.h"
#include "sharpen/UnsharpTool.h"

struct TUnsharpTool {
    using TParams = TUnsharpParams;
    using TPlanes = TUnsharpPlanes;
    static bool NeedsPrepare(const TPlanes& planes, const TParams& params);
    static bool Prepare(TPlanes& planes, const TParams& params,
                        const std::function<bool()>& keepGoing);
    static bool SamePrepare(const TParams& a, const TParams& b);
    static std::size_t ScratchFloats(const TAdjustImageInfo& info);
    static void PreviewRow(const TPlanes& planes, const TParams& params,
                           const TAdjustImageInfo& info, int y, float* scratch,
                           std::uint8_t* display);
    static TToolResult Apply(TPlanes& planes, const TParams& params, const TProgress& progress);
    static void WriteBack(TPlanes& planes, TFImage& image);
};

using TUnsharpPreviewThread = TNeighbourhoodPreviewThread<TUnsharpTool>;
using TUnsharpThread = TNeighbourhoodWorkerThread<TUnsharpTool>;

extern const TAdjustProtocol UnsharpProtocol;
using TUnsharpSession = TAdjustToolSession<TUnsharpTool, TUnsharpPreviewThread, TUnsharpThread>;
