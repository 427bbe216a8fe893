// The Print dialog offscreen: the preview, the scale controls, moves and drags, and a PDF printed
// without a printer, placed where zelvane-cli print places it.

#include "core/fimage.h"
#include "gui/FindControl.h"
#include "print/PdfPage.h"
#include "print/PrintForm.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QPrinter>
#include <QProcess>
#include <QSlider>
#include <QWidget>
#include <QtTest>

namespace {

std::unique_ptr<TFImage> Red(int width, int height) {
    return MakeRgb24(width, height, [](int, int) {
        return std::array<std::uint8_t, 3>{255, 0, 0};
    });
}

// Red with some texture in green and blue, which a PDF writer would rather compress as JPEG.
std::unique_ptr<TFImage> TexturedRed(int width, int height) {
    return MakeRgb24(width, height, [](int x, int y) {
        // Green and blue stay between 0 and 49, which RedBox still counts as red.
        return std::array<std::uint8_t, 3>{255, std::uint8_t((x * 7 + y * 13) % 50),
                                           std::uint8_t((x * y) % 50)};
    });
}

// Output waits up to 30 seconds and returns only standard output as UTF-8. The exit code and
// standard error are not checked.
QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Bounding box of the red pixels of the page rendered at 72 dpi.
QRect RedBox(const QString& pdf) {
    // Dropping the four characters of ".pdf" gives the base name, so pdftoppm -singlefile writes
    // base.png. At 72 dpi, one pixel is one PDF point.
    const QString base = pdf.left(pdf.size() - 4);
    QProcess::execute("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, base});
    const QImage page(base + ".png");
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Each red pixel is joined into the box, which stays empty when the page has no red.
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

class TestPrintForm : public QObject {
    Q_OBJECT

private slots:
    // The dialog's printer writes PDF, and its metrics must equal those of the command-line
    // PdfPrinter for A4 at 600 dpi.
    void PdfPrinterIsTheOneTheCliImitates() {
        TfrmPrint form;
        QCOMPARE(form.Printer().outputFormat(), QPrinter::PdfFormat);
        const TPrinterMetrics qt = form.Metrics();
        const TPrinterMetrics cli = PdfPrinter(TPaperSize::A4, 600).Metrics;
        QCOMPARE(qt.PrintableWidth, cli.PrintableWidth);
        QCOMPARE(qt.PrintableHeight, cli.PrintableHeight);
        QCOMPARE(qt.OffsetX, cli.OffsetX);
        QCOMPARE(qt.OffsetY, cli.OffsetY);
        QCOMPARE(qt.PhysicalWidth, cli.PhysicalWidth);
        QCOMPARE(qt.PhysicalHeight, cli.PhysicalHeight);
    }

    void ScaleSliderAndPercentage() {
        auto image = Red(600, 400);
        TfrmPrint form;
        form.Prepare(*image, "/tmp/red.png");
        auto* slider = Find<QSlider>(form, "trkScale");
        auto* percent = Find<QDoubleSpinBox>(form, "edtPercent");
        // The slider holds the percentage divided by ten: 10 is 100% and 160 is 1600%, a scale of
        // 16. Going the other way, 155% is 15.5, which rounds to 16.
        QCOMPARE(slider->value(), 10);
        QCOMPARE(percent->value(), 100.0);
        slider->setValue(160);
        QCOMPARE(percent->value(), 1600.0);
        QCOMPARE(form.Placement().Scale(), 16.0f);
        slider->setValue(1);
        QCOMPARE(percent->value(), 10.0);
        percent->setValue(155); // Round(15.5)
        QCOMPARE(slider->value(), 16);
        // The preview draws the picture at its scale: 600 px x 1.6 of 4792 dots in 210.
        QCOMPARE(form.PreviewSize().Width, 210);
        // 600 px at 1.6 is 960 dots, and 960 · 210 / 4792 ≈ 42.07, which gives the 42-pixel
        // preview rectangle.
        QCOMPARE(form.PreviewRect().Width(), 42);
        QVERIFY(Find<QGroupBox>(form, "grpPreview")->title().startsWith("Preview - "));
    }

    void MovesCentringAndDrag() {
        auto image = Red(600, 400);
        TfrmPrint form;
        form.Prepare(*image, "/tmp/red.png");
        form.show();
        // Every tool button shows; none hides behind the overflow arrow.
        auto* toolBar = Find<QWidget>(form, "tlbPrint");
        QVERIFY(toolBar->width() >= toolBar->sizeHint().width());
        Find<QAction>(form, "tbnMoveRight")->trigger();
        Find<QAction>(form, "tbnMoveDown")->trigger();
        Find<QAction>(form, "tbnMoveDown")->trigger();
        // Each move steps 50 dots: one step right and two steps down.
        QCOMPARE(form.Placement().OffsetX, 50);
        QCOMPARE(form.Placement().OffsetY, 100);

        auto* centre = Find<QAction>(form, "tbnCenter");
        // Centre toggles. When on, it zeroes the offsets and disables the moves and Reset; a
        // second trigger turns it off and enables them again.
        centre->trigger();
        QVERIFY(form.Placement().Centred);
        QCOMPARE(form.Placement().OffsetX, 0); // centring drops the offsets
        for (const char* name :
             {"tbnMoveLeft", "tbnMoveRight", "tbnMoveUp", "tbnMoveDown", "tbnReset"})
            QVERIFY(!Find<QAction>(form, name)->isEnabled());
        centre->trigger();
        QVERIFY(Find<QAction>(form, "tbnMoveLeft")->isEnabled());

        // A press on the picture arms dragging; a move of 10 preview pixels moves 228 dots.
        auto* preview = Find<QWidget>(form, "imgPreview");
        // This is the centre of the picture's rectangle, in the preview widget's coordinates.
        const QPoint inside = QRect(form.PreviewRect().Left, form.PreviewRect().Top,
                                    form.PreviewRect().Width(), form.PreviewRect().Height())
                                  .center();
        QTest::mousePress(preview, Qt::LeftButton, {}, inside);
        // The event is built by hand so that its buttons include the held left button, which the
        // preview treats as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(10, 0)),
                         QPointF(preview->mapToGlobal(inside + QPoint(10, 0))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(preview, &move);
        // 10 preview pixels at 4792 / 210 dots per pixel is about 228.2, kept as 228.
        QCOMPARE(form.Placement().OffsetX, 228);
        Find<QAction>(form, "tbnReset")->trigger();
        // Reset zeroes the offsets and also returns the slider to 10, which is 100%.
        QCOMPARE(form.Placement().OffsetX, 0);
        QCOMPARE(Find<QSlider>(form, "trkScale")->value(), 10);
    }

    void PrintsAPdfWhereTheCliDoes() {
        TTempDir dir;
        auto image = TexturedRed(100, 60);
        const QString input = QString::fromStdString(dir.Path("red.bmp"));
        // The image is saved first so that the dialog and the command-line print read the same
        // file.
        QVERIFY(image->SaveToFile(input.toStdString()) == 0);
        TfrmPrint form;
        form.Prepare(*image, input);
        // A slider value of 20 is 200% and Centre is on, matching --scale 2 and --center given to
        // the command-line print below.
        Find<QSlider>(form, "trkScale")->setValue(20);
        Find<QAction>(form, "tbnCenter")->trigger();
        const QString pdf = QString::fromStdString(dir.Path("dialog.pdf"));
        form.Printer().setOutputFileName(pdf);
        // PrintImage returns true on success, and the printer keeps the output file name it was
        // given.
        QVERIFY(form.PrintImage());
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(form.Printer().outputFileName(), pdf);
        const QString list = Output("pdfimages", {"-list", pdf});
        // Every pixel as it was: no lossy encoding.
        QVERIFY2(list.contains(QRegularExpression(" 100 +60 +rgb +3 +8 +image .* 300 +300 ")),
                 qPrintable(list));
        // The document information must include that text followed by the input path.
        QVERIFY(Output("pdfinfo", {pdf}).contains("Zelvane Image 3.0 - " + input));

        const QString cli = QString::fromStdString(dir.Path("cli.pdf"));
        QCOMPARE(
            QProcess::execute(ZELVANE_CLI_PATH, {"print", input, cli, "--scale", "2", "--center"}),
            0);
        // Both PDFs are rendered at 72 dpi, and each edge of the red box must agree within one
        // pixel, which is one point.
        const QRect printed = RedBox(pdf);
        const QRect expected = RedBox(cli);
        QVERIFY(!expected.isEmpty());
        QVERIFY2(qAbs(printed.left() - expected.left()) <= 1 &&
                     qAbs(printed.top() - expected.top()) <= 1 &&
                     qAbs(printed.right() - expected.right()) <= 1 &&
                     qAbs(printed.bottom() - expected.bottom()) <= 1,
                 qPrintable(QString("dialog %1,%2 %3x%4, cli %5,%6 %7x%8")
                                .arg(printed.x())
                                .arg(printed.y())
                                .arg(printed.width())
                                .arg(printed.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    void FailedPrintReportsError5001() {
        TTempDir dir;
        auto image = Red(10, 10);
        TfrmPrint form;
        form.Prepare(*image, "red");
        // Output inside a directory that does not exist makes printing fail.
        form.Printer().setOutputFileName(QString::fromStdString(dir.Path("none/x.pdf")));
        TMessageRecorder messages;
        // A failed print returns false and shows exactly one message containing 5001.
        QVERIFY(!form.PrintImage());
        QCOMPARE(messages.Count(), std::size_t(1));
        QVERIFY(messages.Last().Text.find("5001") != std::string::npos);
        // The dialog is ready for another try.
        QVERIFY(Find<QAction>(form, "tbnPrint")->isEnabled());
        QVERIFY(Find<QAction>(form, "tbnPrinterSetup")->isEnabled());
    }
};

QTEST_MAIN(TestPrintForm)
#include "test_print_form.moc"
