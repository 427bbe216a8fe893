/*
 * Plots the report's magnitudes against observation number in a chart that holds a line series and
 * a scatter series with the same points and the same two value axes; ApplySettings keeps exactly
 * one of the two visible. CreateChart loads the points into both series, refits the axes and shows
 * the window. Settings reads the chart's current state back into a TChartSettings, so the options
 * button can open the options dialog filled with what is shown and apply its result. Save, copy
 * and print hand the chart view to export helpers, with the save and print dialogs held in
 * replaceable function members.
 */
#include "photometry/PhotChartForm.h"

#include "ui/FileDialogFilter.h"
#include "ui/ReportExport.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QScatterSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QToolButton* Button(QWidget* parent, const char* name, const char* text, const char* tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

// A 2 x 2 blue square: the points of both series.
QImage SquareMarker() {
    QImage square(2, 2, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    return square;
}

} // namespace

TfrmPhotChart::TfrmPhotChart(TfrmChartOptions* options, QWidget* parent)
    : QDialog(parent), options_(options) {
    setWindowTitle("Photometry Chart");
    setWindowFlags(Qt::Tool); // stays above the main window
    setSizeGripEnabled(true);

    auto* chart = new QChart;
    chart->setTitle("Photometry");
    chart->legend()->hide();
    QLinearGradient background(0, 0, 0, 1);
    // In ObjectBoundingMode the coordinates (0,0) to (0,1) are fractions of the filled area, so
    // the gradient runs top to bottom, grey to white, at any window size.
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
    background.setColorAt(1, Qt::white);
    chart->setBackgroundBrush(background);
    Chart1_ = new QChartView(chart, this);
    Chart1_->setObjectName("Chart1");
    Chart1_->setRenderHint(QPainter::Antialiasing);

    xAxis_ = new QValueAxis(chart);
    xAxis_->setTitleText("Observation Number");
    xAxis_->setGridLineVisible(false);
    xAxis_->setLabelFormat("%d");
    // With dynamic ticks anchored at 0, ticks fall at 0 and at every multiple of the interval
    // FitAxes sets, so with the "%d" format the labels are whole observation numbers.
    xAxis_->setTickType(QValueAxis::TicksDynamic);
    xAxis_->setTickAnchor(0);
    yAxis_ = new QValueAxis(chart);
    yAxis_->setTitleText("Magnitude");
    yAxis_->setLabelFormat("%.3f");
    yAxis_->setGridLineVisible(false);
    yAxis_->setLineVisible(false);
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignLeft);

    line_ = new QLineSeries(chart);
    line_->setObjectName("lineSeries");
    line_->setColor(Qt::blue);
    line_->setPointsVisible(true);
    line_->setLightMarker(SquareMarker());
    points_ = new QScatterSeries(chart);
    points_->setObjectName("pointSeries");
    points_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    points_->setMarkerSize(2);
    points_->setColor(Qt::blue);
    points_->setBorderColor(Qt::blue);
    // Each series is added to the chart before attachAxis is called on it; attaching both to the
    // same two axes keeps them on identical ranges when they are swapped.
    for (QXYSeries* series : {static_cast<QXYSeries*>(line_), static_cast<QXYSeries*>(points_)}) {
        chart->addSeries(series);
        series->attachAxis(xAxis_);
        series->attachAxis(yAxis_);
    }
    // Starting with only the line visible matches the TChartSettings default of Line = true.
    points_->setVisible(false);
    // An empty point set gives placeholder 0..1 ranges until CreateChart supplies data.
    FitAxes({});

    auto* save = Button(this, "btnSave", "Save", "Save the chart as a bitmap");
    auto* copy = Button(this, "btnCopy", "Copy", "Copy the chart to the clipboard");
    auto* print = Button(this, "btnPrint", "Print", "Print the chart");
    auto* chartOptions = Button(this, "btnOptions", "Options", "Chart options");
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {save, copy, print, chartOptions})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Chart1_, 1);
    resize(640, 420);

    connect(save, &QToolButton::clicked, this, &TfrmPhotChart::btnSaveClick);
    connect(copy, &QToolButton::clicked, this, &TfrmPhotChart::btnCopyClick);
    connect(print, &QToolButton::clicked, this, &TfrmPhotChart::btnPrintClick);
    connect(chartOptions, &QToolButton::clicked, this, &TfrmPhotChart::btnOptionsClick);

    // The default dialog asks for a .bmp path; an empty result makes btnSaveClick do nothing.
    AskBitmapPath = [this](const QString& start) {
        return AskSaveFileName(this, "Save", start, "Bitmap Files (*.bmp);;All Files (*.*)", "bmp");
    };
}

QChart* TfrmPhotChart::Chart() const {
    return Chart1_->chart();
}

void TfrmPhotChart::CreateChart(const std::vector<TChartPoint>& points) {
    QList<QPointF> xy;
    for (const TChartPoint& p : points)
        xy.append(QPointF(p.X, p.Y));
    // replace swaps in the whole point list in one call, dropping any points from an earlier
    // chart.
    line_->replace(xy);
    points_->replace(xy);
    FitAxes(points);
    // show and raise bring the window to the front even when it is already open.
    show();
    raise();
}

void TfrmPhotChart::FitAxes(const std::vector<TChartPoint>& points) {
    // With no points there is nothing to take minima from, so fixed 0..1 ranges and a tick
    // interval of 1 are used.
    if (points.empty()) {
        xAxis_->setRange(0, 1);
        xAxis_->setTickInterval(1);
        yAxis_->setRange(0, 1);
        return;
    }
    // Safe to dereference below because the empty case has returned; the comparison is on Y only,
    // finding the brightest and faintest magnitude.
    const auto [yLow, yHigh] = std::minmax_element(points.begin(), points.end(),
                                                   [](auto& a, auto& b) { return a.Y < b.Y; });
    const double span = yHigh->Y - yLow->Y;
    // Example: Y from 10.2 to 11.2 gives span 1.0, pad 0.1 and a range of 10.1..11.3; all Y equal
    // to 10 gives pad 0.05 and 9.95..10.05, so the axis never has zero length.
    const double pad = span > 0 ? span * 0.1 : 0.05;
    yAxis_->setRange(yLow->Y - pad, yHigh->Y + pad);
    // The x range is taken from the last point, so it covers every point only when the points come
    // in ascending X order.
    const double last = points.back().X;
    xAxis_->setRange(-0.5, last + 0.5);
    // The half-unit margins keep the first and last points off the plot edges. Example: last = 24
    // gives ceil(25 / 10) = 3, ticks at 0, 3, 6 and so on; with last at 9 or below the interval
    // stays 1.
    xAxis_->setTickInterval(std::max(1.0, std::ceil((last + 1) / 10)));
}

TChartSettings TfrmPhotChart::Settings() const {
    TChartSettings s;
    s.Title = Chart()->title();
    // The line's visibility stands for the chart type because ApplySettings always shows exactly
    // one of the two series.
    s.Line = line_->isVisible();
    s.XTitle = xAxis_->titleText();
    s.XGrid = xAxis_->isGridLineVisible();
    s.YTitle = yAxis_->titleText();
    s.YGrid = yAxis_->isGridLineVisible();
    s.YInverted = yAxis_->isReverse();
    return s;
}

void TfrmPhotChart::ApplySettings(const TChartSettings& s) {
    Chart()->setTitle(s.Title);
    line_->setVisible(s.Line);
    points_->setVisible(!s.Line);
    xAxis_->setTitleText(s.XTitle);
    xAxis_->setGridLineVisible(s.XGrid);
    yAxis_->setTitleText(s.YTitle);
    yAxis_->setGridLineVisible(s.YGrid);
    yAxis_->setReverse(s.YInverted);
}

void TfrmPhotChart::btnSaveClick() {
    // With no AskBitmapPath set the path is empty and nothing is saved; otherwise the chosen path
    // goes through WithSuffix with "bmp" before saving.
    const QString path = AskBitmapPath ? AskBitmapPath(QString()) : QString();
    if (!path.isEmpty())
        SaveChartBitmap(Chart1_, WithSuffix(path, "bmp"));
}

void TfrmPhotChart::btnCopyClick() {
    CopyChart(Chart1_);
}

void TfrmPhotChart::btnPrintClick() {
    PrintChart(Chart1_, this, AskPrinter);
}

void TfrmPhotChart::btnOptionsClick() {
    // Reading the current state first means the options dialog opens with what the chart shows; a
    // null options_ or a Cancel leaves the chart unchanged.
    TChartSettings settings = Settings();
    if (options_ && options_->Execute(settings))
        ApplySettings(settings);
}
