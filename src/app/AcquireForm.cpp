/*
 * Runs a scanner through a shared TScanner that is opened, configured and read only by jobs posted
 * to the SANE thread; each job sends its results back through RunOnUiThread, and a QPointer drops
 * them if the dialog is gone. Start opens the device and fills the settings; a change of mode or
 * source applies just those and refreshes the settings; Scan applies all settings, then scans,
 * passing images and progress back to the window. While scanning_ is set, new jobs are refused,
 * and Cancel and closing request a cancel instead of closing at once. Release cancels and hands
 * the scanner to the SANE thread to close.
 */
#include "app/AcquireForm.h"

#include "core/Messages.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QComboBox* Choice(const char* name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumContentsLength(12);
    return combo;
}

// A resolution range offers the usual steps within it.
std::vector<std::string> ResolutionValues(const TScanChoice& choice) {
    // A plain list is offered as the device gives it. For a range such as 75 to 600 the steps are
    // 75, 100, 150, 200, 300, 400 and 600; a range holding none of the steps, such as 5000 to
    // 9000, offers just the current value.
    if (!choice.IsRange)
        return choice.Values;
    std::vector<std::string> values;
    for (double dpi : {50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800})
        if (dpi >= choice.Min && dpi <= choice.Max)
            values.push_back(std::to_string(static_cast<int>(dpi)));
    if (values.empty())
        values.push_back(choice.Current);
    return values;
}

// The value shown first: the device's own, unless a range's current value lies outside the range
// (SANE's test device starts at a fraction of a dpi), which would scan a single pixel; then the
// offered value nearest to it.
std::string ShownValue(const TScanChoice& choice, const std::vector<std::string>& values) {
    // strtod gives 0 for text that is not a number. Example: current "0.5" with a range of 50 to
    // 600 is out of range, so the offered value nearest 0.5 is shown, "50"; on ties min_element
    // keeps the first.
    const double current = std::strtod(choice.Current.c_str(), nullptr);
    if (!choice.IsRange || values.empty() || (current >= choice.Min && current <= choice.Max))
        return choice.Current;
    const auto distance = [current](const std::string& value) {
        return std::fabs(std::strtod(value.c_str(), nullptr) - current);
    };
    return *std::min_element(
        values.begin(), values.end(),
        [&](const std::string& a, const std::string& b) { return distance(a) < distance(b); });
}

void Fill(QComboBox* combo, const TScanChoice& choice, const std::vector<std::string>& values) {
    // Blocking signals stops the refill from firing currentIndexChanged, which for mode and source
    // would post another OptionChanged job and refill again.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& value : values)
        combo->addItem(QString::fromStdString(value));
    const std::string shown = ShownValue(choice, values);
    int current = combo->findText(QString::fromStdString(shown));
    // A shown value absent from the list is appended, so the combo never shows a value the device
    // did not report.
    if (current < 0) {
        combo->addItem(QString::fromStdString(shown));
        current = combo->count() - 1;
    }
    combo->setCurrentIndex(current);
}

} // namespace

TfrmAcquire::TfrmAcquire(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAcquire"));
    setWindowTitle(QStringLiteral("Acquire"));
    setProperty("HelpContext", 1);
    ApplyDialogFont(this);

    lblDevice_ = new QLabel(this);
    lblDevice_->setObjectName(QStringLiteral("lblDevice"));
    cmbMode_ = Choice("cmbMode", this);
    cmbDepth_ = Choice("cmbDepth", this);
    cmbResolution_ = Choice("cmbResolution", this);
    cmbSource_ = Choice("cmbSource", this);
    settings_ = new QFormLayout;
    settings_->addRow(QStringLiteral("&Mode:"), cmbMode_);
    settings_->addRow(QStringLiteral("&Bits per sample:"), cmbDepth_);
    settings_->addRow(QStringLiteral("&Resolution (dpi):"), cmbResolution_);
    settings_->addRow(QStringLiteral("&Source:"), cmbSource_);
    prgScan_ = new QProgressBar(this);
    prgScan_->setObjectName(QStringLiteral("prgScan"));
    prgScan_->setRange(0, 100);
    prgScan_->setValue(0);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    btnScan_ = buttons->addButton(QStringLiteral("&Scan"), QDialogButtonBox::AcceptRole);
    btnScan_->setObjectName(QStringLiteral("btnScan"));
    btnCancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(btnScan_, &QPushButton::clicked, this, &TfrmAcquire::Scan);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmAcquire::reject);
    // Mode and source decide which depths and resolutions the device offers.
    connect(cmbMode_, &QComboBox::currentIndexChanged, this, &TfrmAcquire::OptionChanged);
    connect(cmbSource_, &QComboBox::currentIndexChanged, this, &TfrmAcquire::OptionChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDevice_);
    layout->addLayout(settings_);
    layout->addWidget(prgScan_);
    layout->addWidget(lblStatus_);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

TfrmAcquire::~TfrmAcquire() {
    Release();
}

void TfrmAcquire::Release() {
    if (!scanner_)
        return;
    // The device closes on the SANE thread, after whatever runs there now.
    scanner_->Cancel();
    // Moving scanner_ into the job empties the member; pending jobs that hold their own copies
    // keep the scanner alive until they finish, and Close runs after them in SANE-thread order.
    TSane::Instance().Post([scanner = std::move(scanner_)] { scanner->Close(); });
    scanner_.reset();
}

void TfrmAcquire::SetBusy(bool busy) {
    for (QComboBox* combo : {cmbMode_, cmbDepth_, cmbResolution_, cmbSource_})
        combo->setEnabled(!busy);
    btnScan_->setEnabled(!busy);
}

void TfrmAcquire::Start(const TScanDevice& device, TDelivered delivered) {
    // Any scanner from an earlier Start is cancelled and closed first, so at most one is held.
    Release();
    device_ = device;
    delivered_ = std::move(delivered);
    scanner_ = std::make_shared<TScanner>();
    setWindowTitle(QStringLiteral("Acquire - ") + QString::fromStdString(device.Label()));
    lblDevice_->setText(QString::fromStdString(device.Label()));
    lblStatus_->setText(QStringLiteral("Opening the scanner..."));
    prgScan_->setValue(0);
    // The settings stay disabled until the opened device's options arrive.
    SetBusy(true);
    QPointer<TfrmAcquire> self(this);
    TSane::Instance().Post([self, scanner = scanner_, name = device.Name] {
        std::string error;
        const bool ok = scanner->Open(name, error);
        const TScanOptions options = ok ? scanner->Options() : TScanOptions{};
        RunOnUiThread([self, ok, options, error] {
            if (!self)
                return;
            if (!ok) {
                self->lblStatus_->setText(QString());
                TMessage message;
                message.Kind = TMessageKind::Warning;
                message.Text = "The scanner " + self->device_.Label() + " could not be opened.";
                message.Detail = error;
                ShowMessage(message);
                emit self->Opened(false);
                // The base reject is called directly, as no scan can be running yet.
                self->QDialog::reject();
                return;
            }
            self->ShowOptions(options);
            self->lblStatus_->setText(QString());
            self->SetBusy(false);
            emit self->Opened(true);
            emit self->OptionsShown();
        });
    });
}

int TfrmAcquire::Execute(const TScanDevice& device, TDelivered delivered) {
    Start(device, std::move(delivered));
    const int result = exec();
    // The scanner is closed as soon as the modal loop ends, even though the dialog object may live
    // on.
    Release();
    return result;
}

void TfrmAcquire::ShowOptions(const TScanOptions& options) {
    options_ = options;
    const std::pair<QComboBox*, const TScanChoice*> rows[] = {{cmbMode_, &options.Mode},
                                                              {cmbDepth_, &options.Depth},
                                                              {cmbResolution_, &options.Resolution},
                                                              {cmbSource_, &options.Source}};
    for (const auto& [combo, choice] : rows) {
        // Absent choices keep their old combo contents and only have their row hidden; adjustSize
        // then shrinks the dialog to the visible rows.
        if (choice->Present)
            Fill(combo, *choice,
                 combo == cmbResolution_ ? ResolutionValues(*choice) : choice->Values);
        settings_->setRowVisible(combo, choice->Present);
    }
    adjustSize();
}

TScanOptions TfrmAcquire::Wanted() const {
    // Starting from options_ keeps each choice's range and value list; only Current is taken from
    // the combo text.
    TScanOptions wanted = options_;
    const std::pair<QComboBox*, TScanChoice*> rows[] = {{cmbMode_, &wanted.Mode},
                                                        {cmbDepth_, &wanted.Depth},
                                                        {cmbResolution_, &wanted.Resolution},
                                                        {cmbSource_, &wanted.Source}};
    for (const auto& [combo, choice] : rows)
        if (choice->Present)
            choice->Current = combo->currentText().toStdString();
    return wanted;
}

void TfrmAcquire::OptionChanged() {
    if (!scanner_ || scanning_)
        return;
    SetBusy(true);
    TScanOptions wanted = Wanted();
    // Depth and resolution are left out so the device keeps its own values for them after the mode
    // or source changes.
    wanted.Depth.Present = wanted.Resolution.Present = false; // only what changed
    QPointer<TfrmAcquire> self(this);
    TSane::Instance().Post([self, scanner = scanner_, wanted] {
        std::string error;
        // The result of Apply is not checked: the options are read back either way, so the
        // settings show what the device really holds.
        scanner->Apply(wanted, error);
        const TScanOptions options = scanner->Options();
        RunOnUiThread([self, options] {
            if (!self)
                return;
            self->ShowOptions(options);
            self->SetBusy(false);
            emit self->OptionsShown();
        });
    });
}

void TfrmAcquire::Scan() {
    if (!scanner_ || scanning_)
        return;
    scanning_ = true;
    SetBusy(true);
    prgScan_->setRange(0, 100);
    prgScan_->setValue(0);
    lblStatus_->setText(QStringLiteral("Scanning..."));
    QPointer<TfrmAcquire> self(this);
    const TScanOptions wanted = Wanted();
    TSane::Instance().Post([self, scanner = scanner_, wanted] {
        std::string error;
        TScanEnd end = TScanEnd::Failed;
        if (scanner->Apply(wanted, error)) {
            // -2 matches no percent, not even the -1 for unknown progress, so the first report is
            // always passed on.
            auto shown = std::make_shared<int>(-2);
            end = scanner->Scan(
                [self](std::unique_ptr<TFImage> image) {
                    // Carried in a shared holder: the call to the window must be copyable.
                    auto held = std::make_shared<std::unique_ptr<TFImage>>(std::move(image));
                    RunOnUiThread([self, held] {
                        // The image is handed over on the UI thread; if the dialog is gone or has
                        // no receiver, it is freed with the holder.
                        if (self && self->delivered_)
                            self->delivered_(std::move(*held));
                    });
                },
                [self, shown](double fraction) {
                    // A message to the window only when the shown percentage changes.
                    const int percent = fraction < 0 ? -1 : static_cast<int>(fraction * 100);
                    if (percent == *shown)
                        return;
                    *shown = percent;
                    RunOnUiThread([self, percent] {
                        if (!self)
                            return;
                        self->prgScan_->setRange(0, percent < 0 ? 0 : 100);
                        if (percent >= 0)
                            self->prgScan_->setValue(percent);
                    });
                },
                error);
        }
        // If Apply fails, end stays Failed and error carries Apply's message.
        RunOnUiThread([self, end, error] {
            if (self)
                self->ScanFinished(end, QString::fromStdString(error));
        });
    });
}

void TfrmAcquire::ScanFinished(TScanEnd end, const QString& error) {
    scanning_ = false;
    SetBusy(false);
    prgScan_->setRange(0, 100);
    emit ScanEnded(static_cast<int>(end));
    // A close request during the scan wins over the outcome: the dialog closes without accept,
    // even after a scan that ended well.
    if (closeWhenDone_) {
        QDialog::reject();
        return;
    }
    switch (end) {
    case TScanEnd::Done:
        prgScan_->setValue(100);
        lblStatus_->clear();
        // Only a finished scan closes the dialog with acceptance; after a cancel or a failure it
        // stays open for another try.
        accept();
        break;
    case TScanEnd::Cancelled:
        prgScan_->setValue(0);
        lblStatus_->setText(QStringLiteral("The scan was cancelled."));
        break;
    case TScanEnd::Failed: {
        prgScan_->setValue(0);
        lblStatus_->setText(QStringLiteral("The scan failed."));
        TMessage message;
        message.Kind = TMessageKind::Warning;
        message.Text = "The scan from " + device_.Label() + " failed.";
        message.Detail = error.toStdString();
        ShowMessage(message);
        break;
    }
    }
}

void TfrmAcquire::reject() {
    // Cancel stops a scan first; the window closes once the scanner has let go.
    if (scanning_) {
        lblStatus_->setText(QStringLiteral("Cancelling..."));
        if (scanner_)
            scanner_->Cancel();
        return;
    }
    QDialog::reject();
}

void TfrmAcquire::closeEvent(QCloseEvent* event) {
    if (scanning_) {
        // The close is refused for now; closeWhenDone_ makes ScanFinished close the dialog once
        // the scan job reports back.
        closeWhenDone_ = true;
        if (scanner_)
            scanner_->Cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
