// The Unsharp Mask and Convolution Filters dialogs driven by their controls, offscreen: the
// preview against the engine's rows, OK against the engine routine on every image kind, Cancel,
// Undo.

#include "app/QtDispatcher.h"
#include "core/fimage.h"
#include "gui/AdjustFormTestSupport.h"
#include "sharpen/ConvKernels.h"
#include "sharpen/FilterForm.h"
#include "sharpen/UnsharpForm.h"
#include "support/ImageFixtures.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

TColourShow FilterShow(const TFImage& image) {
    return image.Kind() == TImageKind::RGB48 ? TColourShow::Rgb48Shift : TColourShow::Rgb24;
}

// What the unsharp preview must show for these slider positions.
std::vector<std::uint8_t> UnsharpPreview(const TFImage& image, int radius, float amount) {
    TUnsharpPlanes planes(image);
    planes.Blur(radius);
    std::vector<std::uint8_t> bytes(3 * static_cast<std::size_t>(image.Width) * image.Height);
    std::vector<float> scratch(image.Width);
    for (int y = 0; y < image.Height; ++y)
        planes.PreviewRow(y, amount, image.DisplayLow, image.DisplayHigh, UnsharpColourShow(image),
                          scratch.data(),
                          bytes.data() + 3 * static_cast<std::size_t>(image.Width) * y);
    return bytes;
}

// What the filter preview must show: the display as it was in the first two columns and the
// last row, the filtered values elsewhere.
std::vector<std::uint8_t> FilterPreview(const TFImage& image, int kernel) {
    std::vector<std::uint8_t> bytes = DisplayBytes(image);
    const TFilterSource source(image);
    std::vector<float> scratch(3 * static_cast<std::size_t>(image.Width));
    for (int y = 0; y + 1 < image.Height; ++y)
        source.PreviewRow(ConvKernel(kernel).Weights, y, 2, image.DisplayLow, image.DisplayHigh,
                          FilterShow(image), scratch.data(),
                          bytes.data() + 3 * static_cast<std::size_t>(image.Width) * y);
    return bytes;
}

} // namespace

class TestSharpenForms : public QObject {
    Q_OBJECT
    TQtDispatcher* dispatcher_ = nullptr;

private slots:
    void initTestCase() { dispatcher_ = new TQtDispatcher; }
    void cleanupTestCase() { delete dispatcher_; }

    void UnsharpPreviewsOkMatchesTheEngineAndUndoRestores() {
        for (const auto& [kind, make] : EveryKind()) {
            auto image = make();
            auto expected = make();
            QVERIFY(ApplyUnsharp(*expected, {3, 6}).Ok());
            TRecordingHost hooks(*image, dispatcher_);
            TfrmUnsharpMask form;
            form.SetHost(&hooks);
            QTimer::singleShot(0, [&] {
                // Opening with radius 1 and amount 0 previews the blurred image.
                QCOMPARE(form.Params().Blur, 1.0f);
                QCOMPARE(form.Params().Amount, 0.0f);
                QVERIFY(!form.findChild<QPushButton*>("btnReset"));
                QTRY_VERIFY2(DisplayBytes(*image) == UnsharpPreview(*image, 1, 0), kind);
                Find<TTrackBar>(form, "trkBlur")->setValue(3);
                Find<TSpinEdit>(form, "edtSharpen")->setValue(5.6); // the slider takes 6
                QCOMPARE(Find<TTrackBar>(form, "trkSharpen")->value(), 6);
                QTRY_VERIFY2(DisplayBytes(*image) == UnsharpPreview(*image, 3, 6), kind);
                Find<QPushButton>(form, "btnOK")->click();
            });
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QVERIFY2(SamePixels(*image, *expected), kind);
            // Blur passes, then the sharpening by tenths of the row index; the panel is cleared
            // at the end.
            for (const char* text : {"25%", "50%", "60%", "90%"})
                QVERIFY2(Contains(hooks.Progress, text), text);
            QVERIFY(hooks.Progress.back().empty());
            QCOMPARE(hooks.ModeRefreshes, 1);
            QCOMPARE(hooks.ModeResets, 0);
            QVERIFY(hooks.Undo.UndoRestore(*image));
            QVERIFY2(SamePixels(*image, *make()), kind);
        }
    }

    // All samples equal: the stretch has no width, the preview shows mid grey and goes on
    // serving changes. Unchecking Preview shows the image again; Cancel keeps it.
    void UnsharpOnAFlatGreyImageAndCancel() {
        const auto flat = [](int, int) { return std::uint16_t(700); };
        auto image = MakeGrey16(20, 600, flat);
        QCOMPARE(image->DisplayHigh, image->DisplayLow);
        const auto shown = DisplayBytes(*image);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmUnsharpMask form;
        form.SetHost(&hooks);
        const std::vector<std::uint8_t> grey(shown.size(), 128);
        QTimer::singleShot(0, [&] {
            Find<TTrackBar>(form, "trkSharpen")->setValue(4);
            QTRY_VERIFY(DisplayBytes(*image) == grey);
            Find<TTrackBar>(form, "trkBlur")->setValue(7);
            QTRY_VERIFY(DisplayBytes(*image) == grey);
            Find<QCheckBox>(form, "chkPreview")->click();
            QTRY_VERIFY(DisplayBytes(*image) == shown);
            Find<QPushButton>(form, "btnCancel")->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(SamePixels(*image, *MakeGrey16(20, 600, flat)));
        QVERIFY(DisplayBytes(*image) == shown);
        QVERIFY(!hooks.Undo.Available());
        QCOMPARE(hooks.ModeRefreshes, 1); // the display-mode window after Cancel as well
    }

    void FilterPreviewsOkFiltersEverythingAndUndoRestores() {
        const int laplacian = 7;
        for (const auto& [kind, make] : EveryKind()) {
            auto image = make();
            auto expected = make();
            QVERIFY(ApplyFilter(*expected, laplacian).Ok());
            TRecordingHost hooks(*image, dispatcher_);
            TfrmFilter form;
            form.SetHost(&hooks);
            QTimer::singleShot(0, [&] {
                auto* list = Find<QListWidget>(form, "lstFilters");
                QCOMPARE(list->count(), ConvKernelCount);
                QCOMPARE(list->currentRow(), 0);
                QTRY_VERIFY2(DisplayBytes(*image) == FilterPreview(*image, 0), kind);
                list->setCurrentRow(laplacian);
                QTRY_VERIFY2(DisplayBytes(*image) == FilterPreview(*image, laplacian), kind);
                Find<QPushButton>(form, "btnOK")->click();
            });
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QVERIFY2(SamePixels(*image, *expected), kind);
            QVERIFY(Contains(hooks.Progress, "90%"));
            QCOMPARE(hooks.ModeResets, 1);
            QVERIFY(hooks.Undo.UndoRestore(*image));
            QVERIFY2(SamePixels(*image, *make()), kind);
        }
    }

    // The kernel chosen stays for the next opening; Cancel leaves the image and its display.
    void FilterKeepsItsChoiceAndCancelKeepsTheImage() {
        auto image = MakeRgb24(30, 20, Pattern());
        const auto shown = DisplayBytes(*image);
        TRecordingHost hooks(*image, dispatcher_);
        TfrmFilter form;
        form.SetHost(&hooks);
        for (int opening = 0; opening < 2; ++opening) {
            QTimer::singleShot(0, [&] {
                auto* list = Find<QListWidget>(form, "lstFilters");
                QCOMPARE(list->currentRow(), opening == 0 ? 0 : 9);
                list->setCurrentRow(9);
                QTRY_VERIFY(DisplayBytes(*image) == FilterPreview(*image, 9));
                Find<QPushButton>(form, "btnCancel")->click();
            });
            QCOMPARE(form.exec(), int(QDialog::Rejected));
            QVERIFY(SamePixels(*image, *MakeRgb24(30, 20, Pattern())));
            QVERIFY(DisplayBytes(*image) == shown);
        }
        QVERIFY(!hooks.Undo.Available());
        QCOMPARE(hooks.ModeResets, 0);
    }
};

QTEST_MAIN(TestSharpenForms)
#include "test_sharpen_forms.moc"
