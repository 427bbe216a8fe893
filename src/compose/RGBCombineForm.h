#pragma once
// The "RGB Combine" dialog: three grey frames, their intensities and offsets, the output depth,
// an 8-bit preview at 100 % to 800 %, and OK, which replaces the main window's image by the
// colour image. It reads its controls and calls the engine (RgbCombine.h).

#include "compose/RgbCombine.h"
#include "ui/ToolWindow.h"

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class QScrollArea;
class TBitmapView;
class TChannelGroup;

class TfrmRGBCombine : public QDialog {
    Q_OBJECT
public:
    TfrmRGBCombine(TToolHost& host, QWidget* parent);
    ~TfrmRGBCombine() override;

    TChannelGroup* Channel(int c) const { return channels_[c]; }
    const TFImage& Frame(int c) const { return *frames_[c]; }
    // A channel's file, as "Open..." loads it after its file dialog.
    void OpenChannel(int channel, const QString& path);
    TRgbCombineParams Params() const;
    double Zoom() const { return zoom_; }

    void btnPreviewClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The three frames, checked (sizes first) and their maxima; false after the message.
    bool Prepare(std::array<float, 3>& maxima);
    TRgbSources Sources() const;
    void SourcesChanged();
    void SetZoom(double zoom);

    TToolHost& host_;
    double zoom_ = 1;
    std::array<TChannelGroup*, 3> channels_{};
    std::array<std::unique_ptr<TFImage>, 3> frames_;
    QComboBox* cmbOutput_;
    QPushButton* btnPreview_;
    QPushButton* btnZoomIn_;
    QPushButton* btnZoomOut_;
    QGroupBox* grpPreview_;
    QScrollArea* scrPreview_;
    TBitmapView* imgPreview_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
