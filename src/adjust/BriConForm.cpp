/*
 * Dialog that turns two slider settings into previews and an apply through a TBriConSession.
 * SetHost creates the session, and each showing opens it on the host's current document and starts
 * a preview. Slider and checkbox changes re-trigger the preview, OK applies and Cancel rejects,
 * and done closes the session however the dialog ends.
 */
#include "adjust/BriConForm.h"

#include "core/fimage.h"
#include "ui/ParamSlider.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBriCon::TfrmBriCon(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Brightness and Contrast");
    // Slider indexes follow BriConParams: entry 0 is brightness, entry 1 contrast.
    bri_ = new TParamSlider(BriConParams[0], this);
    con_ = new TParamSlider(BriConParams[1], this);
    chkPreview_ = new QCheckBox("Preview", this);
    chkPreview_->setObjectName("chkPreview");
    chkPreview_->setChecked(true);
    btnReset_ = new QPushButton("Reset", this);
    btnReset_->setObjectName("btnReset");
    btnOK_ = new QPushButton("OK", this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");

    auto* grid = new QGridLayout;
    for (int r = 0; r < 2; ++r) {
        TParamSlider* pair = r == 0 ? bri_ : con_;
        grid->addWidget(pair->Label(), r, 0);
        grid->addWidget(pair->Slider(), r, 1);
        grid->addWidget(pair->Box(), r, 2);
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkPreview_);
    buttons->addWidget(btnReset_);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // Brightness previews from its slider, contrast from its number box, which follows the
    // slider.
    connect(bri_, &TParamSlider::SliderChanged, this, &TfrmBriCon::trkBriChange);
    connect(con_, &TParamSlider::BoxChanged, this, &TfrmBriCon::edtConChange);
    connect(chkPreview_, &QCheckBox::clicked, this, &TfrmBriCon::chkPreviewClick);
    connect(btnReset_, &QPushButton::clicked, this, &TfrmBriCon::btnResetClick);
    connect(btnOK_, &QPushButton::clicked, this, &TfrmBriCon::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBriCon::~TfrmBriCon() = default;

void TfrmBriCon::SetHost(TToolHost* host) {
    host_ = host;
    // A new host drops the old session and its preview thread first; without a dispatcher the
    // dialog has no session and its slots do nothing.
    session_.reset();
    if (!host || !host->Dispatcher())
        return;
    session_ = std::make_unique<TBriConSession>(*host->Dispatcher(), *host);
    // The end of each pass also repaints the sliders.
    session_->PassEnded = [this] {
        bri_->Slider()->update();
        con_->Slider()->update();
    };
}

TBriConParams TfrmBriCon::Params() const {
    return {bri_->Position(), con_->Position()};
}

void TfrmBriCon::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!session_ || !host_)
        return;
    session_->Open(host_->Document());
    // Each showing starts with a cleared guard and remembers the current brightness, so a first
    // slider event at the same position builds no tables.
    reentry_ = 0;
    lastBrightness_ = bri_->Position();
    PreviewTrigger();
}

void TfrmBriCon::PreviewTrigger() {
    if (session_)
        session_->UpdatePreview(Params(), chkPreview_->isChecked());
}

void TfrmBriCon::trkBriChange() {
    // The same position again builds no tables.
    if (bri_->Position() == lastBrightness_)
        return;
    // Nested calls arriving while a preview trigger runs are dropped; the outer call clears the
    // guard afterwards.
    if (++reentry_ > 1)
        return;
    PreviewTrigger();
    lastBrightness_ = bri_->Position();
    reentry_ = 0;
}

void TfrmBriCon::edtConChange() {
    PreviewTrigger();
}

void TfrmBriCon::chkPreviewClick() {
    PreviewTrigger(); // unchecked: the unprocessed image comes back
}

void TfrmBriCon::btnResetClick() {
    // Both sliders reach zero before the single trigger below, so the preview shows the pair
    // together.
    bri_->Slider()->setValue(0);
    con_->Slider()->setValue(0);
    PreviewTrigger();
}

void TfrmBriCon::btnOKClick() {
    // Without an open session there is nothing to apply, so OK acts as Cancel.
    if (!session_ || !session_->IsOpen()) {
        reject();
        return;
    }
    // Waits for the worker (serving its progress calls). A failed apply is said and the dialog
    // stays.
    const TToolResult result = session_->Apply(Params());
    if (result.Ok()) {
        accept();
        return;
    }
    ReportResult(result, BriConToolInfo.Name);
    // The session restarted its preview after the failure; this draws it with the current values
    // again.
    PreviewTrigger();
}

void TfrmBriCon::done(int result) {
    // accept and reject both end here, so the preview thread ends and the display is rebuilt
    // however the dialog closes.
    if (session_)
        session_->Close();
    QDialog::done(result);
}

TToolWindow CreateBriConWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmBriCon(parent);
    form->SetHost(&host);
    // The second member runs the dialog modally when called.
    return {form, [form] { form->exec(); }};
}
