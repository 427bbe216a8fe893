#pragma once
// A tool parameter's slider and number box, built from its description (core/ParamInfo.h): the
// names trk<Control> and edt<Control>, ranges, step, decimals, ticks and default. Moving the
// slider sets the box to position / scale; typing into the box moves the slider to
// Round(value x scale), which for a snapping parameter sets the box again (a typed value is
// reduced to the slider's grid), and otherwise leaves the box as typed.

#include "core/ParamInfo.h"

#include <QObject>

class QLabel;
class TSpinEdit;
class TTrackBar;

class TParamSlider : public QObject {
    Q_OBJECT
public:
    // The widgets are children of parent; the label only when the parameter has a caption.
    TParamSlider(const TParamInfo& param, QWidget* parent);

    const TParamInfo& Param() const { return param_; }
    TTrackBar* Slider() const { return slider_; }
    TSpinEdit* Box() const { return box_; }
    QLabel* Label() const { return label_; }

    int Position() const;
    double Value() const; // the box's value
    // Slider and box at the parameter's default.
    void Reset();
    void SetEnabled(bool enabled);

signals:
    // The slider moved (by the user or by Reset); the box already shows its value.
    void SliderChanged();
    // The box changed (typed, or following the slider); the slider already follows it.
    void BoxChanged();

private:
    void OnSlider();
    void OnBox();

    TParamInfo param_;
    TTrackBar* slider_ = nullptr;
    TSpinEdit* box_ = nullptr;
    QLabel* label_ = nullptr;
};
