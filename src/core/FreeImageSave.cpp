/*
 * Saves FreeImage bitmaps either into a TAtomicFile through custom I/O callbacks or into a byte
 * vector through a FreeImage memory stream. SaveBitmapTo gives FreeImage a TCheckedStream, whose
 * writes gather in a 1 MiB buffer until a read, a seek or the final Flush pushes them to the file.
 * NoteFreeImageMessage keeps writer text in a thread_local string. SaveFailureText returns that
 * text when the file reports no system failure text.
 */
#include "core/FreeImageSave.h"

#include "core/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// FreeImage's writers call write_proc with a few bytes at a time (a PNM value, a BMP row); they
// are gathered here and reach the file in large writes. Seeks and reads (TIFF goes back to patch
// its directory) first flush what is gathered.
class TCheckedStream {
public:
    explicit TCheckedStream(TAtomicFile& file) : file_(file) { buffer_.reserve(Capacity); }

    unsigned Write(const void* data, unsigned size, unsigned count) {
        const std::size_t bytes = static_cast<std::size_t>(size) * count;
        if (file_.Failed())
            return 0;
        // Gathered bytes go out before this write would overflow the buffer, which keeps the file
        // in call order.
        if (buffer_.size() + bytes > Capacity && !Flush())
            return 0;
        // A write of 1 MiB or more goes straight to the file, skipping the buffer.
        if (bytes >= Capacity) {
            if (!file_.Write(data, bytes))
                return 0;
        } else {
            const auto* p = static_cast<const std::uint8_t*>(data);
            buffer_.insert(buffer_.end(), p, p + bytes);
        }
        // The return value counts items, not bytes, matching what the write callback reports; 0
        // means failure.
        return count;
    }

    unsigned Read(void* data, unsigned size, unsigned count) {
        // Flushing first lets a read see bytes written earlier, and the size 0 check keeps the
        // division below from dividing by zero.
        if (!Flush() || size == 0)
            return 0;
        const std::size_t bytes = static_cast<std::size_t>(size) * count;
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t n = read(file_.Fd(), static_cast<char*>(data) + done, bytes - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // Only whole items count: 10 bytes read with size 4 return 2.
        return static_cast<unsigned>(done / size);
    }

    int Seek(long offset, int origin) {
        if (!Flush())
            return -1;
        return lseek(file_.Fd(), offset, origin) < 0 ? -1 : 0;
    }

    long Tell() const {
        const off_t at = lseek(file_.Fd(), 0, SEEK_CUR);
        // Gathered bytes have not reached the descriptor yet, so they are added to its position.
        return at < 0 ? -1 : static_cast<long>(at + static_cast<off_t>(buffer_.size()));
    }

    bool Flush() {
        if (buffer_.empty())
            return !file_.Failed();
        const bool ok = file_.Write(buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }

private:
    static constexpr std::size_t Capacity = std::size_t(1) << 20;
    TAtomicFile& file_;
    std::vector<std::uint8_t> buffer_;
};

// What FreeImage said during the save running on this thread.
thread_local std::string writerMessage;

TCheckedStream& Stream(fi_handle handle) {
    return *static_cast<TCheckedStream*>(handle);
}

unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return Stream(handle).Write(buffer, size, count);
}
unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return Stream(handle).Read(buffer, size, count);
}
int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
    return Stream(handle).Seek(offset, origin);
}
long DLL_CALLCONV TellProc(fi_handle handle) {
    return Stream(handle).Tell();
}

} // namespace

bool SaveBitmapTo(TAtomicFile& file, FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags) {
    if (!file.Ok() || !bitmap)
        return false;
    // The message is cleared so that text from an earlier save on this thread is not reported for
    // this one.
    writerMessage.clear();
    TCheckedStream stream(file);
    FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
    const bool saved = FreeImage_SaveToHandle(format, bitmap, &io, &stream, flags);
    // The stream is flushed even when the save failed, and the result counts only if both steps
    // succeeded.
    const bool flushed = stream.Flush();
    return saved && flushed && !file.Failed();
}

bool EncodeBitmap(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags,
                  std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    writerMessage.clear();
    FIMEMORY* memory = FreeImage_OpenMemory();
    if (!memory)
        return false;
    bool ok = FreeImage_SaveToMemory(format, bitmap, memory, flags);
    BYTE* data = nullptr;
    DWORD size = 0;
    // The memory stream's bytes are copied out before FreeImage_CloseMemory releases them.
    if (ok && FreeImage_AcquireMemory(memory, &data, &size) && data)
        bytes.assign(data, data + size);
    else
        ok = false;
    FreeImage_CloseMemory(memory);
    return ok;
}

std::string SaveFailureText(const TAtomicFile& file) {
    const std::string system = file.FailureText();
    return system.empty() ? writerMessage : system;
}

void NoteFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
    std::string text = message ? message : "";
    // Trailing newlines, spaces and periods are dropped so the message ends in exactly one period;
    // "bad depth." followed by a newline becomes "bad depth".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        return;
    // FIF_UNKNOWN, or a format with no name, is called "image".
    const char* name = format == FIF_UNKNOWN ? nullptr : FreeImage_GetFormatFromFIF(format);
    writerMessage =
        std::string("The ") + (name ? name : "image") + " writer refused the image: " + text + ".";
}
