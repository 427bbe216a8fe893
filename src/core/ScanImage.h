#pragma once
// The frames a scanner delivers (SANE's frame formats and sample layout: grey or interleaved
// RGB in one frame, or red, green and blue in three; 1, 8 or 16 bits per sample, 16-bit samples
// in the machine's byte order; a 1 bit is black in grey frames and full intensity in colour ones)
// gathered into one image document. Grey 1 bit makes a 1-bit document, grey 8 Indexed8 with a grey
// palette, grey 16 Grey16, colour 8 RGB24 and colour 16 RGB48; colour 1 bit is widened to RGB24.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFImage;

enum class TScanFrameFormat { Grey, Rgb, Red, Green, Blue };

struct TScanParameters {
    TScanFrameFormat Format = TScanFrameFormat::Grey;
    bool LastFrame = true;
    int BytesPerLine = 0;
    int PixelsPerLine = 0;
    int Lines = 0; // -1 while the scanner does not know (a hand scanner)
    int Depth = 8;
};

class TScanImage {
public:
    // A frame starts; false, with a reason, when its parameters cannot be taken.
    bool BeginFrame(const TScanParameters& parameters, std::string& reason);
    void Append(const std::uint8_t* data, std::size_t bytes);
    // The frame's data ended.
    void EndFrame();
    bool Complete() const { return complete_; }
    // Share of the image received, 0..1; negative while the length is unknown.
    double Fraction() const;
    // The document, once Complete(); null, with a reason, when the data do not make one.
    // dpi: the scan resolution (0 when unknown).
    std::unique_ptr<TFImage> TakeImage(double dpi, std::string& reason);

private:
    struct TFrame {
        TScanParameters Parameters;
        std::vector<std::uint8_t> Data;
    };
    std::vector<TFrame> frames_;
    bool complete_ = false;
};
