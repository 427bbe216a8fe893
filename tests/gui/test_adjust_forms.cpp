// The Gamma and Brightness and Contrast dialogs driven by their controls, offscreen; the
// Statistics window's rows and exports; the Histogram dialog's series.

#include "adjust/BriConForm.h"
#include "adjust/GammaForm.h"
#include "adjust/HistogramForm.h"
#include "adjust/StatisticsForm.h"
#include "app/QtDispatcher.h"
#include "core/fimage.h"
#include "gui/AdjustFormTestSupport.h"
#include "support/FailingTools.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "ui/DesktopOpen.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QAbstractSeries>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <new>

namespace {

// A gamma dialog whose session runs TTablelessGamma, built with only the standard button row. Its
// gamma comes from the public field instead of a control, so the test can change it between two OK
// clicks.
class TTablelessForm : public TAdjustToolForm<TAdjustToolSession<TTablelessGamma>> {
public:
    // MakeButtonRow supplies btnOK and btnCancel, which the test finds by name and clicks.
    TTablelessForm() : TAdjustToolForm(GammaToolInfo, GammaProtocol, nullptr) {
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(MakeButtonRow());
    }
    // Reads Gamma at each call, so whatever the test sets before a click is what the next apply
    // uses.
    TGammaParams Params() const override { return {Gamma}; }
    // At 9.0 the first apply in AFailedApplyKeepsTheDialogOpenAndSaysWhy fails. The test sets 2.0
    // before its second OK.
    float Gamma = 9.0f;

private:
    // Reset does nothing, because this form has no controls to put back.
    void btnResetClick() override {}
};

} // namespace

// One TQtDispatcher serves every test. It is made in initTestCase, handed to each TRecordingHost,
// and deleted in cleanupTestCase.
class TestAdjustForms : public QObject {
    Q_OBJECT
    TQtDispatcher* dispatcher_ = nullptr;

private slots:
    void initTestCase() { dispatcher_ = new TQtDispatcher; }
    void cleanupTestCase() { delete dispatcher_; }

    // Three copies of one pattern: one for the dialog to change, one changed by the engine
    // directly as the expected result, and one kept to compare after undo.
    void GammaOkMatchesTheEngineAndUndoRestores() {
        auto image = MakeRgb24(60, 40, Pattern());
        auto expected = MakeRgb24(60, 40, Pattern());
        auto original = MakeRgb24(60, 40, Pattern());
        QVERIFY(ApplyGamma(*expected, 2.3f).Ok());
        TRecordingHost hooks(*image, dispatcher_);
        TfrmGamma form;
        form.SetHost(&hooks);
        // exec blocks in a modal loop, so the controls are driven from a zero-delay timer that
        // fires inside that loop.
        QTimer::singleShot(0, [&] {
            // A typed value goes to the nearest tenth through the slider.
            Find<TSpinEdit>(form, "edtGamma")->setValue(2.34);
            // 2.34 to the nearest tenth is 2.3. The slider holds it as 23 tenths, and the spin box
            // then reads back 2.3.
            QCOMPARE(Find<TTrackBar>(form, "trkGamma")->value(), 23);
            QCOMPARE(Find<TSpinEdit>(form, "edtGamma")->value(), 2.3);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *expected));
        QVERIFY(Find<QPushButton>(form, "btnOK")->isEnabled());
        // The last progress text is empty, so progress was cleared when the apply ended. "100%"
        // was shown somewhere along the way.
        QVERIFY(hooks.Progress.back().empty());
        QVERIFY(Contains(hooks.Progress, "100%"));
        // The host's undo store holds the pixels from before OK, so restoring them gives back the
        // original.
        QVERIFY(hooks.Undo.UndoRestore(*image));
        QVERIFY(SamePixels(*image, *original));
    }

    void GammaCancelLeavesThePixelsAndShowsThemAgain() {
        // Values 100 + x * y run from 100 up to 100 + 49 * 29 = 1621, well inside 16 bits.
        auto image = MakeGrey16(50, 30, [](int x, int y) { return std::uint16_t(100 + x * y); });
        auto original = MakeGrey16(50, 30, [](int x, int y) { return std::uint16_t(100 + x * y); });
        // The screen bytes before any change. The preview at slider 40 must alter them, and Cancel
        // must bring them back.
        const auto shown = DisplayBytes(*image);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmGamma form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            Find<TTrackBar>(form, "trkGamma")->setValue(40);
            QTRY_VERIFY(DisplayBytes(*image) != shown); // the preview is on screen
            // Reset puts the gamma back to 1.0 before Cancel, so Cancel is checked after both a
            // preview and a reset.
            Find<QPushButton>(form, "btnReset")->click();
            QCOMPARE(Find<TSpinEdit>(form, "edtGamma")->value(), 1.0);
            Find<QPushButton>(form, "btnCancel")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(SamePixels(*image, *original));
        QVERIFY(DisplayBytes(*image) == shown);
        // Cancel leaves no undo step and adds nothing to ModeResets.
        QCOMPARE(hooks.ModeResets, 0);
        QVERIFY(!hooks.Undo.Available());
    }

    // An apply that fails leaves the dialog open with its controls back, says why, and changes
    // nothing; the next OK works.
    void AFailedApplyKeepsTheDialogOpenAndSaysWhy() {
        // Made before the dialog, so it records the error that the first OK raises.
        TMessageRecorder messages;
        auto image = MakeRgb24(30, 20, Pattern());
        TRecordingHost hooks(*image, dispatcher_);
        TTablelessForm form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            auto* ok = Find<QPushButton>(form, "btnOK");
            ok->click();
            // The error is not there at once after the click, so the test polls until it is
            // recorded before checking the dialog.
            QTRY_COMPARE(messages.Count(TMessageKind::Error), std::size_t{1});
            QCOMPARE(messages.Last().Text, std::string("Not enough memory for gamma."));
            QVERIFY(form.isVisible());
            QVERIFY(ok->isEnabled());
            QVERIFY(Find<QPushButton>(form, "btnCancel")->isEnabled());
            // The pixels still equal a fresh copy of the pattern, so the failed apply wrote
            // nothing.
            QVERIFY(SamePixels(*image, *MakeRgb24(30, 20, Pattern())));
            form.Gamma = 2.0f;
            ok->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        // After the second OK with gamma 2.0, the pixels differ from the pattern, so that apply
        // was written.
        QVERIFY(!SamePixels(*image, *MakeRgb24(30, 20, Pattern())));
    }

    void BriConOkMatchesTheEngine() {
        auto image = MakeRgb24(40, 30, Pattern());
        auto expected = MakeRgb24(40, 30, Pattern());
        // Brightness 15 and contrast 20, the values the controls are set to below, so the dialog's
        // result must match this one.
        QVERIFY(ApplyBriCon(*expected, {15, 20}).Ok());
        TRecordingHost hooks(*image, dispatcher_);
        TfrmBriCon form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            Find<TTrackBar>(form, "trkBri")->setValue(15);
            QCOMPARE(Find<TSpinEdit>(form, "edtBri")->value(), 15.0);
            Find<TSpinEdit>(form, "edtCon")->setValue(20);
            QCOMPARE(Find<TTrackBar>(form, "trkCon")->value(), 20);
            // TablesBuilt counts the session's table builds. Moving the slider to the position it
            // already has must not add one.
            const int built = form.Session()->TablesBuilt();
            Find<TTrackBar>(form, "trkBri")->setValue(15); // same position: no new tables
            QCOMPARE(form.Session()->TablesBuilt(), built);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *expected));
        QVERIFY(hooks.Undo.Available());
        // Reset still acts on the closed dialog and puts contrast back to 0.
        Find<QPushButton>(form, "btnReset")->click();
        QCOMPARE(Find<TSpinEdit>(form, "edtCon")->value(), 0.0);
    }

    void StatisticsRowsDeleteAndExports() {
        // Every question is answered No, so the first Delete All keeps the rows.
        TMessageRecorder messages(TMessageResult::No);
        TTempDir dir;
        auto colour = MakeRgb24(3, 2, Pattern());
        colour->FileName = dir.Path("moon.png");
        auto grey = MakeGrey16(2, 2, [](int x, int) { return std::uint16_t(x); });
        TfrmStatistics form;
        form.AddImage(*colour);
        form.AddImage(*grey);
        auto* list = Find<QTreeWidget>(form, "lstReport");
        // Two images give four rows. Row 0 is named after the colour image's file, and row 3 shows
        // * in its second column.
        QCOMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("moon.png"));
        QCOMPARE(list->topLevelItem(3)->text(1), QString("*"));

        // The path callback is replaced so no dialog opens. It returns a name without extension,
        // and the form saves to r.csv.
        form.AskCsvPath = [&](const QString&) { return QString::fromStdString(dir.Path("r")); };
        form.btnSaveClick();
        // Counting CRLF pairs checks both the number of lines written and their Windows line ends.
        QCOMPARE(QString::fromStdString(FileBytes(dir.Path("r.csv"))).count("\r\n"), 4);

        QString opened;
        form.OpenWorkbook = [&](const QString& path) { opened = path; };
        QString offered;
        // Returns the path offered unchanged. The workbook therefore takes the default name in
        // moon.png's folder, and the same path goes to OpenWorkbook.
        form.AskWorkbookPath = [&](const QString& start) {
            offered = start;
            return start;
        };
        form.btnExcelClick();
        QCOMPARE(offered, QString::fromStdString(dir.Path("Zelvane Image Statistics.xlsx")));
        QCOMPARE(opened, offered);
        QVERIFY(QFileInfo(opened).size() > 0);
        // A folder that does not exist makes the save fail, which shows the message checked below.
        form.AskWorkbookPath = [&](const QString&) {
            return QString::fromStdString(dir.Path("missing/book.xlsx"));
        };
        form.btnExcelClick();
        QCOMPARE(messages.Last().Text, std::string("Error Establishing Communication"));

        // Deleting the selected row leaves three.
        list->setCurrentItem(list->topLevelItem(1));
        Find<QToolButton>(form, "btnDelItem")->click();
        QCOMPARE(list->topLevelItemCount(), 3);
        Find<QToolButton>(form, "btnDelAll")->click(); // answered No
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(messages.Last().Text,
                 std::string("Are you sure you want to delete all items in this report?"));
        // Answered Yes this time, so Delete All empties the list.
        TMessageRecorder yes(TMessageResult::Yes);
        Find<QToolButton>(form, "btnDelAll")->click();
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    void SavingAsksBeforeReplacingAndSaysWhereTheWorkbookIs() {
        TTempDir dir;
        // An existing h.bmp whose text "old" must survive the declined replace.
        WriteBytes(dir.Path("h.bmp"), "old");
        auto colour = MakeRgb24(4, 4, Pattern());
        TfrmHistogram histogram;
        histogram.SetDocument(colour.get());
        // The user types "h" in the real dialog: the extension is added before the dialog's
        // question about an existing file, which is answered No.
        QString question;
        bool typed = false;
        int ticks = 0;
        // Polls every 20 ms while btnSaveClick blocks in the file dialog, answering whichever
        // modal window is up.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // This is the replace question: its text is kept and No is clicked, so the file dialog
            // stays open.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // The name is typed into the dialog's own field: the folder view loads on a
                // thread, so selecting a file in it may come too early to take.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // The name is typed once. Later ticks reject the dialog once the question has been
                // seen, or after 250 ticks (about 5 seconds), so the test cannot hang.
                if (!typed && name) {
                    typed = true;
                    dialog->setDirectory(QString::fromStdString(dir.Path()));
                    name->setText(QString::fromStdString(dir.Path("h")));
                    // Queued: the question runs inside accept, and this timer must see it.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                } else if (!question.isEmpty() || ++ticks > 250) {
                    dialog->reject();
                }
            }
        });
        answer.start(20);
        histogram.btnSaveClick();
        answer.stop();
        // The question names h.bmp, which shows the extension was added before the question was
        // asked.
        QVERIFY2(question.contains("h.bmp"), qPrintable(question));
        QCOMPARE(FileBytes(dir.Path("h.bmp")), std::string("old"));

        // A desktop without a program for workbooks: the message says where the file is.
        const TDesktopOpener old = SetDesktopOpener([](const QUrl&) { return false; });
        // The opener set above returns false for any URL, as a desktop with no program for
        // workbooks would.
        TMessageRecorder messages;
        TfrmStatistics statistics;
        statistics.AddImage(*colour);
        const QString book = QString::fromStdString(dir.Path("book.xlsx"));
        statistics.AskWorkbookPath = [&](const QString&) { return book; };
        statistics.btnExcelClick();
        // Put back before the checks, because a failing QCOMPARE returns early and would leave the
        // false opener set.
        SetDesktopOpener(old);
        QVERIFY(QFileInfo(book).size() > 0);
        QCOMPARE(messages.Last().Kind, TMessageKind::Information);
        QCOMPARE(messages.Last().Detail, "It is at " + book.toStdString() + ".");
    }

    void HistogramSeriesPerKind() {
        // Red runs 0 to 3000 across x, green is 0, and blue is full scale.
        auto colour = MakeRgb48(4, 4, [](int x, int) {
            return std::array<std::uint16_t, 3>{std::uint16_t(x * 1000), 0, 65535};
        });
        colour->FileName = "/a/b/c.tif";
        TfrmHistogram form;
        form.SetDocument(colour.get());
        form.show();
        // The title uses only the file's name, not its folder.
        QCOMPARE(form.windowTitle(), QString("Histogram - c.tif"));
        const auto visible = [&] {
            QStringList names;
            for (QAbstractSeries* s : form.Chart()->series())
                if (s->isVisible())
                    names << s->name();
            return names;
        };
        // An RGB48 document shows three colour series. Choosing Intensity leaves only that one
        // visible.
        QCOMPARE(visible(), (QStringList{"Red", "Green", "Blue"}));
        Find<QComboBox>(form, "cmbHistogramType")->setCurrentText("Intensity");
        QCOMPARE(visible(), QStringList{"Intensity"});
        // Log scale starts on, and btnLog turns it off.
        QVERIFY(form.LogScale());
        Find<QPushButton>(form, "btnLog")->click();
        QVERIFY(!form.LogScale());
        TTempDir dir;
        // Returns "h", and the form saves h.bmp, a bitmap that QImage can read.
        form.AskBitmapPath = [&](const QString&) { return QString::fromStdString(dir.Path("h")); };
        Find<QPushButton>(form, "btnSave")->click();
        QVERIFY(QImage(QString::fromStdString(dir.Path("h.bmp"))).width() > 0);
        form.hide();

        auto grey = MakeGrey16(4, 4, [](int x, int) { return std::uint16_t(x * 10); });
        // A grey document disables the type combo and builds one series in all, not just one
        // visible.
        form.SetDocument(grey.get());
        form.show();
        QVERIFY(!Find<QComboBox>(form, "cmbHistogramType")->isEnabled());
        QCOMPARE(form.Chart()->series().size(), 1);
    }
};

QTEST_MAIN(TestAdjustForms)
#include "test_adjust_forms.moc"
