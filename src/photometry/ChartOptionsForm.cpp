/*
 * Builds the modal "Chart Options" dialog and converts between its controls and a TChartSettings.
 * Execute loads the given settings into the controls, runs the dialog, and replaces the caller's
 * settings with what Settings reads back only when OK ends it; on Cancel the caller's value is
 * left as it was. Load and Settings map every field one to one, with the chart type stored as
 * combo index 0 for a line chart and 1 for a scatter chart.
 */
#include "photometry/ChartOptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name set here is the key by which QObject::findChild can locate the control later.
QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TfrmChartOptions::TfrmChartOptions(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Chart Options");
    setModal(true);
    auto* general = new QGroupBox("General", this);
    general->setObjectName("grpGeneral");
    edtChartTitle_ = Edit(general, "edtChartTitle");
    cmbChartType_ = new QComboBox(general);
    cmbChartType_->setObjectName("cmbChartType");
    // The item order is part of the encoding: Load and Settings treat index 0 as a line chart and
    // index 1 as a scatter chart, so putting an item before these would swap their meaning.
    cmbChartType_->addItems({"Line Chart", "Scatter Chart"});
    auto* generalForm = new QFormLayout(general);
    generalForm->addRow("Chart Title", edtChartTitle_);
    generalForm->addRow("Chart Type", cmbChartType_);

    auto* xAxis = new QGroupBox("X-Axis", this);
    xAxis->setObjectName("grpXAxis");
    edtXAxisTitle_ = Edit(xAxis, "edtXAxisTitle");
    chkXAxisGrid_ = Check(xAxis, "chkXAxisGrid", "Show grid lines");
    auto* xForm = new QFormLayout(xAxis);
    xForm->addRow("Title", edtXAxisTitle_);
    // addRow with a single widget and no label lets the check box span both columns of the form.
    xForm->addRow(chkXAxisGrid_);

    auto* yAxis = new QGroupBox("Y-Axis", this);
    yAxis->setObjectName("grpYAxis");
    edtYAxisTitle_ = Edit(yAxis, "edtYAxisTitle");
    chkYAxisGrid_ = Check(yAxis, "chkYAxisGrid", "Show grid lines");
    chkYAxisInvert_ = Check(yAxis, "chkYAxisInvert", "Invert");
    auto* yForm = new QFormLayout(yAxis);
    yForm->addRow("Title", edtYAxisTitle_);
    yForm->addRow(chkYAxisGrid_);
    yForm->addRow(chkYAxisInvert_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    // accept and reject end the exec call in Execute with Accepted or Rejected respectively.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(xAxis);
    layout->addWidget(yAxis);
    layout->addWidget(buttons);
}

void TfrmChartOptions::Load(const TChartSettings& s) {
    edtChartTitle_->setText(s.Title);
    cmbChartType_->setCurrentIndex(s.Line ? 0 : 1);
    edtXAxisTitle_->setText(s.XTitle);
    chkXAxisGrid_->setChecked(s.XGrid);
    edtYAxisTitle_->setText(s.YTitle);
    chkYAxisGrid_->setChecked(s.YGrid);
    chkYAxisInvert_->setChecked(s.YInverted);
}

TChartSettings TfrmChartOptions::Settings() const {
    TChartSettings s;
    s.Title = edtChartTitle_->text();
    // Any index other than 0, including -1 from an empty combo, reads back as a scatter chart.
    s.Line = cmbChartType_->currentIndex() == 0;
    s.XTitle = edtXAxisTitle_->text();
    s.XGrid = chkXAxisGrid_->isChecked();
    s.YTitle = edtYAxisTitle_->text();
    s.YGrid = chkYAxisGrid_->isChecked();
    s.YInverted = chkYAxisInvert_->isChecked();
    return s;
}

bool TfrmChartOptions::Execute(TChartSettings& settings) {
    // Loading before exec makes the dialog open with the caller's current values, not whatever a
    // previous cancelled run left in the controls.
    Load(settings);
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only on OK; every field of the caller's settings is overwritten, including ones the
    // user did not touch.
    settings = Settings();
    return true;
}
