#pragma once
// "EXIF Data": the EXIF tags of the document (the standard ones, then the maker-specific ones)
// and, on its second page, the JPEG comment, which "Update" writes into the file.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TFImage;

class TfrmMetadata : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMetadata(QWidget* parent = nullptr);
    // Fills the views for the document without showing the dialog.
    void Prepare(TFImage& image, const QString& documentName);
    void Execute(TFImage& image, const QString& documentName);

private:
    void btnUpdateClick();

    QTreeWidget* lvwExif_ = nullptr;
    QPlainTextEdit* memComment_ = nullptr;
    QCheckBox* chkKeepDate_ = nullptr;
    QPushButton* btnUpdate_ = nullptr;
    QLabel* lblNoFile_ = nullptr;
    TFImage* image_ = nullptr;
    QString documentName_;
};
