// The Wavelet Sharpen dialog driven by its controls, offscreen: the "Calculating" window during
// the split, the preview against the engine's rows, OK against zelvane-cli and the engine on
// every kind it takes, Cancel, Undo, Reset and Preview off.

#include "app/QtDispatcher.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "gui/AdjustFormTestSupport.h"
#include "sharpen/PreCalcForm.h"
#include "sharpen/WaveletForm.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What the preview must show for these factors.
std::vector<std::uint8_t> Preview(const TFImage& image, const TWaveletScales& scales) {
    // Builds the bytes the preview should show: the image is split into wavelet layers once, then
    // each row is rendered from those layers, and a failed split returns an empty vector.
    std::unique_ptr<TWaveletLayers> layers;
    if (!SplitImage(image, layers).Ok())
        return {};
    // RGB48 images are compared through the Rgb48Shift display, and every other kind through
    // Rgb24.
    const TColourShow show =
        image.Kind() == TImageKind::RGB48 ? TColourShow::Rgb48Shift : TColourShow::Rgb24;
    // Three bytes per pixel, row after row, with the width cast to size_t so the product is
    // computed in size_t; a 30 x 4 image needs 360 bytes.
    std::vector<std::uint8_t> bytes(3 * static_cast<std::size_t>(image.Width) * image.Height);
    // One row of float scratch, reused by every row call.
    std::vector<float> scratch(image.Width);
    // Row y writes into its own slice at offset 3 x Width x y, so row 2 of a width-30 image starts
    // at byte 180.
    for (int y = 0; y < image.Height; ++y)
        WaveletPreviewRow(*layers, scales, y, image.DisplayLow, image.DisplayHigh, show,
                          scratch.data(),
                          bytes.data() + 3 * static_cast<std::size_t>(image.Width) * y);
    return bytes;
}

// Counts the times a window is shown.
class TShowCounter : public QObject {
public:
    // The filter is installed when the counter is made, so it must be made before the window is
    // first shown to count that showing.
    explicit TShowCounter(QWidget* window) { window->installEventFilter(this); }
    int Shown = 0;

protected:
    // Returning false only counts the Show and lets every event, Show included, reach the window
    // as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++Shown;
        return false;
    }
};

// Finds the k-th track bar or spin edit by object name, with k from 1: k = 3 gives "trkScale3" and
// "edtScale3".
TTrackBar* Slider(QWidget& form, int k) {
    return Find<TTrackBar>(form, QString("trkScale%1").arg(k).toLatin1().constData());
}
TSpinEdit* Box(QWidget& form, int k) {
    return Find<TSpinEdit>(form, QString("edtScale%1").arg(k).toLatin1().constData());
}

} // namespace

class TestWaveletForm : public QObject {
    Q_OBJECT
    TQtDispatcher* dispatcher_ = nullptr;

private slots:
    // One dispatcher serves every test function; it is made before the first and deleted after the
    // last, and each TRecordingHost is given it.
    void initTestCase() { dispatcher_ = new TQtDispatcher; }
    void cleanupTestCase() { delete dispatcher_; }

    void ControlsAndTexts() {
        TfrmWaveletSharpen form;
        QCOMPARE(form.windowTitle(), QString("Wavelet Sharpen"));
        const char* names[] = {"Very small detail", "Small detail", "Medium detail", "Large detail",
                               "Very large detail"};
        for (int k = 1; k <= WaveletDetails; ++k) {
            QCOMPARE(
                Find<QLabel>(form, QString("lblScale%1").arg(k).toLatin1().constData())->text(),
                QString(names[k - 1]));
            QCOMPARE(Slider(form, k)->minimum(), 1);
            QCOMPARE(Slider(form, k)->maximum(), 500);
            QCOMPARE(Slider(form, k)->tickInterval(), 25);
            QCOMPARE(Box(form, k)->minimum(), 0.0);
            QCOMPARE(Box(form, k)->maximum(), 500.0);
            QCOMPARE(Box(form, k)->singleStep(), 0.1);
            QCOMPARE(Box(form, k)->decimals(), 2);
        }
        // A typed value moves the slider to its nearest whole number, which the box then
        // shows; 0 stops at the slider's 1.
        Box(form, 2)->setValue(2.6);
        QCOMPARE(Slider(form, 2)->value(), 3);
        QCOMPARE(Box(form, 2)->value(), 3.0);
        Box(form, 2)->setValue(0);
        QCOMPARE(Slider(form, 2)->value(), 1);
        QCOMPARE(Box(form, 2)->value(), 1.0);
        // Reset sets every factor to 1, not 0.
        Slider(form, 4)->setValue(300);
        Find<QPushButton>(form, "btnReset")->click();
        for (int k = 1; k <= WaveletDetails; ++k) {
            QCOMPARE(Slider(form, k)->value(), 1);
            QCOMPARE(Box(form, k)->value(), 1.0);
        }
        // The Calculating window's title and text are read without showing it.
        QCOMPARE(form.PreCalc()->windowTitle(), QString("Calculating"));
        QCOMPARE(Find<QLabel>(*form.PreCalc(), "lblText")->text(),
                 QString("Calculating wavelets.  Please wait..."));
    }

    // Each kind: the split under "Calculating", the preview of the factors, OK as the engine's
    // run (which zelvane-cli makes), with progress and an undo that restores the image.
    void PreviewAndOkOnEveryKind() {
        // The sliders take whole numbers, so each factor is cast to int before it is set.
        const TWaveletScales scales{{5, 3, 1, 40, 2}};
        // make is called for three separate images: the one the form edits, the one the engine
        // sharpens directly, and a fresh original to compare after undo.
        for (const auto& [kind, make] : EveryKind()) {
            auto image = make();
            auto expected = make();
            QVERIFY(ApplyWavelet(*expected, scales).Ok());
            const auto preview = Preview(*image, scales);
            TRecordingHost hooks(*image, dispatcher_);
            TfrmWaveletSharpen form;
            form.SetHost(&hooks);
            const TShowCounter calculating(form.PreCalc());
            // The lambda runs once exec's modal loop is turning, so the slider moves and the OK
            // click happen inside the dialog; the QTRY checks keep processing events while they
            // wait.
            QTimer::singleShot(0, [&] {
                for (int k = 1; k <= WaveletDetails; ++k)
                    Slider(form, k)->setValue(static_cast<int>(scales.S[k - 1]));
                QTRY_VERIFY2(DisplayBytes(*image) == preview, kind);
                QVERIFY(!form.PreCalc()->isVisible());
                QCOMPARE(form.PreCalc()->Position(), 5);
                Find<QPushButton>(form, "btnOK")->click();
            });
            // exec returns only after the lambda's OK click, so Accepted confirms the form took
            // the OK path.
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QCOMPARE(calculating.Shown, 1); // one split for the opening's every change
            QVERIFY2(SamePixels(*image, *expected), kind);
            QVERIFY2(Contains(hooks.Progress, "100%"), kind);
            // Undo must bring back exactly the pixels a freshly made image has.
            QVERIFY(hooks.Undo.UndoRestore(*image));
            QVERIFY2(SamePixels(*image, *make()), kind);
        }
    }

    void OkGivesWhatTheCommandGives() {
        TTempDir dir;
        // The third kind is saved as FITS and sharpened by zelvane-cli with the factors
        // 7,1,1,1,300.
        auto image = EveryKind()[2].second();
        const std::string in = dir.Path("in.fits"), out = dir.Path("out.fits");
        QCOMPARE(SaveImageByExtension(*image, in), 0);
        // QProcess::execute returns the program's exit code, so 0 means the command ran and
        // succeeded.
        QCOMPARE(QProcess::execute(ZELVANE_CLI_PATH,
                                   {"wavelet", QString::fromStdString(in),
                                    QString::fromStdString(out), "--scales", "7,1,1,1,300"}),
                 0);
        TFImage command;
        QCOMPARE(command.LoadFromFile(out), 0);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmWaveletSharpen form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            // Only factors 1 and 5 are typed; factors 2 to 4 are left as the form opens them, so
            // they must match the command's 1,1,1.
            Box(form, 1)->setValue(7);
            Box(form, 5)->setValue(300);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, command));
    }

    // Cancel writes nothing, stores no undo and shows the image's own pixels again; so does
    // unchecking Preview while the dialog stays.
    void CancelAndPreviewOffShowTheImage() {
        // The display bytes are taken before any change, to compare after Preview off and after
        // Cancel.
        auto image = EveryKind()[0].second();
        const auto shown = DisplayBytes(*image);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmWaveletSharpen form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            Slider(form, 1)->setValue(200);
            QTRY_VERIFY(DisplayBytes(*image) != shown);
            // Unchecking Preview must restore the original display, and checking it again must
            // bring the sharpened preview back.
            Find<QCheckBox>(form, "chkPreview")->click();
            QTRY_VERIFY(DisplayBytes(*image) == shown);
            Find<QCheckBox>(form, "chkPreview")->click();
            QTRY_VERIFY(DisplayBytes(*image) != shown);
            Find<QPushButton>(form, "btnCancel")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        // Comparing against a freshly made first-kind image shows Cancel wrote no pixels.
        QVERIFY(SamePixels(*image, *EveryKind()[0].second()));
        QVERIFY(DisplayBytes(*image) == shown);
        QVERIFY(!hooks.Undo.Available());
    }

    // Fewer than ten rows: the progress interval is 0 rows, and OK still completes.
    void ALowImageCompletes() {
        // A 30 x 4 image has fewer than ten rows; two identical generators give the edited image
        // and the engine's image the same start.
        auto image = MakeGrey16(30, 4, [](int x, int y) { return std::uint16_t(500 + x * y); });
        auto expected = MakeGrey16(30, 4, [](int x, int y) { return std::uint16_t(500 + x * y); });
        // Only the first factor differs from 1, matching the single slider moved below.
        QVERIFY(ApplyWavelet(*expected, {{9, 1, 1, 1, 1}}).Ok());
        TRecordingHost hooks(*image, dispatcher_);
        TfrmWaveletSharpen form;
        form.SetHost(&hooks);
        QTimer::singleShot(0, [&] {
            Slider(form, 1)->setValue(9);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(SamePixels(*image, *expected));
    }
};

QTEST_MAIN(TestWaveletForm)
#include "test_wavelet_form.moc"
