#pragma once
// The "Chart Options" dialog of the photometry chart: its title, line or scatter, and each
// axis's title and grid lines; the magnitude axis may be inverted so that brighter is higher.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

struct TChartSettings {
    QString Title;
    bool Line = true; // the line series shown, else the point series
    QString XTitle;   // the horizontal (observation) axis
    bool XGrid = false;
    QString YTitle; // the vertical (magnitude) axis
    bool YGrid = false;
    bool YInverted = false;
    bool operator==(const TChartSettings&) const = default;
};

class TfrmChartOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChartOptions(QWidget* parent = nullptr);

    // Fills the controls from the settings; on OK writes them back and returns true.
    bool Execute(TChartSettings& settings);
    void Load(const TChartSettings& settings);
    TChartSettings Settings() const;

private:
    QLineEdit* edtChartTitle_;
    QComboBox* cmbChartType_;
    QLineEdit* edtXAxisTitle_;
    QCheckBox* chkXAxisGrid_;
    QLineEdit* edtYAxisTitle_;
    QCheckBox* chkYAxisGrid_;
    QCheckBox* chkYAxisInvert_;
};
