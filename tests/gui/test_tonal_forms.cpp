// The Levels, Curves and Hue/Saturation/Lightness dialogs driven by their controls, offscreen:
// OK against the engine routine, Cancel, Reset and Undo.

#include "adjust/CurvesForm.h"
#include "adjust/HSIForm.h"
#include "adjust/LevelsForm.h"
#include "app/QtDispatcher.h"
#include "core/fimage.h"
#include "gui/AdjustFormTestSupport.h"
#include "support/ImageFixtures.h"
#include "ui/RangeSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QAbstractSeries>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLogValueAxis>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// One dispatcher is shared by all slots; each slot drives its dialog from a zero-delay timer that
// fires inside exec().
class TestTonalForms : public QObject {
    Q_OBJECT
    TQtDispatcher* dispatcher_ = nullptr;

private slots:
    // The dispatcher is created before the first slot and deleted after the last one.
    void initTestCase() { dispatcher_ = new TQtDispatcher; }
    void cleanupTestCase() { delete dispatcher_; }

    void LevelsOkMatchesTheEngineAndUndoRestores() {
        auto image = MakeRgb24(40, 30, Pattern());
        auto expected = MakeRgb24(40, 30, Pattern());
        // The expected image gets the red channel with the input top set to 127, matching what the
        // controls are given below.
        QVERIFY(ApplyLevels(*expected, {0, 127, 0, 255, LevelsRed}).Ok());
        TRecordingHost hooks(*image, dispatcher_);
        TfrmLevels form;
        form.SetHost(&hooks);
        // The lambda runs once exec() has entered the dialog's event loop, so it works on the
        // shown dialog.
        QTimer::singleShot(0, [&] {
            // The identity at opening, over the full scale.
            QCOMPARE(Find<TSpinEdit>(form, "edtInMin")->value(), 0.0);
            QCOMPARE(Find<TSpinEdit>(form, "edtOutMax")->value(), 255.0);
            QVERIFY(Find<QComboBox>(form, "cmbChannel")->isEnabled());
            Find<QComboBox>(form, "cmbChannel")->setCurrentIndex(LevelsRed);
            Find<TSpinEdit>(form, "edtInMax")->setValue(127);
            // Typing 127 in the field moves the high thumb of the input range slider.
            QCOMPARE(Find<TRangeSlider>(form, "trkInLevels")->High(), 127);
            // The log axis changes the chart only.
            Find<QCheckBox>(form, "chkLog")->click();
            QVERIFY(qobject_cast<QLogValueAxis*>(form.Chart()->axes(Qt::Vertical).value(0)));
            // The chart still holds exactly one series after switching to a log axis.
            QCOMPARE(form.Chart()->series().size(), 1);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *expected));
        // Progress counts the index of the row just done: 29 of 30 rows is 97%.
        QVERIFY(Contains(hooks.Progress, "90%"));
        // The progress panel ends with an empty entry.
        QVERIFY(hooks.Progress.back().empty());
        // UndoRestore must succeed and bring back the pattern as it was before OK.
        QVERIFY(hooks.Undo.UndoRestore(*image));
        QVERIFY(SamePixels(*image, *MakeRgb24(40, 30, Pattern())));
    }

    void LevelsOnGreyStartsAtTheDataRangeAndResets() {
        // Samples are 1000 + x·y, so the data run from 1000 (row or column 0) to 1000 + 29·19 =
        // 1551 at (29, 19).
        auto image = MakeGrey16(30, 20, [](int x, int y) { return std::uint16_t(1000 + x * y); });
        const auto shown = DisplayBytes(*image);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmLevels form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            // A grey image has no channel choice, so the channel combo box is disabled.
            QVERIFY(!Find<QComboBox>(form, "cmbChannel")->isEnabled());
            QCOMPARE(Find<TSpinEdit>(form, "edtInMin")->value(), 1000.0);
            QCOMPARE(Find<TSpinEdit>(form, "edtInMax")->value(), 1000.0 + 29 * 19);
            // For Grey16 the output fields show two decimals.
            QCOMPARE(Find<TSpinEdit>(form, "edtOutMin")->decimals(), 2);
            Find<TSpinEdit>(form, "edtInMax")->setValue(1200);
            Find<TSpinEdit>(form, "edtOutMax")->setValue(1300);
            // QTRY waits until the preview has changed the displayed bytes.
            QTRY_VERIFY(DisplayBytes(*image) != shown); // the preview is on screen
            // Reset returns the input and output tops and the output slider to the data maximum of
            // 1551.
            Find<QPushButton>(form, "btnReset")->click();
            QCOMPARE(Find<TSpinEdit>(form, "edtInMax")->value(), 1000.0 + 29 * 19);
            QCOMPARE(Find<TSpinEdit>(form, "edtOutMax")->value(), 1000.0 + 29 * 19);
            QCOMPARE(Find<TRangeSlider>(form, "trkOutLevels")->High(), 1000 + 29 * 19);
            Find<QPushButton>(form, "btnCancel")->click();
        });
        // Cancel leaves the samples and the display as they were and records no Undo step.
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(SamePixels(
            *image, *MakeGrey16(30, 20, [](int x, int y) { return std::uint16_t(1000 + x * y); })));
        QVERIFY(DisplayBytes(*image) == shown);
        QVERIFY(!hooks.Undo.Available());
    }

    // Float data in 0..1: the boxes show enough decimals, untouched limits keep the data's own
    // ends (OK leaves every sample as it was), a typed limit is used as typed, and moving one
    // thumb leaves the other limit alone.
    void LevelsKeepFloatLimitsWhole() {
        // The largest value, 0.45490196, is the data's top end and needs more than two decimals to
        // tell apart.
        const float values[] = {0.0f, 0.1234f, 0.3f, 0.45490196f};
        const auto make = [&] {
            return MakeGreyFloat(4, 1, [&](int x, int) { return values[x]; });
        };
        auto image = make();
        TRecordingHost hooks(*image, dispatcher_);
        TfrmLevels form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            auto* inMax = Find<TSpinEdit>(form, "edtInMax");
            // The field shows four decimals, 0.4549, while Params keeps the full float value of
            // the data's end.
            QCOMPARE(inMax->decimals(), 4);
            QCOMPARE(inMax->text(), QString("0.4549"));
            QCOMPARE(form.Params().InMax, values[3]);
            QCOMPARE(form.Params().OutMax, values[3]);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        // OK with untouched limits leaves every sample as it was.
        QVERIFY(SamePixels(*image, *make()));

        // The second opening starts from the same data ends.
        QTimer::singleShot(0, [&] {
            Find<TSpinEdit>(form, "edtOutMax")->setValue(0.25);
            QCOMPARE(form.Params().OutMax, 0.25f);
            QCOMPARE(form.Params().InMax, values[3]); // the other limits stay whole
            auto* input = Find<TRangeSlider>(form, "trkInLevels");
            // The range slider needs focus for the Right key to move its black thumb one step.
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Right); // the black thumb one step up
            QVERIFY(form.Params().InMin > 0.0f);
            QCOMPARE(form.Params().InMax, values[3]);
            Find<QPushButton>(form, "btnReset")->click();
            // Reset returns OutMax to the data's top end.
            QCOMPARE(form.Params().OutMax, values[3]);
            Find<QPushButton>(form, "btnCancel")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
    }

    void CurvesDragAPointThenOk() {
        // Three identical images: one for the dialog, one to compare after Undo, one for the
        // engine.
        auto image = MakeRgb48(30, 20, [](int x, int y) {
            return std::array<std::uint16_t, 3>{std::uint16_t(x * 2000), std::uint16_t(y * 3000),
                                                40000};
        });
        auto original = MakeRgb48(30, 20, [](int x, int y) {
            return std::array<std::uint16_t, 3>{std::uint16_t(x * 2000), std::uint16_t(y * 3000),
                                                40000};
        });
        auto expected = MakeRgb48(30, 20, [](int x, int y) {
            return std::array<std::uint16_t, 3>{std::uint16_t(x * 2000), std::uint16_t(y * 3000),
                                                40000};
        });
        TCurvesParams params;
        // The expected curve runs from 255 at input 0, through 60 at 128, to 0 at 255; the drag
        // below ends at (128, 60).
        params.Sets[CurveRgb] = {{0, 255, false}, {128, 60, false}, {255, 0, false}};
        QVERIFY(ApplyCurves(*expected, params).Ok());

        TRecordingHost hooks(*image, dispatcher_);
        TfrmCurves form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            auto* editor = Find<QWidget>(form, "Image1");
            // WidgetPoint turns curve coordinates into widget pixels; the press at (128, 120) is
            // dragged in steps to (128, 60).
            QTest::mousePress(editor, Qt::LeftButton, {}, TCurveView::WidgetPoint(128, 120));
            QTest::mouseMove(editor, TCurveView::WidgetPoint(128, 90));
            QTest::mouseMove(editor, TCurveView::WidgetPoint(128, 60));
            QTest::mouseRelease(editor, Qt::LeftButton, {}, TCurveView::WidgetPoint(128, 60));
            // Three points remain: the two ends and the dragged one.
            QCOMPARE(form.Editor().Points().size(), 3u);
            // A right click on an end point changes nothing.
            QTest::mouseClick(editor, Qt::RightButton, {}, TCurveView::WidgetPoint(255, 0));
            // The right click on the end point at (255, 0) leaves the count at three.
            QCOMPARE(form.Editor().Points().size(), 3u);
            // OK applies the curves shown, also with Preview off.
            Find<QCheckBox>(form, "chkPreview")->click();
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *expected));
        QVERIFY(hooks.Undo.UndoRestore(*image));
        QVERIFY(SamePixels(*image, *original));
    }

    void CurvesOpenWithTheNeutralCurveAndOkKeepsTheImage() {
        const auto grey = [](int x, int y) { return std::uint16_t(500 + x * 7 + y); };
        auto image = MakeGrey16(20, 10, grey);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmCurves form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            QVERIFY(!Find<QComboBox>(form, "cmbChannel")->isEnabled());
            auto* editor = Find<QWidget>(form, "Image1");
            // The point added by the click is dropped by Reset, which brings back the default
            // points.
            QTest::mouseClick(editor, Qt::LeftButton, {}, TCurveView::WidgetPoint(60, 60));
            Find<QPushButton>(form, "btnReset")->click();
            QVERIFY(form.Editor().Points() == DefaultCurvePoints());
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *MakeGrey16(20, 10, grey)));
        // The host sees one display-mode reset, and an Undo step is recorded even though no sample
        // changed.
        QCOMPARE(hooks.ModeResets, 1);
        QVERIFY(hooks.Undo.Available());
    }

    void HSIOkMatchesTheEngineResetAndCancel() {
        auto image = MakeRgb24(30, 20, Pattern());
        auto expected = MakeRgb24(30, 20, Pattern());
        // Hue 120, saturation −30 and intensity 10 are what the controls are set to below.
        QVERIFY(ApplyHSI(*expected, {120, -30, 10}).Ok());
        TRecordingHost hooks(*image, dispatcher_);
        TfrmHSI form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            // 119.6 rounds to 120 in both the slider and the field.
            Find<TSpinEdit>(form, "edtHue")->setValue(119.6); // to the nearest whole degree
            QCOMPARE(Find<TTrackBar>(form, "trkHue")->value(), 120);
            QCOMPARE(Find<TSpinEdit>(form, "edtHue")->value(), 120.0);
            Find<TTrackBar>(form, "trkSaturation")->setValue(-30);
            QCOMPARE(Find<TSpinEdit>(form, "edtSaturation")->value(), -30.0);
            Find<TTrackBar>(form, "trkIntensity")->setValue(10);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *expected));

        // Reopening keeps the positions; Reset and Cancel leave the image alone.
        const auto shown = DisplayBytes(*image);
        QTimer::singleShot(0, [&] {
            // Reopening keeps hue at 120, and the preview of the kept settings changes the
            // display.
            QCOMPARE(Find<TTrackBar>(form, "trkHue")->value(), 120);
            QTRY_VERIFY(DisplayBytes(*image) != shown);
            Find<QPushButton>(form, "btnReset")->click();
            // Reset brings intensity back to 0.
            QCOMPARE(Find<TSpinEdit>(form, "edtIntensity")->value(), 0.0);
            Find<QPushButton>(form, "btnCancel")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        // Cancel keeps the image from the first OK and its display as it was before the dialog
        // opened.
        QVERIFY(SamePixels(*image, *expected));
        QVERIFY(DisplayBytes(*image) == shown);
    }
};

// QTEST_MAIN creates the application and runs the slots in order.
QTEST_MAIN(TestTonalForms)
#include "test_tonal_forms.moc"
