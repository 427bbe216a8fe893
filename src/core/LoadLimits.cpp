#include "core/LoadLimits.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

std::atomic<std::uint64_t> memoryCap{0};

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

// A "Key: value kB" line of /proc/meminfo, in bytes.
std::uint64_t MemInfo(const std::string& text, const char* key) {
    const auto at = text.find(key);
    if (at == std::string::npos)
        return 0;
    return std::strtoull(text.c_str() + at + std::char_traits<char>::length(key), nullptr, 10) *
           1024;
}

std::string ReadSmallFile(const char* path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// Room left in the control group (cgroup v2) the process runs in.
std::uint64_t GroupRoom() {
    const std::string max = ReadSmallFile("/sys/fs/cgroup/memory.max");
    if (max.empty() || max.compare(0, 3, "max") == 0)
        return Unlimited;
    const std::uint64_t limit = std::strtoull(max.c_str(), nullptr, 10);
    const std::uint64_t used =
        std::strtoull(ReadSmallFile("/sys/fs/cgroup/memory.current").c_str(), nullptr, 10);
    return limit > used ? limit - used : 0;
}

struct THeaderSize {
    std::uint64_t Width = 0, Height = 0, BitsPerPixel = 0;
    bool Known() const { return Width > 0 && Height > 0 && BitsPerPixel > 0; }
    // FreeImage rows are padded to four bytes.
    std::uint64_t PixelBytes() const { return (Width * BitsPerPixel + 31) / 32 * 4 * Height; }
};

std::vector<std::uint8_t> FileStart(const std::string& path, std::size_t bytes) {
    std::vector<std::uint8_t> start(bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    start.resize(std::fread(start.data(), 1, bytes, file));
    std::fclose(file);
    return start;
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

std::uint32_t Be(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

// Sizes of the formats FreeImage cannot load without pixels, from their headers.
THeaderSize OwnHeaderSize(FREE_IMAGE_FORMAT format, const std::vector<std::uint8_t>& b) {
    THeaderSize size;
    switch (format) {
    case FIF_GIF: // logical screen; FreeImage builds the picture at that size
        size = {Le(b, 6, 2), Le(b, 8, 2), 8};
        break;
    case FIF_DDS:
        size = {Le(b, 16, 4), Le(b, 12, 4), 32};
        break;
    case FIF_SGI:
        size = {Be(b, 6, 2), Be(b, 8, 2),
                8u * std::max<std::uint32_t>(1, Be(b, 10, 2)) * std::max<std::uint32_t>(1, b[3])};
        break;
    case FIF_WBMP: { // type, header byte, then width and height in 7-bit groups
        std::size_t at = 2;
        std::uint64_t sides[2] = {0, 0};
        for (auto& side : sides)
            for (int groups = 0; at < b.size() && groups < 5; ++groups) {
                side = side << 7 | (b[at] & 0x7F);
                if (!(b[at++] & 0x80))
                    break;
            }
        size = {sides[0], sides[1], 1};
        break;
    }
    default:
        break;
    }
    return size;
}

// Smallest file that can hold the pixels: all their bytes for an uncompressed format, a packet
// per 128 pixels for run-length encoded Targa (which has no end-of-image code) and Sun raster
// files (a 3-byte run per 256 bytes). 0 when there is no such bound.
std::uint64_t LeastFileBytes(FREE_IMAGE_FORMAT format, const std::vector<std::uint8_t>& b,
                             const THeaderSize& size) {
    const std::uint64_t pixels = size.Width * size.Height;
    switch (format) {
    case FIF_BMP: {
        const std::uint32_t headerSize = Le(b, 14, 4);
        const std::uint32_t compression = headerSize >= 40 ? Le(b, 30, 4) : 0;
        return compression == 0 || compression == 3 || compression == 6 ? size.PixelBytes() : 0;
    }
    case FIF_TARGA: {
        if (b.size() < 18)
            return 0;
        if (b[2] >= 1 && b[2] <= 3)
            return size.PixelBytes();
        const std::uint64_t packetBytes = 1 + (b[16] + 7u) / 8;
        return b[2] >= 9 && b[2] <= 11 ? (pixels + 127) / 128 * packetBytes : 0;
    }
    case FIF_PBMRAW:
    case FIF_PGMRAW:
    case FIF_PPMRAW:
    case FIF_PFM:
    case FIF_WBMP:
        return size.PixelBytes();
    case FIF_PBM: // digits of text: one per pixel at least
        return pixels;
    case FIF_PGM:
        return 2 * pixels;
    case FIF_PPM:
        return 6 * pixels;
    case FIF_RAS: // type 2 is run-length encoded
        return Be(b, 20, 4) != 2 ? size.PixelBytes() : (size.PixelBytes() + 255) / 256 * 3;
    default:
        return 0;
    }
}

// A Targa file whose identification field or colour map runs past its end: FreeImage then
// reads from a negative remainder and crashes.
bool TargaHeaderTruncated(const std::vector<std::uint8_t>& b, std::uint64_t fileBytes) {
    if (b.size() < 18)
        return true;
    const std::uint64_t mapBytes = b[1] ? Le(b, 5, 2) * ((b[7] + 7u) / 8) : 0;
    return 18 + b[0] + mapBytes > fileBytes;
}

} // namespace

void SetImageMemoryCap(std::uint64_t bytes) {
    memoryCap = bytes;
}

namespace {

std::uint64_t AvailableMemory(bool withSwap) {
    const std::string info = ReadSmallFile("/proc/meminfo");
    std::uint64_t room =
        MemInfo(info, "MemAvailable:") + (withSwap ? MemInfo(info, "SwapFree:") : 0);
    if (room == 0) // no /proc: nothing to go by but the limits below
        room = Unlimited;
    room = std::min(room, GroupRoom());
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        room = std::min<std::uint64_t>(room, limit.rlim_cur);
    if (const std::uint64_t cap = memoryCap.load())
        room = std::min(room, cap);
    return room;
}

} // namespace

std::uint64_t AvailableImageMemory() {
    return AvailableMemory(true);
}

std::uint64_t AvailablePhysicalMemory() {
    return AvailableMemory(false);
}

std::uint64_t InstalledMemory() {
    std::uint64_t total = MemInfo(ReadSmallFile("/proc/meminfo"), "MemTotal:");
    const std::string max = ReadSmallFile("/sys/fs/cgroup/memory.max");
    if (!max.empty() && max.compare(0, 3, "max") != 0) {
        const std::uint64_t limit = std::strtoull(max.c_str(), nullptr, 10);
        if (limit > 0 && (total == 0 || limit < total))
            total = limit;
    }
    return total;
}

std::string ByteCountText(std::uint64_t bytes) {
    const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

std::string MemoryRefusal(std::uint64_t width, std::uint64_t height, std::uint64_t bytes) {
    const std::uint64_t available = AvailableImageMemory();
    if (bytes <= available)
        return "";
    return "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
           ByteCountText(bytes) + " of memory and only " + ByteCountText(available) +
           " are available";
}

std::string RasterLoadRefusal(const std::string& path, FREE_IMAGE_FORMAT format,
                              unsigned extraBytesPerPixel) {
    const std::vector<std::uint8_t> start = FileStart(path, 64);
    struct stat st {};
    const std::uint64_t fileBytes = stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    if (format == FIF_TARGA && TargaHeaderTruncated(start, fileBytes))
        return "the file ends inside its header";
    THeaderSize size;
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS);
        if (!header)
            return "";
        size = {FreeImage_GetWidth(header), FreeImage_GetHeight(header), FreeImage_GetBPP(header)};
        FreeImage_Unload(header);
    } else if (start.size() >= 12) {
        size = OwnHeaderSize(format, start);
    }
    if (!size.Known())
        return "";

    // A file with less than half the bytes its pixels need is not the image its header
    // describes (and FreeImage would read on past its end for every missing pixel).
    const std::uint64_t least = LeastFileBytes(format, start, size);
    if (least > 0 && fileBytes < least / 2)
        return "its header describes " + std::to_string(size.Width) + " x " +
               std::to_string(size.Height) + " pixels (at least " + ByteCountText(least) +
               ") but the file holds only " + ByteCountText(fileBytes);
    const std::uint64_t pixels = size.Width * size.Height;
    return MemoryRefusal(size.Width, size.Height, size.PixelBytes() + extraBytesPerPixel * pixels);
}
