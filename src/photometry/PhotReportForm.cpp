/*
 * Shows the accumulated photometry report rows in a tree widget and offers CSV saving, workbook
 * export, deletion of one or all rows, and a chart of the magnitudes. The rows live in report_,
 * and each change to it is followed by Fill, which rebuilds the whole list from report_.Rows(), so
 * list row i always matches report row i. AddReportRow also records the folder of an absolute
 * document path in lastFolder_, the starting folder of the save and export dialogs. Those dialogs
 * and the workbook opener are function members that can be replaced.
 */
#include "photometry/PhotReportForm.h"

#include "photometry/PhotChartForm.h"
#include "ui/FileDialogFilter.h"
#include "ui/ReportExport.h"

#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmPhotReport::TfrmPhotReport(TfrmPhotChart* chart, QWidget* parent)
    : QDialog(parent), chart_(chart) {
    setWindowTitle("Photometry Report");
    setWindowFlags(Qt::Tool); // stays above the main window
    setSizeGripEnabled(true);
    lstReport_ = new QTreeWidget(this);
    lstReport_->setObjectName("lstReport");
    lstReport_->setRootIsDecorated(false);
    QStringList captions;
    for (const char* caption : ReportColumnCaptions())
        captions << caption;
    lstReport_->setHeaderLabels(captions);
    for (int c = 0; c < lstReport_->columnCount(); ++c)
        lstReport_->setColumnWidth(c, c == 0 ? 125 : 85);
    lstReport_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* tools = new QToolBar(this);
    tools->setObjectName("tbrReport");
    const auto add = [&](const char* name, const char* text, const char* hint, auto slot) {
        QAction* action = tools->addAction(text, this, slot);
        action->setObjectName(name);
        const QString h = QString::fromUtf8(hint);
        // Each hint holds "tool tip|status tip": section 0 is the text before the first '|',
        // section(1) everything after it; "Save|Save data as a CSV file" gives tool tip "Save" and
        // status tip "Save data as a CSV file".
        action->setToolTip(h.section('|', 0, 0));
        action->setStatusTip(h.section('|', 1));
        return action;
    };
    add("btnSave", "Save", "Save|Save data as a CSV file", &TfrmPhotReport::btnSaveClick);
    add("btnExcel", "Send to Excel", "Send to Excel|Send data to Microsoft Excel",
        &TfrmPhotReport::btnExcelClick);
    QAction* delItem =
        add("btnDelItem", "Delete Item", "Delete Item|Delete an item from the report",
            &TfrmPhotReport::btnDelItemClick);
    QAction* delAll = add("btnDelAll", "Delete All", "Delete All|Delete all items from the report",
                          &TfrmPhotReport::btnDelAllClick);
    add("btnChart", "Create Chart", "Create Chart|Create a chart showing the magnitudes",
        &TfrmPhotReport::btnChartClick);

    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    // The popup reuses the toolbar's QAction objects, so both run the same slots.
    popup_->addAction(delItem);
    popup_->addAction(delAll);
    connect(lstReport_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(lstReport_->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(lstReport_);
    resize(660, 280);

    AskCsvPath = [this](const QString& start) {
        return AskSaveFileName(this, "Save", start,
                               QtFileFilter("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*|"), "csv");
    };
    AskWorkbookPath = [this](const QString& start) {
        return AskSaveFileName(this, "Send to Excel", start,
                               "Excel Workbook (*.xlsx);;All Files (*)", "xlsx");
    };
    OpenWorkbook = OpenWorkbookOnDesktop;
}

void TfrmPhotReport::AddReportRow(const std::string& documentName, const TResultRow& result) {
    report_.AddReportRow(documentName, result);
    const QFileInfo file(QString::fromStdString(documentName));
    // A relative or empty document name leaves lastFolder_ unchanged.
    if (file.isAbsolute())
        lastFolder_ = file.absolutePath();
    Fill();
    // Every added row shows the report window and brings it to the front.
    show();
    raise();
}

void TfrmPhotReport::Fill() {
    lstReport_->clear();
    for (const TReportRow& row : report_.Rows()) {
        QStringList columns;
        for (const std::string& text : row)
            columns << QString::fromStdString(text);
        lstReport_->addTopLevelItem(new QTreeWidgetItem(columns));
    }
}

void TfrmPhotReport::btnSaveClick() {
    SaveReportCsv(AskCsvPath, lastFolder_, report_.Csv());
}

void TfrmPhotReport::btnExcelClick() {
    SendWorkbook(
        AskWorkbookPath, lastFolder_, "Zelvane Image Photometry.xlsx",
        [&](const std::string& file) { return WritePhotometryWorkbook(report_.Rows(), file); },
        OpenWorkbook);
}

void TfrmPhotReport::btnDelItemClick() {
    const QList<QTreeWidgetItem*> selected = lstReport_->selectedItems();
    // Only the first selected item is deleted; with nothing selected the index is -1 and nothing
    // changes.
    const int index = selected.empty() ? -1 : lstReport_->indexOfTopLevelItem(selected.front());
    if (index < 0)
        return;
    report_.Delete(static_cast<std::size_t>(index));
    Fill();
}

void TfrmPhotReport::btnDelAllClick() {
    report_.Clear();
    Fill();
}

void TfrmPhotReport::btnChartClick() {
    // A null chart_ does nothing; otherwise ChartPoints turns the current rows into points and the
    // chart window is shown with them.
    if (chart_)
        chart_->CreateChart(ChartPoints(report_.Rows()));
}
