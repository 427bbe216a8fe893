// Runs sharpening kernels on a plane read from stdin and writes their planes to stdout, for the
// comparison with an independent numpy model (sharpen_reference.py).
//
// stdin: int32 width, height, channels, then width x height x channels float32 values.
// Arguments, any number of them, each adding its planes to the output in turn:
//     blur:R                  the blurred plane
//     unsharp:R:A             the sharpened plane
//     filter:K                the filtered plane (every channel)
//     split:S1:S2:S3:S4:S5    c1, w1 .. w5 (colour: Y, U, V of c1, then Y of w1 .. w5), then
//                             the recombination with those factors
// The first argument names the instruction set to run them with (base, avx2, avx512); one the
// processor lacks exits with 77.

#include "sharpen/BoxBlur.h"
#include "sharpen/ConvFilter.h"
#include "sharpen/SharpenLanes.h"
#include "sharpen/Unsharp.h"
#include "sharpen/WaveletLayers.h"
#include "sharpen/WaveletSplit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Write(const float* data, std::size_t count) {
    std::fwrite(data, sizeof(float), count, stdout);
}

std::vector<std::string> Fields(const std::string& arg) {
    std::vector<std::string> fields;
    std::stringstream in(arg);
    for (std::string f; std::getline(in, f, ':');)
        fields.push_back(f);
    return fields;
}

bool ChooseLanes(const std::string& name) {
    using sharpen_lanes::TLanes;
    const TLanes lanes = name == "avx512" ? TLanes::Avx512
                         : name == "avx2" ? TLanes::Avx2
                                          : TLanes::Base;
    return sharpen_lanes::UseLanes(lanes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    if (!ChooseLanes(argv[1]))
        return 77;
    std::int32_t head[3];
    if (std::fread(head, sizeof head, 1, stdin) != 1)
        return 2;
    const int width = head[0], height = head[1], channels = head[2];
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<float> in(pixels * channels);
    if (std::fread(in.data(), sizeof(float), in.size(), stdin) != in.size())
        return 2;
    for (int a = 2; a < argc; ++a) {
        const std::vector<std::string> f = Fields(argv[a]);
        const auto number = [&](std::size_t i) { return std::strtof(f.at(i).c_str(), nullptr); };
        if (f[0] == "blur" || f[0] == "unsharp") {
            const int radius = static_cast<int>(number(1));
            std::vector<float> h(pixels), b(pixels);
            BoxBlurRows(in.data(), h.data(), width, height, radius);
            BoxBlurColumns(h.data(), b.data(), width, height, radius);
            if (f[0] == "unsharp")
                UnsharpRow(in.data(), b.data(), number(2), b.data(), static_cast<int>(pixels));
            Write(b.data(), pixels);
        } else if (f[0] == "filter") {
            std::vector<float> out(in.size());
            const TConvPlane plane{in.data(), width, height, channels};
            ConvolvePlane(plane, ConvKernel(static_cast<int>(number(1))).Weights, out.data());
            Write(out.data(), out.size());
        } else if (f[0] == "split") {
            TWaveletLayers layers(width, height, channels == 3);
            SplitWavelets(in.data(), layers);
            Write(layers.C1().Data(), pixels);
            if (layers.Colour()) {
                Write(layers.U()->Data(), pixels);
                Write(layers.V()->Data(), pixels);
            }
            for (int k = 1; k <= WaveletDetails; ++k)
                Write(layers.Detail(k).Data(), pixels);
            TWaveletScales scales;
            for (int k = 0; k < WaveletDetails; ++k)
                scales.S[k] = number(1 + k);
            std::vector<float> row(width);
            for (int y = 0; y < height; ++y) {
                RecombineRow(layers, scales, y, row.data());
                Write(row.data(), width);
            }
        } else {
            return 2;
        }
    }
    return 0;
}
