// The three deconvolution dialogs, offscreen: controls, Preview, OK with Undo, Cancel.

#include "app/QtDispatcher.h"
#include "core/DataContainerUndo.h"
#include "core/fimage.h"
#include "deconv/LucyRichardsonForm.h"
#include "deconv/MaxEntForm.h"
#include "deconv/VanCittertForm.h"
#include "gui/FindControl.h"
#include "support/ImageFixtures.h"
#include "support/RecordingHost.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Builds the dialog for a method. MaxEnt leaves the switch by break, so MaxEnt and any value not
// listed both reach the final return and get the maximum-entropy form.
std::unique_ptr<TfrmDeconvolution> MakeForm(TDeconvMethod method) {
    switch (method) {
    case TDeconvMethod::LucyRichardson:
        return std::make_unique<TfrmLucyRichardson>();
    case TDeconvMethod::VanCittert:
        return std::make_unique<TfrmVanCittert>();
    case TDeconvMethod::MaxEnt:
        break;
    }
    return std::make_unique<TfrmMaximumEntropy>();
}

// 16-bit grey test image: a faint ramp of 300 plus the column index, under one Gaussian star
// centred at (40, 30) that adds up to 20000. The brightest pixel, at the star's centre, is 300 +
// 40 + 20000 = 20340, well inside 16 bits for every size used here.
std::unique_ptr<TFImage> StarImage(int width, int height) {
    return MakeGrey16(width, height, [](int x, int y) {
        const double r2 = (x - 40) * (x - 40) + (y - 30) * (y - 30);
        return static_cast<std::uint16_t>(300 + x + 20000 * std::exp(-r2 / 6.0));
    });
}

// An image in a window that records what the tools ask of it.
struct TDocument {
    // image is declared before window, so it is built first and the host gets a reference to a
    // live image. Destruction runs in reverse, so the host goes before the image.
    TDocument(std::unique_ptr<TFImage> picture, TUiDispatcher* dispatcher)
        : image(std::move(picture)), window(*image, dispatcher) {}
    std::unique_ptr<TFImage> image;
    TRecordingHost window;
};

// Every test that loops over kMethods checks all three dialogs the same way.
const TDeconvMethod kMethods[] = {TDeconvMethod::LucyRichardson, TDeconvMethod::VanCittert,
                                  TDeconvMethod::MaxEnt};

} // namespace

class TestDeconvForms : public QObject {
    Q_OBJECT

    std::unique_ptr<TQtDispatcher> dispatcher_;

private slots:
    // One dispatcher serves every test slot. Documents get its raw pointer, so it must outlive
    // them.
    void initTestCase() { dispatcher_ = std::make_unique<TQtDispatcher>(); }

    void ControlsFollowEachDialogsTable() {
        for (TDeconvMethod method : kMethods) {
            auto form = MakeForm(method);
            const TDeconvMethodInfo& info = MethodInfo(method);
            // Caption and help context must match the method's entry in the info table.
            QCOMPARE(form->windowTitle(), QString(info.Caption));
            QCOMPARE(form->property("HelpContext").toInt(), info.Tool->HelpContext);
            auto* trkSigma = Find<TTrackBar>(*form, "trkSigma");
            auto* edtSigma = Find<TSpinEdit>(*form, "edtSigma");
            const TParamInfo& sigma = info.Param(DeconvSigma);
            QCOMPARE(edtSigma->value(), sigma.Default);
            QCOMPARE(trkSigma->minimum(), sigma.SliderMin);
            // The sigma slider works in tenths of the spin value: a default d sits at d * 10, and
            // slider position 37 gives 3.7.
            QCOMPARE(trkSigma->value(), int(sigma.Default * 10));
            trkSigma->setValue(37);
            QCOMPARE(edtSigma->value(), 3.7);
            edtSigma->setValue(25); // clamped to the spin's range
            QCOMPARE(edtSigma->value(), 10.0);
            // After the spin clamps 25 to its top of 10, the slider follows to 10 * 10 = 100.
            QCOMPARE(trkSigma->value(), 100);
            // Kurtosis only for Moffat.
            auto* edtKurtosis = Find<TSpinEdit>(*form, "edtKurtosis");
            QVERIFY(!edtKurtosis->isEnabled());
            // Clicking Moffat enables the kurtosis spin and switches Params().Psf. Cauchy disables
            // the spin again.
            Find<QRadioButton>(*form, "rbMoffat")->click();
            QVERIFY(edtKurtosis->isEnabled());
            QCOMPARE(form->Params().Psf, PsfKind::Moffat);
            Find<TTrackBar>(*form, "trkKurtosis")->setValue(310);
            // The kurtosis slider counts hundredths, so 310 gives 3.1.
            QCOMPARE(form->Params().Kurtosis, 3.1f);
            Find<QRadioButton>(*form, "rbCauchy")->click();
            QVERIFY(!edtKurtosis->isEnabled());
            // Iterations: the spin goes beyond the slider where the table says so.
            auto* edtIterations = Find<TSpinEdit>(*form, "edtIterations");
            QCOMPARE(edtIterations->value(), 10.0);
            QCOMPARE(edtIterations->minimum(), 1.0);
            // 5000 probes the iteration ceiling. Lucy-Richardson opens with Aggressive checked,
            // which caps its spin at 100, while the other two dialogs accept 5000.
            edtIterations->setValue(5000);
            QCOMPARE(form->Params().Iterations,
                     method == TDeconvMethod::LucyRichardson ? 100 : 5000);
            // Only the Lucy-Richardson dialog has the Aggressive box.
            QCOMPARE(form->findChild<QCheckBox*>("chkAggressive") != nullptr,
                     method == TDeconvMethod::LucyRichardson);
        }
    }

    void AggressiveLimitsTheIterations() {
        TfrmLucyRichardson form;
        auto* chk = Find<QCheckBox>(form, "chkAggressive");
        auto* edt = Find<TSpinEdit>(form, "edtIterations");
        auto* trk = Find<TTrackBar>(form, "trkIterations");
        // Aggressive starts checked, with both iteration controls topped at 100. Unchecking it
        // lifts both maxima to 1000, and the slider then follows the spin.
        QVERIFY(chk->isChecked());
        QCOMPARE(edt->maximum(), 100.0);
        QCOMPARE(trk->maximum(), 100);
        chk->click();
        QCOMPARE(edt->maximum(), 1000.0);
        QCOMPARE(trk->maximum(), 1000);
        edt->setValue(700);
        QCOMPARE(trk->value(), 700);
        QVERIFY(!form.Params().Aggressive);
        // Re-checking lowers the maximum again, which pulls 700 back to 100 and sets
        // Params().Aggressive.
        chk->click();
        QCOMPARE(edt->value(), 100.0);
        QVERIFY(form.Params().Aggressive);
    }

    // For each method, Preview changes only the dialog's picture. OK writes the document once and
    // leaves an undo snapshot of the original.
    void PreviewThenOkWritesTheImageAndUndoRestoresIt() {
        for (TDeconvMethod method : kMethods) {
            TDocument doc(StarImage(120, 90), dispatcher_.get());
            // A second, identical image serves as the reference, since doc.image is what OK
            // overwrites.
            const auto original = StarImage(120, 90);
            auto form = MakeForm(method);
            // The host is set before show so the dialog has an image to cut its preview region
            // from.
            form->SetHost(&doc.window);
            form->show();
            auto* image1 = Find<QLabel>(*form, "Image1");
            const QImage before = image1->pixmap().toImage();
            // The preview picture is 256 x 256, and the memory label reports the 120 x 90 image as
            // 128 x 128 planes.
            QCOMPARE(before.size(), QSize(256, 256));
            QVERIFY(Find<QLabel>(*form, "lblMemory")
                        ->text()
                        .startsWith("Full image: 128 x 128 planes, about "));
            // Five iterations keep the preview short.
            Find<TSpinEdit>(*form, "edtIterations")->setValue(5);
            QTest::mouseClick(Find<QPushButton>(*form, "btnPreview"), Qt::LeftButton);
            // Preview runs in the background. QTRY_VERIFY keeps processing events until the
            // session reports it has finished.
            QTRY_VERIFY(!form->Session()->PreviewRunning());
            QVERIFY(image1->pixmap().toImage() != before);
            // Image3 keeps the unprocessed region, so it still equals the first picture Image1
            // showed.
            QCOMPARE(Find<QLabel>(*form, "Image3")->pixmap().toImage(), before);
            QCOMPARE(Find<QLabel>(*form, "lblStatus")->text(), QString("Idle"));
            QVERIFY(Find<QPushButton>(*form, "btnOK")->isEnabled());
            QVERIFY(SamePixels(*doc.image, *original)); // a preview never writes

            QTest::mouseClick(Find<QPushButton>(*form, "btnOK"), Qt::LeftButton);
            QTRY_VERIFY(!form->isVisible());
            QCOMPARE(form->result(), int(QDialog::Accepted));
            // Exactly one repaint request reaches the host for the whole OK, and the Undo snapshot
            // brings back the original pixels.
            QCOMPARE(doc.window.Repaints, 1);
            QVERIFY(!SamePixels(*doc.image, *original));
            QVERIFY(doc.window.Undo.UndoRestore(*doc.image));
            QVERIFY(SamePixels(*doc.image, *original));
        }
    }

    // OK starts a long final run, close is tried while it runs, and then Cancel stops it without
    // touching the document.
    void CancelStopsAFinalRunAndCloseIsRefusedMeanwhile() {
        TDocument doc(StarImage(400, 300), dispatcher_.get());
        const auto original = StarImage(400, 300);
        TfrmLucyRichardson form;
        form.SetHost(&doc.window);
        form.show();
        // With Aggressive unchecked, 1000 iterations on a 400 x 300 image make the final run last
        // long enough to be seen in progress.
        Find<QCheckBox>(form, "chkAggressive")->click();
        Find<TSpinEdit>(form, "edtIterations")->setValue(1000);
        QTest::mouseClick(Find<QPushButton>(form, "btnOK"), Qt::LeftButton);
        // The status turns to "Iteration: ..." only once the final run is under way, and OK stays
        // disabled meanwhile.
        QTRY_VERIFY(Find<QLabel>(form, "lblStatus")->text().startsWith("Iteration: "));
        QVERIFY(!Find<QPushButton>(form, "btnOK")->isEnabled());
        // close() is refused during the run, so the dialog stays visible.
        form.close();
        QVERIFY(form.isVisible());
        QTest::mouseClick(Find<QPushButton>(form, "btnCancel"), Qt::LeftButton);
        // The stopping text is set as soon as Cancel is clicked. The dialog closes only once the
        // run has stopped, hence the QTRY_VERIFY.
        QCOMPARE(Find<QLabel>(form, "lblStatus")->text(), QString("Stopping - please wait..."));
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(SamePixels(*doc.image, *original));
        // A cancelled final run leaves no snapshot and asks for no repaint.
        QVERIFY(!doc.window.Undo.Available());
        QCOMPARE(doc.window.Repaints, 0);
    }

    // The picture shows 256 region pixels in 220 screen pixels: the region moves by what the
    // pointer moved over the picture in region pixels, so the content follows the pointer; it
    // stays inside the image.
    void DraggingFollowsThePointerWithinTheImage() {
        const struct {
            int Side;
            int Left; // after dragging from x = 200 to x = 90 in steps of 10
        } cases[] = {{700, 110 * 256 / 220}, {300, 44}};
        for (const auto& c : cases) {
            TDocument doc(StarImage(c.Side, c.Side), dispatcher_.get());
            TfrmLucyRichardson form;
            form.SetHost(&doc.window);
            form.show();
            auto* image1 = Find<QLabel>(form, "Image1");
            QCOMPARE(image1->width(), 220);
            QTest::mousePress(image1, Qt::LeftButton, {}, QPoint(200, 120));
            for (int x = 190; x >= 90; x -= 10) {
                // Each move is built by hand so it carries the left button as held, the state a
                // drag needs.
                QMouseEvent move(QEvent::MouseMove, QPointF(x, 120),
                                 image1->mapToGlobal(QPointF(x, 120)), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(image1, &move);
            }
            // One region pixel of slack allows for rounding over the eleven steps.
            QVERIFY(std::abs(form.Session()->Region().Left - c.Left) <= 1);
            QCOMPARE(form.Session()->Region().Top, 0);
            // With no run in progress Cancel closes at once, so no wait is needed.
            QTest::mouseClick(Find<QPushButton>(form, "btnCancel"), Qt::LeftButton);
            QVERIFY(!form.isVisible());
        }
    }

    // Iterations show as a whole number; the two pictures say which is which.
    void IterationsAreWholeAndThePicturesAreLabelled() {
        TfrmVanCittert form;
        auto* iterations = Find<TSpinEdit>(form, "edtIterations");
        // The iteration spin has no decimals, so its text is a bare "10".
        QCOMPARE(iterations->decimals(), 0);
        QCOMPARE(iterations->text(), QString("10"));
        QCOMPARE(Find<QLabel>(form, "lblPreview")->text(), QString("Preview"));
        QCOMPARE(Find<QLabel>(form, "lblOriginal")->text(), QString("Original"));
    }
};

QTEST_MAIN(TestDeconvForms)
#include "test_deconv_forms.moc"
