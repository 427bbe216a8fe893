/*
 * A widget that draws a black canvas sized to image pixels times the zoom. It paints the picture
 * bitmap at its place on the canvas at the same scale and outlines a square and a circle on top.
 * SetCanvas clears the picture and marks and resizes through SetZoom. Every setter asks for a
 * repaint, and presses are mapped back to canvas pixels.
 */
#include "ui/BitmapView.h"

#include "core/Numeric.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TBitmapView::TBitmapView(QWidget* parent) : QWidget(parent) {
    // Each paint fills its exposed rectangle with black first, so Qt need not erase the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(0, 0);
}

void TBitmapView::SetCanvas(int width, int height) {
    canvas_ = QSize(width, height);
    picture_ = TDisplayBitmap();
    pictureRect_ = QRect();
    square_ = circle_ = QRect();
    // Re-applies the current zoom so the widget takes the new canvas's size.
    SetZoom(zoom_);
}

void TBitmapView::SetPicture(TDisplayBitmap&& bitmap, int x, int y) {
    picture_ = std::move(bitmap);
    pictureRect_ = QRect(x, y, picture_.Width(), picture_.Height());
    update();
}

void TBitmapView::SetZoom(double zoom) {
    zoom_ = zoom;
    resize(static_cast<int>(RoundEven(canvas_.width() * zoom_)),
           static_cast<int>(RoundEven(canvas_.height() * zoom_)));
    update();
}

void TBitmapView::SetSquare(QRect square) {
    square_ = square;
    update();
}

void TBitmapView::SetCircle(QRect circle) {
    circle_ = circle;
    update();
}

void TBitmapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!picture_.Empty()) {
        // The picture's pixels as they are, nearest neighbour when zoomed.
        const QImage image(picture_.Bits(), picture_.Width(), picture_.Height(),
                           static_cast<qsizetype>(picture_.Stride()), QImage::Format_BGR888);
        // The picture's canvas rectangle is scaled by the zoom into widget coordinates.
        const QRectF target(pictureRect_.x() * zoom_, pictureRect_.y() * zoom_,
                            pictureRect_.width() * zoom_, pictureRect_.height() * zoom_);
        const QRectF exposed = target.intersected(QRectF(event->rect()));
        if (!exposed.isEmpty()) {
            // Only the exposed part is drawn, and its screen rectangle is mapped back to picture
            // pixels. For example, at zoom 2 a target starting at x 100 that is exposed from x 140
            // reads the source from x 20.
            const QRectF source((exposed.x() - target.x()) / zoom_,
                                (exposed.y() - target.y()) / zoom_, exposed.width() / zoom_,
                                exposed.height() / zoom_);
            painter.drawImage(exposed, image, source);
        }
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    const auto zoomed = [&](QRect r) {
        return QRectF(r.x() * zoom_, r.y() * zoom_, r.width() * zoom_, r.height() * zoom_);
    };
    if (!square_.isEmpty())
        painter.drawRect(zoomed(square_));
    if (!circle_.isEmpty())
        painter.drawEllipse(zoomed(circle_));
}

void TBitmapView::mousePressEvent(QMouseEvent* event) {
    // Dividing by the zoom and truncating gives the canvas pixel: at zoom 3 a press at x 7 reports
    // x 2.
    const QPointF p = event->position() / zoom_;
    emit Pressed(static_cast<int>(p.x()), static_cast<int>(p.y()), event->button());
}
