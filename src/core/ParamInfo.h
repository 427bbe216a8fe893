#pragma once
// A tool's numeric parameter described once: range, default, step, decimals, and the slider that
// may stand beside its number box. The dialog builds its controls from it (ui/ParamSlider.h),
// the CLI parses and checks its option with it and prints its usage line from it.

#include <optional>
#include <string>

// The precision the tool keeps the value in; bounds are compared in it, so a float bound such as
// 0.1 accepts the "0.1" that is typed or printed.
enum class TParamType { Integer, Single, Double };

struct TParamInfo {
    const char* Name;    // the CLI option without "--", and the value's name in texts
    const char* Control; // the dialog's control names: "trk" + Control, "edt" + Control
    const char* Caption; // the label beside the controls ("" for none)
    TParamType Type;
    double Min, Max, Default;
    double Step;  // of the number box's arrows
    int Decimals; // shown by the number box
    // The slider: positions SliderMin..SliderMax, position = Round(value x SliderScale), a
    // tick every SliderTick positions. SliderScale 0: no slider.
    int SliderMin = 0, SliderMax = 0;
    double SliderScale = 0;
    int SliderTick = 0;
    // Typing into the box moves the slider, which sets the box again: a typed value is reduced
    // to the slider's grid. Otherwise the slider follows the box without answering.
    bool SnapToSlider = true;
    const char* Note = ""; // added to the usage line

    // The value brought into the parameter's precision, and whether it lies within Min..Max
    // compared in that precision.
    double InPrecision(double value) const;
    bool InRange(double value) const;
    double Clamp(double value) const;
    int SliderPosition(double value) const;
    double ValueAtPosition(int position) const;
};

// "0.1..10.1" with the parameter's decimals (trailing zeros dropped).
std::string RangeText(const TParamInfo& param);
// A number as the parameter shows it: its decimals, trailing zeros dropped ("1", "2.5").
std::string ValueText(const TParamInfo& param, double value);
// "  --gamma G         0.1..10.1 (default 1)<note>\n": one line of a CLI usage text.
std::string UsageLine(const TParamInfo& param, const char* metavar);
