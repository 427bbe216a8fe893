#pragma once
// The photometry results window ("Photometry"): one row per aperture. "Add to Report" (or a
// double click) copies the selected row into the report; "Delete Item" and "Delete All" remove
// apertures.

#include "photometry/PhotometryResults.h"

#include <QDialog>

#include <functional>
#include <string>

class QMenu;
class QTreeWidget;
class TfrmPhotReport;

class TfrmPhotResults : public QDialog {
    Q_OBJECT
public:
    // documentName: the main window's current document name, for the report's "File".
    TfrmPhotResults(TfrmPhotReport* report, std::function<std::string()> documentName,
                    QWidget* parent = nullptr);

    void Fill(const std::vector<TResultRow>& rows);
    void Clear();
    const std::vector<TResultRow>& Rows() const { return rows_; }
    // The selected row, -1 for none.
    int SelectedRow() const;

signals:
    void DeleteItemRequested(int index);
    void DeleteAllRequested();

public slots:
    void AddToReportClick();
    void DeleteItemClick();
    void DeleteAllClick();

private:
    TfrmPhotReport* report_;
    std::function<std::string()> documentName_;
    std::vector<TResultRow> rows_;
    QTreeWidget* lstResults_;
    QMenu* popup_;
};
