/*
 * Chooses a writer from the path's upper-cased extension and saves through it once the format
 * check passes. RefuseSave builds an error message from SaveRefusal and shows it only when that
 * text is not empty.
 */
#include "core/SaveByExtension.h"

#include "core/FileTypes.h"
#include "core/Messages.h"
#include "core/SaveFormats.h"
#include "core/fimage.h"

TSaveWriter SaveWriterForPath(const std::string& path) {
    const std::string ext = UpperExtension(path);
    if (ext == ".JPG" || ext == ".JPEG")
        return TSaveWriter::Jpeg;
    if (ext == ".TIF" || ext == ".TIFF")
        return TSaveWriter::Tiff;
    if (ext == ".FTS" || ext == ".FITS" || ext == ".FIT")
        return TSaveWriter::Fits;
    // Any other extension, or none at all, goes to SaveToFile.
    return TSaveWriter::FreeImage;
}

bool RefuseSave(const TFImage& image, const std::string& path) {
    TMessage refusal;
    refusal.Kind = TMessageKind::Error;
    refusal.Text = SaveRefusal(image, path, refusal.Detail);
    if (refusal.Text.empty())
        return false;
    ShowMessage(refusal);
    return true;
}

int SaveImageByExtension(TFImage& image, const std::string& path, int jpegQuality,
                         int tiffCompression, bool jpegProgressive) {
    // A refused save returns -1 without writing anything.
    if (RefuseSave(image, path))
        return -1;
    switch (SaveWriterForPath(path)) {
    case TSaveWriter::Jpeg:
        return image.SaveAsJpeg(path, jpegQuality, jpegProgressive);
    case TSaveWriter::Tiff:
        return image.SaveAsTiff(path, tiffCompression);
    case TSaveWriter::Fits:
        return image.SaveAsFits(path);
    case TSaveWriter::FreeImage:
        break;
    }
    return image.SaveToFile(path);
}
