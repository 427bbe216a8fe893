/*
 * A print dialog with a toolbar, a preview, and a scale slider paired with a percent box. Prepare
 * copies the document's display bitmap into source_ and resets the offsets. Every change of scale,
 * offset or centring is stored in placement_ and then shown by DrawPrintPreview, which works out
 * the preview rectangle from the printer's current metrics. PrintImage draws source_ into the
 * rectangle those metrics give. For PDF output it paints into the temporary file of a TAtomicFile
 * and commits it only after the painting has succeeded.
 */
#include "print/PrintForm.h"

#include "core/AtomicFile.h"
#include "core/Messages.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A printer that writes PDF files reports this many dots per inch, as a laser printer would.
constexpr int PdfDotsPerInch = 600;
// One pixel more than the preview side, so the frame drawn at PictureSide − 1 stays inside the
// widget.
constexpr int PictureSide = PrintPreviewSide + 1;

QRect ToQRect(const TPrintRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

// The preview picture: the printable area scaled into 300 pixels, the image placed on it.
class TPrintPreview : public QWidget {
public:
    explicit TPrintPreview(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("imgPreview"));
        setFixedSize(PictureSide, PictureSide);
        setToolTip(QStringLiteral("Click and hold the left mouse button to drag the image."));
    }
    // Only a pointer to the image is kept, so the image must outlive the widget's painting; the
    // dialog passes its own source_.
    void Show(TPreviewSize page, const QImage* image, QRect at) {
        page_ = page;
        image_ = image;
        at_ = at;
        update();
    }
    std::function<void(QPoint)> Pressed, Dragged;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, PictureSide - 1, PictureSide - 1);
        // The page outline at the preview's page size, inside the outer frame.
        painter.drawRect(0, 0, page_.Width, page_.Height);
        if (!image_ || image_->isNull() || at_.isEmpty())
            return;
        // Scaled once per size: dragging repaints often, the picture may be large.
        if (scaled_.size() != at_.size() || scaledFrom_ != image_->cacheKey()) {
            scaled_ = image_->scaled(at_.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            scaledFrom_ = image_->cacheKey();
        }
        // The clip is the inside of the page outline, so an image dragged past the page edge is
        // cut off there.
        painter.setClipRect(1, 1, page_.Width - 1, page_.Height - 1);
        painter.drawImage(at_.topLeft(), scaled_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && Pressed)
            Pressed(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves are passed on only while the left button is held; the position is in the widget's
        // coordinates.
        if ((event->buttons() & Qt::LeftButton) && Dragged)
            Dragged(event->position().toPoint());
    }

private:
    TPreviewSize page_{PrintPreviewSide, PrintPreviewSide};
    const QImage* image_ = nullptr;
    QRect at_;
    QImage scaled_;
    qint64 scaledFrom_ = 0;
};

TfrmPrint::TfrmPrint(QWidget* parent)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    setProperty("HelpContext", 1);
    ApplyDialogFont(this);
    // Without this a PDF printer keeps the high-resolution default, and the preview's metrics
    // would differ from those the PDF printer here reports.
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        printer_->setResolution(PdfDotsPerInch);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("tlbPrint"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The hint holds the tooltip before '|' and the status tip after it.
    const auto tool = [this](const char* name, const char* caption, const char* hint) {
        auto* action = toolBar_->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        const QString text = QString::fromLatin1(hint);
        action->setToolTip(text.section('|', 0, 0));
        action->setStatusTip(text.section('|', 1));
        return action;
    };
    tbnPrint_ = tool("tbnPrint", "Print", "Print|Print the image");
    tbnPrinterSetup_ =
        tool("tbnPrinterSetup", "Printer Setup", "Printer Setup|Setup the printer and paper");
    toolBar_->addSeparator();
    tbnMoveLeft_ = tool("tbnMoveLeft", "Move Left", "Move Left|Move the image left");
    tbnMoveRight_ = tool("tbnMoveRight", "Move Right", "Move Right|Move the image right");
    tbnMoveUp_ = tool("tbnMoveUp", "Move Up", "Move Up|Move the image up");
    tbnMoveDown_ = tool("tbnMoveDown", "Move Down", "Move Down|Move the image down");
    toolBar_->addSeparator();
    tbnCenter_ = tool("tbnCenter", "Center", "Center|Center the image on the page");
    tbnCenter_->setCheckable(true);
    tbnReset_ = tool("tbnReset", "Reset Size and Position",
                     "Reset Size and Position|Reset to original size and position");

    grpPreview_ = new QGroupBox(QStringLiteral("Preview"), this);
    grpPreview_->setObjectName(QStringLiteral("grpPreview"));
    imgPreview_ = new TPrintPreview(grpPreview_);
    auto* previewLayout = new QHBoxLayout(grpPreview_);
    previewLayout->addWidget(imgPreview_, 0, Qt::AlignCenter);

    auto* scaling = new QGroupBox(QStringLiteral("Image Scaling"), this);
    scaling->setObjectName(QStringLiteral("grpScaling"));
    auto* slider = new TTrackBar(scaling);
    trkScale_ = slider;
    trkScale_->setObjectName(QStringLiteral("trkScale"));
    trkScale_->setRange(PrintSliderMin, PrintSliderMax);
    trkScale_->setValue(PrintSliderDefault);
    slider->SetFrequency(10);
    edtPercent_ = new QDoubleSpinBox(scaling);
    edtPercent_->setObjectName(QStringLiteral("edtPercent"));
    // The box's range is the slider's range converted to percent, so every value typed maps back
    // to a slider position.
    edtPercent_->setRange(PrintPercentForSlider(PrintSliderMin),
                          PrintPercentForSlider(PrintSliderMax));
    edtPercent_->setSingleStep(10);
    edtPercent_->setDecimals(2);
    edtPercent_->setValue(PrintPercentForSlider(PrintSliderDefault));
    // The slider follows a typed value once it is complete, not at every keystroke.
    edtPercent_->setKeyboardTracking(false);
    auto* scaleRow = new QHBoxLayout(scaling);
    scaleRow->addWidget(new QLabel(QStringLiteral("Smaller"), scaling));
    scaleRow->addWidget(trkScale_, 1);
    scaleRow->addWidget(new QLabel(QStringLiteral("Larger"), scaling));
    scaleRow->addWidget(edtPercent_);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), scaling));

    btnPrint_ = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnClose_ = new QPushButton(QStringLiteral("Close"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnPrint_, QDialogButtonBox::ActionRole);
    buttons->addButton(btnClose_, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    // In the layout rather than as its menu bar, so that the window is wide enough for every
    // button instead of hiding the last ones behind an overflow arrow.
    layout->addWidget(toolBar_);
    layout->addWidget(grpPreview_);
    layout->addWidget(scaling);
    layout->addWidget(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(tbnPrint_, &QAction::triggered, this, [this] { PrintImage(); });
    connect(btnPrint_, &QPushButton::clicked, this, [this] { PrintImage(); });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(tbnPrinterSetup_, &QAction::triggered, this, &TfrmPrint::PrinterSetup);
    connect(tbnMoveLeft_, &QAction::triggered, this, [this] { Move(-PrintMoveStep, 0); });
    connect(tbnMoveRight_, &QAction::triggered, this, [this] { Move(PrintMoveStep, 0); });
    connect(tbnMoveUp_, &QAction::triggered, this, [this] { Move(0, -PrintMoveStep); });
    connect(tbnMoveDown_, &QAction::triggered, this, [this] { Move(0, PrintMoveStep); });
    connect(tbnCenter_, &QAction::toggled, this, &TfrmPrint::SetCentred);
    connect(tbnReset_, &QAction::triggered, this, &TfrmPrint::ResetPlacement);
    connect(trkScale_, &QSlider::valueChanged, this, &TfrmPrint::ScaleChanged);
    // A typed value moves the slider, and ScaleChanged then sets the box again under a signal
    // blocker, so the two never call each other in a loop.
    connect(edtPercent_, &QDoubleSpinBox::valueChanged, this, &TfrmPrint::PercentChanged);
    imgPreview_->Pressed = [this](QPoint at) { PreviewPressed(at); };
    imgPreview_->Dragged = [this](QPoint at) { PreviewDragged(at); };
}

TfrmPrint::~TfrmPrint() = default;

TPrinterMetrics TfrmPrint::Metrics() const {
    const int dpi = printer_->resolution();
    const QPageLayout layout = printer_->pageLayout();
    // Both rectangles are in device pixels at the printer's resolution; the printable area's
    // top-left is its offset within the full page.
    const QRect paint = layout.paintRectPixels(dpi);
    const QRect full = layout.fullRectPixels(dpi);
    TPrinterMetrics m;
    m.PrintableWidth = paint.width();
    m.PrintableHeight = paint.height();
    m.OffsetX = paint.left();
    m.OffsetY = paint.top();
    m.PhysicalWidth = full.width();
    m.PhysicalHeight = full.height();
    return m;
}

QString TfrmPrint::PrinterName() const {
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("Print to File (PDF)");
    return printer_->printerName();
}

void TfrmPrint::Prepare(const TFImage& image, const QString& documentName) {
    const TDisplayBitmap& bitmap = image.DisplayBitmap;
    // The QImage first wraps the bitmap's bytes with its stride as BGR888, then copy() gives
    // source_ pixels of its own, independent of the bitmap.
    source_ = bitmap.Empty() ? QImage()
                             : QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(),
                                      bitmap.Stride(), QImage::Format_BGR888)
                                   .copy();
    documentName_ = documentName;
    // The scale of the last print is kept; only the offsets start again at 0.
    placement_.Slider = trkScale_->value();
    placement_.OffsetX = placement_.OffsetY = 0;
    SetupPreview();
}

void TfrmPrint::Execute(const TFImage& image, const QString& documentName) {
    Prepare(image, documentName);
    exec();
    // Released once the dialog closes, so a large picture is not kept between prints.
    source_ = QImage(); // the picture may be large
}

void TfrmPrint::SetupPreview() {
    const TPrinterMetrics metrics = Metrics();
    preview_ = PrintPreviewSize(metrics);
    // The offsets are clamped to the current metrics before drawing, as a paper or printer change
    // may have shrunk the page.
    ClampPrintOffsets(placement_, metrics);
    const QString name = PrinterName();
    tbnPrint_->setToolTip(QStringLiteral("Print - ") + name);
    btnPrint_->setToolTip(QStringLiteral("Print - ") + name);
    grpPreview_->setTitle(QStringLiteral("Preview - ") + name);
    DrawPrintPreview();
}

void TfrmPrint::DrawPrintPreview() {
    const bool centred = placement_.Centred;
    // Moving and resetting are disabled while the image is centred.
    for (QAction* action : {tbnMoveLeft_, tbnMoveRight_, tbnMoveUp_, tbnMoveDown_, tbnReset_})
        action->setEnabled(!centred);
    {
        // Without the blocker, setting the check would emit toggled, call SetCentred, and draw the
        // preview again from inside this method.
        const QSignalBlocker block(tbnCenter_);
        tbnCenter_->setChecked(centred);
    }
    previewRect_ =
        PreviewImageRect(placement_, Metrics(), preview_, source_.width(), source_.height());
    imgPreview_->Show(preview_, &source_, ToQRect(previewRect_));
}

void TfrmPrint::Move(int dx, int dy) {
    placement_.OffsetX += dx;
    placement_.OffsetY += dy;
    DrawPrintPreview();
}

void TfrmPrint::SetCentred(bool centred) {
    placement_.Centred = centred;
    DrawPrintPreview();
}

void TfrmPrint::ResetPlacement() {
    placement_.OffsetX = placement_.OffsetY = 0;
    // setValue emits only when the value changes; if the slider is already at the default nothing
    // is redrawn, which the two lines below cover.
    trkScale_->setValue(PrintSliderDefault); // redraws through ScaleChanged
    placement_.Slider = PrintSliderDefault;
    DrawPrintPreview();
}

void TfrmPrint::ScaleChanged(int position) {
    placement_.Slider = position;
    {
        const QSignalBlocker block(edtPercent_);
        // Blocked so that the new value does not come back through PercentChanged and set the
        // slider again.
        edtPercent_->setValue(PrintPercentForSlider(position));
    }
    DrawPrintPreview();
}

void TfrmPrint::PercentChanged(double percent) {
    // When the percent maps to the slider's current position, no signal is emitted and the box
    // keeps the value as typed.
    trkScale_->setValue(PrintSliderForPercent(percent));
}

void TfrmPrint::PreviewPressed(QPoint at) {
    // Recorded on every press, so the first drag's delta starts at the press point and not at the
    // end of an earlier drag.
    lastDrag_ = at;
    if (!placement_.Centred &&
        PreviewDragRect(placement_, Metrics(), preview_, source_.width(), source_.height())
            .Contains(at.x(), at.y()))
        dragArmed_ = true; // and stays so for later drags
}

void TfrmPrint::PreviewDragged(QPoint at) {
    const QPoint delta = at - lastDrag_;
    lastDrag_ = at;
    if (!dragArmed_ || placement_.Centred)
        return;
    // The delta since the previous event, so each move adds only its new displacement.
    DragPrintImage(placement_, Metrics(), preview_, delta.x(), delta.y());
    DrawPrintPreview();
}

void TfrmPrint::PrinterSetup() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // This option lets the user choose file output in the dialog, which makes the printer's output
    // format PDF.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // The dialog sets the printer up; printing is this window's Print.
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Setup may have switched the output to PDF, so the resolution is set again before the metrics
    // are read.
    if (printer_->outputFormat() == QPrinter::PdfFormat)
        printer_->setResolution(PdfDotsPerInch);
    SetupPreview();
}

bool TfrmPrint::PrintImage() {
    // printing_ stops a second print from starting while this one is still running, and a missing
    // picture prints nothing.
    if (printing_ || source_.isNull())
        return false;
    printing_ = true;
    tbnPrint_->setEnabled(false);
    btnPrint_->setEnabled(false);
    tbnPrinterSetup_->setEnabled(false);
    // Every return after this point goes through finish, so the buttons are enabled again and
    // printing_ cleared on each path.
    const auto finish = [this](bool ok) {
        tbnPrint_->setEnabled(true);
        btnPrint_->setEnabled(true);
        tbnPrinterSetup_->setEnabled(true);
        printing_ = false;
        return ok;
    };
    printer_->setDocName(QString::fromStdString(PrintJobTitle(documentName_.toStdString())));

    // A PDF file is written beside its target and renamed over it when complete.
    std::unique_ptr<TAtomicFile> pdf;
    const QString chosen = printer_->outputFileName(); // in Printer Setup
    QString target = chosen;
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        // With no file chosen in Printer Setup, the user is asked for one. Example: a document
        // "/data/sky.fits" proposes "/data/sky.pdf"; a name with no base proposes "image.pdf"
        // without a folder.
        if (target.isEmpty()) {
            // Beside the document when it came from a file.
            const QFileInfo document(documentName_);
            const QString base = document.completeBaseName();
            const QString name =
                (base.isEmpty() ? QStringLiteral("image") : base) + QStringLiteral(".pdf");
            target = QFileDialog::getSaveFileName(
                this, QStringLiteral("Print to File"),
                document.isAbsolute() ? document.dir().filePath(name) : name,
                QStringLiteral("PDF files (*.pdf)"));
            if (target.isEmpty())
                return finish(false);
        }
        pdf = std::make_unique<TAtomicFile>(target.toStdString());
        // The printer writes to the temporary file. If that file cannot be prepared, the output
        // name is cleared and ok below is false, so nothing is painted.
        printer_->setOutputFileName(pdf->Ok() ? QString::fromStdString(pdf->TempPath())
                                              : QString());
    }
    bool ok = !pdf || pdf->Ok();
    // The destination in device pixels, from the placement and the printer's metrics.
    const TPrintRect dest =
        PrintImageRect(placement_, Metrics(), source_.width(), source_.height());
    if (ok) {
        QPainter painter;
        // begin() fails when the printer cannot start a job; then nothing is drawn.
        ok = painter.begin(printer_.get());
        if (ok) {
            // Otherwise a PDF holds the picture JPEG-compressed, with its artefacts.
            painter.setRenderHint(QPainter::LosslessImageRendering);
            painter.drawImage(ToQRect(dest), source_);
            ok = painter.end();
        }
    }
    if (pdf) {
        // Keep what the user chose in Printer Setup; a file asked for here is asked for again.
        printer_->setOutputFileName(chosen);
        // The temporary file replaces the target only after painting has succeeded.
        ok = ok && pdf->Commit();
    }
    if (!ok) {
        // The job is aborted before the error is reported.
        printer_->abort();
        ReportError(5001);
    }
    DrawPrintPreview(); // centring may have reset the offsets
    return finish(ok);
}
