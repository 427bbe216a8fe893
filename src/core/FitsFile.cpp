/*
 * Owns one read-only descriptor, opened by OpenRead and released by Close or the destructor, with
 * -1 meaning none is open. Size and ReadAt work on whichever file is currently open.
 */
#include "core/FitsFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFitsFile::~TFitsFile() {
    Close();
}

bool TFitsFile::OpenRead(const std::string& path) {
    // Closing first keeps a second OpenRead from leaking the earlier descriptor.
    Close();
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void TFitsFile::Close() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

std::int64_t TFitsFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t TFitsFile::ReadAt(void* buffer, std::size_t bytes, std::int64_t offset) const {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        // pread leaves the shared file position alone, so several threads may read through one
        // descriptor at once.
        const ssize_t n = pread(fd_, p + done, bytes - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}
