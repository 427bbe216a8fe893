/*
 * Builds one colour image from three grey frames. Each TRgbChannel maps one source's samples to
 * levels 0 .. F and shifts them by whole pixels. CombineRows fills an interleaved row of all three
 * channels for each y in parallel and hands it to a writer, which copies 16-bit values for RGB48
 * or packs BGR bytes for RGB24 and for the preview. PrepareRgbCombine must run first, since its
 * maxima become each channel's divisor.
 */
#include "compose/RgbCombine.h"

#include "compose/ChannelRows.h"
#include "compose/CombineSources.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <cstdint>
#include <new>
#include <vector>

const TToolInfo RgbCombineToolInfo = {"acnProcessRGBCombine", "rgb-combine", "RGB combine",
                                      "combine.html#rgb-combine"};

namespace {

// One channel at full scale F: Round(Round(v x (F / M)) x k), limited to 0 .. F. A 16-bit
// source goes through a table of its 65536 levels.
class TRgbChannel {
public:
    // For Grey16 sources every possible level is computed once, so Fill needs only a table lookup
    // per sample.
    TRgbChannel(const TFImage& source, float maximum, double intensity, double offsetX,
                double offsetY, double fullScale)
        : source_(source), ratio_(fullScale / maximum), k_(intensity), f_(fullScale),
          dx_(WholePixels(offsetX)), dy_(WholePixels(offsetY)) {
        if (source.Kind() == TImageKind::Grey16) {
            table_.resize(65536);
            for (int v = 0; v < 65536; ++v)
                table_[v] = Level(v);
        }
    }

    // Channel `channel` of the interleaved row y (three values a pixel, width pixels).
    void Fill(int y, int channel, std::uint16_t* rgb) const {
        const int width = source_.Width;
        // ShiftRow yields the destination span X0 .. X1 that the shift keeps inside the source;
        // columns outside it are zeroed.
        const TShiftedRow row = ShiftRow(width, source_.Height, dx_, dy_, y, 0, width);
        for (int x = 0; x < row.X0; ++x)
            rgb[3 * x + channel] = 0;
        for (int x = row.X1; x < width; ++x)
            rgb[3 * x + channel] = 0;
        // A negative SourceRow means the shifted row falls outside the source, so the whole row
        // stays zero.
        if (row.SourceRow < 0)
            return;
        const std::uint8_t* line = source_.Row(row.SourceRow);
        if (!table_.empty()) {
            // Offsetting the pointer by -dx_ makes samples[x] read source column x - dx_.
            const auto* samples = reinterpret_cast<const std::uint16_t*>(line) - dx_;
            for (int x = row.X0; x < row.X1; ++x)
                rgb[3 * x + channel] = table_[samples[x]];
        } else {
            // Every kind other than Grey16 is read as float samples and converted sample by
            // sample.
            const auto* samples = reinterpret_cast<const float*>(line) - dx_;
            for (int x = row.X0; x < row.X1; ++x)
                rgb[3 * x + channel] = Level(samples[x]);
        }
    }

private:
    // Example: maximum 1000, F 255, k 1: v 500 gives 127.5, rounded to 128; with k 2.5 that
    // becomes 320, limited to 255.
    std::uint16_t Level(double v) const {
        return LimitLevel(RoundEven(RoundEven(v * ratio_) * k_), f_);
    }

    const TFImage& source_;
    double ratio_, k_, f_;
    int dx_, dy_;
    std::vector<std::uint16_t> table_;
};

// Runs write(y, rgb) for every row of the combined channels at full scale F, both cores.
template <class Write>
void CombineRows(const TRgbSources& sources, const std::array<float, 3>& maxima,
                 const TRgbCombineParams& params, double fullScale, Write write) {
    // The channels, with their 65536-entry tables, are built once per call and only read by the
    // workers.
    std::vector<TRgbChannel> channels;
    for (int c = 0; c < 3; ++c)
        channels.emplace_back(*sources[c], maxima[c], params.Intensity[c], params.OffsetX[c],
                              params.OffsetY[c], fullScale);
    const int width = sources[0]->Width;
    ParallelFor(sources[0]->Height, [&](int y0, int y1) {
        // Each block of rows gets its own buffer, since the blocks may run at the same time.
        std::vector<std::uint16_t> rgb(3 * static_cast<std::size_t>(width));
        for (int y = y0; y < y1; ++y) {
            for (int c = 0; c < 3; ++c)
                channels[c].Fill(y, c, rgb.data());
            write(y, rgb.data());
        }
    });
}

} // namespace

std::string PrepareRgbCombine(const TRgbSources& sources, std::array<float, 3>& maxima) {
    const std::vector<TCombineSource> named{
        {sources[0], "red"}, {sources[1], "green"}, {sources[2], "blue"}};
    if (std::string refusal = CheckCombineSources(named); !refusal.empty())
        return refusal;
    // The maxima are written before CheckChannelMaxima runs, so they are set even when it refuses.
    for (int c = 0; c < 3; ++c)
        maxima[c] = ChannelRange(*sources[c]).Max;
    return CheckChannelMaxima(named, {maxima.begin(), maxima.end()});
}

std::unique_ptr<TFImage> CombineRgbChannels(const TRgbSources& sources,
                                            const std::array<float, 3>& maxima,
                                            const TRgbCombineParams& params) {
    const int width = sources[0]->Width, height = sources[0]->Height;
    auto image = std::make_unique<TFImage>();
    const bool deep = params.Depth == 48;
    // A negative return from CreateColour is turned into std::bad_alloc for the caller.
    if (image->CreateColour(width, height, deep ? 48 : 24, 72, 72) < 0)
        throw std::bad_alloc();
    CombineRows(sources, maxima, params, deep ? 65535 : 255, [&](int y, const std::uint16_t* rgb) {
        // Deep output takes the 16-bit levels as they are; otherwise they are packed into BGR
        // bytes.
        if (deep)
            std::copy(rgb, rgb + 3 * static_cast<std::size_t>(width),
                      reinterpret_cast<std::uint16_t*>(image->Row(y)));
        else
            PackBgr(rgb, width, image->Row(y));
    });
    return image;
}

void RgbCombinePreview(const TRgbSources& sources, const std::array<float, 3>& maxima,
                       const TRgbCombineParams& params, TDisplayBitmap& bitmap) {
    bitmap.SetSize(sources[0]->Width, sources[0]->Height);
    // Full scale is always 255 here, whatever params.Depth says.
    CombineRows(sources, maxima, params, 255, [&](int y, const std::uint16_t* rgb) {
        PackBgr(rgb, bitmap.Width(), bitmap.Row(y));
    });
}
