/*
 * Implements the dialog shell shared by the tonal tools. SetHost builds a session through the
 * tool's CreateSession and routes the session's Finished and PrepareBusy callbacks back into the
 * form. Showing the dialog opens that session on the host's document and draws a first preview. OK
 * greys the controls and starts Apply, whose outcome comes back through Applied: at once when the
 * start fails, otherwise later from Finished. MakeButtonRow has to run before the dialog shows,
 * since PreviewChecked and EnableControls dereference the widgets it creates.
 */
#include "adjust/AdjustForm.h"

#include "core/fimage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

TAdjustForm::TAdjustForm(const TToolInfo& tool, QWidget* parent) : QDialog(parent), tool_(tool) {}

TAdjustForm::~TAdjustForm() = default;

QPushButton* TAdjustForm::MakeResetButton(QWidget* parent) {
    btnReset_ = new QPushButton("Reset", parent);
    btnReset_->setObjectName("btnReset");
    connect(btnReset_, &QPushButton::clicked, this, &TAdjustForm::btnResetClick);
    return btnReset_;
}

QLayout* TAdjustForm::MakeButtonRow(bool withReset) {
    chkPreview_ = new QCheckBox("Preview", this);
    chkPreview_->setObjectName("chkPreview");
    chkPreview_->setChecked(true);
    // The row makes a Reset only when one is wanted and the tool has not already placed one
    // through MakeResetButton.
    QPushButton* reset = btnReset_ || !withReset ? nullptr : MakeResetButton(this);
    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkPreview_);
    if (reset)
        buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);

    // clicked, unlike toggled, is not emitted by setChecked, so only the user's click re-runs the
    // preview.
    connect(chkPreview_, &QCheckBox::clicked, this, &TAdjustForm::UpdatePreview);
    connect(btnOK_, &QPushButton::clicked, this, &TAdjustForm::btnOKClick);
    // QDialog::reject ends in the overridden done, so Cancel also obeys the busy refusal.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void TAdjustForm::DisableWhileBusy(std::initializer_list<QWidget*> widgets) {
    // Calls accumulate, and a widget passed twice is simply toggled twice.
    busyDisabled_.insert(busyDisabled_.end(), widgets);
}

void TAdjustForm::SetHost(TToolHost* host) {
    host_ = host;
    // The old session goes before a new one is made; with no host or no dispatcher it stays empty
    // and OK only rejects.
    session_.reset();
    if (host && host->Dispatcher()) {
        session_ = CreateSession(*host->Dispatcher(), *host);
        session_->Finished = [this](const TToolResult& result) { Applied(result); };
        session_->PrepareBusy = [this](bool busy) { PrepareBusy(busy); };
    }
}

void TAdjustForm::PrepareBusy(bool busy) {
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

TFImage* TAdjustForm::Image() const {
    return host_ ? &host_->Document() : nullptr;
}

bool TAdjustForm::PreviewChecked() const {
    return chkPreview_->isChecked();
}

void TAdjustForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TAdjustForm::FormShow() {
    // When opening fails, the dialog shows with no preview and OK closes it as a cancel.
    if (OpenSession())
        UpdatePreview();
}

bool TAdjustForm::OpenSession() {
    return session_ && host_ && session_->Open(host_->Document());
}

void TAdjustForm::EnableControls(bool enabled) {
    btnOK_->setEnabled(enabled);
    btnCancel_->setEnabled(enabled);
    for (QWidget* widget : busyDisabled_)
        widget->setEnabled(enabled);
}

void TAdjustForm::btnOKClick() {
    if (!session_ || !session_->IsOpen()) {
        reject();
        return;
    }
    EnableControls(false);
    // A started apply returns Done and reports its real end later through Finished; only a failure
    // to start is handled here.
    const TToolResult started = Apply();
    if (!started.Ok())
        Applied(started);
}

void TAdjustForm::Applied(const TToolResult& result) {
    if (result.Ok()) {
        accept();
        return;
    }
    // Nothing was written back: the dialog stays with its preview for another try.
    EnableControls(true);
    ReportResult(result, tool_.Name);
}

void TAdjustForm::done(int result) {
    // While an apply runs, any close request that reaches done is ignored.
    if (session_ && !session_->CanClose())
        return;
    if (session_)
        session_->Close(result == QDialog::Accepted);
    // The controls are re-enabled so that the next showing of this reused dialog starts usable.
    EnableControls(true);
    QDialog::done(result);
}
