/*
 * Writes a one-page PDF by hand. PdfPrinter gives the page size in points and the device-pixel
 * metrics, with 10-point margins. WritePdfPage deflates the bitmap as RGB and builds a content
 * stream that places the image in the destination rectangle. It then emits six objects in a fixed
 * order: catalog, page tree, page, image, content, information. The references between them rely
 * on the numbers that order gives. TPdfBuilder records each object's byte offset for the
 * cross-reference table, and the bytes go to the file through TAtomicFile.
 */
#include "print/PdfPage.h"

#include "core/AtomicFile.h"
#include "core/DisplayBitmap.h"
#include "core/Utf8.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double PointsPerInch = 72.0;
constexpr double MarginPt = 10.0;

int DevicePixels(double points, int dpi) {
    // Example: 595 points at 600 dpi is 4958.33, rounded to 4958; a 10-point margin becomes 83.
    return static_cast<int>(std::lround(points * dpi / PointsPerInch));
}

// Example: 12.5 is printed "12.5000" and trimmed to "12.5"; 3 gives "3". A tiny negative value
// gives "-0.0000", trimmed to "-0" and returned as "0".
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    // Trailing zeros only make the file longer.
    std::string s(text);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// A PDF text string: UTF-16BE with its byte-order mark, as hexadecimal.
std::string PdfText(const std::string& utf8) {
    std::string hex = "<FEFF";
    // Each UTF-16 unit becomes four hex digits; a character outside the basic plane gives two
    // units, as UTF-16 encodes it.
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        char four[5];
        std::snprintf(four, sizeof four, "%04X", static_cast<unsigned>(unit));
        hex += four;
    }
    return hex + ">";
}

// The bitmap's rows as deflated RGB bytes.
bool DeflateRgb(const TDisplayBitmap& bitmap, std::vector<unsigned char>& out) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    // Only Width·3 bytes per row are taken, so any row padding in the bitmap stays out of the
    // stream.
    std::vector<unsigned char> row(static_cast<std::size_t>(bitmap.Width()) * 3);
    std::vector<unsigned char> chunk(1 << 16);
    bool ok = true;
    for (int y = 0; y < bitmap.Height() && ok; ++y) {
        const std::uint8_t* bgr = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The bitmap's bytes are in blue, green, red order; the image stream is declared
            // DeviceRGB, so each pixel is reversed.
            row[3 * x] = bgr[3 * x + 2];
            row[3 * x + 1] = bgr[3 * x + 1];
            row[3 * x + 2] = bgr[3 * x];
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        // Rows before the last pass Z_NO_FLUSH; the last one passes Z_FINISH so that the stream is
        // ended.
        const int flush = y + 1 == bitmap.Height() ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    // Called on success and on failure, so the zlib state is released either way.
    deflateEnd(&z);
    return ok;
}

class TPdfBuilder {
public:
    void Append(const std::string& text) { Put(text.data(), text.size()); }
    void Append(const std::vector<unsigned char>& data) { Put(data.data(), data.size()); }
    void BeginObject() {
        // The offset is taken before the object header, where the cross-reference entry must
        // point; objects are numbered 1, 2, 3 … in call order.
        offsets_.push_back(bytes_.size());
        Append(std::to_string(offsets_.size()) + " 0 obj\n");
    }
    void EndObject() { Append("endobj\n"); }
    void Stream(const std::string& dictionary, const std::vector<unsigned char>& data) {
        BeginObject();
        // Length counts only the data; the newline before endstream is not part of it.
        Append("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
        Append(data);
        Append("\nendstream\n");
        EndObject();
    }
    void Finish(int root, int info) {
        const std::size_t xref = bytes_.size();
        // Entry 0 is the head of the free list, so Size is the object count plus one. Each entry
        // is exactly 20 bytes, as the fixed format gives.
        Append("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        for (std::size_t offset : offsets_) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            Append(entry);
        }
        Append("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
               std::to_string(root) + " 0 R /Info " + std::to_string(info) +
               " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    }
    const std::vector<unsigned char>& Bytes() const { return bytes_; }

private:
    void Put(const void* data, std::size_t size) {
        if (size == 0)
            return;
        const std::size_t at = bytes_.size();
        bytes_.resize(at + size);
        std::memcpy(bytes_.data() + at, data, size);
    }
    std::vector<unsigned char> bytes_;
    std::vector<std::size_t> offsets_;
};

} // namespace

TPdfPrinter PdfPrinter(TPaperSize paper, int dpi, bool landscape) {
    TPdfPrinter printer;
    printer.Dpi = dpi;
    // The standard page sizes in points: A4 595 × 842, Letter 612 × 792.
    double w = paper == TPaperSize::A4 ? 595 : 612;
    double h = paper == TPaperSize::A4 ? 842 : 792;
    if (landscape)
        std::swap(w, h);
    printer.PageWidthPt = w;
    printer.PageHeightPt = h;
    TPrinterMetrics& m = printer.Metrics;
    m.PhysicalWidth = DevicePixels(w, dpi);
    m.PhysicalHeight = DevicePixels(h, dpi);
    m.OffsetX = m.OffsetY = DevicePixels(MarginPt, dpi);
    // The printable area is the page less one margin on each side.
    m.PrintableWidth = m.PhysicalWidth - 2 * m.OffsetX;
    m.PrintableHeight = m.PhysicalHeight - 2 * m.OffsetY;
    return printer;
}

bool WritePdfPage(const std::string& path, const TPdfPrinter& printer, const TPrintRect& dest,
                  const TDisplayBitmap& bitmap, const std::string& title, std::string& errorText) {
    if (bitmap.Empty() || printer.Dpi <= 0) {
        errorText = "there is no picture to print";
        return false;
    }
    std::vector<unsigned char> pixels;
    if (!DeflateRgb(bitmap, pixels)) {
        errorText = "the picture could not be compressed";
        return false;
    }
    // Device pixels of the printable area to points of the page, whose origin is bottom-left.
    const double k = PointsPerInch / printer.Dpi;
    const double x = (printer.Metrics.OffsetX + dest.Left) * k;
    // PDF measures y from the bottom, so the image's lower edge is the page height less the
    // distance of dest.Bottom from the top.
    const double y = printer.PageHeightPt - (printer.Metrics.OffsetY + dest.Bottom) * k;
    // The matrix maps the image's unit square to width × height at (x, y); q and Q save and
    // restore the graphics state around it.
    const std::string content = "q " + Number(dest.Width() * k) + " 0 0 " +
                                Number(dest.Height() * k) + " " + Number(x) + " " + Number(y) +
                                " cm /Im0 Do Q\n";

    TPdfBuilder pdf;
    // The second line is a comment of bytes above 127, which marks the file as holding binary
    // data.
    pdf.Append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    pdf.BeginObject();
    pdf.Append("<< /Type /Catalog /Pages 2 0 R >>\n");
    pdf.EndObject();
    pdf.BeginObject();
    pdf.Append("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n");
    pdf.EndObject();
    pdf.BeginObject();
    // The page names the image Im0 as object 4 and takes its drawing from object 5, the next two
    // objects written.
    pdf.Append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(printer.PageWidthPt) + " " +
               Number(printer.PageHeightPt) +
               "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>\n");
    pdf.EndObject();
    pdf.Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(bitmap.Width()) +
                   " /Height " + std::to_string(bitmap.Height()) +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
               pixels);
    // The content stream has no entries but its length.
    pdf.Stream("", std::vector<unsigned char>(content.begin(), content.end()));
    pdf.BeginObject();
    pdf.Append("<< /Title " + PdfText(title) + " /Producer " + PdfText("Zelvane Image 3.0XE") +
               " >>\n");
    pdf.EndObject();
    // Object 1 is the catalog and object 6 the information dictionary.
    pdf.Finish(1, 6);

    TAtomicFile file(path);
    const auto& bytes = pdf.Bytes();
    // The file takes its final name only when both the write and the commit succeed; otherwise the
    // file's own failure text is used, or a generic one.
    if (file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    errorText = file.FailureText();
    if (errorText.empty())
        errorText = path + ": the file could not be written.";
    return false;
}
