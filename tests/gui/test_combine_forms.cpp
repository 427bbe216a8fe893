// The RGB Combine and LRGB Combine dialogs, offscreen: loading frames, preview and zoom, the
// alignment point and "Align Images", OK's new document, and Cancel of a running result.

#include "app/QtDispatcher.h"
#include "compose/ChannelGroupForm.h"
#include "compose/CombineSources.h"
#include "compose/LRGBCombineForm.h"
#include "compose/RGBCombineForm.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "gui/FindControl.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/RecordingHost.h"
#include "support/StarField.h"
#include "support/TempDir.h"
#include "ui/BitmapView.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A frame written as FITS; its path.
QString SaveFrame(const TTempDir& dir, const std::string& name, TFImage& frame) {
    // SaveImageByExtension picks FITS from the .fits extension. Any nonzero result stops the test,
    // naming the path.
    const std::string path = dir.Path(name + ".fits");
    if (SaveImageByExtension(frame, path) != 0)
        qFatal("could not write %s", path.c_str());
    return QString::fromStdString(path);
}

// The open document's red, green, blue at (x, y).
std::array<std::uint16_t, 3> RgbAt(const TFImage& image, int x, int y) {
    // RgbAt fills three 16-bit values, so the expected values below compare as uint16.
    std::array<std::uint16_t, 3> rgb{};
    image.RgbAt(x, y, rgb.data());
    return rgb;
}

} // namespace

// initTestCase writes every frame once into dir_ and keeps their paths for all tests. The one
// dispatcher is given to each TRecordingHost.
class TestCombineForms : public QObject {
    Q_OBJECT

    std::unique_ptr<TQtDispatcher> dispatcher_;
    TTempDir dir_;
    // Three ramps for red, green and blue, plus a frame one pixel narrower, used to make the sizes
    // differ.
    QString ramp_[3], narrow_;
    // Star frames shifted per channel, and 1500 by 1500 frames with no shift.
    QString stars_[4], largeStars_[4];

private slots:
    void initTestCase() {
        dispatcher_ = std::make_unique<TQtDispatcher>();
        // Ramps whose maxima are 1000, 500 and 250; a frame of another width.
        const int maxima[3] = {1000, 500, 250};
        for (int c = 0; c < 3; ++c) {
            // Each value is (x * m) / 40, at most 39m / 40, except pixel (39, 29), which holds m.
            // For m = 1000, x = 39 gives 975 and the corner gives 1000, so each frame's maximum is
            // exactly m.
            auto frame = MakeGrey16(40, 30, [m = maxima[c]](int x, int y) {
                return x == 39 && y == 29 ? m : (x * m) / 40;
            });
            ramp_[c] = SaveFrame(dir_, "ramp" + std::to_string(c), *frame);
        }
        // Values 1 to 39 across a width of 39, one column short of the ramps.
        auto narrow = MakeGrey16(39, 30, [](int x, int) { return x + 1; });
        narrow_ = SaveFrame(dir_, "narrow", *narrow);
        // Star fields; green lies 4 pixels right of red.
        TStarFieldOptions options;
        // Shifts in x and y for red, green, blue and luminance, in the order they are loaded.
        // Align must undo them: green gets -4 in x, blue +3 in y, and luminance -2 in x.
        const int shifts[4][2] = {{0, 0}, {4, 0}, {0, -3}, {2, 1}};
        for (int c = 0; c < 4; ++c) {
            auto frame = MakeStarFrame(options, shifts[c][0], shifts[c][1]);
            stars_[c] = SaveFrame(dir_, "stars" + std::to_string(c), *frame);
        }
        // 1500-pixel frames make OK's result take long enough that it is still running when the
        // test checks and cancels it.
        options.Width = options.Height = 1500;
        for (int c = 0; c < 4; ++c) {
            auto frame = MakeStarFrame(options, 0, 0);
            largeStars_[c] = SaveFrame(dir_, "large" + std::to_string(c), *frame);
        }
    }

    void RgbPreviewZoomAndOk() {
        auto old = MakeGrey16(8, 8, [](int x, int) { return x; });
        TRecordingHost host(*old, dispatcher_.get());
        // An undo step exists beforehand, so the test can see that OK's new document leaves none.
        QVERIFY(host.UndoSave());
        TfrmRGBCombine form(host, nullptr);
        form.show();
        auto* ok = Find<QPushButton>(form, "btnOK");
        auto* preview = Find<QPushButton>(form, "btnPreview");
        auto* zoomIn = Find<QPushButton>(form, "btnZoomIn");
        auto* zoomOut = Find<QPushButton>(form, "btnZoomOut");
        auto* group = Find<QGroupBox>(form, "grpPreview");
        // With no channel loaded, OK, Preview and Zoom are all off.
        QVERIFY(!ok->isEnabled() && !preview->isEnabled() && !zoomIn->isEnabled());
        // OK stays off until all three channels are loaded.
        for (int c = 0; c < 3; ++c) {
            QVERIFY(!ok->isEnabled());
            form.OpenChannel(c, ramp_[c]);
        }
        QCOMPARE(Find<QLineEdit>(form, "edtGreenFile")->text(), ramp_[1]);
        QVERIFY(ok->isEnabled() && preview->isEnabled());

        // Preview enables the zoom buttons and shows the 40 by 30 result at 100%.
        preview->click();
        QVERIFY(zoomIn->isEnabled() && zoomOut->isEnabled());
        auto* view = Find<TBitmapView>(form, "imgPreview");
        QCOMPARE(view->Picture().Width(), 40);
        QCOMPARE(view->size(), QSize(40, 30));
        // Each Zoom In adds 100%. Eight clicks reach 800%, which is 8 * 40 by 8 * 30 = 320 by 240.
        for (int i = 0; i < 8; ++i)
            zoomIn->click();
        QCOMPARE(group->title(), QString("Preview - 800%"));
        QCOMPARE(view->size(), QSize(320, 240));
        // Nine Zoom Out clicks from 800% stop at 100%; the ninth does nothing. Two Zoom In clicks
        // then give 300%.
        for (int i = 0; i < 9; ++i)
            zoomOut->click();
        QCOMPARE(group->title(), QString("Preview - 100%"));
        zoomIn->click();
        zoomIn->click();
        QCOMPARE(group->title(), QString("Preview - 300%"));

        // 48-bit, red moved 10 right: its first 10 columns are 0; each maximum is full scale.
        Find<QComboBox>(form, "cmbOutput")->setCurrentIndex(1);
        // Moving red 10 columns right leaves red at 0 in columns 0 to 9.
        Find<TSpinEdit>(form, "edtRedOffsetX")->setValue(10);
        ok->click();
        QVERIFY(!form.isVisible());
        const TFImage& made = host.Document();
        QCOMPARE(made.Kind(), TImageKind::RGB48);
        QCOMPARE(made.Width, 40);
        QCOMPARE(made.DisplayBitmap.Width(), 40);
        QCOMPARE(host.DocumentName, std::string("RGB Combine"));
        QVERIFY(!host.Undo.Available());
        // At (39, 29), green and blue hold their maxima of 500 and 250, and both come out as 65535
        // in the 48-bit result.
        QCOMPARE(RgbAt(made, 9, 5)[0], std::uint16_t{0});
        QCOMPARE(RgbAt(made, 39, 29)[1], std::uint16_t{65535});
        QCOMPARE(RgbAt(made, 39, 29)[2], std::uint16_t{65535});

        // Shown again, it starts afresh.
        form.show();
        // Showing the form again clears the file names, offsets and zoom, and turns OK and Zoom
        // off.
        QVERIFY(Find<QLineEdit>(form, "edtRedFile")->text().isEmpty());
        QCOMPARE(Find<TSpinEdit>(form, "edtRedOffsetX")->value(), 0.0);
        QVERIFY(!ok->isEnabled() && !zoomIn->isEnabled());
        QCOMPARE(group->title(), QString("Preview - 100%"));
    }

    void RgbUnequalSizesKeepTheDialogAndTheDocument() {
        auto old = MakeGrey16(8, 8, [](int x, int) { return x; });
        TRecordingHost host(*old, dispatcher_.get());
        TfrmRGBCombine form(host, nullptr);
        form.show();
        form.OpenChannel(0, ramp_[0]);
        form.OpenChannel(1, narrow_);
        form.OpenChannel(2, ramp_[2]);
        // Made after loading, so it counts only the errors from Preview and OK, one for each.
        const TMessageRecorder messages;
        Find<QPushButton>(form, "btnPreview")->click();
        Find<QPushButton>(form, "btnOK")->click();
        QCOMPARE(messages.Count(TMessageKind::Error), std::size_t{2});
        QCOMPARE(messages.Last().Text, std::string(SameDimensionsText));
        QVERIFY(form.isVisible());
        // The host still holds the old document object, so nothing was replaced.
        QCOMPARE(&host.Document(), old.get());
        QVERIFY(!Find<QPushButton>(form, "btnZoomIn")->isEnabled());
    }

    void LrgbPreviewPointAlignAndOk() {
        // A host with no document at the start.
        TRecordingHost host(dispatcher_.get());
        TfrmLRGBCombine form(host, nullptr);
        form.resize(900, 600);
        form.show();
        auto* status = Find<QLabel>(form, "lblStatus");
        auto* align = Find<QPushButton>(form, "btnAlign");
        QCOMPARE(status->text(), QString("Idle"));
        // The defaults: a 128 x 128 alignment size and 48-bit output.
        QCOMPARE(Find<QComboBox>(form, "cmbAlignment")->currentText(), QString("128 x 128"));
        QCOMPARE(Find<QComboBox>(form, "cmbOutput")->currentText(), QString("48-bit color"));
        QVERIFY(!align->isEnabled());
        for (int c = 0; c < 4; ++c)
            form.OpenChannel(c, stars_[c]);
        QVERIFY(align->isEnabled());
        // The four frames there, the visible part is previewed by itself.
        auto* view = Find<TBitmapView>(form, "imgPreview");
        // Once all four frames are in, a preview of the visible part runs by itself. The test
        // waits for it to end.
        QTRY_VERIFY(!form.Session()->PreviewRunning());
        QCOMPARE(status->text(), QString("Idle"));
        QCOMPARE(view->CanvasSize(), QSize(256, 256));
        QVERIFY(!view->Picture().Empty());
        QCOMPARE(view->PictureRect().topLeft(), QPoint(0, 0));

        // A press too near the edge warns and keeps no point; one in the middle is the point.
        {
            const TMessageRecorder messages;
            // The point x = 20 lies close enough to the left edge to be refused with one warning,
            // and no point is kept.
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 128));
            QCOMPARE(messages.Count(TMessageKind::Warning), std::size_t{1});
            QCOMPARE(messages.Last().Text, std::string(AlignmentPointEdgeText));
            QVERIFY(!form.Session()->HasPoint());
        }
        // The picture starts at (0, 0) in the view, so the view position becomes the point
        // unchanged.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(120, 130));
        QCOMPARE(form.Session()->PointX(), 120);
        QCOMPARE(form.Session()->PointY(), 130);

        // Align sets each offset to the negated shift of that channel's frame. Red, which was not
        // shifted, stays 0.
        align->click();
        QCOMPARE(Find<TSpinEdit>(form, "edtGreenOffsetX")->value(), -4.0);
        QCOMPARE(Find<TSpinEdit>(form, "edtGreenOffsetY")->value(), 0.0);
        QCOMPARE(Find<TSpinEdit>(form, "edtBlueOffsetY")->value(), 3.0);
        QCOMPARE(Find<TSpinEdit>(form, "edtLuminanceOffsetX")->value(), -2.0);
        QCOMPARE(Find<TSpinEdit>(form, "edtRedOffsetX")->value(), 0.0);
        // Align starts a new preview, so the test waits for it before OK.
        QTRY_VERIFY(!form.Session()->PreviewRunning());

        // The result is made in the background, so the dialog closes only later and the test polls
        // for that.
        Find<QPushButton>(form, "btnOK")->click();
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(host.Document().Kind(), TImageKind::RGB48);
        QCOMPARE(host.Document().Width, 256);
        QCOMPARE(host.Document().DisplayBitmap.Height(), 256);
        QCOMPARE(host.DocumentName, std::string("LRGB Combine"));
    }

    void LrgbCancelStopsTheResultAndKeepsTheDialog() {
        auto old = MakeGrey16(8, 8, [](int x, int) { return x; });
        TRecordingHost host(*old, dispatcher_.get());
        TfrmLRGBCombine form(host, nullptr);
        form.show();
        // Auto preview is turned off before the large frames load.
        Find<QCheckBox>(form, "chkAutoPreview")->setChecked(false);
        for (int c = 0; c < 4; ++c)
            form.OpenChannel(c, largeStars_[c]);
        QTRY_VERIFY(!form.Session()->PreviewRunning());
        Find<QPushButton>(form, "btnOK")->click();
        // Right after OK the result is still being made, and Preview and Align are off meanwhile.
        QVERIFY(form.Session()->FinalRunning());
        QVERIFY(!Find<QPushButton>(form, "btnPreview")->isEnabled());
        QVERIFY(!Find<QPushButton>(form, "btnAlign")->isEnabled());
        // The first Cancel only stops the run. The dialog stays open, the status returns to Idle,
        // and OK is enabled again.
        Find<QPushButton>(form, "btnCancel")->click();
        QVERIFY(!form.Session()->FinalRunning());
        QVERIFY(form.isVisible());
        QCOMPARE(Find<QLabel>(form, "lblStatus")->text(), QString("Idle"));
        QVERIFY(Find<QPushButton>(form, "btnOK")->isEnabled());
        // The stopped run's end changes nothing.
        QTest::qWait(50);
        // After a 50 ms wait for any late end of the stopped run, the host still holds the old
        // document.
        QCOMPARE(&host.Document(), old.get());
        // A second Cancel closes.
        Find<QPushButton>(form, "btnCancel")->click();
        // With nothing running, Cancel closes the dialog.
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestCombineForms)
#include "test_combine_forms.moc"
