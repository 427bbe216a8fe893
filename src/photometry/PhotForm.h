#pragma once
// The "Photometry" tool window: the radii, colour and standard magnitude of the apertures that
// clicks on the image add. It owns the aperture list and the results, report, chart and chart
// options windows, which all live as long as the main window.

#include "core/ToolHost.h"
#include "photometry/Photometry.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QPushButton;
class TSpinEdit;
class TfrmChartOptions;
class TfrmPhotChart;
class TfrmPhotReport;
class TfrmPhotResults;

class TfrmPhotometry : public QDialog {
    Q_OBJECT
public:
    // Presses on the host's view add apertures while this window is visible; a change of the
    // document measures again, or closes the windows when photometry cannot measure it.
    TfrmPhotometry(TToolHost& host, QWidget* parent = nullptr);

    // The action: this window and the results window shown, every aperture measured.
    void ShowTool();
    // A press on the image view at image pixel (x, y): an aperture there while this window is
    // visible. True when one was added.
    bool ImagePressed(int x, int y);
    // The document was replaced or changed: measured again while shown, closed when photometry
    // cannot measure it.
    void DocumentChanged();
    // The apertures as the view draws them: none while hidden or unchecked.
    std::vector<TViewCircle> ApertureCircles() const;

    const TPhotometry& Photometry() const { return phot_; }
    TfrmPhotResults* Results() const { return results_; }
    TfrmPhotReport* Report() const { return report_; }
    TfrmPhotChart* Chart() const { return chart_; }

    // Replaceable in tests: the colour dialog (given the current colour, an invalid one for
    // Cancel).
    std::function<QColor(const QColor&)> AskColour;

public slots:
    void RadiusChange();
    void edtMagnitudeChange();
    void btnSetColorClick();
    void btnClearAperturesClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const TFImage* MeasurableDocument() const;
    // Every aperture measured, the results rebuilt, the view repainted.
    void Measure();
    void FillResults();
    void ShowRadii(const TApertureRadii& radii);
    // The apertures drawn again as they are now.
    void ShowApertures();
    void PaintSwatch();

    TToolHost& host_;
    TPhotometry phot_;
    TfrmChartOptions* chartOptions_;
    TfrmPhotChart* chart_;
    TfrmPhotReport* report_;
    TfrmPhotResults* results_;
    TSpinEdit* edtRadius1_;
    TSpinEdit* edtRadius2_;
    TSpinEdit* edtRadius3_;
    TSpinEdit* edtMagnitude_;
    QFrame* shpColor_;
    QPushButton* btnSetColor_;
    QPushButton* btnClearApertures_;
    QCheckBox* chkShowApertures_;
    bool placed_ = false;
};
