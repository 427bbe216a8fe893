/*
 * Decides whether a path's format can hold an image and, when it cannot, explains why. Format
 * names and extensions are parsed from the dialogs' filter strings. CanHold asks the writer chosen
 * by extension: FITS by image kind, the rest through FreeImage's export checks. SaveRefusal
 * combines these into the main text and a list of formats that would work.
 */
#include "core/SaveFormats.h"

#include "core/FileTypes.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"

#include <FreeImage.h>

#include <algorithm>

namespace {

struct TNamedFormat {
    std::string Name;                    // "JPEG"
    std::vector<std::string> Extensions; // upper-case with the dot: ".JPG", ".JIF", ...
};

// The concrete entries of a dialog filter ("JPEG Files (...)|*.jpg;...|"), without the
// catch-all ones.
std::vector<TNamedFormat> NamedFormats(const std::string& filter = OpenFilter()) {
    std::vector<TNamedFormat> formats;
    std::size_t at = 0;
    while (at < filter.size()) {
        const std::size_t bar = filter.find('|', at);
        const std::size_t end = filter.find('|', bar + 1);
        // An entry without both of its bars ends parsing.
        if (bar == std::string::npos || end == std::string::npos)
            break;
        std::string name = filter.substr(at, bar - at);
        const std::string patterns = filter.substr(bar + 1, end - bar - 1);
        at = end + 1;
        // Entries named "All ..." and those whose patterns do not start with "*." are skipped.
        if (name.rfind("All ", 0) == 0 || patterns.rfind("*.", 0) != 0)
            continue;
        name = name.substr(0, name.find(" ("));
        for (const char* tail : {" Files", " Format"}) {
            const std::size_t cut = name.rfind(tail);
            // The suffix is cut only when it ends the name or stops one character short of its
            // end, as in "JPEG Files".
            if (cut != std::string::npos && cut + std::string(tail).size() >= name.size() - 1)
                name.erase(cut);
        }
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        TNamedFormat format{name, {}};
        for (std::size_t p = 0; p < patterns.size();) {
            // With no further ';', find gives npos and the min gives the string's end, so the last
            // pattern is taken too.
            const std::size_t semicolon = std::min(patterns.find(';', p), patterns.size());
            format.Extensions.push_back(UpperExtension(patterns.substr(p, semicolon - p)));
            p = semicolon + 1;
        }
        formats.push_back(std::move(format));
    }
    return formats;
}

bool CanHold(const TFImage& image, const std::string& path) {
    switch (SaveWriterForPath(path)) {
    case TSaveWriter::Fits:
        // FITS is written only for 16-bit and floating-point grey.
        return image.Kind() == TImageKind::Grey16 || image.Kind() == TImageKind::GreyFloat;
    case TSaveWriter::Jpeg:
        return FreeImageCanWrite(FIF_JPEG, image.PixelBitmap);
    case TSaveWriter::Tiff:
        return FreeImageCanWrite(FIF_TIFF, image.PixelBitmap);
    case TSaveWriter::FreeImage:
        break;
    }
    return FreeImageCanWrite(SaveFormatForExtension(path), image.PixelBitmap);
}

std::string KindText(const TFImage& image) {
    switch (image.Kind()) {
    case TImageKind::Indexed8:
        return "An 8-bit indexed image";
    case TImageKind::RGB24:
        return "A 24-bit colour image";
    case TImageKind::RGB48:
        return "A 48-bit colour image";
    case TImageKind::Grey16:
        return "A 16-bit grey image";
    case TImageKind::GreyFloat:
        return "A floating-point grey image";
    case TImageKind::Other:
        break;
    }
    return "A " + std::to_string(image.BitsPerPixel) + "-bit image";
}

} // namespace

bool FreeImageCanWrite(int format, FIBITMAP* bitmap) {
    if (format == FIF_UNKNOWN || !bitmap)
        return false;
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    if (!FreeImage_FIFSupportsExportType(fif, type))
        return false;
    // Standard bitmaps also need their bit depth to be supported; other pixel types are judged by
    // type alone.
    return type != FIT_BITMAP ||
           FreeImage_FIFSupportsExportBPP(fif, static_cast<int>(FreeImage_GetBPP(bitmap)));
}

std::vector<std::string> FormatsThatCanHold(const TFImage& image) {
    // What the save dialog offers for the kind; every format that can hold it for other kinds.
    for (const std::string& filter : {SaveFilter(SaveKindCode(image)), OpenFilter()}) {
        std::vector<std::string> names;
        for (const TNamedFormat& format : NamedFormats(filter))
            if (CanHold(image, "x" + format.Extensions.front()))
                names.push_back(format.Name);
        if (!names.empty())
            return names;
    }
    return {};
}

std::string SaveRefusal(const TFImage& image, const std::string& path, std::string& detail) {
    detail.clear();
    // An empty image is never refused.
    if (image.Empty() || CanHold(image, path))
        return {};
    const std::vector<std::string> names = FormatsThatCanHold(image);
    if (!names.empty()) {
        detail = "It can be saved as ";
        for (std::size_t i = 0; i < names.size(); ++i)
            detail += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
        detail += ".";
    }
    const std::string extension = UpperExtension(path);
    if (extension.empty())
        return "The file name has no extension, which chooses the format to save in.";
    // A known extension blames the image's kind; an unknown one blames the extension.
    for (const TNamedFormat& format : NamedFormats())
        for (const std::string& known : format.Extensions)
            if (known == extension)
                return KindText(image) + " cannot be saved as " + format.Name + ".";
    return "No image format is saved under the extension " +
           path.substr(path.size() - extension.size()) + ".";
}
