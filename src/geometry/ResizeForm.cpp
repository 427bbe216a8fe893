/*
 * The Resize dialog: it builds its controls, keeps the width and height fields in proportion when
 * the aspect box is ticked, enables each mode's controls, and on OK runs ResizeImage on the host's
 * document. SetHost must come before the dialog is shown; each showing reloads the fields from
 * that document's current size. OK disables both buttons for the run, which blocks the
 * user-interface thread, reports the result, and on success fits the view and accepts.
 * CreateResizeWindow's runner then brings the host's state up to date.
 */
#include "geometry/ResizeForm.h"

#include "core/fimage.h"
#include "geometry/Resize.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

// A number field as its parameter describes it (edt + its control name).
TSpinEdit* MakeField(const TParamInfo& param, QWidget* parent) {
    // The object name is "edt" plus the parameter's control name, e.g. edtWidth; range, decimals,
    // step and starting value all come from the parameter.
    auto* field = new TSpinEdit(parent);
    field->setObjectName(QStringLiteral("edt") + QString::fromLatin1(param.Control));
    field->setRange(param.Min, param.Max);
    field->setDecimals(param.Decimals);
    field->setSingleStep(param.Step);
    field->setValue(param.Default);
    return field;
}

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TfrmResize::TfrmResize(QWidget* parent) : QDialog(parent) {
    setObjectName("frmResize");
    setWindowTitle("Resize");

    auto* grpSettings = new QGroupBox("Settings", this);
    grpSettings->setObjectName("grpSettings");
    auto* grid = new QGridLayout(grpSettings);

    cmbMethod_ = new QComboBox(grpSettings);
    cmbMethod_->setObjectName("cmbMethod");
    // The items are added in enum order from 0, so a combo index equals a ResampleMethod value;
    // Method() relies on that.
    for (int i = 0; i < ResampleMethodCount; ++i)
        cmbMethod_->addItem(ResampleMethodName(static_cast<ResampleMethod>(i)));
    grid->addWidget(MakeLabel("lblMethod", "Resampling method", grpSettings), 0, 0);
    grid->addWidget(cmbMethod_, 0, 1, 1, 2);

    rbPercentage_ = new QRadioButton("Resize by percentage", grpSettings);
    rbPercentage_->setObjectName("rbPercentage");
    edtPercentage_ = MakeField(ResizeParams[0], grpSettings);
    lblPercent_ = MakeLabel("lblPercent", "%", grpSettings);
    grid->addWidget(rbPercentage_, 1, 0, 1, 3);
    grid->addWidget(edtPercentage_, 2, 1);
    grid->addWidget(lblPercent_, 2, 2);

    rbCommon_ = new QRadioButton("Resize by common dimensions", grpSettings);
    rbCommon_->setObjectName("rbCommon");
    cmbCommon_ = new QComboBox(grpSettings);
    cmbCommon_->setObjectName("cmbCommon");
    // The chosen index is handed straight to CommonDimension by TargetSize.
    for (int i = 0; i < CommonDimensionCount; ++i)
        cmbCommon_->addItem(CommonDimensionText(i));
    grid->addWidget(rbCommon_, 3, 0, 1, 3);
    grid->addWidget(cmbCommon_, 4, 1);

    rbAbsolute_ = new QRadioButton("Resize by absolute size", grpSettings);
    rbAbsolute_->setObjectName("rbAbsolute");
    // Checked before ModeClick is connected; the call to ModeClick at the end of the constructor
    // sets the matching enabled states.
    rbAbsolute_->setChecked(true);
    lblWidth_ = MakeLabel("lblWidth", "Width", grpSettings);
    edtWidth_ = MakeField(ResizeParams[1], grpSettings);
    lblWidthUnit_ = MakeLabel("lblWidthUnit", "pixels", grpSettings);
    lblHeight_ = MakeLabel("lblHeight", "Height", grpSettings);
    edtHeight_ = MakeField(ResizeParams[2], grpSettings);
    lblHeightUnit_ = MakeLabel("lblHeightUnit", "pixels", grpSettings);
    // The other field follows every keystroke, while this one still has the focus.
    edtWidth_->setKeyboardTracking(true);
    edtHeight_->setKeyboardTracking(true);
    chkAspectRatio_ = new QCheckBox("Maintain aspect ratio", grpSettings);
    chkAspectRatio_->setObjectName("chkAspectRatio");
    chkAspectRatio_->setChecked(true);
    grid->addWidget(rbAbsolute_, 5, 0, 1, 3);
    grid->addWidget(lblWidth_, 6, 0);
    grid->addWidget(edtWidth_, 6, 1);
    grid->addWidget(lblWidthUnit_, 6, 2);
    grid->addWidget(lblHeight_, 7, 0);
    grid->addWidget(edtHeight_, 7, 1);
    grid->addWidget(lblHeightUnit_, 7, 2);
    grid->addWidget(chkAspectRatio_, 8, 1, 1, 2);

    // Hidden until showEvent finds an image that will be converted.
    lblConvert_ = MakeLabel("lblConvert",
                            "This image has no 16-bit, float or colour samples to resample; "
                            "it will be converted to 24-bit colour first.",
                            this);
    lblConvert_->setWordWrap(true);
    lblConvert_->setVisible(false);

    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    // Enter in any field presses OK.
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpSettings);
    layout->addWidget(lblConvert_);
    layout->addLayout(buttons);

    connect(edtWidth_, &QDoubleSpinBox::valueChanged, this, &TfrmResize::edtWidthChange);
    connect(edtHeight_, &QDoubleSpinBox::valueChanged, this, &TfrmResize::edtHeightChange);
    connect(chkAspectRatio_, &QCheckBox::clicked, this, &TfrmResize::chkAspectRatioClick);
    // toggled fires for the button turned off as well as the one turned on, so one switch runs
    // ModeClick twice; each run reads all three states, so the second gives the same result.
    for (QRadioButton* option : {rbPercentage_, rbCommon_, rbAbsolute_})
        connect(option, &QRadioButton::toggled, this, &TfrmResize::ModeClick);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmResize::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    ModeClick();
}

// Null without a host; the size helpers below give 0 then.
TFImage* TfrmResize::Image() const {
    return host_ ? &host_->Document() : nullptr;
}

int TfrmResize::ImageWidth() const {
    return host_ ? Image()->Width : 0;
}

int TfrmResize::ImageHeight() const {
    return host_ ? Image()->Height : 0;
}

// Runs on every showing, so the fields start at the current document's size even after an earlier
// resize; signals are blocked so neither field recomputes the other.
void TfrmResize::showEvent(QShowEvent* event) {
    SetFields(ImageWidth(), ImageHeight());
    btnOK_->setEnabled(true);
    btnCancel_->setEnabled(true);
    lblConvert_->setVisible(host_ && ResizeConvertsToRgb24(*Image()));
    QDialog::showEvent(event);
}

// Writes both fields without their change handlers answering each other.
void TfrmResize::SetFields(double width, double height) {
    // The blockers lift when they go out of scope at the end of the method.
    const QSignalBlocker blockWidth(edtWidth_);
    const QSignalBlocker blockHeight(edtHeight_);
    edtWidth_->setValue(width);
    edtHeight_->setValue(height);
}

// Ignored while the height field or the aspect box has the focus, so only an edit made in the
// width field drives the height.
void TfrmResize::edtWidthChange() {
    if (edtHeight_->hasFocus() || chkAspectRatio_->hasFocus())
        return;
    // Writes back the limited width along with the height derived from it; the width test keeps
    // the aspect helper away from an image without a size.
    if (chkAspectRatio_->isChecked() && ImageWidth() > 0)
        SetFields(LimitSide(edtWidth_->value()),
                  AspectHeightForWidth(LimitSide(edtWidth_->value()), ImageWidth(), ImageHeight()));
}

void TfrmResize::edtHeightChange() {
    if (edtWidth_->hasFocus() || chkAspectRatio_->hasFocus())
        return;
    // The width is derived from the height as typed, while the height written back is the limited
    // one.
    if (chkAspectRatio_->isChecked() && ImageHeight() > 0)
        SetFields(AspectWidthForHeight(edtHeight_->value(), ImageWidth(), ImageHeight()),
                  LimitSide(edtHeight_->value()));
}

// Runs on every click, ticking or unticking, and always refits the height to the width.
void TfrmResize::chkAspectRatioClick() {
    if (ImageWidth() > 0)
        SetFields(LimitSide(edtWidth_->value()),
                  AspectHeightForWidth(LimitSide(edtWidth_->value()), ImageWidth(), ImageHeight()));
}

void TfrmResize::ModeClick() {
    const bool percentage = rbPercentage_->isChecked();
    const bool common = rbCommon_->isChecked();
    const bool absolute = rbAbsolute_->isChecked();
    edtPercentage_->setEnabled(percentage);
    lblPercent_->setEnabled(percentage);
    cmbCommon_->setEnabled(common);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblWidth_, edtWidth_, lblWidthUnit_, lblHeight_,
                                         edtHeight_, lblHeightUnit_, chkAspectRatio_})
        w->setEnabled(absolute);
}

ResampleMethod TfrmResize::Method() const {
    // currentIndex is -1 when no item is selected, which falls back to the first method.
    return static_cast<ResampleMethod>(std::max(cmbMethod_->currentIndex(), 0));
}

TResizeSize TfrmResize::TargetSize() const {
    // Percentages work from the current document's size; with no host that size is 0 x 0.
    if (rbPercentage_->isChecked())
        return PercentTargetSize(edtPercentage_->value(), ImageWidth(), ImageHeight());
    if (rbCommon_->isChecked())
        return CommonDimension(cmbCommon_->currentIndex());
    return AbsoluteTargetSize(edtWidth_->value(), edtHeight_->value());
}

void TfrmResize::btnOKClick() {
    if (!host_ || Image()->Empty())
        return;
    btnOK_->setEnabled(false);
    btnCancel_->setEnabled(false);
    // Repaints at once so the disabled buttons show before the run holds the thread.
    repaint();
    // The buttons come back however the run ends.
    struct TEnable {
        QPushButton* Ok;
        QPushButton* Cancel;
        // The destructor runs on every return path below, including a failed run.
        ~TEnable() {
            Ok->setEnabled(true);
            Cancel->setEnabled(true);
        }
    } enable{btnOK_, btnCancel_};
    const TResizeSize size = TargetSize();
    // The run holds the user-interface thread; its progress panel is repainted as it goes.
    const TToolResult result = ResizeImage(*Image(), Method(), size.Width, size.Height,
                                           &host_->UndoStore(), TProgress(&host_->ProgressPanel()));
    // A failure changed nothing: it is said, and the dialog stays for another try.
    if (!ReportResult(result, ResizeToolInfo.Name))
        return;
    // The view is fitted only after a successful resize; the dialog then closes with Accepted,
    // which the runner in CreateResizeWindow waits for.
    host_->FitToWindow();
    accept();
}

TToolWindow CreateResizeWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmResize(parent);
    form->SetHost(&host);
    // exec runs the dialog modally; the runner keeps a reference to the host, which must outlive
    // the returned window.
    return {form, [form, &host] {
                if (form->exec() != QDialog::Accepted)
                    return;
                // The pixels changed under the snapshot the resize took: the document is
                // modified; Undo's state, the actions (an indexed image is colour now), the view
                // and its status panels, and the display-mode window follow.
                host.MarkModified();
                host.EnableActions();
                host.ResizeView();
                host.RepaintView();
                host.RefreshDisplayMode();
            }};
}
