#pragma once
// "JPG Options": the quality (and progressive scans) of a JPEG save. OK saves the document to
// the path chosen in the save dialog; Cancel saves nothing. The controls keep their values from
// one save to the next.

#include <QDialog>

class QCheckBox;
class QLabel;
class QSlider;
class TFImage;

class TfrmJPEGOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJPEGOptions(QWidget* parent = nullptr);

    // Shows the dialog for a save of image to path; true when OK saved the file.
    bool Execute(TFImage& image, const QString& path);
    int Quality() const;
    bool Progressive() const;

private:
    void btnOKClick();

    QSlider* trkQuality_ = nullptr;
    QLabel* lblQuality_ = nullptr;
    QCheckBox* chkProgressive_ = nullptr;
    TFImage* image_ = nullptr;
    QString path_;
    bool saved_ = false;
};
