#pragma once
// The threads of a tool that reads neighbourhoods (unsharp mask, convolution filters, wavelets)
// on planes of its own, in the protocol of the adjustment tools (AdjustSession.h). The tool is a
// struct:
//
//     struct TMyTool {
//         using TParams = ...;   // plain numbers, copied into the threads
//         using TPlanes = ...;   // TPlanes(const TFImage&) fills them (std::bad_alloc)
//         // Cached work a pass needs for these parameters (a blurred plane per radius): whether
//         // the planes lack it, and making it; keepGoing() false stops it (false is returned).
//         static bool NeedsPrepare(const TPlanes&, const TParams&);
//         static bool Prepare(TPlanes&, const TParams&, const std::function<bool()>& keepGoing);
//         // Whether a change from one to the other leaves the cached work as it is.
//         static bool SamePrepare(const TParams&, const TParams&);
//         // Display bytes of row y; scratch holds ScratchFloats(info) floats.
//         static std::size_t ScratchFloats(const TAdjustImageInfo&);
//         static void PreviewRow(const TPlanes&, const TParams&, const TAdjustImageInfo&, int y,
//                                float* scratch, std::uint8_t* display);
//         // OK: the routine over the worker's planes, and the result into the image.
//         static TToolResult Apply(TPlanes&, const TParams&, const TProgress&);
//         static void WriteBack(TPlanes&, TFImage&);
//     };
//
// Each thread makes its own planes from the image. A tool whose worker only reads what the
// preview made (a wavelet split) gives its worker a ShareFrom(preview) that takes the preview's
// planes instead; the session calls it before the worker is filled.
//
//     using TMySession = TAdjustToolSession<TMyTool, TNeighbourhoodPreviewThread<TMyTool>,
//                                           TNeighbourhoodWorkerThread<TMyTool>>;

#include "adjust/AdjustThreads.h"

#include <cstddef>
#include <functional>
#include <memory>

template <class TTool>
class TNeighbourhoodPreviewThread : public TAdjustParamsPreview<typename TTool::TParams> {
public:
    using TParams = typename TTool::TParams;
    using TPlanes = typename TTool::TPlanes;
    using TAdjustParamsPreview<TParams>::TAdjustParamsPreview;
    using TAdjustParamsPreview<TParams>::Parameters;

    void Fill(const TFImage& image) override { planes_ = std::make_shared<TPlanes>(image); }
    const std::shared_ptr<TPlanes>& Planes() const { return planes_; }

protected:
    // The cached work for the parameters of the pass; a restart to parameters that need other
    // work stops it and starts over with them.
    bool BeginPass() override {
        pass_ = Parameters();
        while (TTool::NeedsPrepare(*planes_, pass_)) {
            const bool made = this->Preparing([&] {
                return TTool::Prepare(*planes_, pass_, [&] {
                    return !this->Terminated() &&
                           !(this->RestartRequested() && !TTool::SamePrepare(Parameters(), pass_));
                });
            });
            if (made)
                break;
            if (this->Terminated())
                return false;
            pass_ = Parameters();
        }
        return true;
    }
    void PreviewRow(int y, float* scratch, std::uint8_t* display) const override {
        TTool::PreviewRow(*planes_, pass_, this->Info(), y, scratch, display);
    }
    std::size_t ScratchFloats() const override { return TTool::ScratchFloats(this->Info()); }

private:
    std::shared_ptr<TPlanes> planes_;
    TParams pass_{};
};

// The worker: parameters written once, before Resume.
template <class TTool> class TNeighbourhoodWorkerThread : public TAdjustWorkerThreadBase {
public:
    using TParams = typename TTool::TParams;
    using TPlanes = typename TTool::TPlanes;
    using TAdjustWorkerThreadBase::TAdjustWorkerThreadBase;
    TParams Params{};

    void Fill(const TFImage& image) override {
        if (!planes_)
            planes_ = std::make_shared<TPlanes>(image);
    }
    void WriteBack(TFImage& image) override { TTool::WriteBack(*planes_, image); }

protected:
    TToolResult Run(const TProgress& progress) override {
        return TTool::Apply(*planes_, Params, progress);
    }
    std::shared_ptr<TPlanes> planes_;
};
