#pragma once
// "Properties": the file a document came from, its type, place, size, times and attributes.
// A document that did not come from a file (paste, acquisition, combine) says so.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmFileProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileProperties(QWidget* parent = nullptr);
    // Fills the page for the document's name (its path, or "Paste", ...) without showing it.
    void Prepare(const QString& documentName);
    void Execute(const QString& documentName);

private:
    QTabWidget* pages_ = nullptr;
    QLabel* imgIcon_ = nullptr;
    QLineEdit* edtName_ = nullptr;
    QLabel* lblNoFile_ = nullptr;
    QLabel* lblType_ = nullptr;
    QLabel* lblLocation_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QLabel* lblCreated_ = nullptr;
    QLabel* lblModified_ = nullptr;
    QLabel* lblAccessed_ = nullptr;
    QCheckBox* chkReadOnly_ = nullptr;
    QCheckBox* chkHidden_ = nullptr;
    QCheckBox* chkSystem_ = nullptr;
    QCheckBox* chkArchive_ = nullptr;
    QWidget* details_ = nullptr;
};

// "12.3KB (12596 bytes)": kilobytes with one decimal, then the bytes.
QString FileSizeText(qint64 bytes);
