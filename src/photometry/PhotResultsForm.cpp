/*
 * Shows one row per aperture and keeps its own copy of the rows that Fill receives, so "Add to
 * Report" can pass the selected row, with the current document name, to the report window. The
 * context menu and a double click lead to the same slots. The delete actions only emit signals
 * carrying the selected index; whoever owns the apertures must remove them and call Fill again.
 * Fill keeps the selected index across refills.
 */
#include "photometry/PhotResultsForm.h"

#include "photometry/PhotReportForm.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmPhotResults::TfrmPhotResults(TfrmPhotReport* report, std::function<std::string()> documentName,
                                 QWidget* parent)
    : QDialog(parent), report_(report), documentName_(std::move(documentName)) {
    setWindowTitle("Photometry");
    setWindowFlags(Qt::Tool); // stays above the main window
    setSizeGripEnabled(true);
    lstResults_ = new QTreeWidget(this);
    lstResults_->setObjectName("lstResults");
    lstResults_->setRootIsDecorated(false);
    QStringList captions;
    for (const char* caption : ResultColumnCaptions())
        captions << caption;
    lstResults_->setHeaderLabels(captions);
    // Column 0, the aperture number, is 90 pixels wide and the numeric columns are 80.
    for (int c = 0; c < lstResults_->columnCount(); ++c)
        lstResults_->setColumnWidth(c, c == 0 ? 90 : 80);
    lstResults_->setContextMenuPolicy(Qt::CustomContextMenu);

    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    QAction* deleteItem = popup_->addAction("Delete Item", this, &TfrmPhotResults::DeleteItemClick);
    deleteItem->setObjectName("DeleteItem1");
    QAction* deleteAll = popup_->addAction("Delete All", this, &TfrmPhotResults::DeleteAllClick);
    deleteAll->setObjectName("DeleteAll1");
    popup_->addSeparator();
    QAction* addToReport =
        popup_->addAction("Add to Report", this, &TfrmPhotResults::AddToReportClick);
    addToReport->setObjectName("AddtoReport1");
    // The request gives the position in the viewport's coordinates, so it is mapped from the
    // viewport to the screen for the menu to open under the cursor.
    connect(lstResults_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(lstResults_->viewport()->mapToGlobal(at)); });
    connect(lstResults_, &QTreeWidget::itemDoubleClicked, this, &TfrmPhotResults::AddToReportClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lstResults_);
    resize(600, 200);
}

void TfrmPhotResults::Fill(const std::vector<TResultRow>& rows) {
    // The index is read before clear() drops the selection; it is restored by position, not by
    // content.
    const int selected = SelectedRow();
    rows_ = rows;
    lstResults_->clear();
    for (const TResultRow& row : rows_) {
        QStringList columns;
        for (const std::string& text : row)
            columns << QString::fromStdString(text);
        auto* item = new QTreeWidgetItem(columns);
        // The numeric columns are right-aligned and column 0 keeps the default alignment.
        for (int c = 1; c < lstResults_->columnCount(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        lstResults_->addTopLevelItem(item);
    }
    // A measurement again keeps the row the user picked.
    if (selected >= 0 && selected < lstResults_->topLevelItemCount())
        lstResults_->topLevelItem(selected)->setSelected(true);
}

void TfrmPhotResults::Clear() {
    Fill({});
}

int TfrmPhotResults::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = lstResults_->selectedItems();
    // The index of the first selected item among the top-level rows; -1 when nothing is selected.
    return selected.empty() ? -1 : lstResults_->indexOfTopLevelItem(selected.front());
}

// The row comes from rows_, not from the item texts. Its index matches the list because Fill adds
// the items in the order of rows_.
void TfrmPhotResults::AddToReportClick() {
    const int index = SelectedRow();
    if (index < 0 || !report_)
        return; // nothing selected: nothing added
    // Without a name callback the report gets an empty name.
    report_->AddReportRow(documentName_ ? documentName_() : std::string(),
                          rows_[static_cast<std::size_t>(index)]);
}

void TfrmPhotResults::DeleteItemClick() {
    const int index = SelectedRow();
    // Nothing is removed here; the receiver must delete the aperture and refill the list, or the
    // row stays.
    if (index >= 0)
        emit DeleteItemRequested(index);
}

void TfrmPhotResults::DeleteAllClick() {
    emit DeleteAllRequested();
}
