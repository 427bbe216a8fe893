/*
 * Turns each aperture into seven text cells. Number throws on a value that is not finite; the
 * throw is caught per row, so one bad row keeps the cells it already got and the other rows are
 * still built.
 */
#include "photometry/PhotometryResults.h"

#include "core/TextReport.h"

#include <cmath>

const std::array<const char*, 7>& ResultColumnCaptions() {
    static const std::array<const char*, 7> captions = {
        "Aperture No", "CX", "CY", "Magnitude", "Difference", "S/N", "Uncertainty"};
    return captions;
}

namespace {

struct TRowFault {};

// A non-finite value throws and ends the filling of the rest of this row.
std::string Number(double v) {
    if (!std::isfinite(v))
        throw TRowFault{};
    return Fixed3(v);
}

} // namespace

std::vector<TResultRow> ResultRows(const std::vector<TAperture>& apertures) {
    std::vector<TResultRow> rows;
    rows.reserve(apertures.size());
    for (std::size_t k = 0; k < apertures.size(); ++k) {
        const TAperture& a = apertures[k];
        TResultRow& row = rows.emplace_back();
        try {
            row[0] = std::to_string(k);
            row[1] = Number(a.CX);
            row[2] = Number(a.CY);
            // NoMagnitude is compared exactly, as MeasureApertures assigns it.
            const bool none = a.Magnitude == NoMagnitude;
            row[3] = none ? "-" : Number(a.Magnitude);
            row[4] = none ? "-" : Number(a.Magnitude - apertures[0].StandardMagnitude);
            const double s = a.SignalToNoise;
            row[5] = Number(s);
            // Example: s = 10 gives 2.5·log10(1.1) ≈ 0.103. s = 0 makes 1/s infinite, so Number
            // throws.
            row[6] = Number(2.5 * std::log10(1 + 1 / s));
        } catch (const TRowFault&) {
            // Cells filled before the fault keep their text.
            row[0] = "***ERROR***";
        }
    }
    return rows;
}
