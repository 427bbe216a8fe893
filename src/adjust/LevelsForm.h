#pragma once
// The "Levels" dialog: the histogram above the input range, two two-thumb sliders with their
// number boxes, the channel list and the ramp above the output slider. The four limits are kept
// at full precision: the boxes show them with as many decimals as the data's range needs, a box
// the user types into sets its limit, a thumb the user moves sets its own; a limit nobody
// touched stays exactly the data's end, so applying it leaves the data as they are.

#include "adjust/AdjustForm.h"
#include "adjust/Levels.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TRangeSlider;
class TSpinEdit;

class TfrmLevels : public TAdjustToolForm<TLevelsSession> {
    Q_OBJECT
public:
    explicit TfrmLevels(QWidget* parent = nullptr);
    ~TfrmLevels() override;

    // The four limits and the channel.
    TLevelsParams Params() const override;
    QChart* Chart() const;

private slots:
    void cmbChannelChange();
    void chkLogClick();

private:
    void FormShow() override;
    void btnResetClick() override;
    void DrawRamp();
    void BuildChart();
    // Slider positions are values, except for GreyFloat data, whose range is cut in steps.
    int PositionOf(double value) const;
    double ValueAt(int position) const;
    // Limits InMin, InMax, OutMin, OutMax by index.
    enum { InMin = 0, InMax = 1, OutMin = 2, OutMax = 3 };
    TSpinEdit* Box(int limit) const;
    TRangeSlider* SliderOf(int limit) const;
    // Sets a limit and shows it in its box (without the box's handler answering).
    void SetLimit(int limit, double value);
    // Both limits of a slider at its ends, thumbs too.
    void ResetSlider(int lowLimit);
    void BoxChanged(int limit);
    void ThumbsMoved(int lowLimit, int low, int high);

    TLevelsOpening opening_;
    bool scaled_ = false;
    double limits_[4] = {0, 255, 0, 255};
    static constexpr int ScaledSteps = 10000;

    QGroupBox *grpLevels_, *grpOutput_;
    QComboBox* cmbChannel_;
    QCheckBox* chkLog_;
    QChartView* Chart1_;
    TRangeSlider *trkInLevels_, *trkOutLevels_;
    TSpinEdit *edtInMin_, *edtInMax_, *edtOutMin_, *edtOutMax_;
    QLabel* Image1_;
};
