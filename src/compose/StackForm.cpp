/*
 * Builds the align-and-stack dialog and joins its widgets to a TStackSession, which does the work
 * and reports back through this dialog as its TStackView. User actions flow into the session: the
 * file dialogs feed SetReference and AddFiles, a click on the preview becomes ClickPreview, and OK
 * gathers the widget values into TStackParams and starts a run. The session's callbacks
 * StatusChanged, PictureChanged and RunEnded refresh the status label, the progress bar, the
 * preview and the enabled state of the controls. Any replacement or destruction of session_ first
 * waits for a running run. A successful run's image goes to the host as the new document, and the
 * dialog then closes.
 */
#include "compose/StackForm.h"

#include "compose/ChannelGroupForm.h"
#include "compose/StackMemory.h"
#include "core/Numeric.h"
#include "core/fimage.h"
#include "ui/FileDialogFilter.h"
#include "ui/SpinEdit.h"
#include "ui/ToolWindow.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Creates a spin edit owned by parent. The decimals are set before the range and the value so that
// neither is rounded to the default precision. The value is set last so that it is clamped to the
// new range.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, double min, double max, double step,
                    int decimals, double value) {
    auto* spin = new TSpinEdit(parent);
    spin->setObjectName(name);
    spin->setDecimals(decimals);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

} // namespace

// The reference (or the frame being aligned) at 1:1 with the object's marks; a click chooses
// the object.
class TfrmStack::TPreview : public QWidget {
public:
    TPreview(TfrmStack& form, QWidget* parent) : QWidget(parent), form_(form) {
        setObjectName("imgPreview");
        setCursor(Qt::CrossCursor);
    }
    // The QImage constructor only wraps the bitmap's buffer, so copy() gives the preview pixels of
    // its own. An empty bitmap gives a null image and a 1 x 1 widget. The fixed size keeps the
    // image at 1:1, so widget coordinates are image pixels.
    void SetPicture(const TDisplayBitmap& bitmap) {
        picture_ = bitmap.Empty() ? QImage()
                                  : QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(),
                                           bitmap.Stride(), QImage::Format_BGR888)
                                        .copy();
        setFixedSize(picture_.isNull() ? QSize(1, 1) : picture_.size());
        update();
    }
    const QImage& Picture() const { return picture_; }

protected:
    // Draws a circle of radius 10 at the mark and a square of the alignment sample's size around
    // it. For example, SampleSize 256 gives half 128, so the square runs from (x-128, y-128) to
    // (x+128, y+128). Params() is rebuilt on every paint, so the square follows the Sample Region
    // combo.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!picture_.isNull())
            painter.drawImage(0, 0, picture_);
        const TStackSession& session = form_.Session();
        if (!session.MarksShown())
            return;
        const int x = session.MarkX(), y = session.MarkY();
        const int half = form_.Params().SampleSize / 2;
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPoint(x, y), 10, 10);
        painter.drawRect(QRect(QPoint(x - half, y - half), QPoint(x + half, y + half)));
    }
    // The widget is the image's size at 1:1, so the click position is already an image pixel.
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.ClickPreview(at.x(), at.y());
    }

private:
    TfrmStack& form_;
    QImage picture_;
};

// The session is made before any widget exists. This dialog is passed to it as the view through
// the private TStackView base.
TfrmStack::TfrmStack(TToolHost& host, QWidget* parent)
    : QDialog(parent), host_(host), session_(std::make_unique<TStackSession>(
                                        host.Dispatcher(), static_cast<TStackView&>(*this))) {
    setWindowTitle("Align and Stack Images");
    setObjectName("frmStack");

    auto* grpImages = new QGroupBox("Images to Stack", this);
    grpImages->setObjectName("grpImages");
    edtReference_ = new QLineEdit(grpImages);
    edtReference_->setObjectName("edtReference");
    edtReference_->setReadOnly(true);
    btnSetReference_ = new QPushButton("Set...", grpImages);
    btnSetReference_->setObjectName("btnSetReference");
    lstImages_ = new QListWidget(grpImages);
    lstImages_->setObjectName("lstImages");
    // Room for a dozen names; the list takes what the dialog gains in height.
    lstImages_->setMinimumHeight(12 * (lstImages_->fontMetrics().height() + 2) +
                                 2 * lstImages_->frameWidth());
    btnAdd_ = new QPushButton("Add...", grpImages);
    btnAdd_->setObjectName("btnAdd");
    btnRemove_ = new QPushButton("Remove", grpImages);
    btnRemove_->setObjectName("btnRemove");
    btnRemoveAll_ = new QPushButton("Remove All", grpImages);
    btnRemoveAll_->setObjectName("btnRemoveAll");
    auto* imagesGrid = new QGridLayout(grpImages);
    imagesGrid->addWidget(new QLabel("Reference Image", grpImages), 0, 0);
    imagesGrid->addWidget(edtReference_, 1, 0);
    imagesGrid->addWidget(btnSetReference_, 1, 1);
    imagesGrid->addWidget(new QLabel("Images", grpImages), 2, 0);
    imagesGrid->addWidget(lstImages_, 3, 0, 4, 1);
    imagesGrid->addWidget(btnAdd_, 3, 1);
    imagesGrid->addWidget(btnRemove_, 4, 1);
    imagesGrid->addWidget(btnRemoveAll_, 5, 1);
    imagesGrid->setRowStretch(6, 1);

    pgcOptions_ = new QTabWidget(this);
    pgcOptions_->setObjectName("pgcOptions");
    pgcOptions_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* stacking = new QWidget(pgcOptions_);
    stacking->setObjectName("tabStacking");
    cmbMethod_ = new QComboBox(stacking);
    cmbMethod_->setObjectName("cmbMethod");
    // The combo's indices are the StackMethod values in order, and Method() casts the index back
    // on that basis.
    for (int m = 0; m < kStackMethodCount; ++m)
        cmbMethod_->addItem(StackMethodCaption(static_cast<StackMethod>(m)));
    auto* grpSigma = new QGroupBox("Sigma Clipping", stacking);
    grpSigma->setObjectName("grpSigma");
    lblSigma_ = new QLabel("Sigma", grpSigma);
    lblSigma_->setObjectName("lblSigma");
    // Sigma runs from 0 to 15 in steps of 1, with 2 decimals, starting at 3; Reset restores 3.
    edtSigma_ = MakeSpin(grpSigma, "edtSigma", 0, 15, 1, 2, 3);
    auto* sigmaLayout = new QHBoxLayout(grpSigma);
    sigmaLayout->addWidget(lblSigma_);
    sigmaLayout->addWidget(edtSigma_);
    sigmaLayout->addStretch(1);
    auto* stackingLayout = new QVBoxLayout(stacking);
    stackingLayout->addWidget(new QLabel("Stacking Method", stacking));
    stackingLayout->addWidget(cmbMethod_);
    stackingLayout->addWidget(grpSigma);
    stackingLayout->addStretch(1);
    pgcOptions_->addTab(stacking, "Stacking Options");

    auto* advanced = new QWidget(pgcOptions_);
    advanced->setObjectName("tabAdvanced");
    cmbSampleRegion_ = new QComboBox(advanced);
    cmbSampleRegion_->setObjectName("cmbSampleRegion");
    cmbSampleRegion_->addItems({"128 x 128", "256 x 256", "512 x 512"});
    auto* grpNoise = new QGroupBox("Noise Threshold", advanced);
    grpNoise->setObjectName("grpNoise");
    trkNoise_ = new TTrackBar(grpNoise);
    trkNoise_->setObjectName("trkNoise");
    // The track bar counts tenths of the spin edit's 0 to 10, so position 37 corresponds to 3.70.
    trkNoise_->setRange(0, 100);
    trkNoise_->SetFrequency(5);
    edtNoise_ = MakeSpin(grpNoise, "edtNoise", 0, 10, 0.1, 2, 0);
    auto* noiseLayout = new QHBoxLayout(grpNoise);
    noiseLayout->addWidget(trkNoise_, 1);
    noiseLayout->addWidget(edtNoise_);
    auto* grpClipping = new QGroupBox("Clipping", advanced);
    grpClipping->setObjectName("grpClipping");
    chkClipHighest_ = new QCheckBox("Clip highest value", grpClipping);
    chkClipHighest_->setObjectName("chkClipHighest");
    (new QVBoxLayout(grpClipping))->addWidget(chkClipHighest_);
    // Beyond this the frames are read band by band instead of all being held.
    auto* grpMemory = new QGroupBox("Memory", advanced);
    grpMemory->setObjectName("grpMemory");
    // The budget is in whole MiB, from 16 up to 1 << 24 MiB, and starts at DefaultStackMemory().
    // Reset leaves it alone, so the setting survives between uses.
    edtMemory_ = MakeSpin(grpMemory, "edtMemory", 16, 1 << 24, 256, 0,
                          static_cast<double>(DefaultStackMemory() / kMiB));
    auto* memoryLayout = new QHBoxLayout(grpMemory);
    memoryLayout->addWidget(new QLabel("Memory for the images (MiB)", grpMemory));
    memoryLayout->addWidget(edtMemory_);
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(new QLabel("Alignment Sample Region", advanced));
    advancedLayout->addWidget(cmbSampleRegion_);
    advancedLayout->addWidget(grpNoise);
    advancedLayout->addWidget(grpClipping);
    advancedLayout->addWidget(grpMemory);
    advancedLayout->addStretch(1);
    pgcOptions_->addTab(advanced, "Advanced Options");

    auto* grpReference = new QGroupBox("Reference Image", this);
    grpReference->setObjectName("grpReference");
    scbPreview_ = new QScrollArea(grpReference);
    scbPreview_->setObjectName("scbPreview");
    scbPreview_->setMinimumSize(420, 360);
    preview_ = new TPreview(*this, scbPreview_);
    scbPreview_->setWidget(preview_);
    auto* referenceLayout = new QVBoxLayout(grpReference);
    referenceLayout->addWidget(scbPreview_, 1);
    referenceLayout->addWidget(new QLabel("Click on the object to track.", grpReference));

    auto* grpStatus = new QGroupBox("Status", this);
    grpStatus->setObjectName("grpStatus");
    lblStatus_ = new QLabel("Idle.", grpStatus);
    lblStatus_->setObjectName("lblStatus");
    progressBar_ = new QProgressBar(grpStatus);
    progressBar_->setObjectName("ProgressBar");
    // Progress is shown in thousandths: StatusChanged scales the session's progress by 1000, so
    // 0.25 shows as 250.
    progressBar_->setRange(0, 1000);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    auto* statusLayout = new QVBoxLayout(grpStatus);
    statusLayout->addWidget(lblStatus_);
    statusLayout->addWidget(progressBar_);

    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");

    auto* left = new QVBoxLayout;
    left->addWidget(grpImages, 1);
    left->addWidget(pgcOptions_);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(grpReference, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(grpStatus, 1);
    bottom->addWidget(btnOK_, 0, Qt::AlignBottom);
    bottom->addWidget(btnCancel_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(btnSetReference_, &QPushButton::clicked, this, &TfrmStack::btnSetReferenceClick);
    connect(btnAdd_, &QPushButton::clicked, this, &TfrmStack::btnAddClick);
    connect(btnRemove_, &QPushButton::clicked, this, &TfrmStack::btnRemoveClick);
    connect(btnRemoveAll_, &QPushButton::clicked, this, &TfrmStack::btnRemoveAllClick);
    connect(cmbMethod_, &QComboBox::currentIndexChanged, this, &TfrmStack::cmbMethodChange);
    // qOverload picks the argument-less QWidget::update. The preview is repainted so that the
    // sample square takes the newly chosen size.
    connect(cmbSampleRegion_, &QComboBox::currentIndexChanged, preview_,
            qOverload<>(&QWidget::update));
    // Each of these two handlers blocks the other control's signals, so a change never bounces
    // back and forth between them.
    connect(trkNoise_, &QSlider::valueChanged, this, &TfrmStack::trkNoiseChange);
    connect(edtNoise_, &QDoubleSpinBox::valueChanged, this, &TfrmStack::edtNoiseChange);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmStack::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmStack::btnCancelClick);

    // These calls give a new dialog its initial state: sigma enabled to match the method, an empty
    // preview, and OK disabled.
    cmbMethodChange();
    PictureChanged();
    UpdateButtons();
}

// The run reports to this dialog through the session, so it must end before the session and the
// widgets go.
TfrmStack::~TfrmStack() {
    session_->WaitForRun();
}

// The run must end before its session is replaced. A fresh session drops the reference and the
// picture. setResult(0) clears the result of the last exec. StatusChanged and PictureChanged come
// last, so they show the new session's state. The memory setting is not touched.
void TfrmStack::Reset() {
    session_->WaitForRun();
    session_ = std::make_unique<TStackSession>(host_.Dispatcher(), static_cast<TStackView&>(*this));
    edtReference_->clear();
    lstImages_->clear();
    cmbMethod_->setCurrentIndex(0);
    edtSigma_->setValue(3);
    cmbSampleRegion_->setCurrentIndex(0);
    edtNoise_->setValue(0);
    chkClipHighest_->setChecked(false);
    pgcOptions_->setCurrentIndex(0);
    setResult(0);
    cmbMethodChange();
    StatusChanged();
    PictureChanged();
}

// If the session refuses the file, the field keeps its old text and false is returned.
bool TfrmStack::SetReference(const QString& path) {
    if (!session_->SetReference(path.toStdString()))
        return false;
    edtReference_->setText(path);
    UpdateButtons();
    return true;
}

// Paths are appended as given, with no check for duplicates or formats.
void TfrmStack::AddFiles(const QStringList& paths) {
    lstImages_->addItems(paths);
    UpdateButtons();
}

// Clicks are ignored during a run and before a reference is set.
void TfrmStack::ClickPreview(int x, int y) {
    if (session_->Running() || !session_->ReferenceSet())
        return;
    session_->Click(x, y);
}

StackMethod TfrmStack::Method() const {
    // An empty combo reports -1; this is clamped to 0, the first method.
    return static_cast<StackMethod>(std::max(cmbMethod_->currentIndex(), 0));
}

TStackParams TfrmStack::Params() const {
    TStackParams params;
    for (int i = 0; i < lstImages_->count(); ++i)
        params.Files.push_back(lstImages_->item(i)->text().toStdString());
    // Index 0, 1 and 2 give 128, 256 and 512, matching the combo's captions; -1 clamps to 128.
    params.SampleSize = 128 << std::max(cmbSampleRegion_->currentIndex(), 0);
    params.Method = Method();
    params.Sigma = static_cast<float>(edtSigma_->value());
    // Only the nearest whole number of the field counts.
    params.NoiseFactor = static_cast<int>(RoundEven(edtNoise_->value()));
    params.ClipHighest = chkClipHighest_->isChecked();
    // For example, 4096 in the field gives 4096 * 2^20 bytes.
    params.MemoryBudget = static_cast<std::uint64_t>(edtMemory_->value()) * kMiB;
    return params;
}

// Checking isEnabled() also stops a direct call while the reference or the list is missing, since
// UpdateButtons keeps OK disabled then.
void TfrmStack::btnOKClick() {
    if (session_->Running() || !btnOK_->isEnabled())
        return;
    session_->Start(Params());
}

// During a run, Cancel is passed to the session and the dialog stays open; when idle, the dialog
// closes as rejected.
void TfrmStack::btnCancelClick() {
    if (session_->Running())
        session_->Cancel();
    else
        QDialog::reject();
}

// QDialog routes the Escape key through reject(), so Escape behaves like the Cancel button instead
// of closing during a run.
void TfrmStack::reject() {
    btnCancelClick();
}

void TfrmStack::closeEvent(QCloseEvent* event) {
    // Closing the window during a run cancels it first; the open image stays as it was.
    session_->WaitForRun();
    QDialog::closeEvent(event);
}

void TfrmStack::btnSetReferenceClick() {
    const QString path = QFileDialog::getOpenFileName(this, "Reference Image", QString(),
                                                      QtFileFilter(CombineFileFilter), nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        SetReference(path);
}

void TfrmStack::btnAddClick() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, "Images to Stack", QString(), QtFileFilter(CombineFileFilter), nullptr,
        QFileDialog::HideNameFilterDetails);
    if (!paths.isEmpty())
        AddFiles(paths);
}

void TfrmStack::btnRemoveClick() {
    // Deleting a QListWidgetItem removes it from the list. With no current item the pointer is
    // null, and the delete does nothing.
    delete lstImages_->currentItem();
    UpdateButtons();
}

void TfrmStack::btnRemoveAllClick() {
    lstImages_->clear();
    UpdateButtons();
}

void TfrmStack::cmbMethodChange() {
    const bool sigma = Method() == StackMethod::SigmaClip;
    edtSigma_->setEnabled(sigma);
    lblSigma_->setEnabled(sigma);
}

void TfrmStack::trkNoiseChange() {
    // The blocker keeps edtNoiseChange from firing in response to this setValue. For example,
    // position 37 sets 3.7.
    const QSignalBlocker block(edtNoise_);
    edtNoise_->setValue(trkNoise_->value() / 10.0);
}

void TfrmStack::edtNoiseChange() {
    const QSignalBlocker block(trkNoise_);
    // For example, 3.74 becomes 37.4, which rounds to 37.
    trkNoise_->setValue(static_cast<int>(RoundEven(edtNoise_->value() * 10.0)));
}

// While a run goes, only Cancel stays usable. OK additionally needs a reference and at least one
// file in the list.
void TfrmStack::UpdateButtons() {
    const bool idle = !session_->Running();
    btnOK_->setEnabled(idle && session_->ReferenceSet() && lstImages_->count() > 0);
    btnSetReference_->setEnabled(idle);
    btnAdd_->setEnabled(idle);
    btnRemove_->setEnabled(idle);
    btnRemoveAll_->setEnabled(idle);
    pgcOptions_->setEnabled(idle);
    preview_->setEnabled(idle);
}

void TfrmStack::StatusChanged() {
    lblStatus_->setText(QString::fromStdString(session_->Status()));
    progressBar_->setValue(static_cast<int>(RoundEven(session_->Progress() * 1000)));
    UpdateButtons();
}

void TfrmStack::PictureChanged() {
    preview_->SetPicture(session_->Picture());
    // The 80-pixel margins scroll the view so the mark is visible with some room around it.
    if (session_->MarksShown())
        scbPreview_->ensureVisible(session_->MarkX(), session_->MarkY(), 80, 80);
}

// The buttons are re-enabled first, so they are usable again whichever way the run ended.
void TfrmStack::RunEnded(const TToolResult& result) {
    UpdateButtons();
    // A failure has shown its message; the dialog stays open.
    if (!result.Ok())
        return;
    // If the host does not take the image, the dialog stays open.
    if (!host_.ReplaceDocument(session_->TakeResult(), "Align and Stack", true))
        return;
    host_.MarkModified(); // saved nowhere yet: closing asks
    accept();
}

// One form is made per window and reused. Each opening resets it before and after exec(), so every
// use starts afresh and the reference is not held while the dialog is closed.
TToolWindow CreateAlignStackWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmStack(host, parent);
    return {form, [form] {
                form->Reset();
                form->exec();
                form->Reset();
            }};
}
