/*
 * Builds the Unsharp Mask dialog. Its two parameter sliders are laid out as label, slider and
 * number box in a settings group. Every slider change asks for a new preview, and Params reads the
 * slider positions back for the session.
 */
#include "sharpen/UnsharpForm.h"

#include "ui/ParamSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmUnsharpMask::TfrmUnsharpMask(QWidget* parent)
    : TAdjustToolForm(UnsharpMaskToolInfo, UnsharpProtocol, parent) {
    setWindowTitle("Unsharp Mask");
    grpSettings_ = new QGroupBox("Settings", this);
    grpSettings_->setObjectName("grpSettings");
    blur_ = new TParamSlider(UnsharpBlurParam, grpSettings_);
    sharpen_ = new TParamSlider(UnsharpAmountParam, grpSettings_);
    auto* grid = new QGridLayout(grpSettings_);
    int row = 0;
    // Blur takes the first grid row and sharpen the second; setColumnStretch below gives column 1,
    // the sliders, all spare width.
    for (TParamSlider* param : {blur_, sharpen_}) {
        grid->addWidget(param->Label(), row, 0);
        grid->addWidget(param->Slider(), row, 1);
        grid->addWidget(param->Box(), row, 2);
        ++row;
        connect(param, &TParamSlider::SliderChanged, this, &TfrmUnsharpMask::UpdatePreview);
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpSettings_);
    layout->addLayout(MakeButtonRow(false));
    setMinimumWidth(440);
    DisableWhileBusy({grpSettings_});
}

TfrmUnsharpMask::~TfrmUnsharpMask() = default;

TUnsharpParams TfrmUnsharpMask::Params() const {
    // Positions are handed on unrounded and unclamped: UnsharpRadius rounds the blur, and the
    // session clamps the amount to 0 .. 40.
    return {static_cast<float>(blur_->Position()), static_cast<float>(sharpen_->Position())};
}

TToolWindow CreateUnsharpMaskWindow(TToolHost& host, QWidget* parent) {
    return CreateAdjustWindow<TfrmUnsharpMask>(host, parent);
}
