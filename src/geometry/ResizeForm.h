#pragma once
// The "Resize" dialog: target size by percentage, common dimensions or absolute size, and the
// resampling method. It only reads its controls and calls ResizeImage.

#include "geometry/ResampleCore.h"
#include "geometry/ResizeSize.h"
#include "ui/ToolWindow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TFImage;
class TSpinEdit;

class TfrmResize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResize(QWidget* parent = nullptr);

    // The window that holds the document: each showing works on its document of the moment,
    // reports progress in its progress panel, takes its undo snapshot and fits the image after
    // a resize.
    void SetHost(TToolHost* host) { host_ = host; }

    // The size OK would resize to, from the chosen mode and its fields.
    TResizeSize TargetSize() const;
    ResampleMethod Method() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void edtWidthChange();
    void edtHeightChange();
    void chkAspectRatioClick();
    void ModeClick();
    void btnOKClick();

private:
    void SetFields(double width, double height);
    int ImageWidth() const;
    int ImageHeight() const;

    TFImage* Image() const;

    TToolHost* host_ = nullptr;

    QComboBox* cmbMethod_;
    QRadioButton* rbPercentage_;
    TSpinEdit* edtPercentage_;
    QLabel* lblPercent_;
    QRadioButton* rbCommon_;
    QComboBox* cmbCommon_;
    QRadioButton* rbAbsolute_;
    QLabel* lblWidth_;
    TSpinEdit* edtWidth_;
    QLabel* lblWidthUnit_;
    QLabel* lblHeight_;
    TSpinEdit* edtHeight_;
    QLabel* lblHeightUnit_;
    QCheckBox* chkAspectRatio_;
    QLabel* lblConvert_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
