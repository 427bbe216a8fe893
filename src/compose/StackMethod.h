#pragma once
// How the aligned values of one output pixel are combined, in the order of the dialog's list.

#include <optional>
#include <string>

enum class StackMethod { Add, Mean, Median, SigmaClip };

constexpr int kStackMethodCount = 4;

// "Add", "Mean", "Median", "Sigma Clip": the dialog's list.
const char* StackMethodCaption(StackMethod method);
// "add", "mean", "median", "sigma": the command line's names.
const char* StackMethodName(StackMethod method);
std::optional<StackMethod> StackMethodFromName(const std::string& name);

// Combines count values into one output value. values is scratch: it may be reordered. With
// clipHighest the largest value is dropped first (a single value leaves none). Sums are in
// single precision, as the stack's results are. Median takes the (count div 2)-th smallest
// (1-based), or the one value there is; SigmaClip returns the mean of what survives up to three
// filters of sigma standard deviations around the mean, or the value itself when there is one;
// no value at all gives 0. Never allocates.
float CombineStackValues(float* values, int count, float sigma, StackMethod method,
                         bool clipHighest);

// Sorts ascending; not-a-number values go last, so a stray NaN cannot upset the order.
void SortStackValues(float* values, int count);
