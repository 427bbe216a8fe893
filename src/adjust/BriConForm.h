#pragma once
// The "Brightness and Contrast" dialog: two sliders with number boxes driving the engine's
// brightness-and-contrast session.

#include "adjust/BriConThreads.h"
#include "ui/ToolWindow.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QPushButton;
class TParamSlider;

class TfrmBriCon : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBriCon(QWidget* parent = nullptr);
    ~TfrmBriCon() override;

    // The window that holds the document; each showing works on its document of the moment.
    void SetHost(TToolHost* host);
    TBriConParams Params() const;
    TBriConSession* Session() const { return session_.get(); }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void trkBriChange();
    void edtConChange();
    void chkPreviewClick();
    void btnResetClick();
    void btnOKClick();

private:
    void PreviewTrigger();

    TToolHost* host_ = nullptr;
    std::unique_ptr<TBriConSession> session_;
    int lastBrightness_ = 0;
    int reentry_ = 0;
    TParamSlider* bri_;
    TParamSlider* con_;
    QCheckBox* chkPreview_;
    QPushButton* btnReset_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
