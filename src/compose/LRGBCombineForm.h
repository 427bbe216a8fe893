#pragma once
// The "LRGB Combine" dialog: the four frames ("Files"), colour space, background normalisation,
// output depth and alignment area ("Settings"), a preview of the visible part that follows the
// scrolling, "Align Images", the status text, and OK, which replaces the main window's image.
// The work is TLrgbSession's; this form reads its controls and shows what the session says.

#include "compose/LrgbSession.h"
#include "ui/ToolWindow.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TBitmapView;
class TChannelGroup;

class TfrmLRGBCombine : public QDialog, private TLrgbView {
    Q_OBJECT
public:
    TfrmLRGBCombine(TToolHost& host, QWidget* parent);
    ~TfrmLRGBCombine() override;

    TLrgbSession* Session() const { return session_.get(); }
    TChannelGroup* Channel(int c) const { return channels_[c]; }
    TLrgbParams Params() const;
    // The preview box's visible part of the image.
    TPixelRect VisiblePart() const;

    void OpenChannel(int channel, const QString& path);
    void UpdatePreview();
    void btnAlignClick();
    void btnOKClick();

public slots:
    // Cancel: a preview stops and the dialog closes; the result's computation only stops.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // TLrgbView
    void StateChanged() override;
    void PreviewResult(TDisplayBitmap& bitmap, const TPixelRect& rect) override;
    void MarkChanged() override;
    void CloseDialog() override;

    // A change that recomputes the preview when "Automatically calculate preview" is checked.
    void AutoPreview();

    std::unique_ptr<TLrgbSession> session_;
    std::array<TChannelGroup*, 4> channels_{};
    QComboBox* cmbColorSpace_;
    QCheckBox* chkNormalize_;
    QComboBox* cmbOutput_;
    QComboBox* cmbAlignment_;
    QScrollArea* scrPreview_;
    TBitmapView* imgPreview_;
    QPushButton* btnPreview_;
    QCheckBox* chkAutoPreview_;
    QPushButton* btnAlign_;
    QLabel* lblStatus_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QTimer* scrollTimer_;
};
