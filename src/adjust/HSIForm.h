#pragma once
// The "Hue, Saturation and Lightness" dialog: three sliders with their number boxes, read into
// the tool's parameters for the engine's session.

#include "adjust/AdjustForm.h"
#include "adjust/HSI.h"

class QGroupBox;
class TParamSlider;

class TfrmHSI : public TAdjustToolForm<THSISession> {
    Q_OBJECT
public:
    explicit TfrmHSI(QWidget* parent = nullptr);
    ~TfrmHSI() override;

    // The slider positions.
    THSIParams Params() const override;

private:
    void btnResetClick() override;

    QGroupBox* grpHSI_;
    // Hue, saturation, lightness: the box follows its slider, which previews; the slider takes
    // the box's rounded value.
    TParamSlider* sliders_[3];
};
