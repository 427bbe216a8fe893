#pragma once
// Mirroring the image in place, left to right or top to bottom.

#include "core/ToolInfo.h"
#include "core/ToolResult.h"

class TFImage;
class TDataContainerUndo;

// Grey16, GreyFloat, RGB24 and RGB48 images: takes the undo snapshot (when a store is given),
// mirrors the pixels with every channel kept in place, and rebuilds the display. The data range
// is not recomputed: a flip does not change the set of values. Other kinds fail as unsupported
// (nothing changes then).
TToolResult FlipHorizontal(TFImage& image, TDataContainerUndo* undo);
TToolResult FlipVertical(TFImage& image, TDataContainerUndo* undo);

extern const TToolInfo FlipHorizontalToolInfo;
extern const TToolInfo FlipVerticalToolInfo;
