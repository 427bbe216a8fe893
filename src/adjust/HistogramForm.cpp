/*
 * Charts the open image's 256-bin histogram in a dialog. On each show, FormShow computes a grey or
 * a colour histogram of the whole image, and BuildSeries rebuilds the axes and series from those
 * stored counts. Toggling the log scale only rebuilds the chart. Changing the combo box only hides
 * or shows series by name. Copy, Print and Save hand the chart view to the shared chart output
 * helpers.
 */
#include "adjust/HistogramForm.h"

#include "core/fimage.h"
#include "ui/ChartOutput.h"
#include "ui/FileDialogFilter.h"
#include "ui/ReportExport.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QLogValueAxis>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <filesystem>

namespace {

// A stair line through (x[i], y[i]): flat from x[i] to x[i+1]. On a log axis zero counts sit
// on the axis floor, which a logarithm cannot reach.
QLineSeries* Stairs(const double* y, int stride, double step, bool log, QObject* parent) {
    // Each bin adds two points, so neighbouring bins join by a vertical riser and there are 512
    // points in all; with step 1, bin 3 holding 10 gives (3,10) and (4,10).
    auto* series = new QLineSeries(parent);
    for (int i = 0; i < 256; ++i) {
        // 0.5 matches the floor of the log y axis set in BuildSeries, so an empty bin plots on the
        // bottom of the axis instead of needing log(0).
        const double v = log ? std::max(y[i * stride], 0.5) : y[i * stride];
        series->append(i * step, v);
        series->append((i + 1) * step, v);
    }
    return series;
}

} // namespace

TfrmHistogram::TfrmHistogram(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Histogram");
    setSizeGripEnabled(true);
    Chart1_ = new QChartView(new QChart, this);
    Chart1_->setObjectName("Chart1");
    Chart1_->setRenderHint(QPainter::Antialiasing);
    cmbHistogramType_ = new QComboBox(this);
    cmbHistogramType_->setObjectName("cmbHistogramType");
    cmbHistogramType_->addItems({"RGB", "Red", "Green", "Blue", "Intensity"});
    btnLog_ = new QPushButton("Log Scale", this);
    btnLog_->setObjectName("btnLog");
    btnLog_->setCheckable(true);
    btnLog_->setChecked(true);
    auto* copy = new QPushButton("Copy", this);
    copy->setObjectName("btnCopy");
    auto* print = new QPushButton("Print", this);
    print->setObjectName("btnPrint");
    auto* save = new QPushButton("Save", this);
    save->setObjectName("btnSave");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmbHistogramType_);
    buttons->addWidget(btnLog_);
    buttons->addStretch(1);
    for (QPushButton* b : {copy, print, save})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Chart1_, 1);
    layout->addLayout(buttons);
    resize(640, 440);

    connect(cmbHistogramType_, &QComboBox::currentIndexChanged, this,
            &TfrmHistogram::cmbHistogramTypeChange);
    connect(btnLog_, &QPushButton::clicked, this, &TfrmHistogram::btnLogClick);
    connect(copy, &QPushButton::clicked, this, &TfrmHistogram::btnCopyClick);
    connect(print, &QPushButton::clicked, this, &TfrmHistogram::btnPrintClick);
    connect(save, &QPushButton::clicked, this, &TfrmHistogram::btnSaveClick);

    // This is the default file picker; tests may assign their own function that returns a path or
    // an empty string.
    AskBitmapPath = [this](const QString& start) {
        return AskSaveFileName(this, "Save", start, "Bitmap Files (*.bmp);;All Files (*)", "bmp");
    };
}

QChart* TfrmHistogram::Chart() const {
    return Chart1_->chart();
}

void TfrmHistogram::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmHistogram::FormShow() {
    if (!image_)
        return;
    const QString name =
        QString::fromStdString(std::filesystem::path(image_->FileName).filename().string());
    setWindowTitle("Histogram - " + name);
    QChart* chart = Chart();
    chart->setTitle("Histogram - " + name);
    chart->setTitleFont(QFont("Arial", 16));
    chart->setTitleBrush(Qt::black);
    chart->legend()->hide();
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, Qt::white);
    background.setColorAt(1, QColor(200, 200, 200));
    chart->setBackgroundBrush(background);

    const TImageKind kind = image_->Kind();
    // Only Grey16 and GreyFloat take the grey histogram; every other kind goes through the colour
    // one.
    grey_ = kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat;
    if (grey_)
        RegionGreyHistogram(WholeImage(*image_), *image_, greyHistogram_);
    else
        RegionColourHistogram(WholeImage(*image_), *image_, colourHistogram_);
    cmbHistogramType_->setEnabled(!grey_);
    {
        // Blocked so that resetting to "RGB" does not run cmbHistogramTypeChange on series that
        // are about to be replaced; BuildSeries applies the selection itself.
        const QSignalBlocker block(cmbHistogramType_);
        cmbHistogramType_->setCurrentIndex(0);
    }
    BuildSeries();
}

void TfrmHistogram::BuildSeries() {
    QChart* chart = Chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);

    auto* xAxis = new QValueAxis;
    xAxis->setTitleText("Pixel Value");
    xAxis->setGridLineVisible(false);
    QAbstractAxis* yAxis;
    if (log_) {
        auto* logAxis = new QLogValueAxis;
        logAxis->setBase(10);
        logAxis->setLabelFormat("%g");
        yAxis = logAxis;
    } else {
        yAxis = new QValueAxis;
    }
    yAxis->setTitleText("Frequency");
    yAxis->setGridLineVisible(false);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    const auto add = [&](QAbstractSeries* series, const QString& name) {
        series->setName(name);
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    };
    const auto area = [&](const double* counts, double step, QColor colour, const QString& name) {
        auto* upper = Stairs(counts, 1, step, log_, chart);
        auto* lower = new QLineSeries(chart);
        // The lower edge of the filled area sits on the axis floor, which is 0 when linear and 0.5
        // when log, the same value Stairs gives zero counts.
        const double floor = log_ ? 0.5 : 0;
        lower->append(0, floor);
        lower->append(256 * step, floor);
        auto* series = new QAreaSeries(upper, lower);
        series->setBrush(colour);
        series->setPen(QPen(colour));
        add(series, name);
    };

    // Starting at 1 keeps the y range non-empty and above the log floor even when every bin is
    // zero.
    double maxCount = 1;
    if (grey_) {
        // A non-positive Scale falls back to one x unit per bin; Scale 0.25 gives step 4, so the
        // axis spans 0..1024.
        const double step = greyHistogram_.Scale > 0 ? 1.0 / greyHistogram_.Scale : 1.0;
        area(greyHistogram_.Bins, step, Qt::black, "Grey");
        maxCount =
            std::max(maxCount, *std::max_element(greyHistogram_.Bins, greyHistogram_.Bins + 256));
        xAxis->setRange(0, 256 * step);
    } else {
        const double step = 1.0 / colourHistogram_.Scale;
        // Counts is indexed [bin][channel], so it is copied into one contiguous array per channel
        // because Stairs reads y[i * stride].
        double channels[3][256], intensity[256];
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) {
                channels[c][i] = colourHistogram_.Counts[i][c];
                maxCount = std::max(maxCount, channels[c][i]);
            }
            // Intensity per bin is the mean of the three channel counts; counts of 30, 60 and 90
            // give 60.
            intensity[i] = (channels[0][i] + channels[1][i] + channels[2][i]) / 3;
        }
        const QColor colours[3] = {Qt::red, Qt::darkGreen, Qt::blue};
        const char* names[3] = {"Red", "Green", "Blue"};
        for (int c = 0; c < 3; ++c) {
            auto* line = Stairs(channels[c], 1, step, log_, chart);
            line->setPen(QPen(colours[c]));
            add(line, names[c]);
        }
        area(intensity, step, Qt::darkGray, "Intensity");
        xAxis->setRange(0, 256 * step);
        // Newly added series are all visible, so the current combo selection is applied again
        // after every rebuild.
        cmbHistogramTypeChange();
    }
    // Adds headroom above the tallest bin: double on the log axis and 5% when linear. A maximum of
    // 1000 gives 0.5..2000 or 0..1050.
    yAxis->setRange(log_ ? 0.5 : 0, maxCount * (log_ ? 2 : 1.05));
}

void TfrmHistogram::cmbHistogramTypeChange() {
    if (grey_)
        return;
    const QString type = cmbHistogramType_->currentText();
    for (QAbstractSeries* series : Chart()->series()) {
        const QString name = series->name();
        // "RGB" shows the three channel lines and hides Intensity; any other entry shows only the
        // series whose name equals the entry text, so series names must match the combo items.
        series->setVisible(type == "RGB" ? name != "Intensity" : name == type);
    }
}

void TfrmHistogram::btnLogClick() {
    log_ = !log_;
    btnLog_->setChecked(log_);
    BuildSeries();
}

QImage TfrmHistogram::ChartImage() const {
    return ChartOnWhite(Chart1_);
}

void TfrmHistogram::btnCopyClick() {
    CopyChart(Chart1_);
}

void TfrmHistogram::btnPrintClick() {
    PrintChart(Chart1_, this, AskPrinterDialog);
}

void TfrmHistogram::btnSaveClick() {
    // With no AskBitmapPath set, or with an empty path returned, nothing is saved.
    const QString path = AskBitmapPath ? AskBitmapPath(QString()) : QString();
    if (!path.isEmpty())
        SaveChartBitmap(Chart1_, WithSuffix(path, "bmp"));
}

TToolWindow CreateHistogramWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmHistogram(parent);
    // The dialog is created now, but it is bound to the host's document and shown modally only
    // when the returned action runs; host is captured by reference, so it must outlive that
    // action.
    return {form, [form, &host] {
                form->SetDocument(&host.Document());
                form->exec();
            }};
}
