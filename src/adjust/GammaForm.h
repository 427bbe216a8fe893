#pragma once
// The "Gamma" dialog: one slider with its number box. It reads them into the gamma and drives
// the engine's session; the preview and the apply run on the session's threads.

#include "adjust/AdjustForm.h"
#include "adjust/Gamma.h"

class QGroupBox;
class TParamSlider;

class TfrmGamma : public TAdjustToolForm<TGammaSession> {
    Q_OBJECT
public:
    explicit TfrmGamma(QWidget* parent = nullptr);
    ~TfrmGamma() override;

    float Gamma() const;
    TGammaParams Params() const override;

private:
    void btnResetClick() override;

    QGroupBox* grpGamma_;
    TParamSlider* gamma_;
};
