// The "Align and Stack Images" dialog: reference, list, options, marks, OK, Cancel, and the
// main window's action.

#include "app/MainForm.h"
#include "app/QtDispatcher.h"
#include "app/Tools.h"
#include "compose/StackForm.h"
#include "core/fimage.h"
#include "gui/FindControl.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/RecordingHost.h"
#include "support/StarField.h"
#include "support/TempDir.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Frames of a star field shifted by known amounts, as FITS files.
struct TFrames {
    // The temporary directory holds the frame files for as long as the TFrames object lives.
    TTempDir Dir;
    QStringList Paths;
    explicit TFrames(int count) {
        TStarFieldOptions options;
        // The same noise level is used for every frame; only the seed changes.
        options.Noise = 15;
        // Frame k is shifted by row k % 5 of this table, so frame 0 is the unshifted reference and
        // frame 3 is moved by (9, 2), which the stacking test checks later.
        const int shifts[][2] = {{0, 0}, {4, -3}, {-6, 5}, {9, 2}, {-2, -8}};
        for (int k = 0; k < count; ++k) {
            // Seeds start at 1 and differ per frame, so no two frames share their noise.
            options.NoiseSeed = static_cast<unsigned>(k + 1);
            const auto frame = MakeStarFrame(options, shifts[k % 5][0], shifts[k % 5][1]);
            const std::string path = Dir.Path("frame" + std::to_string(k) + ".fts");
            frame->SaveAsFits(path);
            Paths << QString::fromStdString(path);
        }
    }
};

} // namespace

// Every slot builds its own dispatcher, host and form, and frames are written to disk only where a
// test needs real files.
class TestStackForm : public QObject {
    Q_OBJECT

private slots:
    void ControlsStartAsDesigned() {
        TQtDispatcher dispatcher;
        TRecordingHost host(&dispatcher);
        TfrmStack form(host);
        QCOMPARE(form.windowTitle(), QString("Align and Stack Images"));
        QVERIFY(!Find<QPushButton>(form, "btnOK")->isEnabled());
        QCOMPARE(Find<QLabel>(form, "lblStatus")->text(), QString("Idle."));
        auto* method = Find<QComboBox>(form, "cmbMethod");
        // The four stacking methods end with Sigma Clip at index 3, and the list opens on Add.
        QCOMPARE(method->count(), 4);
        QCOMPARE(method->itemText(3), QString("Sigma Clip"));
        QCOMPARE(method->currentText(), QString("Add"));
        auto* sigma = Find<TSpinEdit>(form, "edtSigma");
        QCOMPARE(sigma->value(), 3.0);
        QCOMPARE(sigma->maximum(), 15.0);
        QVERIFY(!sigma->isEnabled());
        // The sigma field is enabled only while Sigma Clip is selected; moving to index 2 disables
        // it again.
        method->setCurrentIndex(3);
        QVERIFY(sigma->isEnabled());
        method->setCurrentIndex(2);
        QVERIFY(!sigma->isEnabled());
        QCOMPARE(Find<QComboBox>(form, "cmbSampleRegion")->currentText(), QString("128 x 128"));
        QVERIFY(!Find<QCheckBox>(form, "chkClipHighest")->isChecked());

        // The noise slider and field follow each other; only the field's nearest whole number
        // reaches the stack.
        auto* slider = Find<TTrackBar>(form, "trkNoise");
        auto* field = Find<TSpinEdit>(form, "edtNoise");
        // The slider counts tenths, so 15 shows 1.5 in the field, which then rounds to a noise
        // factor of 2.
        slider->setValue(15);
        QCOMPARE(field->value(), 1.5);
        QCOMPARE(form.Params().NoiseFactor, 2);
        // 0.5 sets the slider to 5 and rounds to a factor of 0, so halves go to the even neighbour
        // (1.5 went to 2).
        field->setValue(0.5);
        QCOMPARE(slider->value(), 5);
        QCOMPARE(form.Params().NoiseFactor, 0);
        // 2.44 becomes slider position 24 and rounds to 2.
        field->setValue(2.44);
        QCOMPARE(slider->value(), 24);
        QCOMPARE(form.Params().NoiseFactor, 2);
    }

    // A dozen names show without scrolling, and the list takes what the dialog gains in height.
    void TheListShowsADozenNamesAndGrowsWithTheDialog() {
        TQtDispatcher dispatcher;
        TRecordingHost host(&dispatcher);
        TfrmStack form(host);
        QStringList names;
        // The forty names are zero-padded to three digits, light_000 to light_039.
        for (int k = 0; k < 40; ++k)
            names << QString("/frames/light_%1.fts").arg(k, 3, 10, QChar('0'));
        form.AddFiles(names);
        form.show();
        auto* list = Find<QListWidget>(form, "lstImages");
        // Item 11 is the twelfth name; its bottom edge must fit inside the viewport once layout
        // has settled.
        QTRY_VERIFY(list->viewport()->height() >= list->visualItemRect(list->item(11)).bottom());
        const int before = list->height();
        // Of the 200 pixels added to the dialog, the list must gain at least 150.
        form.resize(form.width(), form.height() + 200);
        QTRY_VERIFY(list->height() >= before + 150);
    }

    void ReferenceListAndMarks() {
        // The recorder captures messages the dialog would show, so Last and Count can be checked
        // later.
        TMessageRecorder messages;
        TFrames frames(3);
        TQtDispatcher dispatcher;
        TRecordingHost host(&dispatcher);
        TfrmStack form(host);
        form.show();
        // A path that does not exist is refused and the reference field stays empty.
        QVERIFY(!form.SetReference(frames.Dir.Path("missing.fts").c_str()));
        QVERIFY(Find<QLineEdit>(form, "edtReference")->text().isEmpty());
        QVERIFY(form.SetReference(frames.Paths[0]));
        QCOMPARE(Find<QLineEdit>(form, "edtReference")->text(), frames.Paths[0]);
        auto* ok = Find<QPushButton>(form, "btnOK");
        // OK needs a reference and at least one image in the list.
        QVERIFY(!ok->isEnabled());
        form.AddFiles({frames.Paths[1], frames.Paths[2]});
        QVERIFY(ok->isEnabled());
        auto* list = Find<QListWidget>(form, "lstImages");
        QCOMPARE(list->count(), 2);
        list->setCurrentRow(0);
        // Removing the selected row 0 leaves only the second file, Paths[2].
        Find<QPushButton>(form, "btnRemove")->click();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), frames.Paths[2]);
        Find<QPushButton>(form, "btnRemoveAll")->click();
        QCOMPARE(list->count(), 0);
        QVERIFY(!ok->isEnabled());

        // The preview shows the reference at 1:1; a click puts a circle of radius 10 and the
        // sample's square around the point.
        auto* preview = form.findChild<QWidget*>("imgPreview");
        QVERIFY(preview);
        // The preview is 256×256 and shows the reference at 1:1, so widget coordinates are image
        // coordinates.
        QCOMPARE(preview->size(), QSize(256, 256));
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(120, 130));
        QCOMPARE(form.Session().ClickX(), 120);
        QCOMPARE(form.Session().ClickY(), 130);
        const auto white = [&](int x, int y) {
            return preview->grab().toImage().pixel(x, y) == qRgb(255, 255, 255);
        };
        // (130, 130) lies 10 pixels right of the click, on the circle.
        QVERIFY(white(130, 130)); // circle
        // The default 128 square reaches 64 above the click: 130 − 64 = 66.
        QVERIFY(white(120, 66));  // top of the 128 square
        // Its left side is at 120 − 64 = 56, and y 160 lies between its top and bottom.
        QVERIFY(white(56, 160));  // its left side
        Find<QComboBox>(form, "cmbSampleRegion")->setCurrentIndex(1);
        QCOMPARE(form.Params().SampleSize, 256);
        // The 256 square reaches 128 above the click: 130 − 128 = 2.
        QVERIFY(white(120, 2)); // the 256 square's top edge
    }

    void OkWithoutAnObjectKeepsTheDialogOpen() {
        TMessageRecorder messages;
        TFrames frames(2);
        TQtDispatcher dispatcher;
        TRecordingHost host(&dispatcher);
        TfrmStack form(host);
        form.SetReference(frames.Paths[0]);
        form.AddFiles({frames.Paths[1]});
        // btnOKClick is called directly; with no object clicked, the run ends with a prompt and no
        // document.
        form.btnOKClick();
        QTRY_VERIFY(!form.Session().Running());
        QCOMPARE(messages.Last().Text, std::string("Please click on an object to track."));
        QVERIFY(host.DocumentName.empty());
        // A result of 0 means the dialog was neither accepted nor rejected, so it stays open.
        QCOMPARE(form.result(), 0);
        // Too close to the border: the click is forgotten and the marks go.
        form.ClickPreview(20, 128);
        QVERIFY(form.Session().MarksShown());
        form.btnOKClick();
        QTRY_VERIFY(!form.Session().Running());
        QVERIFY(QString::fromStdString(messages.Last().Text)
                    .startsWith("The alignment sample area is outside the boundaries of the "
                                "reference image."));
        // The refused click is reset to 0 and its marks are hidden.
        QCOMPARE(form.Session().ClickX(), 0);
        QVERIFY(!form.Session().MarksShown());
        QVERIFY(host.DocumentName.empty());
    }

    void OkStacksAndHandsTheResultOver() {
        TMessageRecorder messages;
        // Four frames give the reference plus three images to align.
        TFrames frames(4);
        TQtDispatcher dispatcher;
        TRecordingHost host(&dispatcher);
        TfrmStack form(host);
        form.show();
        form.SetReference(frames.Paths[0]);
        form.AddFiles(frames.Paths.mid(1));
        form.ClickPreview(128, 128);
        // The second stacking method is chosen instead of the default Add.
        Find<QComboBox>(form, "cmbMethod")->setCurrentIndex(1);
        form.btnOKClick();
        // The run is still going when btnOKClick returns, so OK is disabled while Cancel stays
        // live.
        QVERIFY(form.Session().Running());
        QVERIFY(!Find<QPushButton>(form, "btnOK")->isEnabled());
        QVERIFY(Find<QPushButton>(form, "btnCancel")->isEnabled());
        // The document handed to the host is named "Align and Stack"; QTRY waits until it arrives.
        QTRY_COMPARE(host.DocumentName, std::string("Align and Stack"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(host.Document().Width, 256);
        QCOMPARE(host.Document().Kind(), TImageKind::Grey16);
        QCOMPARE(Find<QLabel>(form, "lblStatus")->text(), QString("Idle."));
        const auto& entries = form.Session().Report().Entries;
        // One report entry per frame, reference included; entry 3 is frame 3, whose offset in the
        // table is (9, 2).
        QCOMPARE(entries.size(), std::size_t(4));
        QCOMPARE(entries[3].Cx, 9);
        QCOMPARE(entries[3].Cy, 2);
        QCOMPARE(messages.Count(), std::size_t(0));
    }

    void CancelStopsARunWithinASecond() {
        TMessageRecorder messages;
        TFrames frames(5);
        TQtDispatcher dispatcher;
        TRecordingHost host(&dispatcher);
        TfrmStack form(host);
        form.SetReference(frames.Paths[0]);
        QStringList many;
        // 3000 entries cycling over frames 1 to 4 make a run long enough to cancel partway.
        for (int k = 0; k < 3000; ++k)
            many << frames.Paths[1 + k % 4];
        form.AddFiles(many);
        form.ClickPreview(128, 128);
        form.btnOKClick();
        // The test waits until alignment has started so that Cancel lands mid-run.
        QTRY_VERIFY(QString::fromStdString(form.Session().Status()).startsWith("Aligning"));
        QElapsedTimer timer;
        timer.start();
        Find<QPushButton>(form, "btnCancel")->click();
        // The run must stop within one second of the Cancel click.
        QTRY_VERIFY_WITH_TIMEOUT(!form.Session().Running(), 1000);
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(host.DocumentName.empty());
        QCOMPARE(form.result(), 0);
        // After the stop, OK is enabled again and the status returns to "Idle.".
        QVERIFY(Find<QPushButton>(form, "btnOK")->isEnabled());
        QCOMPARE(Find<QLabel>(form, "lblStatus")->text(), QString("Idle."));
        QCOMPARE(messages.Count(), std::size_t(0));
    }

    void TheMainWindowTakesTheStackAsANewDocument() {
        TMessageRecorder messages;
        TFrames frames(3);
        TQtDispatcher dispatcher;
        TfrmMain main(&dispatcher);
        RegisterTools(main);
        main.show();
        QAction* action = main.Action("acnProcessAlignStack");
        QVERIFY(action);
        // The action carries Ctrl+A as its shortcut.
        QCOMPARE(action->shortcut(), QKeySequence("Ctrl+A"));
        QVERIFY(action->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, [&] {
            // The zero-delay timer runs inside the modal loop started by the action, so the active
            // modal widget is the stacking dialog.
            auto* form = qobject_cast<TfrmStack*>(QApplication::activeModalWidget());
            QVERIFY(form);
            form->SetReference(frames.Paths[0]);
            form->AddFiles(frames.Paths.mid(1));
            form->ClickPreview(128, 128);
            form->btnOKClick();
            ran = true;
        });
        action->trigger();
        QVERIFY(ran);
        QCOMPARE(main.DocumentName(), QString("Align and Stack"));
        QVERIFY(main.windowTitle().endsWith(" - Align and Stack"));
        QCOMPARE(main.Image()->Kind(), TImageKind::Grey16);
        QCOMPARE(main.Image()->Width, 256);
        // The stack arrives as a new document, so there is nothing to undo.
        QVERIFY(!main.Action("acnEditUndo")->isEnabled());
        // Saved nowhere yet: closing or opening another file asks first.
        QVERIFY(main.IsModified());

        // The next use starts afresh.
        QTimer::singleShot(0, [&] {
            // On the second opening the dialog has no reference, no images and a disabled OK.
            auto* form = qobject_cast<TfrmStack*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QVERIFY(Find<QLineEdit>(*form, "edtReference")->text().isEmpty());
            QCOMPARE(Find<QListWidget>(*form, "lstImages")->count(), 0);
            QVERIFY(!form->Session().ReferenceSet());
            QVERIFY(!Find<QPushButton>(*form, "btnOK")->isEnabled());
            form->btnCancelClick();
        });
        action->trigger();
        // Cancelling the second opening leaves the stacked document in place.
        QCOMPARE(main.DocumentName(), QString("Align and Stack"));
    }
};

QTEST_MAIN(TestStackForm)
#include "test_stack_form.moc"
