#pragma once
// What an image file may ask of the machine before its pixels are read: a header may claim any
// size, and FreeImage allocates whatever it claims and then fills it from a file that may hold
// a few bytes.

#include <FreeImage.h>

#include <cstdint>
#include <string>

// Bytes free for new pixels now: available memory and swap, within the process's control
// group and address-space limit, and within the cap when one is set.
std::uint64_t AvailableImageMemory();
// The same without swap: physical memory for work that touches all of its data over and over.
std::uint64_t AvailablePhysicalMemory();
// The machine's memory, within the control group's limit; 0 when unknown.
std::uint64_t InstalledMemory();
// Caps both (0 lifts the cap); the fuzzers use it to keep runs small.
void SetImageMemoryCap(std::uint64_t bytes);

// "2.5 GB", "18 bytes": a size for a message.
std::string ByteCountText(std::uint64_t bytes);

// Empty when the pixels of an image of bytes size may be allocated; otherwise the reason, for
// a message ("its 30000 x 30000 pixels need 2.5 GB of memory and only 1.2 GB are available").
std::string MemoryRefusal(std::uint64_t width, std::uint64_t height, std::uint64_t bytes);

// Reads only the header of a raster file that FreeImage recognised as format, and says why its
// pixels must not be loaded: more than the memory there is (pixel bytes plus extraBytesPerPixel
// for each pixel, for the display), or a file far too short for the pixels the header claims
// (uncompressed formats, and run-length encodings that cannot end early). Empty when the load
// may go ahead (also when the header cannot be read: the load then fails with its own message).
std::string RasterLoadRefusal(const std::string& path, FREE_IMAGE_FORMAT format,
                              unsigned extraBytesPerPixel);
