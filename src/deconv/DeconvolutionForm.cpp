/*
 * Builds the Qt deconvolution dialog, reads its controls into TDeconvParams and passes Preview,
 * OK, Cancel and dragging on the left picture to a TDeconvSession. As that session's TDeconvView,
 * it copies status, progress and button states into the widgets and shows the region and the
 * preview results. SetHost creates the session only when the host has a dispatcher; without one,
 * OK and Cancel just reject. done and closeEvent refuse to close while the session has a run in
 * progress. The three factories each create one form of the method's subclass and open it modally.
 */
#include "deconv/DeconvolutionForm.h"

#include "core/Numeric.h"
#include "core/fimage.h"
#include "deconv/DeconvMemory.h"
#include "deconv/LucyRichardsonForm.h"
#include "deconv/MaxEntForm.h"
#include "deconv/VanCittertForm.h"
#include "ui/ParamSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The 256 x 256 region is shown scaled into pictures of this side, and RegionPoint undoes that
// scaling.
constexpr int kPictureSide = 220;

// The QImage only wraps the bitmap's bytes, so copy() gives an image that outlives the bitmap, for
// example the temporary one in DrawPsf.
QImage ToQImage(const TDisplayBitmap& bitmap) {
    if (bitmap.Empty())
        return {};
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                  QImage::Format_BGR888)
        .copy();
}

QLabel* MakePicture(QWidget* parent, const char* name, int side) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setFixedSize(side, side);
    picture->setScaledContents(true);
    picture->setFrameShape(QFrame::StyledPanel);
    return picture;
}

} // namespace

TfrmDeconvolution::TfrmDeconvolution(TDeconvMethod method, QWidget* parent)
    : QDialog(parent), method_(method) {
    const TDeconvMethodInfo& info = MethodInfo(method);
    setWindowTitle(info.Caption);
    setProperty("HelpContext", info.Tool->HelpContext);

    grpPSF_ = new QGroupBox("Point Spread Function Type", this);
    grpPSF_->setObjectName("grpPSF");
    auto* psfLayout = new QVBoxLayout(grpPSF_);
    auto* psfGroup = new QButtonGroup(this);
    // The button index is cast straight to PsfKind in Kind, so this order must match that
    // enumeration.
    const char* const labels[] = {"Gaussian", "Exponential", "Cauchy", "Moffat"};
    for (int i = 0; i < 4; ++i) {
        psfButtons_[i] = new QRadioButton(labels[i], grpPSF_);
        psfButtons_[i]->setObjectName(QString("rb") + labels[i]);
        psfGroup->addButton(psfButtons_[i], i);
        psfLayout->addWidget(psfButtons_[i]);
    }
    psfButtons_[0]->setChecked(true);
    // This holds the 64 x 64 PSF drawing that DrawPsf makes.
    image2_ = MakePicture(this, "Image2", 64);

    auto* controls = new QGroupBox(this);
    auto* grid = new QGridLayout(controls);
    sigma_ = new TParamSlider(info.Param(DeconvSigma), controls);
    kurtosis_ = new TParamSlider(info.Param(DeconvKurtosis), controls);
    iterations_ = new TParamSlider(info.Param(DeconvIterations), controls);
    int row = 0;
    for (TParamSlider* pair : {sigma_, kurtosis_, iterations_}) {
        grid->addWidget(pair->Label(), row, 0);
        grid->addWidget(pair->Slider(), row, 1);
        grid->addWidget(pair->Box(), row, 2);
        ++row;
    }
    // Only Lucy-Richardson has the checkbox. Everywhere else chkAggressive_ stays null, and every
    // use checks for that.
    if (method == TDeconvMethod::LucyRichardson) {
        chkAggressive_ = new QCheckBox("Aggressive (100 iterations maximum)", controls);
        chkAggressive_->setObjectName("chkAggressive");
        chkAggressive_->setChecked(true);
        grid->addWidget(chkAggressive_, 3, 0, 1, 3);
    }
    grid->setColumnStretch(1, 1);

    image1_ = MakePicture(this, "Image1", kPictureSide);
    image3_ = MakePicture(this, "Image3", kPictureSide);
    // The event filter sends presses and moves on the left picture to the session for dragging.
    image1_->installEventFilter(this);
    // Which picture is which: the left one shows a preview result, the right one never changes.
    auto* pictures = new QGridLayout;
    auto* lblPreview = new QLabel("Preview", this);
    lblPreview->setObjectName("lblPreview");
    auto* lblOriginal = new QLabel("Original", this);
    lblOriginal->setObjectName("lblOriginal");
    pictures->addWidget(lblPreview, 0, 0);
    pictures->addWidget(lblOriginal, 0, 1);
    pictures->addWidget(image1_, 1, 0);
    pictures->addWidget(image3_, 1, 1);
    pictures->setColumnStretch(2, 1);

    btnPreview_ = new QPushButton("Preview", this);
    btnPreview_->setObjectName("btnPreview");
    auto* grpStatus = new QGroupBox("Status", this);
    grpStatus->setObjectName("grpStatus");
    lblStatus_ = new QLabel("Idle", grpStatus);
    lblStatus_->setObjectName("lblStatus");
    progressBar_ = new QProgressBar(grpStatus);
    progressBar_->setObjectName("ProgressBar");
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    // What the full-image run will take, before OK starts it.
    lblMemory_ = new QLabel(grpStatus);
    lblMemory_->setObjectName("lblMemory");
    auto* statusLayout = new QVBoxLayout(grpStatus);
    statusLayout->addWidget(lblStatus_);
    statusLayout->addWidget(progressBar_);
    statusLayout->addWidget(lblMemory_);
    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");

    auto* top = new QHBoxLayout;
    top->addWidget(grpPSF_);
    top->addWidget(image2_, 0, Qt::AlignCenter);
    top->addWidget(controls, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPreview_);
    buttons->addWidget(grpStatus, 1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(pictures);
    layout->addWidget(
        new QLabel("Click and hold the left mouse button to scroll the image.", this));
    layout->addLayout(buttons);

    connect(psfGroup, &QButtonGroup::idClicked, this, &TfrmDeconvolution::grpPSFClick);
    // A new sigma or kurtosis redraws the PSF picture.
    connect(sigma_, &TParamSlider::BoxChanged, this, &TfrmDeconvolution::DrawPsf);
    connect(kurtosis_, &TParamSlider::BoxChanged, this, &TfrmDeconvolution::DrawPsf);
    if (chkAggressive_)
        connect(chkAggressive_, &QCheckBox::toggled, this, &TfrmDeconvolution::chkAggressiveClick);
    connect(btnPreview_, &QPushButton::clicked, this, &TfrmDeconvolution::btnPreviewClick);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmDeconvolution::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmDeconvolution::btnCancelClick);

    // The iteration maximum is set before the first PSF drawing. grpPSFClick sets whether kurtosis
    // is enabled and draws the PSF.
    ApplyIterationLimits();
    grpPSFClick();
}

TfrmDeconvolution::~TfrmDeconvolution() = default;

void TfrmDeconvolution::SetHost(TToolHost* host) {
    host_ = host;
    // The old session is destroyed first, together with its worker, so a new host never shares
    // one.
    session_.reset();
    // The cast names the private TDeconvView base, which only this class's own members can reach.
    if (host && host->Dispatcher())
        session_ = std::make_unique<TDeconvSession>(method_, *host->Dispatcher(), *host,
                                                    static_cast<TDeconvView&>(*this));
}

PsfKind TfrmDeconvolution::Kind() const {
    for (int i = 0; i < 4; ++i)
        if (psfButtons_[i]->isChecked())
            return static_cast<PsfKind>(i);
    // Gaussian is returned when no button is checked.
    return PsfKind::Gaussian;
}

TDeconvParams TfrmDeconvolution::Params() const {
    TDeconvParams params;
    params.Psf = Kind();
    params.Sigma = static_cast<float>(sigma_->Value());
    params.Kurtosis = static_cast<float>(kurtosis_->Value());
    // The slider value is rounded half to even. For example, 12.5 gives 12.
    params.Iterations = static_cast<int>(RoundEven(iterations_->Value()));
    params.Aggressive = chkAggressive_ && chkAggressive_->isChecked();
    return params;
}

void TfrmDeconvolution::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing passes the host's current document to the session, which resets the region and
    // the status.
    if (!session_ || !host_)
        return;
    session_->Show(host_->Document());
    DrawPsf();
    ShowMemoryEstimate();
}

void TfrmDeconvolution::ShowMemoryEstimate() {
    const TFImage* image = host_ ? &host_->Document() : nullptr;
    // The label is left empty for images that the tools do not take.
    lblMemory_->setText(
        image && CanDeconvolve(*image)
            ? QString::fromStdString("Full image: " + FinalRunMemoryText(*image, method_, Params()))
            : QString());
}

void TfrmDeconvolution::DrawPsf() {
    const TDeconvParams p = Params();
    // When no drawing comes back, the previous PSF picture stays.
    if (auto bitmap = DrawPsfPreview(p.Psf, 64, 64, p.Sigma, p.Kurtosis))
        image2_->setPixmap(QPixmap::fromImage(ToQImage(*bitmap)));
}

void TfrmDeconvolution::grpPSFClick() {
    // The kurtosis control is enabled only for Moffat.
    kurtosis_->SetEnabled(Kind() == PsfKind::Moffat);
    DrawPsf();
}

void TfrmDeconvolution::chkAggressiveClick() {
    ApplyIterationLimits();
    ShowMemoryEstimate();
}

void TfrmDeconvolution::ApplyIterationLimits() {
    if (!chkAggressive_)
        return;
    const bool aggressive = chkAggressive_->isChecked();
    const int maximum = LucyRichardsonMaxIterations(aggressive);
    TTrackBar* slider = iterations_->Slider();
    {
        // The blocker keeps the slider's maximum and tick changes from emitting signals.
        const QSignalBlocker block(slider);
        slider->setMaximum(maximum);
        slider->SetFrequency(aggressive ? 5 : 50);
    }
    iterations_->Box()->setMaximum(maximum); // clamps a larger value, which moves the slider
}

// Press and move events on the left picture are consumed. A drag needs the left button held and no
// preview running.
bool TfrmDeconvolution::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image1_ && session_) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = RegionPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
            session_->PointerDown(at.x(), at.y());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = RegionPoint(mouse->position().toPoint());
            if ((mouse->buttons() & Qt::LeftButton) && !session_->PreviewRunning())
                session_->DragTo(at.x(), at.y());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QPoint TfrmDeconvolution::RegionPoint(QPoint picturePoint) const {
    // Example: 256 / 220 is about 1.164, so picture point 110 maps to region point 128.
    const double scale = static_cast<double>(TDeconvSession::kPreviewSide) / image1_->width();
    return {static_cast<int>(RoundEven(picturePoint.x() * scale)),
            static_cast<int>(RoundEven(picturePoint.y() * scale))};
}

void TfrmDeconvolution::btnPreviewClick() {
    if (session_)
        session_->StartPreview(Params());
}

void TfrmDeconvolution::btnOKClick() {
    // Without a session or host there is nothing to run, so OK rejects.
    if (!session_ || !host_) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    session_->StartFinal(Params());
}

void TfrmDeconvolution::btnCancelClick() {
    if (session_)
        session_->Cancel();
    else
        QDialog::done(QDialog::Rejected);
}

// Escape does nothing while Cancel is disabled, that is, during a preview.
void TfrmDeconvolution::reject() {
    if (btnCancel_->isEnabled())
        btnCancelClick();
}

void TfrmDeconvolution::done(int result) {
    // While a run is in progress this does nothing. Otherwise the session frees its event before
    // the dialog closes.
    if (session_ && !session_->CanClose())
        return;
    if (session_)
        session_->Close();
    QDialog::done(result);
}

void TfrmDeconvolution::closeEvent(QCloseEvent* event) {
    // A window close is ignored while a run is in progress.
    if (session_ && !session_->CanClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Only the session calls this, so session_ is set here.
void TfrmDeconvolution::StateChanged() {
    lblStatus_->setText(QString::fromStdString(session_->Status()));
    progressBar_->setValue(session_->Progress());
    btnPreview_->setEnabled(session_->PreviewEnabled());
    btnOK_->setEnabled(session_->OkEnabled());
    btnCancel_->setEnabled(session_->CancelEnabled());
}

void TfrmDeconvolution::ShowPicture(QLabel* picture, const TDisplayBitmap& bitmap) {
    picture->setPixmap(QPixmap::fromImage(ToQImage(bitmap)));
}

void TfrmDeconvolution::RegionChanged() {
    const QColor face = palette().color(QPalette::Button);
    // The bytes are in blue, green, red order to match the bitmap's BGR layout.
    const std::uint8_t fill[3] = {static_cast<std::uint8_t>(face.blue()),
                                  static_cast<std::uint8_t>(face.green()),
                                  static_cast<std::uint8_t>(face.red())};
    const TDisplayBitmap picture = session_->RegionPicture(fill);
    ShowPicture(image1_, picture);
    // Both pictures show the region. The left one is later replaced by a preview result.
    ShowPicture(image3_, picture);
}

void TfrmDeconvolution::PreviewResult(const TDisplayBitmap& bitmap) {
    // The result is drawn at the top left of a canvas in the button colour. A window smaller than
    // 256 leaves that colour around it.
    QImage canvas(TDeconvSession::kPreviewSide, TDeconvSession::kPreviewSide,
                  QImage::Format_RGB888);
    canvas.fill(palette().color(QPalette::Button));
    QPainter painter(&canvas);
    painter.drawImage(0, 0, ToQImage(bitmap));
    painter.end();
    image1_->setPixmap(QPixmap::fromImage(canvas));
}

void TfrmDeconvolution::CloseDialog(bool accepted) {
    // This goes through done, so it closes only once the session reports that no run is in
    // progress.
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

namespace {

// Created once: the controls keep their values from one opening to the next.
TToolWindow CreateDeconvolutionWindow(TfrmDeconvolution* form, TToolHost& host) {
    // SetHost replaces any earlier session with one bound to this host.
    form->SetHost(&host);
    // The returned action opens the form modally with exec.
    return {form, [form] { form->exec(); }};
}

} // namespace

TToolWindow CreateLucyRichardsonWindow(TToolHost& host, QWidget* parent) {
    return CreateDeconvolutionWindow(new TfrmLucyRichardson(parent), host);
}

TToolWindow CreateVanCittertWindow(TToolHost& host, QWidget* parent) {
    return CreateDeconvolutionWindow(new TfrmVanCittert(parent), host);
}

TToolWindow CreateMaxEntWindow(TToolHost& host, QWidget* parent) {
    return CreateDeconvolutionWindow(new TfrmMaximumEntropy(parent), host);
}
