/*
 * A Qt dialog that loads three grey frames, reads intensities, offsets and output depth into
 * TRgbCombineParams, and runs the RgbCombine engine on the user-interface thread under a busy
 * cursor. OpenChannel and SourcesChanged enable Preview and OK only while all three frames have
 * pixels. Both actions call Prepare first, which checks the frames and measures their maxima, then
 * pass these to RgbCombinePreview or CombineRgbChannels. Showing and hiding reset the frames and
 * the preview, so each opening starts afresh. OK hands the image to the host, and the dialog
 * closes only if the host takes it.
 */
#include "compose/RGBCombineForm.h"

#include "compose/ChannelGroupForm.h"
#include "compose/CombineSources.h"
#include "core/Messages.h"
#include "core/fimage.h"
#include "ui/BitmapView.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Zoom factors 1 .. 8, shown as 100 % .. 800 %.
constexpr double ZoomMin = 1, ZoomMax = 8;

// The busy cursor while the user-interface thread computes.
struct TBusy {
    // The cursor is restored when the object leaves scope, including when the combine throws.
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Each TChannelGroup's request is bound to its own index c, captured by value, so every group
// loads into its own frame.
TfrmRGBCombine::TfrmRGBCombine(TToolHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("frmRGBCombine");
    setWindowTitle("RGB Combine");
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    const char* names[3] = {"Red", "Green", "Blue"};
    for (int c = 0; c < 3; ++c) {
        channels_[c] = new TChannelGroup(names[c], this);
        // Empty images rather than null, so Frame and SourcesChanged can dereference every slot.
        frames_[c] = std::make_unique<TFImage>();
        connect(channels_[c], &TChannelGroup::OpenRequested, this,
                [this, c](const QString& path) { OpenChannel(c, path); });
        left->addWidget(channels_[c]);
    }
    auto* output = new QHBoxLayout;
    cmbOutput_ = new QComboBox(this);
    cmbOutput_->setObjectName("cmbOutput");
    // Index 1 is read as depth 48 by Params; any other index gives 24.
    cmbOutput_->addItems({"24-bit color", "48-bit color"});
    output->addWidget(new QLabel("Output Image", this));
    output->addWidget(cmbOutput_);
    output->addStretch();
    left->addLayout(output);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    left->addLayout(buttons);
    layout->addLayout(left);

    grpPreview_ = new QGroupBox("Preview - 100%", this);
    grpPreview_->setObjectName("grpPreview");
    auto* preview = new QVBoxLayout(grpPreview_);
    scrPreview_ = new QScrollArea(grpPreview_);
    scrPreview_->setObjectName("scrPreview");
    scrPreview_->setMinimumSize(360, 360);
    imgPreview_ = new TBitmapView(scrPreview_);
    imgPreview_->setObjectName("imgPreview");
    scrPreview_->setWidget(imgPreview_);
    preview->addWidget(scrPreview_);
    auto* previewButtons = new QHBoxLayout;
    btnPreview_ = new QPushButton("Preview", grpPreview_);
    btnPreview_->setObjectName("btnPreview");
    btnZoomIn_ = new QPushButton("Zoom In", grpPreview_);
    btnZoomIn_->setObjectName("btnZoomIn");
    btnZoomOut_ = new QPushButton("Zoom Out", grpPreview_);
    btnZoomOut_->setObjectName("btnZoomOut");
    previewButtons->addWidget(btnPreview_);
    previewButtons->addStretch();
    previewButtons->addWidget(btnZoomIn_);
    previewButtons->addWidget(btnZoomOut_);
    preview->addLayout(previewButtons);
    layout->addWidget(grpPreview_, 1);

    connect(btnPreview_, &QPushButton::clicked, this, &TfrmRGBCombine::btnPreviewClick);
    connect(btnZoomIn_, &QPushButton::clicked, this, &TfrmRGBCombine::btnZoomInClick);
    connect(btnZoomOut_, &QPushButton::clicked, this, &TfrmRGBCombine::btnZoomOutClick);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmRGBCombine::btnOKClick);
    // Cancel rejects at once; no work is running on another thread to stop.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmRGBCombine::~TfrmRGBCombine() = default;

void TfrmRGBCombine::showEvent(QShowEvent* event) {
    // Each opening starts as a new dialog: no frames, defaults, no preview.
    for (int c = 0; c < 3; ++c) {
        channels_[c]->Reset();
        frames_[c] = std::make_unique<TFImage>();
    }
    cmbOutput_->setCurrentIndex(0);
    // A 0 x 0 canvas clears the last preview; the zoom buttons stay off until a new preview
    // exists.
    imgPreview_->SetCanvas(0, 0);
    SetZoom(1);
    btnZoomIn_->setEnabled(false);
    btnZoomOut_->setEnabled(false);
    // With all frames just emptied, this disables Preview and OK.
    SourcesChanged();
    QDialog::showEvent(event);
}

void TfrmRGBCombine::hideEvent(QHideEvent* event) {
    // The frames and the preview are freed when the dialog closes.
    for (int c = 0; c < 3; ++c) {
        channels_[c]->Reset();
        frames_[c] = std::make_unique<TFImage>();
    }
    imgPreview_->SetCanvas(0, 0);
    QDialog::hideEvent(event);
}

TRgbSources TfrmRGBCombine::Sources() const {
    return {frames_[0].get(), frames_[1].get(), frames_[2].get()};
}

TRgbCombineParams TfrmRGBCombine::Params() const {
    TRgbCombineParams params;
    for (int c = 0; c < 3; ++c) {
        params.Intensity[c] = channels_[c]->Intensity();
        params.OffsetX[c] = channels_[c]->OffsetX();
        params.OffsetY[c] = channels_[c]->OffsetY();
    }
    params.Depth = cmbOutput_->currentIndex() == 1 ? 48 : 24;
    return params;
}

// A failed load leaves an empty frame, so SourcesChanged turns the buttons off again.
void TfrmRGBCombine::OpenChannel(int channel, const QString& path) {
    channels_[channel]->ShowPath(path);
    frames_[channel] = std::make_unique<TFImage>(); // the old one goes before the new one comes
    frames_[channel] = LoadCombineFrame(path.toStdString());
    SourcesChanged();
}

void TfrmRGBCombine::SourcesChanged() {
    bool ready = true;
    for (const auto& frame : frames_)
        ready = ready && !frame->Empty() && frame->Width >= 1 && frame->Height >= 1;
    btnPreview_->setEnabled(ready);
    btnOK_->setEnabled(ready);
}

// Any refusal text is shown as an error here, so callers only need to return on false.
bool TfrmRGBCombine::Prepare(std::array<float, 3>& maxima) {
    const std::string refusal = PrepareRgbCombine(Sources(), maxima);
    if (refusal.empty())
        return true;
    ShowError(refusal);
    return false;
}

void TfrmRGBCombine::btnPreviewClick() {
    std::array<float, 3> maxima{};
    // Checked before the busy cursor is set, so a refusal message shows with the normal cursor.
    if (!Prepare(maxima))
        return;
    const TBusy busy;
    try {
        TDisplayBitmap bitmap;
        RgbCombinePreview(Sources(), maxima, Params(), bitmap);
        imgPreview_->SetCanvas(bitmap.Width(), bitmap.Height());
        imgPreview_->SetPicture(std::move(bitmap), 0, 0);
        // Reapplies the current zoom to the new picture and keeps the title in step.
        SetZoom(zoom_);
        btnZoomIn_->setEnabled(true);
        btnZoomOut_->setEnabled(true);
    } catch (...) {
        // On an exception the earlier preview stays as it was.
        ReportResult(TToolResult::FromException(std::current_exception()), "the RGB preview");
    }
}

// Clamps to 1 .. 8 and titles the group by percent: zoom 3 gives "Preview - 300%".
void TfrmRGBCombine::SetZoom(double zoom) {
    zoom_ = std::clamp(zoom, ZoomMin, ZoomMax);
    imgPreview_->SetZoom(zoom_);
    grpPreview_->setTitle(QString("Preview - %1%").arg(zoom_ * 100, 0, 'f', 0));
}

// Steps of 1 (100 %); at 8 a further press is clamped and changes nothing.
void TfrmRGBCombine::btnZoomInClick() {
    SetZoom(zoom_ + 1);
}

void TfrmRGBCombine::btnZoomOutClick() {
    SetZoom(zoom_ - 1);
}

void TfrmRGBCombine::btnOKClick() {
    std::array<float, 3> maxima{};
    if (!Prepare(maxima))
        return;
    std::unique_ptr<TFImage> image;
    try {
        // The busy cursor lives inside the try, so it is restored before ReportResult shows any
        // message.
        const TBusy busy;
        image = CombineRgbChannels(Sources(), maxima, Params());
        image->RefreshDisplay();
    } catch (...) {
        ReportResult(TToolResult::FromException(std::current_exception()), RgbCombineToolInfo.Name);
        return;
    }
    // The user may keep a document with unsaved changes; the dialog then stays.
    if (!host_.ReplaceDocument(std::move(image), "RGB Combine", false))
        return;
    host_.MarkModified(); // saved nowhere yet: closing asks
    accept();
}

// Returns the form with a launcher that runs it modally; the form is parented to parent.
TToolWindow CreateRgbCombineWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmRGBCombine(host, parent);
    return {form, [form] { form->exec(); }};
}
