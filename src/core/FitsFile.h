#pragma once
// A POSIX file descriptor for reading that closes itself, with whole-buffer positioned reads.

#include <cstddef>
#include <cstdint>
#include <string>

class TFitsFile {
public:
    TFitsFile() = default;
    ~TFitsFile();
    TFitsFile(const TFitsFile&) = delete;
    TFitsFile& operator=(const TFitsFile&) = delete;

    bool OpenRead(const std::string& path);
    void Close();
    std::int64_t Size() const; // -1 on failure

    // Reads up to bytes at offset, retrying short reads; the count read (less only at the end of
    // the file), or -1 on an error.
    std::int64_t ReadAt(void* buffer, std::size_t bytes, std::int64_t offset) const;

private:
    int fd_ = -1;
};
