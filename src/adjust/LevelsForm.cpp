/*
 * Builds and drives the levels dialog: a histogram chart, input and output two-thumb sliders, four
 * number boxes, a channel list and a colour ramp. The four limits live in limits_ at full
 * precision. A box edit goes through BoxChanged and a thumb move through ThumbsMoved; each updates
 * limits_, mirrors the change into the other control, and asks for a preview. Params packs limits_
 * and the channel for the passes. FormShow must run for each image before limits mean anything: it
 * fills opening_ and scaled_, then resizes sliders and boxes to the data.
 */
#include "adjust/LevelsForm.h"

#include "core/Numeric.h"
#include "core/fimage.h"
#include "ui/RangeSlider.h"
#include "ui/SpinEdit.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr int RampWidth = 256, RampHeight = 17;

// These integer 0..255 settings hold only until FormShow sets decimals, range and step for the
// image.
TSpinEdit* MakeBox(const char* name, QWidget* parent) {
    auto* box = new TSpinEdit(parent);
    box->setObjectName(name);
    box->setSingleStep(1);
    box->setDecimals(0);
    box->setRange(0, 255);
    return box;
}

// The same 0..255 placeholder range as the boxes, which FormShow replaces.
TRangeSlider* Slider(const char* name, QWidget* parent) {
    auto* slider = new TRangeSlider(parent);
    slider->setObjectName(name);
    slider->SetRange(0, 255);
    slider->SetValues(0, 255);
    return slider;
}

} // namespace

TfrmLevels::TfrmLevels(QWidget* parent) : TAdjustToolForm(LevelsToolInfo, LevelsProtocol, parent) {
    setWindowTitle("Levels");
    grpLevels_ = new QGroupBox("Levels", this);
    grpLevels_->setObjectName("grpLevels");
    cmbChannel_ = new QComboBox(grpLevels_);
    cmbChannel_->setObjectName("cmbChannel");
    cmbChannel_->addItems({"RGB", "Red", "Green", "Blue"});
    cmbChannel_->setCurrentIndex(0);
    auto* channelLabel = new QLabel("Channel", grpLevels_);
    channelLabel->setBuddy(cmbChannel_);
    chkLog_ = new QCheckBox("Log scale", grpLevels_);
    chkLog_->setObjectName("chkLog");
    Chart1_ = new QChartView(new QChart, grpLevels_);
    Chart1_->setObjectName("Chart1");
    Chart1_->setMinimumSize(280, 130);
    Chart1_->setFrameShape(QFrame::StyledPanel);
    trkInLevels_ = Slider("trkInLevels", grpLevels_);
    edtInMin_ = MakeBox("edtInMin", grpLevels_);
    edtInMax_ = MakeBox("edtInMax", grpLevels_);
    auto* top = new QHBoxLayout;
    top->addWidget(channelLabel);
    top->addWidget(cmbChannel_);
    top->addStretch(1);
    top->addWidget(chkLog_);
    auto* inBoxes = new QHBoxLayout;
    inBoxes->addWidget(edtInMin_);
    inBoxes->addStretch(1);
    inBoxes->addWidget(edtInMax_);
    auto* levels = new QVBoxLayout(grpLevels_);
    levels->addLayout(top);
    levels->addWidget(Chart1_, 1);
    levels->addWidget(trkInLevels_);
    levels->addLayout(inBoxes);

    grpOutput_ = new QGroupBox("Output Levels", this);
    grpOutput_->setObjectName("grpOutput");
    Image1_ = new QLabel(grpOutput_);
    Image1_->setObjectName("Image1");
    Image1_->setScaledContents(true);
    Image1_->setFixedHeight(RampHeight);
    Image1_->setMinimumWidth(64);
    trkOutLevels_ = Slider("trkOutLevels", grpOutput_);
    edtOutMin_ = MakeBox("edtOutMin", grpOutput_);
    edtOutMax_ = MakeBox("edtOutMax", grpOutput_);
    auto* outBoxes = new QHBoxLayout;
    outBoxes->addWidget(edtOutMin_);
    outBoxes->addStretch(1);
    outBoxes->addWidget(edtOutMax_);
    auto* output = new QVBoxLayout(grpOutput_);
    // The ramp spans the track between the thumbs' extreme positions.
    auto* ramp = new QHBoxLayout;
    ramp->setContentsMargins(6, 0, 6, 0);
    ramp->addWidget(Image1_);
    output->addLayout(ramp);
    output->addWidget(trkOutLevels_);
    output->addLayout(outBoxes);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpLevels_, 1);
    layout->addWidget(grpOutput_);
    layout->addLayout(MakeButtonRow());
    resize(380, 440);
    DisableWhileBusy({ResetButton(), grpLevels_, grpOutput_});

    // The combo's row order (RGB, Red, Green, Blue) matches the values of TLevelsChannel, so the
    // index can be passed as Channel unchanged.
    connect(cmbChannel_, &QComboBox::currentIndexChanged, this, &TfrmLevels::cmbChannelChange);
    connect(chkLog_, &QCheckBox::clicked, this, &TfrmLevels::chkLogClick);
    // A thumb the user moves sets its limit and box; a box the user changes sets its limit and
    // moves its thumb. Either previews.
    connect(trkInLevels_, &TRangeSlider::ValuesChanged, this,
            [this](int low, int high) { ThumbsMoved(InMin, low, high); });
    connect(trkOutLevels_, &TRangeSlider::ValuesChanged, this,
            [this](int low, int high) { ThumbsMoved(OutMin, low, high); });
    // limit is captured by value, so each box reports its own index after the loop ends.
    for (int limit : {InMin, InMax, OutMin, OutMax})
        connect(Box(limit), &QDoubleSpinBox::valueChanged, this,
                [this, limit] { BoxChanged(limit); });
    // Draws the ramp for the default channel, so the label is not empty before the first FormShow.
    DrawRamp();
}

TfrmLevels::~TfrmLevels() = default;

QChart* TfrmLevels::Chart() const {
    return Chart1_->chart();
}

TLevelsParams TfrmLevels::Params() const {
    return {static_cast<float>(limits_[InMin]), static_cast<float>(limits_[InMax]),
            static_cast<float>(limits_[OutMin]), static_cast<float>(limits_[OutMax]),
            cmbChannel_->currentIndex()};
}

// limit must be 0..3; the array follows the order of the limit enum.
TSpinEdit* TfrmLevels::Box(int limit) const {
    TSpinEdit* const boxes[] = {edtInMin_, edtInMax_, edtOutMin_, edtOutMax_};
    return boxes[limit];
}

TRangeSlider* TfrmLevels::SliderOf(int limit) const {
    return limit <= InMax ? trkInLevels_ : trkOutLevels_;
}

// The blocker stops valueChanged from reaching BoxChanged. Otherwise limits_ would be overwritten
// with the box's value rounded to its decimals, and the full-precision value would be lost.
void TfrmLevels::SetLimit(int limit, double value) {
    limits_[limit] = value;
    const QSignalBlocker block(Box(limit));
    Box(limit)->setValue(value);
}

// Unscaled positions are the values rounded by RoundEven. Scaled positions cut the data range into
// ScaledSteps; with a data range of 0..2, a value of 0.5 gives 0.5 / 2 * 10000 = 2500. An empty
// span maps everything to 0.
int TfrmLevels::PositionOf(double value) const {
    const double span = opening_.Maximum - opening_.Minimum;
    if (!scaled_)
        return static_cast<int>(RoundEven(value));
    if (!(span > 0))
        return 0;
    return static_cast<int>(RoundEven((value - opening_.Minimum) / span * ScaledSteps));
}

double TfrmLevels::ValueAt(int position) const {
    if (!scaled_)
        return position;
    // The ends are the data's own values, not a product that might round away from them.
    if (position <= 0)
        return opening_.Minimum;
    if (position >= ScaledSteps)
        return opening_.Maximum;
    // The inverse of PositionOf: with a data range of 0..2, position 2500 gives 0.5.
    return opening_.Minimum + (opening_.Maximum - opening_.Minimum) * position / ScaledSteps;
}

// The limit takes the box's value. If the slider reports the thumb move back through
// ValuesChanged, ThumbsMoved finds the thumb at PositionOf of that limit and leaves the typed
// value untouched.
void TfrmLevels::BoxChanged(int limit) {
    limits_[limit] = Box(limit)->value();
    const int position = PositionOf(limits_[limit]);
    if (limit == InMin || limit == OutMin)
        SliderOf(limit)->SetLow(position);
    else
        SliderOf(limit)->SetHigh(position);
    UpdatePreview();
}

// Take GreyFloat data over 0..1 with InMin 0.12344, at position 1234. If only the high thumb
// moves, low still equals 1234, so InMin stays 0.12344 instead of becoming ValueAt(1234) = 0.1234.
void TfrmLevels::ThumbsMoved(int lowLimit, int low, int high) {
    // Only the thumb that moved changes its limit; the other keeps its full value.
    if (low != PositionOf(limits_[lowLimit]))
        SetLimit(lowLimit, ValueAt(low));
    if (high != PositionOf(limits_[lowLimit + 1]))
        SetLimit(lowLimit + 1, ValueAt(high));
    UpdatePreview();
}

// The limits are set before the thumbs move, so a ValuesChanged raised by SetValues finds each
// thumb at its limit's position and changes nothing. For scaled data, ValueAt of the ends returns
// the data's own extremes.
void TfrmLevels::ResetSlider(int lowLimit) {
    TRangeSlider* slider = SliderOf(lowLimit);
    SetLimit(lowLimit, ValueAt(slider->Minimum()));
    SetLimit(lowLimit + 1, ValueAt(slider->Maximum()));
    slider->SetValues(slider->Minimum(), slider->Maximum());
}

// Does nothing without an image. If the session fails to open, it returns before the sliders and
// boxes are resized, so they keep their previous state.
void TfrmLevels::FormShow() {
    TFImage* image = Image();
    if (!image)
        return;
    const bool grey = image->IsHighPrecisionGrey;
    // Grey images use all channels. The switch is made with signals blocked, so no channel preview
    // runs before the session is open.
    if (grey) {
        const QSignalBlocker block(cmbChannel_);
        cmbChannel_->setCurrentIndex(0);
    }
    cmbChannel_->setEnabled(!grey);
    DrawRamp();
    if (Session() && !Session()->Open(*image))
        return;

    opening_ = LevelsOpening(*image);
    // Only GreyFloat uses step positions. Grey16 and colour positions are the values themselves,
    // so their sliders span the rounded data range, such as 0..65535 for RGB48.
    scaled_ = image->Kind() == TImageKind::GreyFloat;
    BuildChart();
    const int low = scaled_ ? 0 : PositionOf(opening_.Minimum);
    const int high = scaled_ ? ScaledSteps : PositionOf(opening_.Maximum);
    for (TRangeSlider* slider : {trkInLevels_, trkOutLevels_}) {
        slider->SetRange(low, high);
        slider->SetValues(low, high);
    }
    // The boxes round what they show to their decimals: their range reaches past the data's
    // ends by less than one step, so the ends show as themselves.
    const int decimals = LevelsDecimals(opening_);
    const double step = std::pow(10.0, -decimals);
    for (TSpinEdit* box : {edtInMin_, edtInMax_, edtOutMin_, edtOutMax_}) {
        const QSignalBlocker block(box);
        box->setDecimals(decimals);
        // With 4 decimals (step 0.0001), a data range of 0.123456..0.98765 gives a box range of
        // 0.1234..0.9877.
        box->setRange(std::floor(opening_.Minimum / step) * step,
                      std::ceil(opening_.Maximum / step) * step);
        // Grey data spanning under 100 steps by ten units of the last decimal, for example 0.01
        // with 3 decimals. All other data step by 1.
        box->setSingleStep(grey && opening_.Maximum - opening_.Minimum < 100 ? step * 10 : 1);
    }
    ResetSlider(InMin);
    ResetSlider(OutMin);
    UpdatePreview();
}

// Paints a 256-column ramp from black to full intensity in the selected channel's colour, or to
// white for RGB and for grey images. The label scales it to its width.
void TfrmLevels::DrawRamp() {
    QImage ramp(RampWidth, RampHeight, QImage::Format_RGB32);
    const int channel = cmbChannel_->currentIndex();
    for (int x = 0; x < RampWidth; ++x) {
        const QRgb colour = channel == 1   ? qRgb(x, 0, 0)
                            : channel == 2 ? qRgb(0, x, 0)
                            : channel == 3 ? qRgb(0, 0, x)
                                           : qRgb(x, x, x);
        for (int y = 0; y < RampHeight; ++y)
            ramp.setPixel(x, y, colour);
    }
    Image1_->setPixmap(QPixmap::fromImage(ramp));
}

void TfrmLevels::BuildChart() {
    QChart* chart = Chart();
    // The chart is rebuilt on every FormShow and log-scale toggle, so old series and axes are
    // removed to keep them from piling up.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle("");
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    // A filled stair per bin; on a log axis empty bins sit on the floor a logarithm can reach.
    const bool log = chkLog_->isChecked();
    // A logarithm cannot reach 0, so on the log axis empty bins are raised to 0.5 and the fill is
    // drawn down to that floor.
    const double floor = log ? 0.5 : 0;
    auto* upper = new QLineSeries(chart);
    // Starting at 1 keeps the vertical range positive even when every bin is empty.
    double most = 1;
    for (int i = 0; i < 256; ++i) {
        const double v = std::max(opening_.Histogram[i], floor);
        // Each bin adds two points, at i and i + 1, so every bin is a flat step one unit wide
        // across 0..256.
        upper->append(i, v);
        upper->append(i + 1, v);
        most = std::max(most, v);
    }
    auto* lower = new QLineSeries(chart);
    lower->append(0, floor);
    lower->append(256, floor);
    auto* area = new QAreaSeries(upper, lower);
    area->setName("Histogram");
    area->setBrush(QColor(64, 64, 64));
    area->setPen(QPen(QColor(64, 64, 64)));
    chart->addSeries(area);

    auto* x = new QValueAxis;
    x->setRange(0, 256);
    QAbstractAxis* y;
    if (log) {
        auto* logAxis = new QLogValueAxis;
        logAxis->setBase(10);
        // The headroom above the tallest bin is a factor of 1.5 on the log scale and 5% on the
        // linear one.
        logAxis->setRange(floor, most * 1.5);
        y = logAxis;
    } else {
        auto* linear = new QValueAxis;
        linear->setRange(0, most * 1.05);
        y = linear;
    }
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), y}) {
        // The axes are hidden but still attached; they only set the plotted ranges.
        axis->setVisible(false);
        chart->addAxis(axis, axis == x ? Qt::AlignBottom : Qt::AlignLeft);
        area->attachAxis(axis);
    }
}

void TfrmLevels::cmbChannelChange() {
    DrawRamp();
    UpdatePreview();
}

// Only the chart's scale changes. The limits and the data are untouched, so no preview is
// requested.
void TfrmLevels::chkLogClick() {
    BuildChart();
}

// Restores both sliders and all four limits to the data's ends, as FormShow does when the dialog
// opens.
void TfrmLevels::btnResetClick() {
    ResetSlider(InMin);
    ResetSlider(OutMin);
    UpdatePreview();
}

TToolWindow CreateLevelsWindow(TToolHost& host, QWidget* parent) {
    return CreateAdjustWindow<TfrmLevels>(host, parent);
}
