/*
 * Carries each listed frame from opening to the stacking pass. TFrameLoader::Open decodes a file
 * whole, or for FITS may read only the header. Rows then reads FITS bands on demand. Keep turns
 * the loader into a TStackFrame of one of three kinds: a resident frame that takes over the pixel
 * buffer, a FITS frame that reopens the file for each read, or a spool frame that reads a raw copy
 * appended to the shared TFrameSpool. Spool frames keep a reference to the spool, so the spool
 * must outlive them. Rows are packed with no padding: width times 2 bytes for Grey16, and 4 bytes
 * for any other kind.
 */
#include "compose/StackFrames.h"

#include "core/FitsFile.h"
#include "core/FitsLayout.h"
#include "core/Messages.h"
#include "core/fimage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::size_t SampleBytes(TImageKind kind) {
    return kind == TImageKind::Grey16 ? 2 : 4;
}

// Builds a view of a packed buffer whose first row is image row first. Stride is exactly one row's
// bytes.
TGreyRows ViewOf(const TPageBuffer& buffer, int width, int first, int end, TImageKind kind) {
    TGreyRows rows;
    rows.Base = buffer.As<std::uint8_t>();
    rows.Stride = static_cast<std::ptrdiff_t>(std::size_t(width) * SampleBytes(kind));
    rows.FirstRow = first;
    rows.EndRow = end;
    rows.Words = kind == TImageKind::Grey16;
    return rows;
}

// Copies rows [first, end) back to back into out. Each row takes rowBytes bytes from the view.
void CopyRows(const TGreyRows& rows, int first, int end, std::size_t rowBytes, void* out) {
    auto* target = static_cast<std::uint8_t*>(out);
    for (int y = first; y < end; ++y, target += rowBytes)
        std::memcpy(target, rows.Row(y), rowBytes);
}

class TResidentFrame : public TStackFrame {
public:
    TResidentFrame(TPageBuffer pixels, const TGreyRows& rows, std::size_t rowBytes)
        : pixels_(std::move(pixels)), rows_(rows), rowBytes_(rowBytes) {}
    TGreyRows Resident() const override { return rows_; }
    // Only the rows the view holds can be served; any request outside them fails.
    int ReadRows(int first, int end, void* out) const override {
        if (first < rows_.FirstRow || end > rows_.EndRow)
            return -1;
        CopyRows(rows_, first, end, rowBytes_, out);
        return 0;
    }

private:
    TPageBuffer pixels_;
    TGreyRows rows_;
    std::size_t rowBytes_;
};

class TFitsFrame : public TStackFrame {
public:
    TFitsFrame(std::string path, const TFitsDataUnit& unit) : path_(std::move(path)), unit_(unit) {}
    // Opens the file anew on every call, then reads end - first rows from the data unit.
    int ReadRows(int first, int end, void* out) const override {
        TFitsFile file;
        if (!file.OpenRead(path_))
            return -1;
        return ReadFitsRows(file, unit_, first, end - first, out);
    }

private:
    std::string path_;
    TFitsDataUnit unit_;
};

class TSpoolFrame : public TStackFrame {
public:
    TSpoolFrame(const TFrameSpool& spool, std::int64_t offset, std::size_t rowBytes)
        : spool_(spool), offset_(offset), rowBytes_(rowBytes) {}
    int ReadRows(int first, int end, void* out) const override {
        // The byte offset of row first is offset_ + first * rowBytes_. For example, with rowBytes_
        // 8000 and first 100, it is offset_ + 800000.
        return spool_.ReadAt(out, std::size_t(end - first) * rowBytes_,
                             offset_ + std::int64_t(first) * std::int64_t(rowBytes_));
    }

private:
    const TFrameSpool& spool_;
    std::int64_t offset_;
    std::size_t rowBytes_;
};

} // namespace

TFrameSpool::~TFrameSpool() {
    // A descriptor exists only after the first Append has created the file.
    if (fd_ >= 0)
        close(fd_);
}

std::string TFrameSpool::Folder() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        return tmp;
    struct stat st {};
    if (stat("/var/tmp", &st) == 0 && S_ISDIR(st.st_mode) && access("/var/tmp", W_OK) == 0)
        return "/var/tmp";
    return "/tmp";
}

std::int64_t TFrameSpool::Append(const TGreyRows& rows, int width, int height) {
    if (fd_ < 0) {
        // mkstemp needs a writable, NUL-terminated name ending in XXXXXX, and it fills in those
        // characters.
        std::string name = Folder() + "/zelvane-stack-XXXXXX";
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        fd_ = mkstemp(buffer.data());
        if (fd_ < 0) {
            error_ =
                std::string("no temporary file in ") + Folder() + " (" + std::strerror(errno) + ")";
            return -1;
        }
        // With the name unlinked at once, the data lives only as long as the open descriptor.
        unlink(buffer.data());
    }
    const std::size_t rowBytes = std::size_t(width) * (rows.Words ? 2 : 4);
    const std::int64_t start = end_;
    for (int y = 0; y < height; ++y) {
        const auto* p = rows.Row(y);
        std::size_t left = rowBytes;
        std::int64_t at = end_;
        while (left > 0) {
            // pwrite may write fewer bytes than asked; the loop carries on from where it stopped
            // and retries after EINTR.
            const ssize_t n = pwrite(fd_, p, left, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write of zero bytes is reported as out of space.
                error_ = std::strerror(n < 0 ? errno : ENOSPC);
                // Drop what this frame wrote so far.
                if (ftruncate(fd_, static_cast<off_t>(start)) != 0) {
                }
                // Resetting end_ to start lets the next frame reuse the space that this failed
                // frame occupied.
                end_ = start;
                return -1;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
            at += n;
        }
        end_ = at;
    }
    return start;
}

// Partial reads are continued and EINTR is retried. A read of zero bytes, past the data written,
// fails with -1.
int TFrameSpool::ReadAt(void* out, std::size_t bytes, std::int64_t offset) const {
    auto* p = static_cast<char*>(out);
    while (bytes > 0) {
        const ssize_t n = pread(fd_, p, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        p += n;
        bytes -= static_cast<std::size_t>(n);
        offset += n;
    }
    return 0;
}

TFrameLoader::TFrameLoader() = default;
TFrameLoader::~TFrameLoader() = default;

// A FITS file opened with whole false yields only its size and kind. Every other format is decoded
// and copied whole, whatever whole says.
int TFrameLoader::Open(const std::string& path, bool whole) {
    path_ = path;
    if (LoadsAsFits(path)) {
        TFitsFile file;
        TFitsHeader header;
        int cards = 0;
        if (OpenFitsData(path, file, cards, header, unit_) < 0)
            return -1;
        width_ = unit_.Width;
        height_ = unit_.Rows;
        // Bitpix 16 is read as Grey16; every other Bitpix is treated as float.
        kind_ = unit_.Bitpix == 16 ? TImageKind::Grey16 : TImageKind::GreyFloat;
        fits_ = true;
        if (!whole)
            return 0;
        pixels_ = TPageBuffer(static_cast<std::size_t>(unit_.Count()) * SampleBytes(kind_));
        if (ReadFitsRows(file, unit_, 0, height_, pixels_.Data()) < 0) {
            ReportError(2002);
            return -1;
        }
        held_ = ViewOf(pixels_, width_, 0, height_, kind_);
        return 0;
    }
    TFImage image;
    image.DisplayWanted = false;
    if (image.LoadFromFile(path) < 0)
        return -1;
    width_ = image.Width;
    height_ = image.Height;
    kind_ = image.Kind();
    const TGreyRows rows = GreyRowsOf(image);
    // The size and kind are still set, so the caller can tell the kind apart and skip the frame.
    if (!rows.Base)
        return 0; // another kind: skipped before its pixels are needed
    const std::size_t rowBytes = std::size_t(width_) * SampleBytes(kind_);
    pixels_ = TPageBuffer(rowBytes * std::size_t(height_));
    CopyRows(rows, 0, height_, rowBytes, pixels_.Data());
    held_ = ViewOf(pixels_, width_, 0, height_, kind_);
    return 0;
}

// Held rows are reused when they cover the request. Otherwise only a FITS file can read the band,
// and the buffer is reallocated only when the size changes. held_ is cleared before the read, so a
// failed read leaves nothing held.
TGreyRows TFrameLoader::Rows(int first, int end) {
    if (held_.Base && first >= held_.FirstRow && end <= held_.EndRow)
        return held_;
    if (!fits_ || first < 0 || end > height_ || first >= end)
        return {};
    const std::size_t bytes = std::size_t(end - first) * std::size_t(width_) * SampleBytes(kind_);
    if (pixels_.Size() != bytes)
        pixels_ = TPageBuffer(bytes);
    held_ = {};
    TFitsFile file;
    if (!file.OpenRead(path_) || ReadFitsRows(file, unit_, first, end - first, pixels_.Data()) < 0)
        return {};
    held_ = ViewOf(pixels_, width_, first, end, kind_);
    return held_;
}

std::unique_ptr<TStackFrame> TFrameLoader::Keep(bool resident, TFrameSpool& spool) {
    const std::size_t rowBytes = std::size_t(width_) * SampleBytes(kind_);
    // whole means every row is held.
    const bool whole = held_.Base && held_.FirstRow == 0 && held_.EndRow == height_;
    if (resident && whole) {
        const TGreyRows rows = held_;
        held_ = {};
        return std::make_unique<TResidentFrame>(std::move(pixels_), rows, rowBytes);
    }
    // A FITS frame that is not kept resident is read from its file again.
    if (fits_)
        return std::make_unique<TFitsFrame>(path_, unit_);
    // A non-FITS frame without pixels (another kind) gets no stacking frame.
    if (!whole)
        return nullptr;
    const std::int64_t offset = spool.Append(held_, width_, height_);
    if (offset < 0)
        return nullptr;
    // Once the copy is in the spool, the decoded pixels are released, and the frame holds only an
    // offset.
    pixels_.Release();
    held_ = {};
    return std::make_unique<TSpoolFrame>(spool, offset, rowBytes);
}
