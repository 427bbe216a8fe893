#pragma once
// Lines the channels of a colour combine up with the first (red): a square sample of each
// around one point, correlated in the frequency domain against the red sample.

#include <vector>

class TFImage;

// The warning when the square does not fit.
extern const char* const AlignmentEdgeText;

// Alignment sizes offered, smallest first.
constexpr int AlignmentSizes[] = {64, 128, 256, 512};

// Whether the square of side `size` around (x, y) lies inside width x height with a pixel to
// spare on the right and bottom: x - size/2 >= 0, y - size/2 >= 0, x + size/2 <= width - 1,
// y + size/2 <= height - 1.
bool AlignmentSquareFits(int x, int y, int size, int width, int height);

enum class TAlignOutcome { Done, TooCloseToEdge, Failed };

// Offsets (x, y) per source that move each onto the first: the first gets (0, 0); a source whose
// content lies 4 pixels right of the first's gets (-4, 0). Sources of equal size, Grey16 or
// GreyFloat; size a power of two. On anything but Done the offsets are left as they were.
TAlignOutcome AlignChannels(const std::vector<const TFImage*>& sources, int x, int y, int size,
                            std::vector<int>& offsetX, std::vector<int>& offsetY);
