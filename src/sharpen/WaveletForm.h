#pragma once
// The "Wavelet Sharpen" dialog: a factor for each of the five detail layers, a slider with its
// number box per layer. Opening splits the image once under the "Calculating" window; the
// preview and the apply run on the session's threads.

#include "adjust/AdjustForm.h"
#include "sharpen/WaveletSession.h"

#include <array>

class QGroupBox;
class TParamSlider;
class TfrmPreCalc;

class TfrmWaveletSharpen : public TAdjustToolForm<TWaveletSession> {
    Q_OBJECT
public:
    explicit TfrmWaveletSharpen(QWidget* parent = nullptr);
    ~TfrmWaveletSharpen() override;

    // The slider positions.
    TWaveletScales Params() const override;
    TfrmPreCalc* PreCalc() const { return preCalc_; }

private:
    void btnResetClick() override;
    void PrepareBusy(bool busy) override;
    TWaveletPlanes* Planes() const;

    QGroupBox* grpScales_;
    std::array<TParamSlider*, WaveletDetails> scales_{};
    TfrmPreCalc* preCalc_;
};
