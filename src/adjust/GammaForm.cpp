/*
 * Lays out the Gamma dialog around one TParamSlider for GammaParam and reads the gamma back from
 * the slider's position, so a typed value counts only in tenths.
 */
#include "adjust/GammaForm.h"

#include "ui/ParamSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGamma::TfrmGamma(QWidget* parent) : TAdjustToolForm(GammaToolInfo, GammaProtocol, parent) {
    setWindowTitle("Gamma");
    grpGamma_ = new QGroupBox("Gamma", this);
    grpGamma_->setObjectName("grpGamma");
    gamma_ = new TParamSlider(GammaParam, grpGamma_);
    auto* group = new QHBoxLayout(grpGamma_);
    group->addWidget(gamma_->Slider(), 1);
    group->addWidget(gamma_->Box());
    group->addWidget(MakeResetButton(grpGamma_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpGamma_);
    layout->addLayout(MakeButtonRow());
    setMinimumWidth(420);
    DisableWhileBusy({grpGamma_});

    // A typed value is reduced to the nearest tenth through the slider, whose change previews.
    connect(gamma_, &TParamSlider::SliderChanged, this, &TfrmGamma::UpdatePreview);
}

TfrmGamma::~TfrmGamma() = default;

float TfrmGamma::Gamma() const {
    // Read from the slider position, not the box: position 25 gives 2.5.
    return GammaOfPosition(gamma_->Position());
}

TGammaParams TfrmGamma::Params() const {
    return {Gamma()};
}

void TfrmGamma::btnResetClick() {
    gamma_->Slider()->setValue(GammaPositionDefault);
}

TToolWindow CreateGammaWindow(TToolHost& host, QWidget* parent) {
    return CreateAdjustWindow<TfrmGamma>(host, parent);
}
