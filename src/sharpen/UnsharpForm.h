#pragma once
// The "Unsharp Mask" dialog: blur radius and sharpening amount, each a slider with its number
// box. The preview and the apply run on the session's threads.

#include "adjust/AdjustForm.h"
#include "sharpen/UnsharpSession.h"

class QGroupBox;
class TParamSlider;

class TfrmUnsharpMask : public TAdjustToolForm<TUnsharpSession> {
    Q_OBJECT
public:
    explicit TfrmUnsharpMask(QWidget* parent = nullptr);
    ~TfrmUnsharpMask() override;

    // The slider positions.
    TUnsharpParams Params() const override;

private:
    QGroupBox* grpSettings_;
    TParamSlider* blur_;
    TParamSlider* sharpen_;
};
