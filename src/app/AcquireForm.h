#pragma once
// "Acquire": the chosen scanner's main settings (mode, depth, resolution, source), then the scan
// itself on the SANE thread with progress and Cancel. Every image the scanner delivers goes to
// the main window; after a scan that ended well the window closes. A failed or cancelled scan
// leaves the open image as it was (a failure with a message).

#include "app/Sane.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class TFImage;

class TfrmAcquire : public QDialog {
    Q_OBJECT
public:
    using TDelivered = std::function<void(std::unique_ptr<TFImage>)>;

    explicit TfrmAcquire(QWidget* parent = nullptr);
    ~TfrmAcquire() override;

    // Opens the device (on the SANE thread) and shows the dialog modally.
    int Execute(const TScanDevice& device, TDelivered delivered);
    // What Execute does before showing: the device is opened, Opened follows.
    void Start(const TScanDevice& device, TDelivered delivered);
    void Scan();
    bool Scanning() const { return scanning_; }

signals:
    void Opened(bool ok);
    // The settings show what the device offers now (after opening, or after a change of mode
    // or source).
    void OptionsShown();
    void ScanEnded(int end); // a TScanEnd

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowOptions(const TScanOptions& options);
    void OptionChanged();
    TScanOptions Wanted() const;
    void ScanFinished(TScanEnd end, const QString& error);
    void SetBusy(bool busy);
    void Release();

    std::shared_ptr<TScanner> scanner_;
    TScanDevice device_;
    TDelivered delivered_;
    TScanOptions options_;
    bool scanning_ = false;
    bool closeWhenDone_ = false;

    QLabel* lblDevice_ = nullptr;
    QFormLayout* settings_ = nullptr;
    QComboBox* cmbMode_ = nullptr;
    QComboBox* cmbDepth_ = nullptr;
    QComboBox* cmbResolution_ = nullptr;
    QComboBox* cmbSource_ = nullptr;
    QProgressBar* prgScan_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QPushButton* btnScan_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
