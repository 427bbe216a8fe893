/*
 * Assembles a scanner's output into an image. BeginFrame opens each frame with its parameters,
 * Append fills it as data arrives, and EndFrame closes it; EndFrame marks the scan complete after
 * a single-pass frame, a frame flagged last, or a third frame. A grey or interleaved RGB scan is
 * one frame, while a three-pass scan brings one frame per colour, each of matching width and
 * depth. Fraction reports progress across the passes, and TakeImage turns the collected rows into
 * a TFImage and empties the collection for the next scan.
 */
#include "core/ScanImage.h"

#include "core/fimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double MetresPerInch = 0.0254;

int Channels(TScanFrameFormat format) {
    return format == TScanFrameFormat::Rgb ? 3 : 1;
}

// Red, grey and interleaved RGB all map to channel 0.
int ChannelOf(TScanFrameFormat format) {
    return format == TScanFrameFormat::Green ? 1 : format == TScanFrameFormat::Blue ? 2 : 0;
}

bool SinglePass(TScanFrameFormat format) {
    return format == TScanFrameFormat::Grey || format == TScanFrameFormat::Rgb;
}

// A colour sample of a row, widened to 16 bits. In colour frames a 1 bit is full intensity.
std::uint16_t Sample16(const std::uint8_t* row, int index, int depth) {
    // Bits are packed most significant first: index 10 is bit 0x20 of byte 1.
    if (depth == 1)
        return (row[index >> 3] & (0x80 >> (index & 7))) ? 65535 : 0;
    // Multiplying by 257 maps 255 to 65535 exactly.
    if (depth == 8)
        return static_cast<std::uint16_t>(row[index] * 257);
    std::uint16_t v;
    // Read through memcpy in host byte order, so a row need not be aligned for 16-bit access.
    std::memcpy(&v, row + 2 * index, 2);
    return v;
}

std::uint8_t Sample8(const std::uint8_t* row, int index, int depth) {
    if (depth == 1)
        return (row[index >> 3] & (0x80 >> (index & 7))) ? 255 : 0;
    if (depth == 8)
        return row[index];
    // A 16-bit sample keeps its high byte.
    return static_cast<std::uint8_t>(Sample16(row, index, depth) >> 8);
}

} // namespace

bool TScanImage::BeginFrame(const TScanParameters& p, std::string& reason) {
    // A completed scan that was never taken is dropped when a new one begins.
    if (complete_) {
        frames_.clear();
        complete_ = false;
    }
    const int channels = Channels(p.Format);
    const bool depthOk = p.Depth == 1 || p.Depth == 8 || p.Depth == 16;
    if (!depthOk) {
        reason = "the scanner delivers " + std::to_string(p.Depth) +
                 " bits per sample, which this program does not read";
        return false;
    }
    // Bytes a line needs, rounded up: 1000 pixels of 1-bit grey need 125, and RGB at 16 bits needs
    // 6000.
    const long long needed = (static_cast<long long>(p.PixelsPerLine) * channels * p.Depth + 7) / 8;
    // Lines -1 means the length is unknown until the scan ends; 0 and anything below -1 are
    // refused.
    if (p.PixelsPerLine <= 0 || p.PixelsPerLine > 65535 || p.BytesPerLine < needed ||
        p.Lines == 0 || p.Lines > 65535 || p.Lines < -1) {
        reason = "the scanner reported an image size that cannot be read";
        return false;
    }
    if (!frames_.empty()) {
        // The passes of a three-pass scan share one size and depth.
        const TScanParameters& first = frames_.front().Parameters;
        // A single-pass frame cannot join other frames, and each later pass must match the first
        // in width and depth.
        if (SinglePass(p.Format) || SinglePass(first.Format) ||
            p.PixelsPerLine != first.PixelsPerLine || p.Depth != first.Depth) {
            reason = "the scanner's colour passes do not fit together";
            return false;
        }
    }
    TFrame frame;
    frame.Parameters = p;
    // Space is reserved only when the length is known.
    if (p.Lines > 0)
        frame.Data.reserve(static_cast<std::size_t>(p.BytesPerLine) * p.Lines);
    frames_.push_back(std::move(frame));
    return true;
}

void TScanImage::Append(const std::uint8_t* data, std::size_t bytes) {
    if (!frames_.empty())
        frames_.back().Data.insert(frames_.back().Data.end(), data, data + bytes);
}

void TScanImage::EndFrame() {
    if (frames_.empty())
        return;
    const TScanParameters& p = frames_.back().Parameters;
    // A third frame ends a three-pass scan even without the last-frame flag.
    complete_ = p.LastFrame || SinglePass(p.Format) || frames_.size() >= 3;
}

double TScanImage::Fraction() const {
    if (frames_.empty())
        return 0;
    const TFrame& frame = frames_.back();
    const TScanParameters& p = frame.Parameters;
    // -1 tells the caller that progress cannot be measured for a scan of unknown length.
    if (p.Lines < 0)
        return -1;
    const double passes = SinglePass(p.Format) ? 1 : 3;
    // The second of three passes, half filled, gives (1 + 0.5) / 3 = 0.5.
    const double inFrame =
        static_cast<double>(frame.Data.size()) / (static_cast<double>(p.BytesPerLine) * p.Lines);
    return std::min(1.0,
                    (static_cast<double>(frames_.size() - 1) + std::min(1.0, inFrame)) / passes);
}

std::unique_ptr<TFImage> TScanImage::TakeImage(double dpi, std::string& reason) {
    if (!complete_ || frames_.empty()) {
        reason = "the scan ended before the image was complete";
        return nullptr;
    }
    const TScanParameters& p = frames_.front().Parameters;
    const int width = p.PixelsPerLine;
    // Lines: what every frame holds in full (a hand scanner says afterwards).
    long long lines = p.Lines > 0 ? p.Lines : 1LL << 62;
    for (const TFrame& frame : frames_)
        lines = std::min<long long>(lines, frame.Data.size() / frame.Parameters.BytesPerLine);
    bool colour = p.Format != TScanFrameFormat::Grey;
    if (colour && !SinglePass(p.Format)) {
        // Three passes: one of each colour.
        bool seen[3] = {false, false, false};
        for (const TFrame& frame : frames_)
            if (!SinglePass(frame.Parameters.Format))
                seen[ChannelOf(frame.Parameters.Format)] = true;
        if (!(seen[0] && seen[1] && seen[2])) {
            reason = "the scanner did not deliver all three colours";
            return nullptr;
        }
    }
    if (lines <= 0) {
        reason = "the scanner delivered no image data";
        return nullptr;
    }
    const int height = static_cast<int>(lines);
    // Dots per metre from dpi: 300 dpi gives round(300 / 0.0254) = 11811; 0 when no resolution is
    // given.
    const unsigned dpm = dpi > 0 ? static_cast<unsigned>(std::lround(dpi / MetresPerInch)) : 0;
    auto image = std::make_unique<TFImage>();
    const std::uint8_t* grey = frames_.front().Data.data();
    const int bpl = p.BytesPerLine;
    int made = -1;
    if (!colour && p.Depth == 16) {
        made = image->CreateGrey(width, height, 16, dpm, dpm);
        // Only width × 2 bytes of each scanner line are copied; any bytes past them are not.
        for (int y = 0; made == 0 && y < height; ++y)
            std::memcpy(image->Row(y), grey + static_cast<std::size_t>(bpl) * y,
                        static_cast<std::size_t>(width) * 2);
        // The data range is measured once all rows are in.
        if (made == 0)
            image->ComputeDataRange();
    } else if (!colour) {
        // 1-bit scans keep their bits; a set bit is black.
        static const RGBQUAD LineArt[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
        // 1-bit and 8-bit grey go through CreateFromBitmap with the scanner's stride; only 1 bit
        // gets the two-colour table.
        TBitmapSource source;
        source.Width = width;
        source.Height = height;
        source.BitsPerPixel = p.Depth;
        source.Bits = grey;
        source.Stride = bpl;
        if (p.Depth == 1) {
            source.Colours = LineArt;
            source.ColourCount = 2;
        }
        made = image->CreateFromBitmap(source);
        // The resolution is set on the bitmap afterwards, and the image's properties are read
        // again from it.
        if (made == 0 && image->PixelBitmap) {
            FreeImage_SetDotsPerMeterX(image->PixelBitmap, dpm);
            FreeImage_SetDotsPerMeterY(image->PixelBitmap, dpm);
            image->ReadProperties();
        }
    } else {
        // Where each channel's samples are: one interleaved frame or one frame per colour.
        const std::uint8_t* plane[3] = {grey, grey, grey};
        // For interleaved RGB, channel c of pixel x is sample 3x + c of the one row; for three
        // passes, each channel has its own frame and stride and uses sample x.
        int stride[3] = {bpl, bpl, bpl}, step = 3, first[3] = {0, 1, 2};
        if (!SinglePass(p.Format)) {
            for (const TFrame& frame : frames_) {
                const int c = ChannelOf(frame.Parameters.Format);
                plane[c] = frame.Data.data();
                stride[c] = frame.Parameters.BytesPerLine;
                first[c] = 0;
            }
            step = 1;
        }
        const bool deep = p.Depth == 16;
        // 16-bit samples make a 48-bit image; 1-bit and 8-bit samples make a 24-bit one.
        made = image->CreateColour(width, height, deep ? 48 : 24, dpm, dpm);
        for (int y = 0; made == 0 && y < height; ++y) {
            const std::uint8_t* rows[3];
            for (int c = 0; c < 3; ++c)
                rows[c] = plane[c] + static_cast<std::size_t>(stride[c]) * y;
            if (deep) {
                auto* out = reinterpret_cast<std::uint16_t*>(image->Row(y));
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = Sample16(rows[c], step * x + first[c], p.Depth);
            } else {
                std::uint8_t* out = image->Row(y);
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c) // stored blue, green, red
                        out[3 * x + 2 - c] = Sample8(rows[c], step * x + first[c], p.Depth);
            }
        }
    }
    // made is negative when creation failed; each copy loop stops at once in that case.
    if (made < 0) {
        reason = "there is not enough memory for the scanned image";
        return nullptr;
    }
    image->RefreshDisplay();
    // The frames are released, so the object is ready for the next scan.
    frames_.clear();
    complete_ = false;
    return image;
}
