#pragma once
// "Select Source": the scanners and cameras SANE finds, to choose the one Acquire uses. The
// search runs on the SANE thread; the list fills when it ends.

#include "app/Sane.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmSelectSource : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectSource(QWidget* parent = nullptr);
    // Shows the chooser with current selected (-1: none); the chosen index, or -1 when
    // cancelled. device receives the chosen device.
    int Execute(int current, TScanDevice& device);
    // Starts the search (Execute does).
    void Search();
    const std::vector<TScanDevice>& Devices() const { return devices_; }

signals:
    void SearchFinished();

private:
    void ShowDevices(std::vector<TScanDevice> devices, const QString& error);

    QListWidget* lstSources_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    std::vector<TScanDevice> devices_;
    int current_ = -1;
};
