#pragma once
// The memory a deconvolution run takes, worked out from its plane size before anything is
// allocated, so that a run that cannot fit is refused up front and the user sees the figure.

#include "deconv/DeconvMethod.h"

#include <cstdint>
#include <string>

class TFImage;

// Peak bytes of a run's planes: the data plane, the PSF with its spectrum, the method's work
// planes (only the parts it writes), the colour differences of a colour run, and the scratch
// slots of the planes that are transformed, workers slots each.
std::uint64_t DeconvMemoryEstimate(TDeconvMethod method, int planeWidth, int planeHeight,
                                   bool colour, bool aggressive, int workers);
// The final run of this image: "6250 x 4320 planes, about 760 MB of memory".
std::string FinalRunMemoryText(const TFImage& image, TDeconvMethod method,
                               const TDeconvParams& params);
// The refusal of a run that needs more than is available.
std::string NotEnoughMemoryText(std::uint64_t needed, std::uint64_t available);
