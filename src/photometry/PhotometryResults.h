#pragma once
// The rows of the photometry results list, one per aperture, as the window shows them.

#include "photometry/Aperture.h"

#include <array>
#include <string>
#include <vector>

// "Aperture No", "CX", "CY", "Magnitude", "Difference", "S/N", "Uncertainty".
using TResultRow = std::array<std::string, 7>;

const std::array<const char*, 7>& ResultColumnCaptions();

// Numbers with three decimals; magnitude and difference "-" when there is no magnitude. A row
// whose values cannot all be computed (an infinite uncertainty for a zero flux) keeps the cells
// it got, and its first cell reads "***ERROR***".
std::vector<TResultRow> ResultRows(const std::vector<TAperture>& apertures);
