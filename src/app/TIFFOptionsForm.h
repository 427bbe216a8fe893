#pragma once
// "TIFF Options": the compression of a TIFF save, "No Compression" each time it opens. OK saves
// the document to the path chosen in the save dialog; Cancel saves nothing.

#include <QDialog>

class QComboBox;
class TFImage;

class TfrmTIFFOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTIFFOptions(QWidget* parent = nullptr);

    // Shows the dialog for a save of image to path; true when OK saved the file.
    bool Execute(TFImage& image, const QString& path);
    int CompressionIndex() const;

private:
    void btnOKClick();

    QComboBox* cmbCompression_ = nullptr;
    TFImage* image_ = nullptr;
    QString path_;
    bool saved_ = false;
};
