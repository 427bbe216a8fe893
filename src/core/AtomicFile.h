#pragma once
// Saving never loses the old file: the new one is written into a temporary file in the target's
// folder, every write checked, then flushed to the disk and renamed over the target. The
// temporary file has no name while it is written (where the file system allows), so an
// interrupted save leaves nothing behind; a named one is removed on SIGINT, SIGTERM and SIGHUP.
// A target that is a symbolic link is not replaced: the file it points to is.

#include <cstddef>
#include <string>

class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& target);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // False when no temporary file could be made (FailureText() says why).
    bool Ok() const { return fd_ >= 0; }
    // Read-write descriptor of the temporary file, positioned where the last write ended.
    int Fd() const { return fd_; }
    // Names the temporary file, for writers that open it by path themselves.
    const std::string& TempPath();
    // The file that is replaced: the target with symbolic links followed.
    const std::string& Target() const { return target_; }

    // Writes all bytes at the current position; false (and the error kept) when they did not all
    // land. After a failure every later write fails too.
    bool Write(const void* data, std::size_t bytes);
    // Records a failure found by a writer of its own (the first one is kept).
    void Fail(int error);
    bool Failed() const { return error_ != 0; }

    // Flushes the file to the disk, gives it the old file's permissions (or the usual ones) and
    // renames it over the target. False, with the old file untouched, when anything failed.
    bool Commit();

    // errno of the first failure, 0 if none.
    int Error() const { return error_; }
    // "<target>: disk full." or the system's text for the first failure; empty when the system
    // reported none (a writer that refused by itself).
    std::string FailureText() const;

private:
    bool Name();
    void Discard();

    std::string target_;
    std::string folder_;
    std::string temp_;           // empty while the temporary file has no name
    char* registered_ = nullptr; // copy of temp_ that the signal handlers may remove
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// "disk full" for ENOSPC and EDQUOT, otherwise the system's text for the error.
std::string FileErrorText(int error);
