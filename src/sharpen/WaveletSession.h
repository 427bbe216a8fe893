#pragma once
// The wavelet sharpening in the dialog protocol (AdjustSession.h, NeighbourhoodTool.h). The
// split is the preview's Prepare step, done once per opening while the dialog shows its
// "Calculating" window; every factor change then only recombines the stored layers into the
// display. OK recombines once more on the worker, which shares the preview's layers, and the
// write-back stops the preview first so that nothing draws while the image changes.

#include "adjust/AdjustSession.h"
#include "adjust/NeighbourhoodTool.h"
#include "sharpen/WaveletTool.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

// The layers of one opening: split on demand from the image, shared by the preview and the
// worker (both only read them once split), and the worker's result.
class TWaveletPlanes {
public:
    // Keeps the image (the dialog is modal: it does not change while the planes live).
    explicit TWaveletPlanes(const TFImage& image);

    // Splits the image unless that is done; keepGoing() false stops it between fifths (the
    // layers are then dropped). False when stopped or when there is no memory for the layers
    // (OutOfMemory() tells; nothing is split then and the split is not tried again).
    bool Split(const std::function<bool()>& keepGoing = {});
    bool IsSplit() const { return ready_.load() != nullptr; }
    bool OutOfMemory() const { return outOfMemory_.load(); }
    // Fifths of the split done so far (0 .. 5), for its progress window.
    int FifthsDone() const { return fifths_.load(); }
    // Null until split.
    const TWaveletLayers* Layers() const { return ready_.load(); }

    // OK: the recombination into a result plane of its own.
    TToolResult Recombine(const TWaveletScales& scales, const TProgress& progress);
    // The result into the image, then the result plane is freed.
    void WriteBack(TFImage& image);

private:
    const TFImage& image_;
    std::mutex splitMutex_; // the preview and a worker may both ask for the split
    std::unique_ptr<TWaveletLayers> layers_;
    std::atomic<const TWaveletLayers*> ready_{nullptr}; // layers_ once split, for any thread
    std::unique_ptr<TDataContainer> result_;
    std::atomic<bool> outOfMemory_{false};
    std::atomic<int> fifths_{0};
};

struct TWaveletTool {
    using TParams = TWaveletScales;
    using TPlanes = TWaveletPlanes;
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

class TWaveletPreviewThread : public TNeighbourhoodPreviewThread<TWaveletTool> {
public:
    using TNeighbourhoodPreviewThread::TNeighbourhoodPreviewThread;
};

// The final recombination on the layers the preview split.
class TWaveletSharpenThread : public TNeighbourhoodWorkerThread<TWaveletTool> {
public:
    using TNeighbourhoodWorkerThread::TNeighbourhoodWorkerThread;
    void ShareFrom(TWaveletPreviewThread& preview) {
        planes_ = preview.Planes();
        preview_ = &preview;
    }
    // The preview is stopped before the image changes; the dialog closes after a write-back.
    void WriteBack(TFImage& image) override {
        if (preview_)
            preview_->Stop();
        TNeighbourhoodWorkerThread::WriteBack(image);
    }

private:
    TWaveletPreviewThread* preview_ = nullptr;
};

extern const TAdjustProtocol WaveletProtocol;
using TWaveletSession =
    TAdjustToolSession<TWaveletTool, TWaveletPreviewThread, TWaveletSharpenThread>;
