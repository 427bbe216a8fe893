/*
 * Maps each sub-step's fraction into its parent's share of the whole job. Span and Part narrow the
 * range from_..to_, and Report scales a local fraction into that range before handing it to the
 * sink.
 */
#include "core/Progress.h"

#include "core/Numeric.h"

#include <algorithm>

TProgress TProgress::Span(double from, double to) const {
    TProgress span = *this;
    const double width = to_ - from_;
    // Span(0.5, 1) of a span covering 0.2..0.6 gives 0.4..0.6.
    span.from_ = from_ + width * std::clamp(from, 0.0, 1.0);
    span.to_ = from_ + width * std::clamp(to, 0.0, 1.0);
    return span;
}

TProgress TProgress::Part(int index, int count) const {
    if (count <= 0)
        return *this;
    return Span(static_cast<double>(index) / count, static_cast<double>(index + 1) / count);
}

void TProgress::Report(double fraction, const std::string& text) const {
    if (!sink_)
        return;
    const double f = std::clamp(fraction, 0.0, 1.0);
    // The whole range gives the fraction back untouched, so a top-level report is exact.
    sink_->Progress(from_ == 0 && to_ == 1 ? f : from_ + (to_ - from_) * f, text);
}

void TProgress::Done() const {
    if (sink_)
        sink_->Done();
}

std::string PercentText(int percent) {
    return std::to_string(percent) + "%";
}

int PercentOf(double fraction) {
    return static_cast<int>(RoundEven(fraction * 100.0));
}
