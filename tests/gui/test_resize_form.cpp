// The Resize dialog's arithmetic and its OK run, offscreen.

#include "app/MainForm.h"
#include "app/Tools.h"
#include "core/DataContainerUndo.h"
#include "core/fimage.h"
#include "geometry/ResizeForm.h"
#include "support/ImageFixtures.h"
#include "support/RecordingHost.h"
#include "ui/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// Each private slot runs as a separate test and builds its own 400×300 or 40×30 Grey16 image, a
// recording host around it and a fresh TfrmResize, so no state carries between slots.
class TestResizeForm : public QObject {
    Q_OBJECT

    template <class T> T* Find(TfrmResize& form, const char* name) {
        // Controls are looked up by objectName; qFatal stops the run when one is missing, so a
        // renamed control fails at once rather than through a null pointer.
        T* child = form.findChild<T*>(name);
        if (!child)
            qFatal("no control %s", name);
        return child;
    }

private slots:
    // Showing the form reads the host image, so the size fields hold 400 and 300 without any
    // input; Absolute mode and the aspect lock start on, which disables the percentage field.
    void ShowTakesTheImageSize() {
        auto image = MakeGrey16(400, 300, [](int x, int) { return x; });
        TRecordingHost window(*image);
        TfrmResize form;
        form.SetHost(&window);
        form.show();
        QCOMPARE(Find<TSpinEdit>(form, "edtWidth")->value(), 400.0);
        QCOMPARE(Find<TSpinEdit>(form, "edtHeight")->value(), 300.0);
        QVERIFY(Find<QRadioButton>(form, "rbAbsolute")->isChecked());
        QVERIFY(Find<QCheckBox>(form, "chkAspectRatio")->isChecked());
        QVERIFY(!Find<TSpinEdit>(form, "edtPercentage")->isEnabled());
        QCOMPARE(Find<QComboBox>(form, "cmbMethod")->currentText(), QString("Nearest Neighbor"));
        QCOMPARE(Find<QComboBox>(form, "cmbMethod")->count(), 6);
        // The conversion notice stays hidden for a Grey16 image, unlike the indexed case further
        // down.
        QVERIFY(!Find<QLabel>(form, "lblConvert")->isVisible());
    }

    void AspectRatioFollowsTheFields() {
        auto image = MakeGrey16(400, 300, [](int x, int) { return x; });
        TRecordingHost window(*image);
        TfrmResize form;
        form.SetHost(&window);
        form.show();
        auto* width = Find<TSpinEdit>(form, "edtWidth");
        auto* height = Find<TSpinEdit>(form, "edtHeight");
        auto* aspect = Find<QCheckBox>(form, "chkAspectRatio");
        // With the lock on, a width of 100 is a quarter of 400, so the height becomes 300 / 4 =
        // 75.
        width->setValue(100);
        QCOMPARE(height->value(), 75.0);
        // A height of 150 is half of 300, so the width follows to 400 / 2 = 200.
        height->setValue(150);
        QCOMPARE(width->value(), 200.0);
        // Unlocked, the fields are independent; locking again derives the height from the width.
        aspect->click();
        // Unlocking leaves both fields as they were.
        QCOMPARE(height->value(), 150.0);
        height->setValue(10);
        QCOMPARE(width->value(), 200.0);
        // Relocking overwrites the typed 10 with 200 × 300 / 400 = 150, taken from the width.
        aspect->click();
        QCOMPARE(height->value(), 150.0);
        QCOMPARE(form.TargetSize(), (TResizeSize{200, 150}));
    }

    void ModesGiveTheirTargetSize() {
        auto image = MakeGrey16(400, 300, [](int x, int) { return x; });
        TRecordingHost window(*image);
        TfrmResize form;
        form.SetHost(&window);
        form.show();
        Find<QRadioButton>(form, "rbPercentage")->click();
        QVERIFY(Find<TSpinEdit>(form, "edtPercentage")->isEnabled());
        QVERIFY(!Find<TSpinEdit>(form, "edtWidth")->isEnabled());
        // 12.5% of 400×300 is 50×37.5, so only the height needs rounding.
        Find<TSpinEdit>(form, "edtPercentage")->setValue(12.5);
        QCOMPARE(form.TargetSize(), (TResizeSize{50, 38})); // 37.5 rounds to even
        Find<QRadioButton>(form, "rbCommon")->click();
        QVERIFY(Find<QComboBox>(form, "cmbCommon")->isEnabled());
        // Entry 5 of the common sizes gives 1600×1200 whatever the image's own size.
        Find<QComboBox>(form, "cmbCommon")->setCurrentIndex(5);
        QCOMPARE(form.TargetSize(), (TResizeSize{1600, 1200}));
    }

    void OkResizesWithUndoAndFitsTheWindow() {
        auto image = MakeGrey16(40, 30, [](int x, int y) { return x + y; });
        // A FITS header is attached so that the test can see NAXIS1 follow the new width.
        image->FitsHeader = NewFitsHeader(16, 40, 30, "t", 32768, 1);
        TRecordingHost window(*image);
        TfrmResize form;
        form.SetHost(&window);
        form.show();
        // The third entry of cmbMethod is chosen rather than the one shown at opening.
        Find<QComboBox>(form, "cmbMethod")->setCurrentIndex(2);
        // The aspect lock is still on, so the height becomes 30 × 20 / 40 = 15.
        Find<TSpinEdit>(form, "edtWidth")->setValue(20);
        QTest::mouseClick(Find<QPushButton>(form, "btnOK"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(image->Width, 20);
        QCOMPARE(image->Height, 15);
        QCOMPARE(IntegerKeyword(image->FitsHeader, "NAXIS1"), 20);
        // The host counts one fit of the window to the resized image.
        QCOMPARE(window.Fits, 1);
        QVERIFY(!window.Progress.empty());
        // Progress is reported from "0%", and the last entry is an empty string.
        QCOMPARE(window.Progress.front(), std::string("0%"));
        QVERIFY(window.Progress.back().empty()); // cleared at the end
        QVERIFY(window.Undo.Available());
        // Both buttons are enabled again once the run has ended.
        QVERIFY(Find<QPushButton>(form, "btnOK")->isEnabled());
        QVERIFY(Find<QPushButton>(form, "btnCancel")->isEnabled());
    }

    void IndexedImagesAreAnnouncedAndConverted() {
        TFImage image;
        // The form and conversion checks only make sense when Allocate succeeds, which it reports
        // with 0.
        QCOMPARE(image.Allocate(true, 4, 4, 8), 0);
        TRecordingHost window(image);
        TfrmResize form;
        form.SetHost(&window);
        form.show();
        // For this image the dialog shows the conversion notice at opening.
        QVERIFY(Find<QLabel>(form, "lblConvert")->isVisible());
        Find<TSpinEdit>(form, "edtWidth")->setValue(8);
        Find<QPushButton>(form, "btnOK")->click();
        // OK converts the image to RGB24 as well as doubling the width from 4 to 8.
        QCOMPARE(image.Kind(), TImageKind::RGB24);
        QCOMPARE(image.Width, 8);
    }

    // Through the main window: the flips and Resize on their Image actions, with Undo.
    void ImageMenuActionsRunOnTheDocument() {
        TfrmMain main;
        RegisterTools(main);
        // Each pixel is x + 1000 × (y % 2), so row 0 holds the plain column index, from 0 at the
        // left to 399 at the right.
        main.AdoptDocument(MakeGrey16(400, 300, [](int x, int y) { return x + 1000 * (y % 2); }),
                           "Paste", false);
        for (const char* name : {"acnImageResize", "acnImageFlipHorz", "acnImageFlipVert"})
            QVERIFY2(main.Action(name) && main.Action(name)->isEnabled(), name);
        // Undo starts disabled because nothing has been done to the adopted document yet.
        QVERIFY(!main.Action("acnEditUndo")->isEnabled());

        main.Action("acnImageFlipHorz")->trigger();
        // The horizontal flip moves column 399 to column 0, so the top-left sample reads 399.
        QCOMPARE(main.Image()->Grey16At(0, 0), std::uint16_t{399});
        QVERIFY(main.Action("acnEditUndo")->isEnabled());
        main.Action("acnEditUndo")->trigger();
        QCOMPARE(main.Image()->Grey16At(0, 0), std::uint16_t{0});

        // The Resize dialog already exists as a child of the main window before its action runs,
        // so it is found by name.
        auto* form = main.findChild<TfrmResize*>("frmResize");
        QVERIFY(form);
        bool ran = false;
        // The zero-delay timer fires from the event loop that the Resize action enters, so the
        // lambda drives the open dialog; ran shows that it ran before trigger returned.
        QTimer::singleShot(0, [&] {
            Find<TSpinEdit>(*form, "edtWidth")->setValue(200);
            Find<QPushButton>(*form, "btnOK")->click();
            ran = true;
        });
        main.Action("acnImageResize")->trigger();
        QVERIFY(ran);
        QCOMPARE(main.Image()->Width, 200);
        // Halving the width to 200 with the lock on gives 300 / 2 = 150.
        QCOMPARE(main.Image()->Height, 150);
        // The progress panel is left empty after the run.
        QCOMPARE(main.StatusText(PanelProgress), QString());
        QVERIFY(main.Action("acnEditUndo")->isEnabled());
        main.Action("acnEditUndo")->trigger();
        // Undo brings back the 400-pixel width.
        QCOMPARE(main.Image()->Width, 400);
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every slot; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestResizeForm)
#include "test_resize_form.moc"
