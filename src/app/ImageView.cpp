/*
 * Paints the open image and relays the mouse. TPaintBox asks its callbacks for the image and zoom
 * on every paint, stretches only the exposed part of the display bitmap into a reused RGB32
 * buffer, draws the circles over it and emits pointer and press positions in its own coordinates.
 * TScrollBox holds the paint box, turns wheel movement into whole notches at the point under the
 * cursor and reports pointer moves outside the paint box. SetSource must be called before an image
 * can be painted, because zoom_ is called whenever an image is present.
 */
#include "app/ImageView.h"

#include "core/Stretch.h"
#include "core/Zoom.h"
#include "core/fimage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbxImage"));
    // Mouse tracking makes Qt send move events even with no button held, so PointerMoved follows
    // the cursor.
    setMouseTracking(true);
    // Qt does not clear the background first, because paintEvent either fills the exposed area or
    // draws the image into it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPaintBox::SetSource(std::function<const TFImage*()> image, std::function<float()> zoom) {
    image_ = std::move(image);
    zoom_ = std::move(zoom);
}

void TPaintBox::SetCircles(std::vector<TViewCircle> circles) {
    // An unchanged list causes no repaint.
    if (circles == circles_)
        return;
    circles_ = std::move(circles);
    update();
}

namespace {

void DrawCircles(QPainter& painter, const std::vector<TViewCircle>& circles, double zoom) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const TViewCircle& c : circles) {
        // Colour holds red, green and blue in its low three bytes. For example, 0xFF8000 gives red
        // 255, green 128 and blue 0.
        QPen pen(QColor::fromRgb((c.Colour >> 16) & 0xFF, (c.Colour >> 8) & 0xFF, c.Colour & 0xFF));
        // A cosmetic pen stays one pixel wide whatever the painter's transform.
        pen.setCosmetic(true);
        painter.setPen(pen);
        const QPointF centre(c.X * zoom, c.Y * zoom);
        const double r = c.Radius * zoom;
        painter.drawEllipse(centre, r, r);
        if (!c.Label.empty())
            painter.drawText(centre + QPointF(r * 0.72 + 2, -r * 0.72 - 2),
                             QString::fromStdString(c.Label));
    }
    painter.restore();
}

} // namespace

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Clips the exposed area to the widget.
    const QRect exposed = event->rect() & rect();
    const TFImage* image = image_ ? image_() : nullptr;
    if (!image || image->DisplayBitmap.Empty() || exposed.isEmpty()) {
        painter.fillRect(exposed, palette().color(QPalette::Dark));
        return;
    }
    // A QRect's right and bottom are inclusive, so 1 is added to each. For example, exposed
    // columns 0 to 99 become a TRect from 0 to 100, which is 100 pixels wide.
    const TRect visible{exposed.left(), exposed.top(), exposed.right() + 1, exposed.bottom() + 1};
    // PaintRectsFor gives the part of the bitmap that the visible area shows at this zoom (Source)
    // and where it lands in the widget (Destination).
    const TPaintRects rects = PaintRectsFor(visible, zoom_(), image->DisplayBitmap.Width(),
                                            image->DisplayBitmap.Height());
    const TRect& d = rects.Destination;
    if (d.Empty())
        return;
    const std::size_t needed = static_cast<std::size_t>(d.Width()) * d.Height();
    // The buffer only grows here, so repaints of equal or smaller size reuse it without
    // reallocating.
    if (buffer_.size() < needed)
        buffer_.resize(needed);
    StretchToRgb32(image->DisplayBitmap, rects.Source, d.Width(), d.Height(), buffer_.data(),
                   d.Width());
    // The QImage wraps buffer_ without copying it. The stride is 4 bytes per pixel over d.Width()
    // pixels, which matches the row length passed to StretchToRgb32.
    const QImage picture(reinterpret_cast<const uchar*>(buffer_.data()), d.Width(), d.Height(),
                         d.Width() * 4, QImage::Format_RGB32);
    painter.drawImage(QPoint(d.Left, d.Top), picture);
    if (!circles_.empty())
        DrawCircles(painter, circles_, zoom_());
    // Keep the reused buffer from growing without bound after a huge repaint.
    if (buffer_.size() > 4 * needed && buffer_.size() > (std::size_t(1) << 22))
        std::vector<std::uint32_t>().swap(buffer_);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Positions are in paint box pixels, rounded to integers, not in image coordinates.
    emit PointerMoved(p.x(), p.y());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit Pressed(p.x(), p.y());
}

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("sbxImage"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The paint box keeps its own size, so the scroll bars follow the image's zoomed size.
    setWidgetResizable(false);
    // Lets moves with no button held reach mouseMoveEvent.
    viewport()->setMouseTracking(true);
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units, and the remainder carries over for finer wheels. For example, 60 and
    // then 60 gives no step and then 1 step. −200 gives −1 step, because the division truncates
    // toward zero, and leaves −80 for the next event.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    if (steps != 0 && widget())
        emit WheelSteps(steps, widget()->mapFrom(viewport(), event->position().toPoint()));
    // The event is always accepted, so the scroll area does not scroll on the wheel.
    event->accept();
}

void TScrollBox::mouseMoveEvent(QMouseEvent* event) {
    // The paint box handles its own moves, so the moves that reach here come from the viewport
    // outside it. The base class still gets the event.
    emit PointerOutsideSurface();
    QScrollArea::mouseMoveEvent(event);
}
