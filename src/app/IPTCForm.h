#pragma once
// "IPTC Data": the document's IPTC fields on five pages; "Update" writes them into the file.

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFImage;

class TfrmIPTC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIPTC(QWidget* parent = nullptr);
    // Fills the fields for the document without showing the dialog.
    void Prepare(TFImage& image, const QString& documentName);
    void Execute(TFImage& image, const QString& documentName);

private:
    struct TField {
        const char* Dataset;
        QWidget* Editor; // QLineEdit or QPlainTextEdit
    };
    void btnUpdateClick();
    QString FieldText(const TField& field) const;
    void SetFieldText(const TField& field, const QString& text);

    std::vector<TField> fields_;
    QLineEdit* edtYear_ = nullptr;
    QLineEdit* edtMonth_ = nullptr;
    QLineEdit* edtDay_ = nullptr;
    QCheckBox* chkKeepDate_ = nullptr;
    QPushButton* btnUpdate_ = nullptr;
    QLabel* lblNoFile_ = nullptr;
    TFImage* image_ = nullptr;
    QString documentName_;
};
