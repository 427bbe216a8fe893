#pragma once
// The "Photometry Report" window: rows from the results of many images, saved as CSV, exported
// as a workbook, and charted.

#include "photometry/PhotometryReport.h"

#include <QDialog>

#include <functional>

class QMenu;
class QTreeWidget;
class TfrmPhotChart;

class TfrmPhotReport : public QDialog {
    Q_OBJECT
public:
    TfrmPhotReport(TfrmPhotChart* chart, QWidget* parent = nullptr);

    // Appends the row (the document's name without folder and the result's six values) and
    // shows the window.
    void AddReportRow(const std::string& documentName, const TResultRow& result);
    const TPhotometryReport& Report() const { return report_; }

    // Replaceable in tests: file choosers given a default path (the chosen one or ""), and the
    // desktop's application for the written workbook.
    std::function<QString(const QString&)> AskCsvPath;
    std::function<QString(const QString&)> AskWorkbookPath;
    std::function<void(const QString&)> OpenWorkbook;

public slots:
    void btnSaveClick();
    void btnExcelClick();
    void btnDelItemClick();
    void btnDelAllClick();
    void btnChartClick();

private:
    void Fill();

    TfrmPhotChart* chart_;
    TPhotometryReport report_;
    QString lastFolder_;
    QTreeWidget* lstReport_;
    QMenu* popup_;
};
