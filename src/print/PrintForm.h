#pragma once
// "Print": the open image's picture on one page of the current printer, with a preview of the
// printable area, scale, moves by button or by dragging, centring, printer set-up and Print.
// Created once; the scale and the centred choice stay from one opening to the next.

#include "print/PrintLayout.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QAction;
class QDoubleSpinBox;
class QGroupBox;
class QPrinter;
class QPushButton;
class QSlider;
class QToolBar;
class TFImage;
class TPrintPreview;

class TfrmPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // Takes the image's display picture and shows the dialog modally.
    void Execute(const TFImage& image, const QString& documentName);
    // What Execute does before showing (for tests and callers that show the dialog themselves).
    void Prepare(const TFImage& image, const QString& documentName);

    QPrinter& Printer() { return *printer_; }
    const TPrintPlacement& Placement() const { return placement_; }
    TPrinterMetrics Metrics() const;
    TPreviewSize PreviewSize() const { return preview_; }
    // The image's rectangle in the preview as drawn last.
    TPrintRect PreviewRect() const { return previewRect_; }
    // Prints; false after a failure (reported as error 5001) or when the user gave no file.
    bool PrintImage();
    // After the printer or its page changed: preview, hint and caption anew.
    void SetupPreview();

private:
    void DrawPrintPreview();
    void Move(int dx, int dy);
    void PrinterSetup();
    void SetCentred(bool centred);
    void ResetPlacement();
    void ScaleChanged(int position);
    void PercentChanged(double percent);
    void PreviewPressed(QPoint at);
    void PreviewDragged(QPoint at);
    QString PrinterName() const;

    std::unique_ptr<QPrinter> printer_;
    TPrintPlacement placement_;
    TPreviewSize preview_;
    TPrintRect previewRect_;
    QImage source_;
    QString documentName_;
    bool dragArmed_ = false;
    QPoint lastDrag_;
    bool printing_ = false;

    QToolBar* toolBar_ = nullptr;
    QAction* tbnPrint_ = nullptr;
    QAction* tbnPrinterSetup_ = nullptr;
    QAction* tbnMoveLeft_ = nullptr;
    QAction* tbnMoveRight_ = nullptr;
    QAction* tbnMoveUp_ = nullptr;
    QAction* tbnMoveDown_ = nullptr;
    QAction* tbnCenter_ = nullptr;
    QAction* tbnReset_ = nullptr;
    QGroupBox* grpPreview_ = nullptr;
    TPrintPreview* imgPreview_ = nullptr;
    QSlider* trkScale_ = nullptr;
    QDoubleSpinBox* edtPercent_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};
