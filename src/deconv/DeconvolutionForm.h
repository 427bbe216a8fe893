#pragma once
// The layout and protocol shared by the three deconvolution dialogs: PSF choice and picture,
// sigma, kurtosis and iteration controls, the dragged 256 x 256 preview region with before and
// after pictures, Preview, OK, Cancel, status and progress. The run itself is the engine's
// TDeconvSession; this class reads the controls and shows what the session reports.

#include "deconv/DeconvSession.h"
#include "ui/ToolWindow.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TParamSlider;

class TfrmDeconvolution : public QDialog, private TDeconvView {
    Q_OBJECT
public:
    TfrmDeconvolution(TDeconvMethod method, QWidget* parent = nullptr);
    ~TfrmDeconvolution() override;

    // The window that holds the document; each showing works on its document of the moment.
    // Without a dispatcher there is no session.
    void SetHost(TToolHost* host);
    TDeconvParams Params() const;
    TDeconvSession* Session() const { return session_.get(); }

public slots:
    void done(int result) override; // refused while a run is in progress
    void reject() override;         // Escape is the Cancel button

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void grpPSFClick();
    void chkAggressiveClick();
    void btnPreviewClick();
    void btnOKClick();
    void btnCancelClick();

private:
    // TDeconvView
    void StateChanged() override;
    void RegionChanged() override;
    void PreviewResult(const TDisplayBitmap& bitmap) override;
    void CloseDialog(bool accepted) override;

    PsfKind Kind() const;
    void DrawPsf();
    void ApplyIterationLimits();
    void ShowMemoryEstimate();
    void ShowPicture(QLabel* picture, const TDisplayBitmap& bitmap);

    // The preview picture shows the region scaled down: a pointer position there in region
    // pixels, so dragging moves the content at the pointer's speed.
    QPoint RegionPoint(QPoint picturePoint) const;

    TDeconvMethod method_;
    TToolHost* host_ = nullptr;
    std::unique_ptr<TDeconvSession> session_;
    QGroupBox* grpPSF_;
    QRadioButton* psfButtons_[4];
    TParamSlider* sigma_;
    TParamSlider* kurtosis_;
    TParamSlider* iterations_;
    QCheckBox* chkAggressive_ = nullptr;
    QLabel* image1_;
    QLabel* image2_;
    QLabel* image3_;
    QPushButton* btnPreview_;
    QLabel* lblStatus_;
    QProgressBar* progressBar_;
    QLabel* lblMemory_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
