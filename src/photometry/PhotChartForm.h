#pragma once
// The "Photometry Chart" window: the report's magnitudes against the observation number, as a
// line or as points, saved as a bitmap, copied, printed, and adjusted in "Chart Options".

#include "photometry/ChartOptionsForm.h"
#include "photometry/PhotometryReport.h"
#include "ui/ChartOutput.h"

#include <QDialog>

#include <functional>

class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class TfrmPhotChart : public QDialog {
    Q_OBJECT
public:
    TfrmPhotChart(TfrmChartOptions* options, QWidget* parent = nullptr);

    // Both series get the points (in blue) and the window is shown.
    void CreateChart(const std::vector<TChartPoint>& points);

    QChart* Chart() const;
    QLineSeries* LineSeries() const { return line_; }
    QScatterSeries* PointSeries() const { return points_; }
    QValueAxis* ObservationAxis() const { return xAxis_; }
    QValueAxis* MagnitudeAxis() const { return yAxis_; }
    TChartSettings Settings() const;
    void ApplySettings(const TChartSettings& settings);

    // Replaceable in tests: the save dialog (given a default path, the chosen one or ""), and
    // the print dialog.
    std::function<QString(const QString&)> AskBitmapPath;
    TAskPrinter AskPrinter = AskPrinterDialog;

public slots:
    void btnSaveClick();
    void btnCopyClick();
    void btnPrintClick();
    void btnOptionsClick();

private:
    void FitAxes(const std::vector<TChartPoint>& points);

    TfrmChartOptions* options_;
    QChartView* Chart1_;
    QLineSeries* line_;
    QScatterSeries* points_;
    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
};
