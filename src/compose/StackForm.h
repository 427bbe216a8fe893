#pragma once
// "Align and Stack Images": the reference and the frames, the combine and alignment options, the
// reference at 1:1 to click the object on, and the run's status. Every use starts afresh: no
// reference, an empty list, the options at their defaults (the memory setting is kept).

#include "compose/StackSession.h"
#include "core/ToolHost.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TSpinEdit;
class TTrackBar;

class TfrmStack : public QDialog, private TStackView {
    Q_OBJECT
public:
    // The stack replaces host's document; when the user keeps a document with unsaved changes
    // instead, the dialog stays open.
    explicit TfrmStack(TToolHost& host, QWidget* parent = nullptr);
    ~TfrmStack() override;

    // Back to the state of a new dialog; frees the reference.
    void Reset();

    // What the buttons do after their file dialogs.
    bool SetReference(const QString& path);
    void AddFiles(const QStringList& paths);
    // A click on the preview at image pixel (x, y).
    void ClickPreview(int x, int y);
    StackMethod Method() const;
    TStackParams Params() const;
    TStackSession& Session() { return *session_; }

    void btnOKClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class TPreview;
    void StatusChanged() override;
    void PictureChanged() override;
    void RunEnded(const TToolResult& result) override;
    void UpdateButtons();
    void btnSetReferenceClick();
    void btnAddClick();
    void btnRemoveClick();
    void btnRemoveAllClick();
    void cmbMethodChange();
    void trkNoiseChange();
    void edtNoiseChange();

    TToolHost& host_;
    std::unique_ptr<TStackSession> session_;
    QLineEdit* edtReference_ = nullptr;
    QPushButton* btnSetReference_ = nullptr;
    QListWidget* lstImages_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnRemove_ = nullptr;
    QPushButton* btnRemoveAll_ = nullptr;
    QTabWidget* pgcOptions_ = nullptr;
    QComboBox* cmbMethod_ = nullptr;
    QLabel* lblSigma_ = nullptr;
    TSpinEdit* edtSigma_ = nullptr;
    QComboBox* cmbSampleRegion_ = nullptr;
    TTrackBar* trkNoise_ = nullptr;
    TSpinEdit* edtNoise_ = nullptr;
    QCheckBox* chkClipHighest_ = nullptr;
    TSpinEdit* edtMemory_ = nullptr;
    QScrollArea* scbPreview_ = nullptr;
    TPreview* preview_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
