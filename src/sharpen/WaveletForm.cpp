/*
 * Builds the Wavelet Sharpen dialog, with one slider per detail scale. Every slider change asks
 * for a new preview, and Params reads all positions into a TWaveletScales. While the preview's
 * planes are being prepared, a TfrmPreCalc window shows progress through FifthsDone. If
 * preparation ends out of memory, the dialog reports the failure and closes.
 */
#include "sharpen/WaveletForm.h"

#include "sharpen/PreCalcForm.h"
#include "ui/ParamSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmWaveletSharpen::TfrmWaveletSharpen(QWidget* parent)
    : TAdjustToolForm(WaveletToolInfo, WaveletProtocol, parent) {
    setWindowTitle("Wavelet Sharpen");
    grpScales_ = new QGroupBox(this);
    grpScales_->setObjectName("grpScales");
    auto* grid = new QGridLayout(grpScales_);
    for (int k = 0; k < WaveletDetails; ++k) {
        TParamSlider* scale = scales_[k] = new TParamSlider(WaveletScaleParams[k], grpScales_);
        scale->Label()->setObjectName(QString("lblScale%1").arg(k + 1));
        grid->addWidget(scale->Label(), k, 0);
        grid->addWidget(scale->Slider(), k, 1);
        grid->addWidget(scale->Box(), k, 2);
        connect(scale, &TParamSlider::SliderChanged, this, &TfrmWaveletSharpen::UpdatePreview);
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpScales_);
    layout->addLayout(MakeButtonRow());
    setMinimumWidth(480);
    DisableWhileBusy({grpScales_, ResetButton()});
    preCalc_ = new TfrmPreCalc(this);
}

TfrmWaveletSharpen::~TfrmWaveletSharpen() = default;

TWaveletScales TfrmWaveletSharpen::Params() const {
    TWaveletScales scales;
    for (int k = 0; k < WaveletDetails; ++k)
        scales.S[k] = static_cast<float>(scales_[k]->Position());
    return scales;
}

void TfrmWaveletSharpen::btnResetClick() {
    // Position 0 is below the sliders' range: they stop at 1.
    for (TParamSlider* scale : scales_)
        scale->Slider()->setValue(0);
}

TWaveletPlanes* TfrmWaveletSharpen::Planes() const {
    TWaveletSession* session = Session();
    // Each link may be missing, and a missing session, preview thread or planes gives null, which
    // PrepareBusy tolerates.
    auto* preview =
        session ? static_cast<TWaveletPreviewThread*>(session->PreviewThread()) : nullptr;
    return preview ? preview->Planes().get() : nullptr;
}

void TfrmWaveletSharpen::PrepareBusy(bool busy) {
    TWaveletPlanes* planes = Planes();
    if (busy) {
        // The planes pointer is captured once, when busy starts; with none, progress stays at 0
        // fifths.
        preCalc_->Start([planes] { return planes ? planes->FifthsDone() : 0; });
        return;
    }
    preCalc_->Finish();
    if (planes && planes->OutOfMemory()) {
        // Nothing was split and nothing changes: say so and close.
        QTimer::singleShot(0, this, [this] {
            ReportResult(TToolResult::Failed(TFailure::OutOfMemory), WaveletToolInfo.Name);
            reject();
        });
    }
}

TToolWindow CreateWaveletWindow(TToolHost& host, QWidget* parent) {
    return CreateAdjustWindow<TfrmWaveletSharpen>(host, parent);
}
