#pragma once
// A picture for the composition dialogs' previews: a canvas of an image's size, shown at a whole
// zoom factor, black but for a computed part (a bitmap placed at a corner of the canvas), with
// an outlined square or circle over it. A press reports the image pixel under the pointer. Put
// it in a QScrollArea (widgetResizable off): it sizes itself to the zoomed canvas.

#include "core/DisplayBitmap.h"

#include <QRect>
#include <QWidget>

#include <vector>

class TBitmapView : public QWidget {
    Q_OBJECT
public:
    explicit TBitmapView(QWidget* parent = nullptr);

    // Width x height image pixels, all black; the picture and the marks are dropped.
    void SetCanvas(int width, int height);
    // The computed part: the bitmap's pixels at (x, y) of the canvas (taken over, not copied).
    void SetPicture(TDisplayBitmap&& bitmap, int x, int y);
    const TDisplayBitmap& Picture() const { return picture_; }
    QRect PictureRect() const { return pictureRect_; }
    // Round(side x zoom) screen pixels per canvas side; 1 shows the image 1:1.
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    QSize CanvasSize() const { return canvas_; }

    // White outlines in image pixels; an empty rectangle draws nothing.
    void SetSquare(QRect square);
    void SetCircle(QRect circle);

signals:
    void Pressed(int x, int y, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize canvas_;
    double zoom_ = 1;
    TDisplayBitmap picture_;
    QRect pictureRect_;
    QRect square_, circle_;
};
