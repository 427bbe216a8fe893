/*
 * Keeps a TStatisticsReport and mirrors it in a tree list: every change to the report (an added
 * image, a deleted row, a cleared report) is followed by Fill, which rebuilds the whole list, so
 * list position i always shows report row i. Saving and the workbook export go through the
 * replaceable chooser functions, starting in the folder of the last added image that had a file
 * name. CreateStatisticsWindow builds the form once and returns a show action that adds the host's
 * current document each time it runs.
 */
#include "adjust/StatisticsForm.h"

#include "core/Messages.h"
#include "core/fimage.h"
#include "ui/FileDialogFilter.h"
#include "ui/ReportExport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The hint holds the tooltip before the first '|' and the status tip after it: "Save|Save data as
// a CSV file" gives the tooltip "Save" and the status tip "Save data as a CSV file".
QToolButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    const QString h = QString::fromUtf8(hint);
    button->setToolTip(h.section('|', 0, 0));
    button->setStatusTip(h.section('|', 1));
    return button;
}

} // namespace

TfrmStatistics::TfrmStatistics(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Statistics");
    // Above the main window only: modal dialogs opened later must come to the front.
    setWindowFlags(Qt::Tool);
    setModal(false);
    lstReport_ = new QTreeWidget(this);
    lstReport_->setObjectName("lstReport");
    lstReport_->setRootIsDecorated(false);
    QStringList captions;
    // The header takes its captions from the report module, so the list has exactly the eight
    // report columns.
    for (const char* caption : StatisticsColumnCaptions())
        captions << caption;
    lstReport_->setHeaderLabels(captions);
    // With a custom policy the list emits customContextMenuRequested instead of showing a default
    // menu; the connection below opens popup_ there.
    lstReport_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* save = MakeButton(this, "btnSave", "Save", "Save|Save data as a CSV file");
    auto* excel =
        MakeButton(this, "btnExcel", "Excel", "Send to Excel|Send data to Microsoft Excel");
    auto* delItem =
        MakeButton(this, "btnDelItem", "Delete", "Delete Item|Delete the selected item");
    auto* delAll = MakeButton(this, "btnDelAll", "Delete All", "Delete All|Delete all items");
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    QAction* deleteItem = popup_->addAction("&Delete Item");
    deleteItem->setObjectName("DeleteItem1");
    QAction* deleteAll = popup_->addAction("Delete &All");
    deleteAll->setObjectName("DeleteAll1");

    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {save, excel, delItem, delAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(lstReport_);
    resize(760, 260);

    connect(save, &QToolButton::clicked, this, &TfrmStatistics::btnSaveClick);
    connect(excel, &QToolButton::clicked, this, &TfrmStatistics::btnExcelClick);
    connect(delItem, &QToolButton::clicked, this, &TfrmStatistics::btnDelItemClick);
    connect(delAll, &QToolButton::clicked, this, &TfrmStatistics::btnDelAllClick);
    // The popup's two actions share the slots of the Delete and Delete All buttons, so both paths
    // behave alike.
    connect(deleteItem, &QAction::triggered, this, &TfrmStatistics::btnDelItemClick);
    connect(deleteAll, &QAction::triggered, this, &TfrmStatistics::btnDelAllClick);
    connect(lstReport_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(lstReport_->viewport()->mapToGlobal(at)); });

    AskCsvPath = [this](const QString& start) {
        // This filter is written as '|'-separated pairs and goes through QtFileFilter, while the
        // workbook chooser below passes Qt's ';;' form directly.
        return AskSaveFileName(this, "Save", start,
                               QtFileFilter("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*|"), "csv");
    };
    AskWorkbookPath = [this](const QString& start) {
        return AskSaveFileName(this, "Send to Excel", start,
                               "Excel Workbook (*.xlsx);;All Files (*)", "xlsx");
    };
    OpenWorkbook = OpenWorkbookOnDesktop;
}

void TfrmStatistics::AddImage(const TFImage& image) {
    report_.AddImage(image);
    // An image without a file name leaves lastFolder_ as it was, so the choosers keep starting in
    // the previous folder.
    if (!image.FileName.empty())
        lastFolder_ = QFileInfo(QString::fromStdString(image.FileName)).absolutePath();
    Fill();
}

void TfrmStatistics::Fill() {
    // Rebuilding from scratch keeps list indexes equal to report indexes, which btnDelItemClick
    // relies on.
    lstReport_->clear();
    for (const TStatisticsRow& row : report_.Rows()) {
        QStringList columns;
        for (const std::string& text : row)
            columns << QString::fromStdString(text);
        lstReport_->addTopLevelItem(new QTreeWidgetItem(columns));
    }
    for (int c = 0; c < lstReport_->columnCount(); ++c)
        lstReport_->resizeColumnToContents(c);
}

void TfrmStatistics::btnSaveClick() {
    SaveReportCsv(AskCsvPath, lastFolder_, report_.Csv());
}

void TfrmStatistics::btnExcelClick() {
    // The default file name goes with lastFolder_ to the chooser; the lambda reads report_ by
    // reference, so it writes the rows as they are when SendWorkbook calls it.
    SendWorkbook(
        AskWorkbookPath, lastFolder_, "Zelvane Image Statistics.xlsx",
        [&](const std::string& file) { return WriteStatisticsWorkbook(report_.Rows(), file); },
        OpenWorkbook);
}

void TfrmStatistics::btnDelItemClick() {
    // With no current item the index is -1 and nothing happens. A colour image has three rows, and
    // this removes only the selected one.
    const int index = lstReport_->indexOfTopLevelItem(lstReport_->currentItem());
    if (index < 0)
        return;
    report_.Delete(static_cast<std::size_t>(index));
    Fill();
}

void TfrmStatistics::btnDelAllClick() {
    TMessage message;
    message.Kind = TMessageKind::Confirmation;
    message.Text = "Are you sure you want to delete all items in this report?";
    message.Buttons = TMessageButtons::YesNo;
    // Any answer other than Yes leaves the report untouched.
    if (ShowMessage(message) != TMessageResult::Yes)
        return;
    report_.Clear();
    Fill();
}

// The form is created once, owned by parent; each run of the returned action appends the host's
// current document before showing and raising the window. host is captured by reference and must
// outlive the form.
TToolWindow CreateStatisticsWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmStatistics(parent);
    return {form, [form, &host] {
                form->AddImage(host.Document());
                form->show();
                form->raise();
            }};
}
