#pragma once
// The stacking pass over a range of output rows: every frame read at its aligned position
// (0 where it does not cover the pixel) and the values of each pixel combined.

#include "compose/GreyRows.h"
#include "compose/StackMethod.h"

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

// One thread's working space: a tile of every frame's values across a run of columns, one
// pixel's values and the run's results. Sized once, so the pass allocates nothing per pixel.
class TStackScratch {
public:
    void Prepare(int frames, int width);
    int TileWidth() const { return tileWidth_; }
    float* Tile() { return tile_.data(); }
    float* Values() { return values_.data(); }
    float* Run() { return run_.data(); }

private:
    int tileWidth_ = 0;
    std::vector<float> tile_, values_, run_;
};

// Output rows [first, end) of a stack of width columns into result, a Grey16 (values limited to
// 0 .. 65535 and rounded, NaN as 0) or GreyFloat (values as they are) image of that width.
void StackRows(const std::vector<TStackInput>& inputs, int width, int first, int end,
               const TStackSettings& settings, TFImage& result, TStackScratch& scratch);
