#pragma once
// The stacking pass over a range of output rows: every frame read at its aligned position
// (0 where it does not cover the pixel) and the values of each pixel combined.

#include "compose/GreyRows.h"
#include "compose/StackMethod.h"

#include <utility>
#include <vector>

class TFImage;

struct TStackInput {
    TGreyRows Rows;     // the rows held; a row not held (outside the frame) gives 0
    int Cx = 0, Cy = 0; // output (j, i) reads the frame at (j + Cx, i + Cy)
};

struct TStackSettings {
    StackMethod Method = StackMethod::Add;
    float Sigma = 3.0f;
    bool ClipHighest = false;
};

constexpr int kStackOutputLane = 6;

// One thread's working space: a tile of every frame's values across a run of columns, one
// pixel's values, a few values per column and the sorting network for the frame count. Sized
// once, so the pass allocates nothing per pixel.
class TStackScratch {
public:
    static constexpr int kLanes = kStackOutputLane + 1;
    void Prepare(int frames, int width);
    int TileWidth() const { return tileWidth_; }
    float* Tile() { return tile_.data(); }
    float* Values() { return values_.data(); }
    float* Lane(int index) { return lanes_.data() + std::size_t(index) * tileWidth_; }
    const std::vector<std::pair<int, int>>& Network() const { return network_; }

private:
    int frames_ = 0;
    int tileWidth_ = 0;
    std::vector<float> tile_, values_, lanes_;
    std::vector<std::pair<int, int>> network_;
};

// Output rows [first, end) of a stack of width columns into result, a Grey16 (values limited to
// 0 .. 65535 and rounded, NaN as 0) or GreyFloat (values as they are) image of that width.
void StackRows(const std::vector<TStackInput>& inputs, int width, int first, int end,
               const TStackSettings& settings, TFImage& result, TStackScratch& scratch);
