/*
 * Builds the hue, saturation and lightness dialog: one grid group holds three parameter sliders,
 * and each slider re-runs the preview when it moves. Params reads the slider positions for the
 * session. Reset sets every slider to zero and then previews once.
 */
#include "adjust/HSIForm.h"

#include "ui/ParamSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmHSI::TfrmHSI(QWidget* parent) : TAdjustToolForm(HSIToolInfo, HSIProtocol, parent) {
    setWindowTitle("Hue, Saturation and Lightness");
    grpHSI_ = new QGroupBox(this);
    grpHSI_->setObjectName("grpHSI");
    auto* grid = new QGridLayout(grpHSI_);
    // Row r pairs with HSIParams[r] and with field r of Params: 0 hue, 1 saturation, 2 lightness.
    for (int r = 0; r < 3; ++r) {
        sliders_[r] = new TParamSlider(HSIParams[r], grpHSI_);
        grid->addWidget(sliders_[r]->Label(), r, 0);
        grid->addWidget(sliders_[r]->Slider(), r, 1);
        grid->addWidget(sliders_[r]->Box(), r, 2);
        connect(sliders_[r], &TParamSlider::SliderChanged, this, &TfrmHSI::UpdatePreview);
    }
    // Only the slider column stretches, so the label and the box keep their natural widths.
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpHSI_);
    layout->addLayout(MakeButtonRow());
    setMinimumWidth(440);
    DisableWhileBusy({grpHSI_});
}

TfrmHSI::~TfrmHSI() = default;

THSIParams TfrmHSI::Params() const {
    return {static_cast<float>(sliders_[0]->Position()),
            static_cast<float>(sliders_[1]->Position()),
            static_cast<float>(sliders_[2]->Position())};
}

void TfrmHSI::btnResetClick() {
    for (TParamSlider* slider : sliders_)
        slider->Slider()->setValue(0);
    // Setting a slider that is already at 0 emits no change, so this call gives one preview even
    // when nothing moved.
    UpdatePreview();
}

TToolWindow CreateHSIWindow(TToolHost& host, QWidget* parent) {
    return CreateAdjustWindow<TfrmHSI>(host, parent);
}
