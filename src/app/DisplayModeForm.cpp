/*
 * Implements a tool dialog that sets the display stretch of grey documents, the
 * DisplayLow..DisplayHigh range that RefreshDisplay maps to screen brightness. Recompute shows a
 * histogram of the current image and resets the slider scale and the Minimum and Maximum fields.
 * ApplyMode then fills the fields according to the chosen mode and writes them to the image. The
 * slider, the two fields and the image stay in step through scale_, which converts between slider
 * steps and pixel values. The image is always reached through the image_ callback and checked with
 * HasGreyImage before it is used. After every change the repaint_ callback redraws the view.
 */
#include "app/DisplayModeForm.h"

#include "app/Settings.h"
#include "core/AutoStretch.h"
#include "core/GreyStatistics.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"
#include "ui/RangeSlider.h"
#include "ui/SliderScale.h"
#include "ui/SpinEdit.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>

namespace {

// The number of samples GreyRandomRange is asked for in Random Sampling mode.
constexpr int RandomSampleCount = 5000;
// The starting upper limit of both fields. Recompute later lowers it to the image's maximum, and
// ShowRange widens it again when needed.
constexpr double FieldLimitStart = 2e32;
// The settings key under which the "stretch every new image" choice is saved. It is read in the
// constructor and written on every toggle.
const char* const AutoStretchSetting = "AutoStretchNewImages";

// Creates a Minimum or Maximum field with two decimals and a step of 1 to start with. Recompute
// later changes the decimals, maximum and step to fit the image.
TSpinEdit* MakeField(const char* name, QWidget* parent) {
    auto* field = new TSpinEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetShownDecimals(2);
    field->setRange(0, FieldLimitStart);
    field->setSingleStep(1);
    field->setMinimumWidth(110);
    field->setMaximumWidth(140);
    return field;
}

} // namespace

TfrmDisplayMode::TfrmDisplayMode(std::function<TFImage*()> image, std::function<void()> repaint,
                                 QWidget* parent)
    // A tool window stays above the main window only, so modal dialogs still come to the front.
    : QDialog(parent, Qt::Tool), image_(std::move(image)), repaint_(std::move(repaint)) {
    setObjectName(QStringLiteral("frmDisplayMode"));
    setWindowTitle(QStringLiteral("Display Mode"));
    setProperty("HelpContext", 4);
    setModal(false);
    ApplyDialogFont(this);

    // The histogram's y axis is logarithmic, so bins with small and large counts are visible
    // together.
    chart_ = new QChart;
    chart_->setBackgroundBrush(Qt::black);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->legend()->hide();
    bars_ = new QLineSeries;
    bars_->setPen(QPen(Qt::white, 1.5));
    chart_->addSeries(bars_);
    auto* x = new QValueAxis;
    auto* y = new QLogValueAxis;
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setVisible(false);
        axis->setGridLineVisible(false);
        axis->setLabelsVisible(false);
    }
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    bars_->attachAxis(x);
    bars_->attachAxis(y);
    auto* view = new QChartView(chart_, this);
    view->setObjectName(QStringLiteral("chtHistogram"));
    view->setMinimumSize(280, 130);
    view->setFrameShape(QFrame::Box);

    slider_ = new TRangeSlider(this);
    slider_->setObjectName(QStringLiteral("trkDisplayRange"));
    // The slider starts across the whole default scale. Recompute replaces that scale once a grey
    // image is shown.
    slider_->SetRange(0, scale_.Steps);
    slider_->SetValues(0, scale_.Steps);

    lblMinimum_ = new QLabel(QStringLiteral("Minimum"), this);
    lblMinimum_->setObjectName(QStringLiteral("lblMinimum"));
    lblMaximum_ = new QLabel(QStringLiteral("Maximum"), this);
    lblMaximum_->setObjectName(QStringLiteral("lblMaximum"));
    lblMode_ = new QLabel(QStringLiteral("Mode"), this);
    lblMode_->setObjectName(QStringLiteral("lblMode"));
    edtMinimum_ = MakeField("edtMinimum", this);
    edtMaximum_ = MakeField("edtMaximum", this);
    cmbMode_ = new QComboBox(this);
    cmbMode_->setObjectName(QStringLiteral("cmbMode"));
    // The order of these items has to match the numbering of TMode, because Mode() casts the
    // current index directly and the code selects items by enum value.
    cmbMode_->addItems({QStringLiteral("Random Sampling"), QStringLiteral("Min and Max"),
                        QStringLiteral("User Defined"), QStringLiteral("Auto Stretch")});
    cmbMode_->setCurrentIndex(MinAndMax);
    chkAutoStretch_ = new QCheckBox(QStringLiteral("Stretch every new image automatically"), this);
    chkAutoStretch_->setObjectName(QStringLiteral("chkAutoStretch"));
    chkAutoStretch_->setChecked(
        AppSettings().value(QString::fromLatin1(AutoStretchSetting), false).toBool());

    auto* grid = new QGridLayout(this);
    grid->addWidget(view, 0, 0, 1, 4);
    grid->addWidget(slider_, 1, 0, 1, 4);
    grid->addWidget(lblMinimum_, 2, 0);
    grid->addWidget(edtMinimum_, 2, 1);
    grid->addWidget(lblMaximum_, 2, 2);
    grid->addWidget(edtMaximum_, 2, 3);
    grid->addWidget(lblMode_, 3, 0);
    grid->addWidget(cmbMode_, 3, 1, 1, 3);
    grid->addWidget(chkAutoStretch_, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Only user changes reach ApplyMode. Changes made in code go through SelectModeQuietly, which
    // blocks this signal.
    connect(cmbMode_, &QComboBox::currentIndexChanged, this, [this] { ApplyMode(); });
    // Grabbing the slider switches the combo to User Defined without applying a mode, so the range
    // being dragged is not replaced.
    connect(slider_, &TRangeSlider::Pressed, this, [this] { SelectModeQuietly(UserDefined); });
    connect(slider_, &TRangeSlider::ValuesChanged, this, &TfrmDisplayMode::ThumbsMoved);
    connect(edtMinimum_, &TSpinEdit::EnterPressed, this, &TfrmDisplayMode::MinimumEntered);
    connect(edtMaximum_, &TSpinEdit::EnterPressed, this, &TfrmDisplayMode::MaximumEntered);
    connect(chkAutoStretch_, &QCheckBox::toggled, this,
            [](bool on) { AppSettings().setValue(QString::fromLatin1(AutoStretchSetting), on); });
    // Controls stay disabled until Recompute finds a grey image to work on.
    SetControlsEnabled(false);
}

TfrmDisplayMode::TMode TfrmDisplayMode::Mode() const {
    return static_cast<TMode>(cmbMode_->currentIndex());
}

bool TfrmDisplayMode::StretchesNewImages() const {
    return chkAutoStretch_->isChecked();
}

void TfrmDisplayMode::SetStretchesNewImages(bool on) {
    chkAutoStretch_->setChecked(on);
}

void TfrmDisplayMode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With automatic stretching on, the open image already shows "Auto Stretch".
    SelectModeQuietly(StretchesNewImages() ? AutoStretch : MinAndMax);
    Recompute();
}

bool TfrmDisplayMode::HasGreyImage() const {
    // A missing callback, a null document, an empty document or a non-grey kind all count as no
    // grey image.
    const TFImage* image = image_ ? image_() : nullptr;
    return image && !image->Empty() &&
           (image->Kind() == TImageKind::Grey16 || image->Kind() == TImageKind::GreyFloat);
}

void TfrmDisplayMode::ClearHistogram() {
    bars_->clear();
}

void TfrmDisplayMode::SetControlsEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(lblMinimum_), static_cast<QWidget*>(lblMaximum_),
                       static_cast<QWidget*>(lblMode_), static_cast<QWidget*>(cmbMode_),
                       static_cast<QWidget*>(slider_), static_cast<QWidget*>(edtMinimum_),
                       static_cast<QWidget*>(edtMaximum_)})
        w->setEnabled(enabled);
}

void TfrmDisplayMode::SelectModeQuietly(TMode mode) {
    const QSignalBlocker block(cmbMode_);
    cmbMode_->setCurrentIndex(mode);
}

void TfrmDisplayMode::ResetMode() {
    SelectModeQuietly(MinAndMax);
}

// Clearing first means a hidden window, or one with no grey image, is left with an empty
// histogram. The exception handler keeps a failed computation from reaching the caller.
void TfrmDisplayMode::Recompute() {
    try {
        ClearHistogram();
        if (!isVisible())
            return;
        if (!HasGreyImage()) {
            SetControlsEnabled(false);
            return;
        }
        const TFImage& image = *image_();
        TDisplayGreyStatistics statistics;
        // A negative return leaves the chart empty and the controls as they were.
        if (GreyHistogram(image, 1, statistics) < 0)
            return;
        QList<QPointF> points;
        points.reserve(3 * 256);
        double tallest = 1;
        // Vertical white strokes from below the axis up to the count of each bin; empty bins
        // stay under the axis.
        const double floor = 0.5;
        for (int i = 0; i < 256; ++i) {
            const double count = static_cast<double>(statistics.Counts[i]) / GreyHistogramWeight;
            const double xPos = i * statistics.Scale;
            const double top = std::max(count, floor);
            tallest = std::max(tallest, count);
            // Three points per bin draw a spike up and back down to the floor, so the single line
            // series looks like separate bars. For example, bin 10 with count 40 and Scale 2 gives
            // (20, 0.5), (20, 40), (20, 0.5).
            points << QPointF(xPos, floor) << QPointF(xPos, top) << QPointF(xPos, floor);
        }
        bars_->replace(points);
        const auto axesX = chart_->axes(Qt::Horizontal);
        const auto axesY = chart_->axes(Qt::Vertical);
        if (!axesX.isEmpty())
            axesX.first()->setRange(-statistics.Scale, 256 * statistics.Scale);
        if (!axesY.isEmpty())
            axesY.first()->setRange(floor, tallest * 1.5);

        // In User Defined mode the scale and fields are kept, so the range the user entered
        // survives a recompute.
        if (Mode() != UserDefined) {
            const double low = std::max(0.0, statistics.Minimum);
            const double high = statistics.Maximum;
            // Whole counts for 16-bit data; float data in 0..1 gets fine steps and decimals.
            scale_ = SliderScaleFor(low, high, image.Kind() == TImageKind::Grey16);
            slider_->SetRange(0, scale_.Steps);
            slider_->SetValues(0, scale_.Steps);
            const int decimals = DecimalsForRange(high - low);
            edtMinimum_->SetShownDecimals(decimals);
            edtMaximum_->SetShownDecimals(decimals);
            edtMinimum_->setMaximum(high);
            edtMaximum_->setMaximum(high);
            edtMinimum_->setValue(low);
            edtMaximum_->setValue(high);
            // One percent of the maximum, for example 655.35 when the maximum is 65535, or 1 when
            // the maximum is 0.
            const double step = high > 0 ? high / 100 : 1;
            edtMinimum_->setSingleStep(step);
            edtMaximum_->setSingleStep(step);
            double autoLow = 0, autoHigh = 0;
            // Recompute only shows the auto range and does not apply it. ApplyAutoStretch follows
            // with ApplyMode to set the image.
            if (Mode() == AutoStretch && AutoStretchRange(image, autoLow, autoHigh) == 0)
                ShowRange(autoLow, autoHigh);
        }
        SetControlsEnabled(true);
    } catch (const std::exception&) {
        // the window keeps what it showed
    }
}

// A range the mode fails to compute leaves the fields, the slider and the image as they were.
void TfrmDisplayMode::ApplyMode() {
    if (!HasGreyImage())
        return;
    TFImage& image = *image_();
    double low = 0, high = 0;
    switch (Mode()) {
    case RandomSampling:
        if (GreyRandomRange(image, low, high, RandomSampleCount) < 0)
            return;
        break;
    case MinAndMax:
        if (GreyMinMax(image, low, high) < 0)
            return;
        break;
    case UserDefined:
        low = edtMinimum_->value();
        high = edtMaximum_->value();
        break;
    case AutoStretch:
        // Shown in the fields (their limits widened to hold it) and applied as computed.
        if (AutoStretchRange(image, low, high) < 0)
            return;
        // This case returns before the shared code below, because ShowRange has already set the
        // fields and slider, and the image takes the computed values directly rather than what the
        // fields hold.
        ShowRange(low, high);
        SetImageStretch(low, high);
        return;
    }
    edtMinimum_->setValue(low);
    edtMaximum_->setValue(high);
    slider_->SetValues(scale_.Position(low), scale_.Position(high));
    // The image gets what the fields hold, not low and high directly.
    ApplyFieldsToImage();
}

// Recompute runs before ApplyMode, so scale_ and the field limits match the current image before
// the slider positions are worked out.
void TfrmDisplayMode::ApplyAutoStretch() {
    SelectModeQuietly(AutoStretch);
    Recompute();
    ApplyMode();
}

void TfrmDisplayMode::ApplyFieldsToImage() {
    SetImageStretch(edtMinimum_->value(), edtMaximum_->value());
}

// The caller must have checked HasGreyImage, because image_() is dereferenced without a test. The
// float casts set the precision the display works with.
void TfrmDisplayMode::SetImageStretch(double low, double high) {
    TFImage& image = *image_();
    image.DisplayLow = static_cast<float>(low);
    image.DisplayHigh = static_cast<float>(high);
    image.RefreshDisplay();
    if (repaint_)
        repaint_();
}

// The limits are only ever widened, so an auto range beyond the image's minimum or maximum can
// still be shown.
void TfrmDisplayMode::ShowRange(double low, double high) {
    for (TSpinEdit* field : {edtMinimum_, edtMaximum_}) {
        field->setMinimum(std::min(field->minimum(), low));
        field->setMaximum(std::max(field->maximum(), high));
    }
    edtMinimum_->setValue(low);
    edtMaximum_->setValue(high);
    slider_->SetValues(scale_.Position(low), scale_.Position(high));
}

// Slider steps are converted back to pixel values through scale_ and applied at once.
void TfrmDisplayMode::ThumbsMoved(int low, int high) {
    if (!HasGreyImage())
        return;
    edtMinimum_->setValue(scale_.Value(low));
    edtMaximum_->setValue(scale_.Value(high));
    ApplyFieldsToImage();
}

// Only the low end changes. The slider is moved to the new value's position and the high end is
// left alone.
void TfrmDisplayMode::MinimumEntered() {
    if (!HasGreyImage())
        return;
    SelectModeQuietly(UserDefined);
    TFImage& image = *image_();
    image.DisplayLow = static_cast<float>(edtMinimum_->value());
    slider_->SetLow(scale_.Position(edtMinimum_->value()));
    image.RefreshDisplay();
    if (repaint_)
        repaint_();
}

// This is the counterpart of MinimumEntered for the high end.
void TfrmDisplayMode::MaximumEntered() {
    if (!HasGreyImage())
        return;
    SelectModeQuietly(UserDefined);
    TFImage& image = *image_();
    image.DisplayHigh = static_cast<float>(edtMaximum_->value());
    slider_->SetHigh(scale_.Position(edtMaximum_->value()));
    image.RefreshDisplay();
    if (repaint_)
        repaint_();
}
