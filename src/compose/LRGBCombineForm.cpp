/*
 * Builds the LRGB dialog's widgets, then a TLrgbSession that does the work and reports back
 * through the four TLrgbView overrides: StateChanged for status and button states, PreviewResult
 * for a computed part, MarkChanged for the alignment square, and CloseDialog after the result.
 * User actions become session calls carrying Params() and, for previews, the part shown in the
 * scroll area. The session is created after every control it reports to and destroyed before them.
 * Showing and hiding the dialog reset the channel groups and clear the preview canvas.
 */
#include "compose/LRGBCombineForm.h"

#include "compose/ChannelAlignment.h"
#include "compose/ChannelGroupForm.h"
#include "core/fimage.h"
#include "ui/BitmapView.h"
#include "ui/FileDialogFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Items and the first index are set here, before any signal is connected, so building the lists
// does not start a preview.
QComboBox* MakeList(const char* name, const QStringList& items, int index, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setCurrentIndex(index);
    return list;
}

} // namespace

TfrmLRGBCombine::TfrmLRGBCombine(TToolHost& host, QWidget* parent) : QDialog(parent) {
    setObjectName("frmLRGBCombine");
    setWindowTitle("LRGB Combine");
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("pgcOptions");
    auto* files = new QWidget(tabs);
    auto* filesLayout = new QVBoxLayout(files);
    // The order must match the TLrgbChannel values, since Params and btnAlignClick use the same
    // index c for the group and the session's channel.
    const char* names[4] = {"Red", "Green", "Blue", "Luminance"};
    for (int c = 0; c < 4; ++c) {
        channels_[c] = new TChannelGroup(names[c], files);
        filesLayout->addWidget(channels_[c]);
    }
    tabs->addTab(files, "Files");

    auto* settings = new QWidget(tabs);
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* row = new QHBoxLayout;
    // Params reads index 1 as L*a*b* and any other index as HSL.
    cmbColorSpace_ = MakeList("cmbColorSpace", {"HSL", "CIE L*a*b*"}, 0, settings);
    row->addWidget(new QLabel("Color Space", settings));
    row->addWidget(cmbColorSpace_);
    row->addStretch();
    settingsLayout->addLayout(row);
    auto* grpBackground = new QGroupBox("Background", settings);
    grpBackground->setObjectName("grpBackground");
    chkNormalize_ = new QCheckBox("Normalize background", grpBackground);
    chkNormalize_->setObjectName("chkNormalize");
    chkNormalize_->setChecked(true);
    (new QVBoxLayout(grpBackground))->addWidget(chkNormalize_);
    settingsLayout->addWidget(grpBackground);
    row = new QHBoxLayout;
    // btnOKClick reads index 1 (the default) as 48 bits and index 0 as 24.
    cmbOutput_ = MakeList("cmbOutput", {"24-bit color", "48-bit color"}, 1, settings);
    row->addWidget(new QLabel("Output Image", settings));
    row->addWidget(cmbOutput_);
    row->addStretch();
    settingsLayout->addLayout(row);
    row = new QHBoxLayout;
    // The index handler passes the index straight into AlignmentSizes, so these items must keep
    // its order.
    cmbAlignment_ =
        MakeList("cmbAlignment", {"64 x 64", "128 x 128", "256 x 256", "512 x 512"}, 1, settings);
    row->addWidget(new QLabel("Alignment Reference Area", settings));
    row->addWidget(cmbAlignment_);
    row->addStretch();
    settingsLayout->addLayout(row);
    settingsLayout->addStretch();
    tabs->addTab(settings, "Settings");
    left->addWidget(tabs);

    auto* grpStatus = new QGroupBox("Status", this);
    grpStatus->setObjectName("grpStatus");
    lblStatus_ = new QLabel("Idle", grpStatus);
    lblStatus_->setObjectName("lblStatus");
    (new QVBoxLayout(grpStatus))->addWidget(lblStatus_);
    left->addWidget(grpStatus);
    auto* buttons = new QHBoxLayout;
    btnAlign_ = new QPushButton("Align Images", this);
    btnAlign_->setObjectName("btnAlign");
    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    buttons->addWidget(btnAlign_);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    left->addLayout(buttons);
    layout->addLayout(left);

    auto* grpPreview = new QGroupBox("Preview", this);
    grpPreview->setObjectName("grpPreview");
    auto* preview = new QVBoxLayout(grpPreview);
    scrPreview_ = new QScrollArea(grpPreview);
    scrPreview_->setObjectName("scrPreview");
    scrPreview_->setMinimumSize(420, 420);
    imgPreview_ = new TBitmapView(scrPreview_);
    imgPreview_->setObjectName("imgPreview");
    scrPreview_->setWidget(imgPreview_);
    preview->addWidget(scrPreview_);
    auto* previewButtons = new QHBoxLayout;
    btnPreview_ = new QPushButton("Preview", grpPreview);
    btnPreview_->setObjectName("btnPreview");
    chkAutoPreview_ = new QCheckBox("Automatically calculate preview", grpPreview);
    chkAutoPreview_->setObjectName("chkAutoPreview");
    chkAutoPreview_->setChecked(true);
    previewButtons->addWidget(btnPreview_);
    previewButtons->addWidget(chkAutoPreview_);
    previewButtons->addStretch();
    preview->addLayout(previewButtons);
    layout->addWidget(grpPreview, 1);

    // The scrolling has ended when it has been still for 100 ms.
    scrollTimer_ = new QTimer(this);
    scrollTimer_->setSingleShot(true);
    scrollTimer_->setInterval(100);
    connect(scrollTimer_, &QTimer::timeout, this, &TfrmLRGBCombine::AutoPreview);
    // Each move restarts the single-shot timer, so a drag gives one preview 100 ms after it stops;
    // qOverload<> picks start() so the scroll value is not taken as an interval.
    for (QScrollBar* bar : {scrPreview_->horizontalScrollBar(), scrPreview_->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, scrollTimer_, qOverload<>(&QTimer::start));

    // Created only now because it reports to this form's controls as its view.
    session_ =
        std::make_unique<TLrgbSession>(host.Dispatcher(), host, static_cast<TLrgbView&>(*this));
    // c is captured by value so each group opens its own channel.
    for (int c = 0; c < 4; ++c)
        connect(channels_[c], &TChannelGroup::OpenRequested, this,
                [this, c](const QString& path) { OpenChannel(c, path); });
    connect(cmbColorSpace_, &QComboBox::currentIndexChanged, this, &TfrmLRGBCombine::AutoPreview);
    connect(chkNormalize_, &QCheckBox::toggled, this, &TfrmLRGBCombine::AutoPreview);
    connect(cmbAlignment_, &QComboBox::currentIndexChanged, this,
            [this](int index) { session_->SetAlignmentSize(AlignmentSizes[index]); });
    // Turning the option on recomputes at once; turning it off keeps AutoPreview from starting
    // any.
    connect(chkAutoPreview_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            UpdatePreview();
    });
    connect(btnPreview_, &QPushButton::clicked, this, &TfrmLRGBCombine::UpdatePreview);
    connect(btnAlign_, &QPushButton::clicked, this, &TfrmLRGBCombine::btnAlignClick);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmLRGBCombine::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmLRGBCombine::reject);
    // Presses on the preview set the alignment point only once the session is Ready; which button
    // was pressed is ignored.
    connect(imgPreview_, &TBitmapView::Pressed, this, [this](int x, int y, Qt::MouseButton) {
        if (session_->Ready())
            session_->PointerDown(x, y);
    });
}

TfrmLRGBCombine::~TfrmLRGBCombine() {
    session_.reset(); // its thread stops before the controls it reports to go
}

void TfrmLRGBCombine::showEvent(QShowEvent* event) {
    // Each opening starts as a new dialog.
    for (TChannelGroup* channel : channels_)
        channel->Reset();
    imgPreview_->SetCanvas(0, 0);
    // The blocker keeps this reset from reaching SetAlignmentSize through the index handler.
    const QSignalBlocker blockSize(cmbAlignment_);
    cmbAlignment_->setCurrentIndex(1);
    session_->Show();
    QDialog::showEvent(event);
}

void TfrmLRGBCombine::hideEvent(QHideEvent* event) {
    session_->Close();
    for (TChannelGroup* channel : channels_)
        channel->Reset();
    imgPreview_->SetCanvas(0, 0);
    QDialog::hideEvent(event);
}

TLrgbParams TfrmLRGBCombine::Params() const {
    TLrgbParams params;
    for (int c = 0; c < 4; ++c) {
        params.Intensity[c] = channels_[c]->Intensity();
        params.OffsetX[c] = channels_[c]->OffsetX();
        params.OffsetY[c] = channels_[c]->OffsetY();
    }
    params.Space = cmbColorSpace_->currentIndex() == 1 ? TLrgbSpace::Lab : TLrgbSpace::Hsl;
    params.NormalizeBackground = chkNormalize_->isChecked();
    return params;
}

TPixelRect TfrmLRGBCombine::VisiblePart() const {
    const TFImage& red = session_->Frame(LrgbRed);
    // The scroll bar values give the visible part's origin in image pixels and the viewport gives
    // its size; the red frame gives the image bounds.
    return VisibleRect(scrPreview_->horizontalScrollBar()->value(),
                       scrPreview_->verticalScrollBar()->value(), scrPreview_->viewport()->width(),
                       scrPreview_->viewport()->height(), red.Width, red.Height);
}

void TfrmLRGBCombine::OpenChannel(int channel, const QString& path) {
    channels_[channel]->ShowPath(path);
    session_->Open(channel, path.toStdString());
    // Until the session is Ready the path is only shown. Once it is Ready, the canvas follows the
    // red frame's size and a preview starts whatever the auto-preview setting.
    if (!session_->Ready())
        return;
    const TFImage& red = session_->Frame(LrgbRed);
    if (imgPreview_->CanvasSize() != QSize(red.Width, red.Height))
        imgPreview_->SetCanvas(red.Width, red.Height);
    UpdatePreview();
}

void TfrmLRGBCombine::UpdatePreview() {
    // Params and the visible part are read afresh on each call, so a preview reflects the controls
    // at the moment it starts.
    session_->StartPreview(Params(), VisiblePart());
}

void TfrmLRGBCombine::AutoPreview() {
    // Reached from the colour space, normalisation and scroll timer; without a Ready session it
    // does nothing.
    if (chkAutoPreview_->isChecked() && session_->Ready())
        UpdatePreview();
}

void TfrmLRGBCombine::btnAlignClick() {
    std::array<int, 4> dx{}, dy{};
    // On false the groups keep their offsets and no preview starts. On true the found offsets go
    // into the groups, where Params reads them back.
    if (!session_->Align(dx, dy))
        return;
    for (int c = 0; c < 4; ++c)
        channels_[c]->SetOffset(dx[c], dy[c]);
    UpdatePreview();
}

void TfrmLRGBCombine::btnOKClick() {
    session_->StartFinal(Params(), cmbOutput_->currentIndex() == 1 ? 48 : 24);
}

void TfrmLRGBCombine::reject() {
    // Cancel while the result is computed stops that and keeps the dialog with its frames.
    const bool final = session_->FinalRunning();
    session_->Cancel();
    if (!final)
        QDialog::reject();
}

void TfrmLRGBCombine::StateChanged() {
    lblStatus_->setText(QString::fromStdString(session_->Status()));
    // Preview, OK and Align follow ButtonsEnabled, while the channel groups are disabled only
    // while the result is computed.
    const bool enabled = session_->ButtonsEnabled();
    btnPreview_->setEnabled(enabled);
    btnOK_->setEnabled(enabled);
    btnAlign_->setEnabled(enabled);
    for (TChannelGroup* channel : channels_)
        channel->setEnabled(!session_->FinalRunning());
}

void TfrmLRGBCombine::PreviewResult(TDisplayBitmap& bitmap, const TPixelRect& rect) {
    // The bitmap is moved into the view and drawn with its top-left corner at the rectangle's
    // origin.
    imgPreview_->SetPicture(std::move(bitmap), rect.X0, rect.Y0);
}

void TfrmLRGBCombine::MarkChanged() {
    if (!session_->HasPoint()) {
        imgPreview_->SetSquare({});
        return;
    }
    // A square centred on the point with half-side h: with size 128 and point (300, 200) the
    // corners are (236, 136) and (364, 264).
    const int h = session_->AlignmentSize() / 2;
    imgPreview_->SetSquare(QRect(QPoint(session_->PointX() - h, session_->PointY() - h),
                                 QPoint(session_->PointX() + h, session_->PointY() + h)));
}

void TfrmLRGBCombine::CloseDialog() {
    // Called by the session through TLrgbView; accept ends the modal exec started by
    // CreateLrgbCombineWindow.
    accept();
}

TToolWindow CreateLrgbCombineWindow(TToolHost& host, QWidget* parent) {
    // The form is parented to parent; the returned function shows it modally with exec.
    auto* form = new TfrmLRGBCombine(host, parent);
    return {form, [form] { form->exec(); }};
}
