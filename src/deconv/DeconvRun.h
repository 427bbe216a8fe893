#pragma once
// The toolkit-free core of a deconvolution run: the planes for a preview region or the whole
// image (grey values, or luminance with the colour differences kept aside), and the result
// written back into the image or drawn as a preview picture.

#include "core/Progress.h"
#include "core/ToolResult.h"
#include "deconv/DeconvMethod.h"
#include "deconv/Padding.h"

#include <memory>

class TDataContainer;
class TDisplayBitmap;
class TFImage;

struct TRunPlanes {
    std::unique_ptr<TDataContainer> Data; // grey values or luminance
    std::unique_ptr<TDataContainer> Psf;
    std::unique_ptr<TDataContainer> U, V; // colour runs only
    TPlaneLayout Layout;
    bool Colour = false;
};

// Kinds the tools accept: RGB24, RGB48, Grey16, GreyFloat.
bool CanDeconvolve(const TFImage& image);

// Planes for the whole image. Fails, with the message to show, when the image is not one the
// tools take, a side is beyond what the transform handles, the run needs more memory than is
// available (checked before anything is allocated), or memory runs out.
TToolResult PrepareFinalRun(const TFImage& image, TDeconvMethod method,
                            const TDeconvParams& params, TRunPlanes& out);
// Planes for the 256 x 256 preview at (left, top); fails as above.
TToolResult PreparePreviewRun(const TFImage& image, int left, int top, TDeconvMethod method,
                              const TDeconvParams& params, TRunPlanes& out);

// The final run on the calling thread, as the dialog's OK does it on a worker: planes, the
// iterations (with their progress and cancellation), write-back and display. Fails as the
// preparation does, or is cancelled (the image unchanged); a fault inside the iterations
// writes what the data plane holds then, as the dialog does.
TToolResult DeconvolveImage(TFImage& image, TDeconvMethod method, const TDeconvParams& params,
                            const TProgress& progress = {});

// The window of the planes back into the image, clamped: grey to 0 .. the image's previous
// (finite) maximum (Grey16 rounded), colour channels to 0 .. 255 or 0 .. 65535; a NaN result
// becomes 0, while samples that were NaN or infinite in the image keep their value. Only the
// pixels change; the caller rebuilds the display.
void WriteFinalResult(TFImage& image, const TRunPlanes& planes);
// The window as a picture of its size: grey through the image's display stretch (mid grey when
// the stretch has no width), colour scaled to 8 bits.
void RenderPreviewResult(const TFImage& image, const TRunPlanes& planes, TDisplayBitmap& out);
