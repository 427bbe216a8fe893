/*
 * Builds the kernel list dialog on the shared adjust-tool form and reports the selected row as the
 * filter's parameters.
 */
#include "sharpen/FilterForm.h"

#include "sharpen/ConvKernels.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

TfrmFilter::TfrmFilter(QWidget* parent)
    : TAdjustToolForm(ConvolutionFilterToolInfo, FilterProtocol, parent) {
    setWindowTitle("Convolution Filters");
    auto* group = new QGroupBox("Filters", this);
    group->setObjectName("grpFilters");
    lstFilters_ = new QListWidget(group);
    lstFilters_->setObjectName("lstFilters");
    // Rows follow kernel indices, so the current row is the kernel index.
    for (int i = 0; i < ConvKernelCount; ++i)
        lstFilters_->addItem(ConvKernel(i).Name);
    lstFilters_->setCurrentRow(0);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(lstFilters_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(MakeButtonRow(false));
    setMinimumSize(320, 380);
    DisableWhileBusy({lstFilters_, PreviewBox()});
    // Each change of selection calls UpdatePreview.
    connect(lstFilters_, &QListWidget::currentRowChanged, this, &TfrmFilter::UpdatePreview);
}

TfrmFilter::~TfrmFilter() = default;

TFilterParams TfrmFilter::Params() const {
    // currentRow is -1 when nothing is selected, and max turns that into kernel 0.
    return {std::max(0, lstFilters_->currentRow())};
}

TToolWindow CreateConvolutionFilterWindow(TToolHost& host, QWidget* parent) {
    return CreateAdjustWindow<TfrmFilter>(host, parent);
}
