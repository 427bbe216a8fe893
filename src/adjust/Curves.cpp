/*
 * Turns the editor's control points into lookup tables and wraps them in passes that either
 * preview rows as display bytes or rewrite sample rows in place. BuildCurveTables converts each
 * point set to input/output pairs and has TCurveHelper fill a table of AdjustTableSize entries at
 * the image's full scale. It also records whether every curve in use is the diagonal.
 * TCurvesTool::BuildPass then picks a colour pass, which precomputes clamped and display tables
 * per channel, or a grey pass. The grey pass also stretches the curve's outputs at the data's
 * minimum and maximum onto [0, top]. ApplyCurves runs the same tool through ApplyAdjustment on the
 * calling thread.
 */
#include "adjust/Curves.h"

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>

const TToolInfo CurvesToolInfo = {"acnProcessCurves", "curves", "curves", "process.html#curves"};

// Curves shares its event names with Gamma; the events are private to each session.
const TAdjustProtocol CurvesProtocol = {"ZVGammaDone", "ZVGammaPreviewDone", 1069, 1070, 1071,
                                        1072};

TCurvePoints DefaultCurvePoints() {
    return {{0, CurveEditorSize - 1, false}, {CurveEditorSize - 1, 0, false}};
}

// RGB48, GreyFloat and any kind not listed all fall to 65535, so only RGB24 and Grey16 get their
// own scale.
float CurveFullScale(const TAdjustImageInfo& info) {
    switch (info.Kind) {
    case TImageKind::RGB24:
        return 255.0f;
    case TImageKind::Grey16:
        return info.DataMax;
    default:
        return 65535.0f;
    }
}

namespace {

// True when output equals input at every point: (100, 155) passes, (100, 150) does not. An empty
// set also counts as diagonal, since all_of over no points is true.
bool IsDiagonal(const TCurvePoints& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const TCurvePoint& p) { return p.X == CurveEditorSize - 1 - p.Y; });
}

// Editor points in input/output terms.
std::vector<TCurveXY> InputOutput(const TCurvePoints& points) {
    // Flips the editor row into an output that grows upward, keeping the points' order: editor
    // point (64, 191) becomes input 64, output 64.
    std::vector<TCurveXY> xy;
    xy.reserve(points.size());
    for (const TCurvePoint& p : points)
        xy.push_back({p.X, CurveEditorSize - 1 - p.Y});
    return xy;
}

// Maps RGB samples through precomputed tables; with a composite curve only one table is built, and
// all three channel pointers share it.
class TCurvesColourPass : public TAdjustPass {
public:
    // last_ is the full scale as an int, so the vectors hold 256 entries for RGB24 and 65536 for
    // RGB48, however long the source tables are.
    TCurvesColourPass(const TCurveTables& tables, const TAdjustImageInfo& info)
        : identity_(tables.Identity), last_(static_cast<int>(tables.FullScale)) {
        const float m = tables.FullScale;
        const bool sixteen = info.Kind == TImageKind::RGB48;
        // Samples never exceed the full scale, so the entries stop there.
        const int count = tables.Composite ? 1 : 3;
        for (int c = 0; c < count; ++c) {
            applied_[c].resize(last_ + 1);
            shown_[c].resize(last_ + 1);
            for (int i = 0; i <= last_; ++i) {
                float v = RoundEvenSmall(std::max(tables.Table[c][i], 0.0f));
                // The !(v >= 0) test also catches NaN, which std::max passes through when it is
                // the first argument; both applied_ and shown_ then see 0.
                if (!(v >= 0))
                    v = 0;
                applied_[c][i] = std::min(v, m);
                shown_[c][i] = ColourDisplayByte(v, m, sixteen);
            }
        }
        // The pointers refer into this object's own vectors, either each channel's own or vector 0
        // for all three when the curve is composite.
        for (int c = 0; c < 3; ++c) {
            const int source = tables.Composite ? 0 : c;
            applied[c] = applied_[source].data();
            shown[c] = shown_[source].data();
        }
    }
    // Samples are stored red, green, blue, but the display gets blue, green, red, each channel
    // looked up in its own table.
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const float* p = PlaneRow(*planes.Colour, y);
        for (int x = 0; x < planes.Width; ++x, p += 3, display += 3) {
            display[0] = shown[2][Index(p[2])];
            display[1] = shown[1][Index(p[1])];
            display[2] = shown[0][Index(p[0])];
        }
    }
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Colour, y);
        for (int x = 0; x < planes.Width; ++x, p += 3)
            for (int c = 0; c < 3; ++c)
                p[c] = applied[c][Index(p[c])];
    }
    bool Identity() const override { return identity_; }

private:
    // TableIndex's result is capped at last_ because the vectors stop at the full scale; in RGB24
    // a sample above 255 reads entry 255.
    int Index(float v) const { return std::min(TableIndex(v), last_); }

    bool identity_;
    int last_;
    std::vector<float> applied_[3];      // Round(T[i]) limited to 0..M
    std::vector<std::uint8_t> shown_[3]; // its display byte
    const float* applied[3];             // per channel: its own table, or the composite's
    const std::uint8_t* shown[3];
};

// Grey: the curve (first table), then the result range [bottom, top] (the curve's outputs at
// the data's minimum and maximum) stretched to [0, top].
class TCurvesGreyPass : public TAdjustPass {
public:
    // scale_ maps [bottom, top] onto [0, top]: top 1000, bottom 200 gives scale 1.25, so curved
    // 200 becomes 0 and 1000 stays 1000.
    TCurvesGreyPass(TCurveTables&& tables, const TAdjustImageInfo& info, double top, double bottom,
                    double factor)
        : table_(std::move(tables.Table[0])), identity_(tables.Identity),
          sixteen_(info.Kind == TImageKind::Grey16), top_(top), bottom_(bottom),
          scale_(top / (top - bottom)), factor_(factor) {
        // The preview takes a negative top as 1.
        shownTop_ = top_ < 0 ? 1.0 : top_;
        // With shownTop 1000 and bottom 200, stretch is 0.31875, so a curved 200 shows as byte 0
        // and 1000 as 255.
        stretch_ = 255.0 / (shownTop_ - bottom_);
        // Grey16 samples index the table directly, so both results are precomputed per entry;
        // GreyFloat goes through Index and factor_ for each pixel instead.
        if (sixteen_) {
            applied_.resize(AdjustTableSize);
            shown_.resize(AdjustTableSize);
            for (int i = 0; i < AdjustTableSize; ++i) {
                applied_[i] = Result(table_[i]);
                shown_[i] = Shown(RoundEvenSmall(static_cast<double>(table_[i])));
            }
        }
    }
    // Negative samples read as 0. For GreyFloat the rounded table entry is divided by factor_ to
    // come back to data units before the stretch.
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const float* p = PlaneRow(*planes.Grey, y);
        for (int x = 0; x < planes.Width; ++x, display += 3) {
            const double v = p[x] >= 0 ? p[x] : 0.0;
            std::uint8_t byte;
            if (sixteen_)
                byte = shown_[TableIndex(static_cast<float>(v))];
            else
                byte = Shown(RoundEvenSmall(static_cast<double>(table_[Index(v)])) / factor_);
            display[0] = display[1] = display[2] = byte;
        }
    }
    // The same lookup as the preview, but the stretched and clamped value replaces the sample.
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Grey, y);
        for (int x = 0; x < planes.Width; ++x) {
            const double v = p[x] >= 0 ? p[x] : 0.0;
            p[x] = sixteen_ ? applied_[TableIndex(static_cast<float>(v))]
                            : Result(table_[Index(v)] / factor_);
        }
    }
    bool Identity() const override { return identity_; }

private:
    // GreyFloat: the table spans 0..65535 for samples 0..DataMax.
    int Index(double v) const {
        // Scales a GreyFloat sample into table units: DataMax 2.0 gives factor 32767.5, so sample
        // 0.5 reads entry 16384. NaN reads entry 0, and anything at or past the end reads the last
        // entry.
        const double i = v * factor_;
        if (!(i >= 0))
            return 0;
        return i >= AdjustTableSize - 1 ? AdjustTableSize - 1 : static_cast<int>(RoundEvenSmall(i));
    }
    // Moves the curved value from [bottom, top] onto [0, top], then clamps it; NaN fails the first
    // test and becomes 0.
    float Result(double curved) const {
        double v = (curved - bottom_) * scale_;
        if (!(v >= 0))
            v = 0;
        if (v > top_)
            v = top_;
        return static_cast<float>(v);
    }
    // Clamps the curved value to [0, shownTop_] before the stretch, so values out of range land on
    // the end bytes.
    std::uint8_t Shown(double curved) const {
        if (!(curved >= 0))
            curved = 0;
        return GreyDisplayByte(stretch_ * (std::min(curved, shownTop_) - bottom_));
    }

    std::vector<float> table_;
    bool identity_, sixteen_;
    double top_, bottom_, scale_, factor_, shownTop_, stretch_;
    std::vector<float> applied_;
    std::vector<std::uint8_t> shown_;
};

} // namespace

// A composite curve fills only Table[0] and leaves the other two empty, which is why the colour
// pass builds a single table for it.
TCurveTables BuildCurveTables(const TCurvesParams& params, const TAdjustImageInfo& info) {
    TCurveTables tables;
    tables.FullScale = CurveFullScale(info);
    const bool composite = params.Channel == CurveRgb;
    tables.Composite = composite;
    tables.Identity = true;
    for (int c = 0; c < 3; ++c) {
        // Channel slot c maps to set c + 1 (CurveRed..CurveBlue) unless the composite is chosen,
        // in which case all three slots read set CurveRgb.
        const TCurvePoints& points = params.Sets[composite ? CurveRgb : c + 1];
        tables.Identity = tables.Identity && IsDiagonal(points);
        // Identity is updated before this skip, so for a composite it is tested three times on the
        // same set.
        if (composite && c > 0)
            continue;
        tables.Table[c].resize(AdjustTableSize);
        // TCurveHelper draws through the input/output points at the full scale and writes all
        // AdjustTableSize entries into the table.
        TCurveHelper(InputOutput(points), tables.FullScale).BuildTable(tables.Table[c].data());
    }
    return tables;
}

std::unique_ptr<TAdjustPass> TCurvesTool::BuildPass(const TCurvesParams& params,
                                                    const TAdjustImageInfo& info) {
    switch (info.Kind) {
    case TImageKind::RGB24:
    case TImageKind::RGB48:
        return std::make_unique<TCurvesColourPass>(BuildCurveTables(params, info), info);
    case TImageKind::Grey16:
    case TImageKind::GreyFloat: {
        TCurveTables tables = BuildCurveTables(params, info);
        // Grey images use the first table only.
        tables.Identity = IsDiagonal(params.Sets[params.Channel == CurveRgb ? CurveRgb : CurveRed]);
        // Grey16 reads the table at DataMax and DataMin as samples. GreyFloat rescales the samples
        // by factor, so both ends come out in data units.
        const std::vector<float>& t = tables.Table[0];
        double top, bottom, factor = 1;
        if (info.Kind == TImageKind::Grey16) {
            // Top is capped at 65535. A negative DataMin makes bottom read entry 0.
            top = std::min(static_cast<double>(t[TableIndex(info.DataMax)]), 65535.0);
            bottom = info.DataMin < 0 ? t[0] : t[TableIndex(info.DataMin)];
        } else {
            if (!(info.DataMax > 0))
                return nullptr; // no range for the table to span
            // The table spans 0..65535 for samples 0..DataMax and its outputs scale the same
            // way; the minimum is looked up like any sample, so both ends are in data units.
            factor = 65535.0 / info.DataMax;
            // With DataMax 4.0, factor is 16383.75; a table whose last entry is 65535 then gives
            // top 4.0.
            top = t[AdjustTableSize - 1] / factor;
            // A DataMin that lands outside the table, or is negative, falls back to entry 0.
            const double at = info.DataMin < 0 ? 0.0 : info.DataMin * factor;
            bottom = (at >= 0 && at <= AdjustTableSize - 1)
                         ? t[static_cast<int>(RoundEven(at))] / factor
                         : t[0] / factor;
        }
        // A negative or NaN bottom becomes 0, so the grey result never stretches from below zero.
        if (!(bottom >= 0))
            bottom = 0;
        // Equal ends would make the grey pass divide by zero in scale_, and non-finite ends would
        // spread NaN, so no pass is built.
        if (!(top != bottom) || !std::isfinite(top) || !std::isfinite(bottom))
            return nullptr;
        return std::make_unique<TCurvesGreyPass>(std::move(tables), info, top, bottom, factor);
    }
    default:
        return nullptr;
    }
}

TToolResult ApplyCurves(TFImage& image, const TCurvesParams& params) {
    return ApplyAdjustment<TCurvesTool>(image, params);
}
