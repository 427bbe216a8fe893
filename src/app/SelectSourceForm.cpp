/*
 * Lists the devices the scanner library finds and returns the one the user picks. Execute stores
 * the preferred row, starts Search and then runs the modal loop. Search clears the list and posts
 * a job to the SANE thread; that job asks TSane for the devices and hands them back through
 * RunOnUiThread to ShowDevices. ShowDevices fills the list, the status text and the selected row,
 * then emits SearchFinished. The list items and devices_ are filled from the same vector in the
 * same order, so a list row is also an index into devices_.
 */
#include "app/SelectSourceForm.h"

#include "ui/DialogFont.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectSource::TfrmSelectSource(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectSource"));
    setWindowTitle(QStringLiteral("Select Source"));
    setProperty("HelpContext", 1);
    ApplyDialogFont(this);

    lstSources_ = new QListWidget(this);
    lstSources_->setObjectName(QStringLiteral("lstSources"));
    lstSources_->setMinimumSize(360, 160);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK_ = buttons->button(QDialogButtonBox::Ok);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setText(QStringLiteral("Select"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Select is enabled only while some row is current, so the dialog cannot be accepted through
    // it with nothing chosen.
    connect(lstSources_, &QListWidget::currentRowChanged, this,
            [this](int row) { btnOK_->setEnabled(row >= 0); });
    connect(lstSources_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sources:"), this));
    layout->addWidget(lstSources_, 1);
    layout->addWidget(lblStatus_);
    layout->addWidget(buttons);
}

void TfrmSelectSource::Search() {
    lstSources_->clear();
    devices_.clear();
    btnOK_->setEnabled(false);
    lblStatus_->setText(QStringLiteral("Looking for scanners and cameras..."));
    // The device search can block for seconds, so the dialog may be destroyed before the reply
    // comes; the guarded pointer turns null in that case and the reply is dropped.
    QPointer<TfrmSelectSource> self(this);
    TSane::Instance().Post([self] {
        std::vector<TScanDevice> devices;
        std::string error;
        const bool ok = TSane::Instance().Devices(devices, error);
        const QString reason = ok ? QString() : QString::fromStdString(error);
        // The lambda is mutable so that the captured vector can be moved again into ShowDevices
        // rather than copied.
        RunOnUiThread([self, devices = std::move(devices), reason]() mutable {
            if (self)
                self->ShowDevices(std::move(devices), reason);
        });
    });
}

void TfrmSelectSource::ShowDevices(std::vector<TScanDevice> devices, const QString& error) {
    devices_ = std::move(devices);
    for (const TScanDevice& device : devices_)
        lstSources_->addItem(QString::fromStdString(device.Label()));
    // An error from the library takes precedence over the "none found" text, but any devices that
    // were returned are still listed.
    if (!error.isEmpty())
        lblStatus_->setText(QStringLiteral("The scanner library could not list its devices: ") +
                            error + QLatin1Char('.'));
    else if (devices_.empty())
        lblStatus_->setText(QStringLiteral("No scanners or cameras were found."));
    else
        lblStatus_->clear();
    // The previously chosen row is kept if it still exists, and the first row is used otherwise.
    // For example, current_ 3 with two devices selects row 0. Setting the row fires
    // currentRowChanged, which enables Select.
    if (!devices_.empty())
        lstSources_->setCurrentRow(
            current_ >= 0 && current_ < static_cast<int>(devices_.size()) ? current_ : 0);
    emit SearchFinished();
}

int TfrmSelectSource::Execute(int current, TScanDevice& device) {
    current_ = current;
    // The search is started before exec, so the list fills while the modal loop is already
    // running.
    Search();
    if (exec() != QDialog::Accepted)
        return -1;
    const int row = lstSources_->currentRow();
    // Returns -1 when no row is current, treating that like a cancel.
    if (row < 0 || row >= static_cast<int>(devices_.size()))
        return -1;
    device = devices_[row];
    return row;
}
