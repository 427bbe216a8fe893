// The photometry results, report and chart windows and the chart options, driven offscreen.

#include "gui/FindControl.h"
#include "photometry/ChartOptionsForm.h"
#include "photometry/PhotChartForm.h"
#include "photometry/PhotReportForm.h"
#include "photometry/PhotResultsForm.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <QtTest>

namespace {

// Result builds one results row of seven texts: the aperture number, fixed X 12.500 and Y 30.250,
// the given magnitude, a difference that is "-" when the magnitude is "-" and 0.100 otherwise,
// then 150.000 and 0.007. For example, Result(1, "10.400") gives {"1", "12.500", "30.250",
// "10.400", "0.100", "150.000", "0.007"}.
TResultRow Result(int number, const char* magnitude) {
    // The text is compared as a std::string, so "-" matches by content rather than by pointer.
    const bool none = std::string(magnitude) == "-";
    return {std::to_string(number), "12.500",  "30.250", magnitude,
            none ? "-" : "0.100",   "150.000", "0.007"};
}

// The list is cleared first so that exactly one row is selected, which the Add, Delete and chart
// actions below rely on.
void Select(QTreeWidget* list, int row) {
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
}

// Runs fn on the next modal dialog that opens.
void OnNextModal(const std::function<void(QDialog&)>& fn) {
    // A zero-delay single shot only runs once the event loop turns, which happens inside the modal
    // dialog's own loop. That is why OnNextModal must be called before the click that opens the
    // dialog. A failed QVERIFY returns from this lambda only, and fn is then skipped.
    QTimer::singleShot(0, [fn] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        fn(*dialog);
    });
}

} // namespace

class TestPhotometryReport : public QObject {
    Q_OBJECT

private slots:
    // The forms are chained options, then chart, then report, then results. The results form reads
    // the image name through the callable each time a row is added, so reassigning name later
    // changes what the next added row is labelled with.
    void ResultsAddTheSelectedRowToTheReport() {
        TfrmChartOptions options;
        TfrmPhotChart chart(&options);
        TfrmPhotReport report(&chart);
        std::string name = "/images/night/v1-003.fits";
        // The lambda captures name by reference, so name must outlive results.
        TfrmPhotResults results(&report, [&] { return name; });
        results.Fill({Result(0, "10.000"), Result(1, "10.400")});
        auto* list = Find<QTreeWidget>(results, "lstResults");
        QCOMPARE(list->columnCount(), 7);
        QCOMPARE(list->headerItem()->text(0), QString("Aperture No"));
        QCOMPARE(list->topLevelItem(1)->text(3), QString("10.400"));

        // With no row selected, Add to Report neither adds a row nor shows the report window.
        Find<QAction>(results, "AddtoReport1")->trigger(); // nothing selected: nothing added
        QVERIFY(report.Report().Rows().empty());
        QVERIFY(!report.isVisible());

        Select(list, 1);
        Find<QAction>(results, "AddtoReport1")->trigger();
        QVERIFY(report.isVisible());
        // The first column holds only the file name of "/images/night/v1-003.fits". The other six
        // texts are copied from results row 1, which has the 10.400 magnitude.
        const TReportRow want = {"v1-003.fits", "12.500",  "30.250", "10.400",
                                 "0.100",       "150.000", "0.007"};
        QCOMPARE(report.Report().Rows().size(), std::size_t(1));
        QVERIFY(report.Report().Rows()[0] == want);
        // "Paste" has no directory part, so the double-clicked row is expected to keep that name
        // unchanged.
        name = "Paste";
        // Emitting the signal directly stands in for a real double click, so the window does not
        // need to be shown.
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        QCOMPARE(report.Report().Rows().size(), std::size_t(2));
        QCOMPARE(report.Report().Rows()[1][0], std::string("Paste"));

        // Measuring again keeps the selection; deleting asks for the aperture's removal.
        results.Fill({Result(0, "10.000"), Result(1, "10.500")});
        // Filling again with new magnitudes leaves row 1 selected, so the next actions still act
        // on it.
        QCOMPARE(results.SelectedRow(), 1);
        QSignalSpy deleteItem(&results, &TfrmPhotResults::DeleteItemRequested);
        QSignalSpy deleteAll(&results, &TfrmPhotResults::DeleteAllRequested);
        Find<QAction>(results, "DeleteItem1")->trigger();
        QCOMPARE(deleteItem.size(), 1);
        // The request carries the selected row's index (1) as its only checked argument.
        QCOMPARE(deleteItem[0][0].toInt(), 1);
        Find<QAction>(results, "DeleteAll1")->trigger();
        QCOMPARE(deleteAll.size(), 1);
        results.Clear();
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    // The report gets its rows through AddReportRow with full paths. Its file, workbook and chart
    // actions are driven through stubbed path and open callbacks, so no real dialog or spreadsheet
    // program opens.
    void ReportCommandsAndExports() {
        TMessageRecorder messages;
        TTempDir dir;
        TfrmChartOptions options;
        TfrmPhotChart chart(&options);
        TfrmPhotReport report(&chart);
        auto* list = Find<QTreeWidget>(report, "lstReport");
        QCOMPARE(list->columnCount(), 7);
        QCOMPARE(list->columnWidth(0), 125);
        QCOMPARE(list->columnWidth(6), 85);
        QCOMPARE(Find<QAction>(report, "btnChart")->toolTip(), QString("Create Chart"));
        QCOMPARE(Find<QAction>(report, "btnChart")->statusTip(),
                 QString("Create a chart showing the magnitudes"));

        // The third magnitude is "-", standing for a row with no magnitude, which the chart must
        // skip.
        const char* magnitudes[] = {"10.500", "10.700", "-", "10.600"};
        for (int i = 0; i < 4; ++i) {
            std::string name = "f0.fits";
            // Replacing the digit gives f0.fits, f1.fits, f2.fits and f3.fits, each as a full path
            // inside the temp dir.
            name[1] = static_cast<char>('0' + i);
            report.AddReportRow(dir.Path(name), Result(0, magnitudes[i]));
        }
        QCOMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("f0.fits"));

        // Delete Item with nothing selected does nothing; then the "-" row goes.
        list->clearSelection();
        // With no selection, Delete Item removes nothing.
        Find<QAction>(report, "btnDelItem")->trigger();
        QCOMPARE(list->topLevelItemCount(), 4);

        // A chart skips the row without a magnitude and keeps the others' numbers.
        Find<QAction>(report, "btnChart")->trigger();
        QVERIFY(chart.isVisible());
        // X is the row index and Y the magnitude. Row 2 ("-") is left out without renumbering, so
        // X jumps from 1 to 3.
        const QList<QPointF> withGap = {{0, 10.5}, {1, 10.7}, {3, 10.6}};
        QCOMPARE(chart.LineSeries()->points(), withGap);
        QCOMPARE(chart.PointSeries()->points(), withGap);

        Select(list, 2);
        Find<QAction>(report, "btnDelItem")->trigger();
        QCOMPARE(list->topLevelItemCount(), 3);
        Find<QAction>(report, "btnChart")->trigger();
        // Once the "-" row is deleted, the rows renumber and 10.600 moves from X 3 to X 2.
        const QList<QPointF> three = {{0, 10.5}, {1, 10.7}, {2, 10.6}};
        QCOMPARE(chart.LineSeries()->points(), three);

        QString offered;
        // The stub records the start directory the report offers and answers with a path that has
        // no extension. The file is then read back as report.csv, so the extension is added by the
        // report.
        report.AskCsvPath = [&](const QString& start) {
            offered = start;
            return QString::fromStdString(dir.Path("report"));
        };
        Find<QAction>(report, "btnSave")->trigger();
        // The offered directory has no trailing separator, while dir.Path() does, so one is
        // appended before comparing.
        QCOMPARE(offered + "/", QString::fromStdString(dir.Path()));
        const std::string csv = FileBytes(dir.Path("report.csv"));
        // Three rows give three CR LF endings, and the absence of "\r\r" shows that each ending is
        // a single CR LF.
        QCOMPARE(QString::fromStdString(csv).count("\r\n"), 3);
        QVERIFY(csv.find("\r\r") == std::string::npos);
        QCOMPARE(QString::fromStdString(csv).section("\r\n", 0, 0),
                 QString("f0.fits,12.500,30.250,10.500,0.100,150.000,0.007"));
        // A path inside a directory that does not exist makes the save fail, and the report shows
        // an error message.
        report.AskCsvPath = [&](const QString&) {
            return QString::fromStdString(dir.Path("missing/report.csv"));
        };
        Find<QAction>(report, "btnSave")->trigger();
        QCOMPARE(messages.Last().Kind, TMessageKind::Error);

        QString opened;
        // OpenWorkbook is stubbed so that nothing launches. AskWorkbookPath returns the start it
        // is offered, so the workbook lands at the report's default path.
        report.OpenWorkbook = [&](const QString& path) { opened = path; };
        report.AskWorkbookPath = [&](const QString& start) { return start; };
        Find<QAction>(report, "btnExcel")->trigger();
        // The offered start is the default workbook name inside the temp dir used for the CSV.
        QCOMPARE(opened, QString::fromStdString(dir.Path("Zelvane Image Photometry.xlsx")));
        QVERIFY(QFileInfo(opened).size() > 0);
        report.AskWorkbookPath = [&](const QString&) {
            return QString::fromStdString(dir.Path("missing/book.xlsx"));
        };
        // The recorder is cleared so that the count of one at the end covers only this workbook
        // error.
        messages.Clear();
        Find<QAction>(report, "btnExcel")->trigger();
        QCOMPARE(messages.Last().Text, std::string("Error Establishing Communication"));
        QCOMPARE(messages.Last().Title, std::string("Error"));

        // Delete All removes every row without a question, since no message is added beyond the
        // workbook error.
        Find<QAction>(report, "btnDelAll")->trigger(); // no question asked
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(messages.Count(), std::size_t(1));
    }

    void ChartLooksAndOptions() {
        TfrmChartOptions options;
        TfrmPhotChart chart(&options);
        // The chart settings start out default except for the three titles. A line series is
        // shown, the point series is hidden, there is no legend, and the magnitude axis has no
        // line, three decimals and a range padded beyond 10.5 to 10.7.
        chart.CreateChart({{0, 10.5}, {1, 10.7}, {2, 10.6}});
        TChartSettings initial;
        initial.Title = "Photometry";
        initial.XTitle = "Observation Number";
        initial.YTitle = "Magnitude";
        QVERIFY(chart.Settings() == initial);
        QVERIFY(chart.LineSeries()->isVisible());
        QVERIFY(!chart.PointSeries()->isVisible());
        QVERIFY(!chart.Chart()->legend()->isVisible());
        QVERIFY(!chart.MagnitudeAxis()->isLineVisible());
        QCOMPARE(chart.MagnitudeAxis()->labelFormat(), QString("%.3f"));
        QVERIFY(chart.MagnitudeAxis()->min() < 10.5 && chart.MagnitudeAxis()->max() > 10.7);

        // Cancel changes nothing.
        OnNextModal([](QDialog& dialog) {
            QCOMPARE(Find<QLineEdit>(dialog, "edtChartTitle")->text(), QString("Photometry"));
            QCOMPARE(Find<QComboBox>(dialog, "cmbChartType")->currentText(), QString("Line Chart"));
            Find<QLineEdit>(dialog, "edtChartTitle")->setText("Changed");
            Find<QPushButton>(dialog, "btnCancel")->click();
        });
        // The click opens the options dialog modally, and the lambda queued just before runs
        // inside it. After Cancel, the edited title is discarded.
        Find<QToolButton>(chart, "btnOptions")->click();
        QVERIFY(chart.Settings() == initial);

        // OK: scatter, titles, grids, and the magnitude axis inverted (brighter up).
        OnNextModal([](QDialog& dialog) {
            Find<QLineEdit>(dialog, "edtChartTitle")->setText("RR Lyr");
            Find<QComboBox>(dialog, "cmbChartType")->setCurrentText("Scatter Chart");
            Find<QLineEdit>(dialog, "edtXAxisTitle")->setText("Frame");
            Find<QCheckBox>(dialog, "chkXAxisGrid")->setChecked(true);
            Find<QLineEdit>(dialog, "edtYAxisTitle")->setText("V");
            Find<QCheckBox>(dialog, "chkYAxisInvert")->setChecked(true);
            Find<QPushButton>(dialog, "btnOK")->click();
        });
        // Only the X grid was ticked, so the magnitude axis gets no grid lines, and only the
        // magnitude axis is reversed.
        Find<QToolButton>(chart, "btnOptions")->click();
        QCOMPARE(chart.Chart()->title(), QString("RR Lyr"));
        QVERIFY(!chart.LineSeries()->isVisible());
        QVERIFY(chart.PointSeries()->isVisible());
        QCOMPARE(chart.ObservationAxis()->titleText(), QString("Frame"));
        QVERIFY(chart.ObservationAxis()->isGridLineVisible());
        QCOMPARE(chart.MagnitudeAxis()->titleText(), QString("V"));
        QVERIFY(!chart.MagnitudeAxis()->isGridLineVisible());
        QVERIFY(chart.MagnitudeAxis()->isReverse());
        QVERIFY(!chart.ObservationAxis()->isReverse());
        // Reopening the dialog shows the chosen type, so OK kept it in the options form.
        OnNextModal([](QDialog& dialog) {
            QCOMPARE(Find<QComboBox>(dialog, "cmbChartType")->currentText(),
                     QString("Scatter Chart"));
            Find<QPushButton>(dialog, "btnCancel")->click();
        });
        Find<QToolButton>(chart, "btnOptions")->click();
    }

    void ChartSavePrint() {
        TMessageRecorder messages;
        TTempDir dir;
        TfrmChartOptions options;
        TfrmPhotChart chart(&options);
        chart.CreateChart({{0, 10.5}, {1, 10.7}});
        // The stub returns a path without an extension; the chart adds ".bmp", which is what is
        // loaded back.
        chart.AskBitmapPath = [&](const QString&) { return QString::fromStdString(dir.Path("c")); };
        Find<QToolButton>(chart, "btnSave")->click();
        const QImage saved(QString::fromStdString(dir.Path("c.bmp")));
        // The saved bitmap has the size of the Chart1 widget, and its bottom-left pixel is white.
        QCOMPARE(saved.size(), chart.findChild<QWidget*>("Chart1")->size());
        QCOMPARE(saved.pixelColor(0, saved.height() - 1), QColor(Qt::white));
        QCOMPARE(messages.Count(), std::size_t(0));

        // Two copies: two landscape pages.
        const QString pdf = QString::fromStdString(dir.Path("chart.pdf"));
        bool landscape = false;
        // The stub reports whether the printer reached it already set to landscape, then redirects
        // output to a PDF with two copies. Returning true lets printing go on.
        chart.AskPrinter = [&](QPrinter& printer, QWidget*) {
            landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setCopyCount(2);
            return true;
        };
        Find<QToolButton>(chart, "btnPrint")->click();
        QVERIFY(landscape);
        const QString bytes =
            QString::fromLatin1(QByteArray::fromStdString(FileBytes(dir.Path("chart.pdf"))));
        // The pattern counts "/Type /Page" objects but not the "/Pages" tree node, so two copies
        // give two page objects.
        QCOMPARE(bytes.count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
    }
};

QTEST_MAIN(TestPhotometryReport)
#include "test_photometry_report.moc"
