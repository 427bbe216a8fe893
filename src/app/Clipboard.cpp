/*
 * Moves documents between the program and the system clipboard through Qt's QClipboard. Copy
 * serialises the document into the program's own MIME form, adds a BMP when IsStandardBitmap
 * allows it, attaches the display bitmap as a QImage, and then reads the clipboard back to check
 * that the own form arrived. Paste tries the same sources in a fixed order, the own form first,
 * then each bitmap MIME name, then any QImage, and returns the first document that loads.
 * CreateFromBitmap turns a QImage into the plain bitmap description that the document's own
 * CreateFromBitmap reads.
 */
#include "app/Clipboard.h"

#include "core/ClipboardImage.h"
#include "core/Messages.h"
#include "core/fimage.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>

namespace {

// Each of these MIME names is checked, in this order, both when testing whether something can be
// pasted and when pasting. The first name that is present and can be decoded wins.
const char* const BitmapMimes[] = {"image/bmp", "image/x-bmp", "image/x-ms-bmp", "image/x-MS-bmp",
                                   "image/x-win-bitmap"};

QClipboard* Clipboard() {
    return QGuiApplication::clipboard();
}

QByteArray Bytes(const std::vector<std::uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()),
                      static_cast<qsizetype>(data.size()));
}

// An empty display bitmap gives a null QImage. copy() is needed because the QImage constructor
// only wraps the document's buffer, and without a deep copy the clipboard would point at pixels
// that the document can free or change later.
QImage DisplayPicture(const TFImage& image) {
    const TDisplayBitmap& bitmap = image.DisplayBitmap;
    if (bitmap.Empty())
        return {};
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                  QImage::Format_BGR888)
        .copy();
}

} // namespace

// Builds a single QMimeData with every offered format set before handing it over, because once
// setMimeData is called the clipboard owns the object.
bool CopyToClipboard(const TFImage& image) {
    const std::vector<std::uint8_t> own = SaveToClipboardImage(image);
    // If serialising produced no bytes, nothing reaches the clipboard and no message is shown.
    if (own.empty())
        return false;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ClipboardImageMime), Bytes(own));
    // Other programs read a bitmap of the document's own rows only where it is a standard one;
    // Qt offers the displayed picture as a bitmap and in the other picture formats.
    if (IsStandardBitmap(image))
        data->setData(QStringLiteral("image/bmp"),
                      Bytes(BmpFileFromPackedDib(image.SaveToPackedDib())));
    data->setImageData(DisplayPicture(image));
    Clipboard()->setMimeData(data);
    // The own format is checked by reading the clipboard back, because the system can refuse the
    // data without telling setMimeData.
    const QMimeData* now = Clipboard()->mimeData();
    if (!now || !now->hasFormat(QString::fromLatin1(ClipboardImageMime))) {
        TMessage message;
        message.Kind = TMessageKind::Error;
        message.Title = "Zelvane Image";
        message.Text = "Unable to set clipboard data";
        ShowMessage(message);
        return false;
    }
    return true;
}

bool ClipboardHasImage() {
    const QMimeData* data = Clipboard()->mimeData();
    if (!data)
        return false;
    // The own format and a generic picture are tested first, because they are the cheapest to
    // check.
    if (data->hasFormat(QString::fromLatin1(ClipboardImageMime)) || data->hasImage())
        return true;
    for (const char* mime : BitmapMimes)
        if (data->hasFormat(QString::fromLatin1(mime)))
            return true;
    return false;
}

std::unique_ptr<TFImage> ImageFromClipboard() {
    const QMimeData* data = Clipboard()->mimeData();
    if (!data)
        return nullptr;
    // A single document is reused for every source. The first source whose loader returns 0
    // decides what is returned.
    auto image = std::make_unique<TFImage>();
    const QString own = QString::fromLatin1(ClipboardImageMime);
    if (data->hasFormat(own)) {
        const QByteArray bytes = data->data(own);
        if (LoadFromClipboardImage(*image, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::size_t>(bytes.size())) == 0)
            return image;
    }
    for (const char* mime : BitmapMimes) {
        if (!data->hasFormat(QString::fromLatin1(mime)))
            continue;
        const QByteArray bytes = data->data(QString::fromLatin1(mime));
        const std::vector<std::uint8_t> dib =
            PackedDibFromBmpFile(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<std::size_t>(bytes.size()));
        // A BMP that fails to convert or to load moves on to the next MIME name, and does not end
        // the paste.
        if (!dib.empty() && image->LoadFromPackedDib(dib.data(), dib.size()) == 0)
            return image;
    }
    if (data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (!picture.isNull() && CreateFromBitmap(*image, picture) == 0)
            return image;
    }
    return nullptr;
}

void ClearClipboard() {
    Clipboard()->clear();
}

// The 1-bit and 8-bit indexed formats keep their depth and colour table, and 8-bit grey keeps its
// depth with no table. Every other format, including ARGB32, is painted onto white at 24 bits. For
// example, a half-transparent pure red pixel comes out at roughly (255, 127, 127).
int CreateFromBitmap(TFImage& image, const QImage& picture) {
    if (picture.isNull())
        return -1;
    QImage source;
    std::vector<RGBQUAD> colours;
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // MonoLSB stores each pixel in the opposite bit order within the byte, so it is converted
        // to Format_Mono and the rows are passed on in MSB-first order.
        source = picture.format() == QImage::Format_MonoLSB
                     ? picture.convertToFormat(QImage::Format_Mono)
                     : picture;
        // Qt's colour entries are converted into RGBQUAD order, blue, green, red, then a reserved
        // zero, keeping the table's order so that pixel indexes still match.
        for (QRgb rgb : source.colorTable())
            colours.push_back({static_cast<BYTE>(qBlue(rgb)), static_cast<BYTE>(qGreen(rgb)),
                               static_cast<BYTE>(qRed(rgb)), 0});
        break;
    case QImage::Format_Grayscale8:
        source = picture; // the document's grey palette is the ramp
        break;
    default: {
        source = QImage(picture.size(), QImage::Format_BGR888);
        source.fill(Qt::white);
        // Painting onto an opaque white canvas composites away any alpha, so the 24-bit result
        // needs no transparency handling.
        QPainter painter(&source);
        painter.drawImage(0, 0, picture);
    }
    }
    TBitmapSource bitmap;
    bitmap.Width = source.width();
    bitmap.Height = source.height();
    bitmap.BitsPerPixel = source.depth();
    // Bits points into source, which lives until the function returns, after the document has
    // taken the rows.
    bitmap.Bits = source.constBits();
    bitmap.Stride = source.bytesPerLine();
    bitmap.Colours = colours.empty() ? nullptr : colours.data();
    bitmap.ColourCount = static_cast<int>(colours.size());
    return image.CreateFromBitmap(bitmap);
}
