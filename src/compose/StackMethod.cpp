/*
 * Combines the values one output pixel gets from the stacked frames by one of four methods, and
 * maps each method to its dialog caption and command-line name through a single table indexed by
 * the enum. CombineStackValues can first sort and drop the largest value, then sums, averages,
 * picks a low median or sigma-clips. The last two need the values sorted by SortStackValues, which
 * puts NaN last; sigma clipping then works on runs of that sorted list with MeanAndDeviation.
 */
#include "compose/StackMethod.h"

#include <algorithm>
#include <cmath>

namespace {

// One row per method. kNames is indexed by the enum's value, so its rows must stay in the enum's
// order.
struct TMethodNames {
    StackMethod Method;
    const char* Caption;
    const char* Name;
};

constexpr TMethodNames kNames[kStackMethodCount] = {
    {StackMethod::Add, "Add", "add"},
    {StackMethod::Mean, "Mean", "mean"},
    {StackMethod::Median, "Median", "median"},
    {StackMethod::SigmaClip, "Sigma Clip", "sigma"},
};

// A strict weak order over every float: NaN after everything else.
inline bool Before(float a, float b) {
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// Mean and population standard deviation of n values in single precision; 0 and 0 for none.
void MeanAndDeviation(const float* values, int n, float& mean, float& deviation) {
    if (n <= 0) {
        mean = 0.0f;
        deviation = 0.0f;
        return;
    }
    float sum = 0.0f;
    for (int k = 0; k < n; ++k)
        sum += values[k];
    mean = sum / static_cast<float>(n);
    float squares = 0.0f;
    for (int k = 0; k < n; ++k) {
        const float d = values[k] - mean;
        squares += d * d;
    }
    deviation = std::sqrt(squares / static_cast<float>(n));
}

// values sorted ascending, count >= 1.
float SigmaClip(const float* values, int count, float sigma) {
    // A single value has no spread, so it is the result.
    if (count == 1)
        return values[0];
    float mean = 0.0f, deviation = 0.0f;
    // The first statistics leave out the largest value; the filters test every value.
    MeanAndDeviation(values, count - 1, mean, deviation);
    // Example: sorted {1, 2, 3, 100} with sigma 1. The first statistics over {1, 2, 3} give mean 2
    // and deviation about 0.816, so only 2 lies strictly inside (1.18, 2.82). Its deviation is 0,
    // so the next pass returns 2.
    for (int pass = 0; pass < 3; ++pass) {
        // With zero spread both bounds equal the mean and the strict test would keep nothing, so
        // the mean stands.
        if (deviation == 0.0f)
            return mean;
        const float low = mean - sigma * deviation;
        const float high = mean + sigma * deviation;
        // The values strictly between the bounds are a run of the sorted list.
        int first = 0;
        while (first < count && !(values[first] > low))
            ++first;
        int end = first;
        while (end < count && values[end] < high)
            ++end;
        // An empty run gives 0 and 0, so a filter that keeps nothing ends with 0.
        MeanAndDeviation(values + first, end - first, mean, deviation);
    }
    return mean;
}

} // namespace

const char* StackMethodCaption(StackMethod method) {
    // method must be one of the four; its value is the row index.
    return kNames[static_cast<int>(method)].Caption;
}

const char* StackMethodName(StackMethod method) {
    return kNames[static_cast<int>(method)].Name;
}

// Exact, case-sensitive match against the lower-case names only; a caption such as "Sigma Clip"
// gives nullopt.
std::optional<StackMethod> StackMethodFromName(const std::string& name) {
    for (const auto& entry : kNames)
        if (name == entry.Name)
            return entry.Method;
    return std::nullopt;
}

void SortStackValues(float* values, int count) {
    // Short lists use insertion sort in place and longer ones use std::sort; both use the same
    // NaN-last order.
    if (count <= 24) {
        for (int i = 1; i < count; ++i) {
            const float v = values[i];
            int j = i;
            for (; j > 0 && Before(v, values[j - 1]); --j)
                values[j] = values[j - 1];
            values[j] = v;
        }
        return;
    }
    std::sort(values, values + count, Before);
}

float CombineStackValues(float* values, int count, float sigma, StackMethod method,
                         bool clipHighest) {
    bool sorted = false;
    // Sorting puts the largest value last, so decrementing count drops it. A single value is not
    // sorted, and its count becomes 0, which returns 0.
    if (clipHighest && count > 0) {
        if (count >= 2) {
            SortStackValues(values, count);
            sorted = true;
        }
        --count;
    }
    if (count <= 0)
        return 0.0f;
    switch (method) {
    case StackMethod::Add:
    case StackMethod::Mean: {
        float sum = 0.0f;
        for (int k = 0; k < count; ++k)
            sum += values[k];
        return method == StackMethod::Add ? sum : sum / static_cast<float>(count);
    }
    case StackMethod::Median:
        if (!sorted)
            SortStackValues(values, count);
        // Index count / 2 - 1: count 5 and count 4 both take index 1, the second smallest, and
        // count 1 takes index 0.
        return values[std::max(count / 2 - 1, 0)];
    case StackMethod::SigmaClip:
        if (!sorted)
            SortStackValues(values, count);
        return SigmaClip(values, count, sigma);
    }
    // Reached only for a value outside the enum's four.
    return 0.0f;
}
