#pragma once
// Align and stack: a reference and a list of further grey frames of the same field. Each frame
// is aligned to the reference by whole pixels (a correlation of a square sample around an
// object that is followed from frame to frame), then every output pixel combines the aligned
// values of all frames. Frames stay in memory when they fit the budget; otherwise the stack is
// built in bands of rows read from the files as each band needs them, with the same result.
//
// Toolkit-free: the dialog runs it on a worker thread, zelvane-cli on the calling thread.

#include "compose/GreyRows.h"
#include "compose/StackMethod.h"
#include "core/Progress.h"
#include "core/ToolInfo.h"
#include "core/ToolResult.h"

#include <cstdint>
#include <string>
#include <vector>

class TFImage;

extern const TToolInfo AlignStackToolInfo;

struct TStackParams {
    std::vector<std::string> Files; // the reference's path first, then the frames in order
    int ClickX = 0, ClickY = 0;     // the object in the reference; (0, 0) is none
    int NoiseFactor = 0;            // samples below this many times their mean count as 0
    int SampleSize = 128;           // 128, 256 or 512
    float Sigma = 3.0f;
    StackMethod Method = StackMethod::Add;
    bool ClipHighest = false;
    std::uint64_t MemoryBudget = 0; // bytes for the frames and the result; 0: the default
};

struct TStackEntry {
    bool Skipped = false;
    int Dx = 0, Dy = 0; // recorded: the move of the object since the frame before
    int Cx = 0, Cy = 0; // cumulative: output (j, i) reads this frame at (j + Cx, i + Cy)
};

struct TStackReport {
    std::vector<TStackEntry> Entries; // one per file, the reference first
    int Stacked = 0;                  // files combined, the reference included
    bool Banded = false;              // frames were read band by band
    int BandRows = 0;
    bool ObjectRefused = false; // no object clicked, or too close to the border
};

// What the dialog sees of a run besides its progress: the picture of each frame as it is
// aligned. Calls come on the thread that runs the stack.
class TStackObserver {
public:
    virtual ~TStackObserver() = default;
    // A frame was aligned; rows holds what was read of it (every row, or the sample's band),
    // (x, y) is where the object is now.
    virtual void FrameAligned(int index, const TGreyRows& rows, int width, int height, int x,
                              int y) = 0;
};

// reference: the first file as loaded. Each file that cannot be used is reported with its
// message and left out; the others are stacked into result, a new Grey16 or GreyFloat image of
// the reference's size and kind with its display range computed. A failure has shown its
// message already (the result is marked reported and carries the text); report.ObjectRefused
// says when the object was missing or too close to the reference's border, so a new click is
// needed. progress reports "Aligning Image: <file>" per file, "Starting to stack images...", then
// "Stacking Images: <n>%", is asked for Cancel between files and every few rows, and is told
// Done however the run ends.
TToolResult AlignAndStack(const TFImage& reference, const TStackParams& params, TFImage& result,
                          TStackReport& report, const TProgress& progress = {},
                          TStackObserver* observer = nullptr);

// The cumulative offsets from the recorded ones (entry 0 is the reference, at (0, 0)).
void ChainOffsets(std::vector<TStackEntry>& entries);
