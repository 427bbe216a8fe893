/*
 * Describes the three deconvolution tools as tables: the parameter ranges and slider settings of
 * each dialog, the tool record of each, and a method table indexed by TDeconvMethod that ties a
 * caption and message numbers to each tool. The functions read these tables to give default
 * parameters, clamp parameters to the dialog ranges, and dispatch a run to the method's own
 * iteration. The rows of kMethods must follow the enum's order.
 */
#include "deconv/DeconvMethod.h"

#include "deconv/LucyRichardson.h"
#include "deconv/MaxEnt.h"
#include "deconv/VanCittert.h"

#include <algorithm>

namespace {

// Base of the done and cancel message numbers in kMethods; each method takes two consecutive
// values from it.
constexpr int kWmUser = 1024;

// Sigma and kurtosis: the slider follows a typed value without rounding it to its grid.
constexpr TParamInfo Sigma(double defaultSigma, int sliderMin) {
    return {"sigma",
            "Sigma",
            "PSF Size",
            TParamType::Single,
            kSigmaMin,
            kSigmaMax,
            defaultSigma,
            0.1,
            2,
            sliderMin,
            100,
            10,
            10,
            false,
            ", the PSF size"};
}
constexpr TParamInfo Kurtosis = {"kurtosis",
                                 "Kurtosis",
                                 "PSF Wing Adjustment",
                                 TParamType::Single,
                                 kKurtosisMin,
                                 kKurtosisMax,
                                 2.5,
                                 0.1,
                                 2,
                                 110,
                                 400,
                                 100,
                                 14,
                                 false,
                                 ", the PSF wing adjustment for moffat"};
// The accepted count runs from 1 to maximum, while the slider has its own range and tick, so a
// typed count may go past the slider's end: Van Cittert's slider stops at 100 and MaxEnt's at 500,
// but both accept up to 65535.
constexpr TParamInfo Iterations(int sliderMin, int sliderMax, int tick, int maximum) {
    return {"iterations",
            "Iterations",
            "Iterations",
            TParamType::Integer,
            1,
            double(maximum),
            10,
            1,
            0,
            sliderMin,
            sliderMax,
            1,
            tick,
            false};
}

// The maximum of 100 here is the aggressive limit; ClampParams allows 1000 when Aggressive is off.
const TParamInfo LucyRichardsonParams[DeconvParamCount] = {Sigma(1, 1), Kurtosis,
                                                           Iterations(1, 100, 5, 100)};
const TParamInfo VanCittertParams[DeconvParamCount] = {Sigma(1, 1), Kurtosis,
                                                       Iterations(1, 100, 5, 65535)};
const TParamInfo MaxEntParams[DeconvParamCount] = {Sigma(2, 0), Kurtosis,
                                                   Iterations(0, 500, 25, 65535)};

} // namespace

const TToolInfo LucyRichardsonToolInfo = {"acnProcessLucyRichardson",
                                          "lucy-richardson",
                                          "Lucy-Richardson deconvolution",
                                          "deconvolution.html#lucy-richardson",
                                          580,
                                          LucyRichardsonParams,
                                          DeconvParamCount};
const TToolInfo VanCittertToolInfo = {"acnProcessVanCittert",
                                      "van-cittert",
                                      "Van Cittert deconvolution",
                                      "deconvolution.html#van-cittert",
                                      590,
                                      VanCittertParams,
                                      DeconvParamCount};
const TToolInfo MaxEntToolInfo = {"acnProcessMaxExt",
                                  "max-entropy",
                                  "maximum-entropy deconvolution",
                                  "deconvolution.html#max-entropy",
                                  570,
                                  MaxEntParams,
                                  DeconvParamCount};

namespace {

// MethodInfo indexes this array with the enum value, so the row order must match TDeconvMethod,
// and method must be one of its three enumerators.
const TDeconvMethodInfo kMethods[] = {
    {"Lucy Richardson Deconvolution", &LucyRichardsonToolInfo, kWmUser + 25, kWmUser + 26, true},
    {"Van Cittert Deconvolution", &VanCittertToolInfo, kWmUser + 27, kWmUser + 28, false},
    {"Maximum Entropy Deconvolution", &MaxEntToolInfo, kWmUser + 23, kWmUser + 24, true},
};

} // namespace

const TDeconvMethodInfo& MethodInfo(TDeconvMethod method) {
    return kMethods[static_cast<int>(method)];
}

TDeconvParams DefaultParams(TDeconvMethod method) {
    TDeconvParams params;
    // Only sigma is taken from the table. Kurtosis and iterations keep the TDeconvParams member
    // defaults, which equal the table's 2.5 and 10.
    params.Sigma = static_cast<float>(MethodInfo(method).Param(DeconvSigma).Default);
    return params;
}

int LucyRichardsonMaxIterations(bool aggressive) {
    return aggressive ? 100 : 1000;
}

TDeconvParams ClampParams(TDeconvMethod method, TDeconvParams params) {
    params.Sigma = std::clamp(params.Sigma, kSigmaMin, kSigmaMax);
    params.Kurtosis = std::clamp(params.Kurtosis, kKurtosisMin, kKurtosisMax);
    // For example, Van Cittert with 70000 iterations becomes 65535. Lucy-Richardson with 500 stays
    // 500 when Aggressive is off and becomes 100 when it is on.
    const int maxIterations =
        method == TDeconvMethod::LucyRichardson
            ? LucyRichardsonMaxIterations(params.Aggressive)
            : static_cast<int>(MethodInfo(method).Param(DeconvIterations).Max);
    // Zero and negative counts become 1 for every method, even MaxEnt, whose slider starts at 0.
    params.Iterations = std::clamp(params.Iterations, 1, maxIterations);
    return params;
}

TToolResult RunIterations(TDeconvMethod method, TDataContainer& data, TDataContainer& psf,
                          const TDeconvParams& params, const TProgress& progress) {
    switch (method) {
    case TDeconvMethod::LucyRichardson:
        return LucyRichardsonIterate(data, psf, params.Iterations, params.Aggressive, progress);
    case TDeconvMethod::VanCittert:
        return VanCittertIterate(data, psf, params.Iterations, progress);
    case TDeconvMethod::MaxEnt:
        return MaxEntIterate(data, psf, params.Iterations, progress);
    }
    // Reached only for a value outside the three enumerators, since every case returns.
    return TToolResult::Failed(TFailure::Internal);
}
