#pragma once
// "FITS Header": the document's header cards, one per row, read only.

#include <QDialog>

class QListWidget;
class TFImage;

class TfrmFITSHeader : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFITSHeader(QWidget* parent = nullptr);
    // Fills the list from the image's cards and shows the dialog modally.
    void Execute(const TFImage& image);

private:
    QListWidget* lstHeader_ = nullptr;
};
