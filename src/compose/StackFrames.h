#pragma once
// The files of a stack, from the alignment pass to the stacking pass. A frame is opened once:
// whole, when every frame stays in memory; otherwise a FITS file has only its header and the
// rows of the alignment sample read, and the stacking pass reads its rows again band by band,
// while other formats are decoded once and copied to a temporary raw file.

#include "compose/GreyRows.h"
#include "core/FITS.h"
#include "core/ImageKind.h"
#include "core/platform/PageBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

// The pixels of one list entry as the stacking pass reads them.
class TStackFrame {
public:
    virtual ~TStackFrame() = default;
    // Every row, when the frame stays in memory; an empty view otherwise.
    virtual TGreyRows Resident() const { return {}; }
    // Rows [first, end) into out, one row after the other; 0, or -1 when they cannot be read.
    virtual int ReadRows(int first, int end, void* out) const = 0;
};

// Raw copies of decoded frames in one temporary file, removed as soon as it is made (so it
// never outlives the program).
class TFrameSpool {
public:
    TFrameSpool() = default;
    ~TFrameSpool();
    TFrameSpool(const TFrameSpool&) = delete;
    TFrameSpool& operator=(const TFrameSpool&) = delete;

    // Appends the rows [0, height) of width samples; their offset, or -1 with Error() set.
    std::int64_t Append(const TGreyRows& rows, int width, int height);
    int ReadAt(void* out, std::size_t bytes, std::int64_t offset) const;
    const std::string& Error() const { return error_; }
    // $TMPDIR, else /var/tmp (on disk where /tmp may be memory), else /tmp.
    static std::string Folder();

private:
    int fd_ = -1;
    std::int64_t end_ = 0;
    std::string error_;
};

// One entry of the list between opening and the stacking pass.
class TFrameLoader {
public:
    TFrameLoader();
    ~TFrameLoader();
    TFrameLoader(const TFrameLoader&) = delete;
    TFrameLoader& operator=(const TFrameLoader&) = delete;

    // whole: every pixel is read now. 0, or -1 after the reader's own message.
    int Open(const std::string& path, bool whole);
    int Width() const { return width_; }
    int Height() const { return height_; }
    TImageKind Kind() const { return kind_; }

    // Makes rows [first, end) available (a FITS file opened without its pixels reads them) and
    // returns the rows held; an empty view when they cannot be read.
    TGreyRows Rows(int first, int end);
    // What is held now: every row, or the rows last read.
    TGreyRows Held() const { return held_; }

    // What the stacking pass reads: these pixels (resident), or the FITS file again, or a copy
    // in the spool. Null when the spool could not take the copy (spool.Error() says why).
    std::unique_ptr<TStackFrame> Keep(bool resident, TFrameSpool& spool);

private:
    std::string path_;
    int width_ = 0, height_ = 0;
    TImageKind kind_ = TImageKind::Other;
    bool fits_ = false;
    TFitsDataUnit unit_;
    TPageBuffer pixels_; // whole frame, or the rows last read
    TGreyRows held_;
};
