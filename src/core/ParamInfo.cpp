/*
 * Implements the parameter's conversions. Values are brought to the parameter's precision before
 * being compared with, or clamped to, bounds brought to the same precision. Slider positions are
 * values scaled by SliderScale, and value texts are printed with the parameter's decimals and then
 * trimmed.
 */
#include "core/ParamInfo.h"

#include "core/Numeric.h"

#include <algorithm>
#include <cstdio>

double TParamInfo::InPrecision(double value) const {
    switch (Type) {
    case TParamType::Integer:
        return RoundEven(value);
    case TParamType::Single:
        // The round trip through float makes a typed 0.1 equal a float bound of 0.1.
        return static_cast<float>(value);
    case TParamType::Double:
        break;
    }
    return value;
}

bool TParamInfo::InRange(double value) const {
    const double v = InPrecision(value);
    return v >= InPrecision(Min) && v <= InPrecision(Max);
}

double TParamInfo::Clamp(double value) const {
    return std::clamp(InPrecision(value), InPrecision(Min), InPrecision(Max));
}

int TParamInfo::SliderPosition(double value) const {
    // With SliderScale 10, the value 2.25 gives 22.5, rounded to the even 22, then clamped to the
    // slider's range.
    const double position = RoundEven(value * (SliderScale > 0 ? SliderScale : 1.0));
    return static_cast<int>(std::clamp(position, double(SliderMin), double(SliderMax)));
}

double TParamInfo::ValueAtPosition(int position) const {
    return SliderScale > 0 ? position / SliderScale : position;
}

std::string ValueText(const TParamInfo& param, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::max(param.Decimals, 0), value);
    std::string s = text;
    // Zeros are cut only after a decimal point, so "100" keeps its zeros, "2.50" becomes "2.5" and
    // "3.00" becomes "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    // A small negative value that prints as "-0" is shown as "0".
    return s == "-0" ? "0" : s;
}

std::string RangeText(const TParamInfo& param) {
    return ValueText(param, param.Min) + ".." + ValueText(param, param.Max);
}

std::string UsageLine(const TParamInfo& param, const char* metavar) {
    std::string head = std::string("  --") + param.Name + " " + metavar;
    // Pads the option column to 22 characters; a longer head gets one space so the range still
    // stands apart.
    if (head.size() < 22)
        head.resize(22, ' ');
    else
        head += ' ';
    return head + RangeText(param) + " (default " + ValueText(param, param.Default) + ")" +
           param.Note + "\n";
}
