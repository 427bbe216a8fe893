/*
 * Builds a parameter's optional label, its optional slider and always a spin box as children of
 * the parent, and keeps slider and box in step. The slider exists only for a positive SliderScale.
 * OnSlider writes the position's value into the box. OnBox moves the slider to the box value times
 * the scale, blocking the slider's signal unless the parameter snaps to its grid.
 */
#include "ui/ParamSlider.h"

#include "core/Numeric.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QLabel>
#include <QSignalBlocker>

TParamSlider::TParamSlider(const TParamInfo& param, QWidget* parent)
    : QObject(parent), param_(param) {
    const QString control = QString::fromLatin1(param.Control);
    if (param.Caption && *param.Caption)
        label_ = new QLabel(QString::fromUtf8(param.Caption), parent);
    if (param.SliderScale > 0) {
        slider_ = new TTrackBar(parent);
        slider_->setObjectName("trk" + control);
        slider_->setRange(param.SliderMin, param.SliderMax);
        slider_->SetFrequency(param.SliderTick);
        slider_->setValue(param.SliderPosition(param.Default));
    }
    box_ = new TSpinEdit(parent);
    box_->setObjectName("edt" + control);
    box_->setDecimals(param.Decimals);
    box_->setRange(param.Min, param.Max);
    box_->setSingleStep(param.Step);
    box_->setValue(param.Default);
    if (label_)
        label_->setBuddy(box_);
    if (slider_)
        connect(slider_, &QSlider::valueChanged, this, &TParamSlider::OnSlider);
    connect(box_, &QDoubleSpinBox::valueChanged, this, &TParamSlider::OnBox);
}

int TParamSlider::Position() const {
    // Without a slider, the position is the box value rounded with RoundEven.
    return slider_ ? slider_->value() : static_cast<int>(RoundEven(box_->value()));
}

double TParamSlider::Value() const {
    return box_->value();
}

void TParamSlider::Reset() {
    if (slider_)
        slider_->setValue(param_.SliderPosition(param_.Default));
    // The box is set after the slider, so the exact default replaces the value the slider's
    // handler wrote from its position.
    box_->setValue(param_.Default);
}

void TParamSlider::SetEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(slider_), static_cast<QWidget*>(box_),
                       static_cast<QWidget*>(label_)})
        if (w)
            w->setEnabled(enabled);
}

void TParamSlider::OnSlider() {
    box_->setValue(param_.ValueAtPosition(slider_->value()));
    emit SliderChanged();
}

void TParamSlider::OnBox() {
    if (slider_) {
        // The slider's own range may have moved on from the description's (Lucy-Richardson's
        // iterations): it clamps the position itself.
        const double scale = param_.SliderScale > 0 ? param_.SliderScale : 1.0;
        const int position = static_cast<int>(RoundEven(box_->value() * scale));
        if (param_.SnapToSlider) {
            // The slider's own handler sets the box to the slider's grid when the position moves.
            slider_->setValue(position);
        } else {
            // Blocked, the slider moves without OnSlider rewriting the box, so a typed value
            // between grid points stays as typed.
            const QSignalBlocker block(slider_);
            slider_->setValue(position);
        }
    }
    emit BoxChanged();
}
