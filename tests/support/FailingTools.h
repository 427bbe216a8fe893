#pragma once
// Tools that fail on purpose, for the paths that report a failure.

#include "adjust/Gamma.h"

#include <memory>
#include <new>

// Gamma, except that a gamma above 5 cannot build its mapping (no memory for its tables): the
// preview draws nothing, the worker's apply fails.
struct TTablelessGamma {
    using TParams = TGammaParams;
    static std::unique_ptr<TAdjustPass> BuildPass(const TParams& params,
                                                  const TAdjustImageInfo& info) {
        if (params.Gamma > 5)
            throw std::bad_alloc();
        return TGammaTool::BuildPass(params, info);
    }
};
