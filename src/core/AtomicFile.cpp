/*
 * Writes a file so that the target either keeps its old contents or gets the complete new ones.
 * Data goes to a temporary file in the target's folder, which Commit flushes, names if needed and
 * renames over the target. An unnamed O_TMPFILE file is tried first. Where that is unsupported, a
 * hidden named file is registered for removal on signals. Name() links an unnamed file to a hidden
 * name only when Commit or TempPath needs one. The first error is kept in error_ and makes Write
 * and Commit refuse. Discard, also run by the destructor, closes the file and removes an
 * uncommitted named temp file.
 */
#include "core/AtomicFile.h"

#include "core/platform/TempFileCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows symbolic links (also dangling ones) to the path of the file that is really meant.
std::string FollowLinks(std::string path) {
    // At most 40 hops. The loop stops on a path that is not a link or cannot be read by lstat, so
    // a dangling link yields its missing target.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        // A size of 0 falls back to 255 bytes. The buffer is one byte larger than needed, so a
        // completely filled buffer reveals truncation.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            break;
        link.resize(static_cast<std::size_t>(n));
        const auto slash = path.find_last_of('/');
        // A relative link is read from the link's own folder: "/a/out.fits" pointing to "b/c.fits"
        // becomes "/a/b/c.fits".
        path = link.front() == '/' || slash == std::string::npos ? link
                                                                 : path.substr(0, slash + 1) + link;
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // Keeps the trailing slash, or is empty for a bare name, so names can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the target that no file has yet: ".name.XXXXXX".
std::string CandidateName(const std::string& folder, const std::string& name) {
    // One generator per thread, seeded once.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string candidate = folder + "." + name + ".";
    for (int i = 0; i < 6; ++i)
        candidate += letters[random() % (sizeof letters - 1)];
    return candidate;
}

// The permissions of the file being replaced; a new file keeps those it was created with (0666
// less the umask).
bool ExistingMode(const std::string& target, mode_t& mode) {
    struct stat existing {};
    if (stat(target.c_str(), &existing) != 0)
        return false;
    // Permission bits plus setuid, setgid and sticky; the file type bits are dropped.
    mode = existing.st_mode & 07777;
    return true;
}

} // namespace

std::string FileErrorText(int error) {
    // Both an exhausted disk and an exhausted quota read as "disk full".
    if (error == ENOSPC || error == EDQUOT)
        return "disk full";
    return std::strerror(error);
}

// folder_ comes from the resolved target_, so the temp file sits beside the real file and the
// final rename stays within one file system.
TAtomicFile::TAtomicFile(const std::string& target)
    : target_(FollowLinks(target)), folder_(FolderOf(target_)) {
    // An unnamed file vanishes by itself whatever ends the process.
    const std::string folder = folder_.empty() ? "." : folder_;
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        return;
    // These errors mean the folder's file system cannot make unnamed files; any other error is
    // final.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error_ = errno;
        return;
    }
    // File systems without unnamed files get a named one, removed on the usual signals.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const std::string candidate = CandidateName(folder_, NameOf(target_));
        fd_ = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = candidate;
            registered_ = strdup(temp_.c_str());
            // If registration fails, the copy is freed and the file is still used, but it is not
            // removed on signals.
            if (registered_ && !RegisterTempFile(registered_)) {
                std::free(registered_);
                registered_ = nullptr;
            }
        } else if (errno != EEXIST) {
            error_ = errno;
            return;
        }
    }
    // Every attempt collided.
    if (fd_ < 0 && error_ == 0)
        error_ = EEXIST;
}

TAtomicFile::~TAtomicFile() {
    Discard();
}

void TAtomicFile::Discard() {
    // fd_ becomes -1 and registered_ null, so a second call does nothing more.
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    // After a commit the temp name has been renamed away and must not be unlinked.
    if (!temp_.empty() && !committed_)
        unlink(temp_.c_str());
    if (registered_) {
        UnregisterTempFile(registered_);
        std::free(registered_);
        registered_ = nullptr;
    }
}

bool TAtomicFile::Name() {
    if (!temp_.empty())
        return true;
    if (fd_ < 0)
        return false;
    // Linking this /proc entry with AT_SYMLINK_FOLLOW gives the open unnamed file a name in the
    // folder.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = CandidateName(folder_, NameOf(target_));
        // Registered before it exists, so that no moment is left in which a signal would leave
        // it behind.
        char* copy = strdup(candidate.c_str());
        const bool watched = copy && RegisterTempFile(copy);
        int linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) // no /proc: the privileged way
            linked = linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            temp_ = candidate;
            // On success the registration's string is owned by registered_ and freed by Discard.
            registered_ = watched ? copy : nullptr;
            if (!watched)
                std::free(copy);
            return true;
        }
        const int error = errno;
        if (watched)
            UnregisterTempFile(copy);
        std::free(copy);
        // Only a collision retries; any other error ends naming.
        if (error != EEXIST) {
            Fail(error);
            return false;
        }
    }
    Fail(EEXIST);
    return false;
}

const std::string& TAtomicFile::TempPath() {
    // Names an unnamed file as a side effect; if naming fails, the returned path stays empty.
    Name();
    return temp_;
}

void TAtomicFile::Fail(int error) {
    // Keeps the first error; a zero code becomes EIO, so error_ is non-zero after any Fail.
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

bool TAtomicFile::Write(const void* data, std::size_t bytes) {
    if (fd_ < 0 || error_ != 0)
        return false;
    const auto* p = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the loop continues from where it stopped. An
    // interrupted call is retried.
    while (bytes > 0) {
        const ssize_t n = write(fd_, p, bytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        // A write that accepts nothing would loop forever, so it counts as a full disk.
        if (n == 0) {
            Fail(ENOSPC);
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TAtomicFile::Commit() {
    // Refuses after any error and on a second commit.
    if (fd_ < 0 || error_ != 0 || committed_)
        return false;
    mode_t mode = 0;
    // A replaced file's mode is copied over; a new target keeps the creation mode. fsync puts the
    // data on disk before the rename can expose it.
    if ((ExistingMode(target_, mode) && fchmod(fd_, mode) != 0) || fsync(fd_) != 0) {
        Fail(errno);
        return false;
    }
    // A writer that opened the named file itself may have replaced it: flush what the name holds.
    if (!temp_.empty()) {
        const int named = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (named < 0 || fsync(named) != 0) {
            Fail(errno);
            if (named >= 0)
                close(named);
            return false;
        }
        close(named);
    }
    // An unnamed file needs a name for rename to act on.
    if (!Name())
        return false;
    const int fd = fd_;
    // fd_ is cleared before close, so Discard never closes the descriptor twice, even if close
    // fails.
    fd_ = -1;
    if (close(fd) != 0) {
        Fail(errno);
        return false;
    }
    // rename replaces the target in one step; readers see either the old file or the new one.
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    // Set before Discard so that it skips the unlink and only drops the signal registration.
    committed_ = true;
    Discard();
    // The rename itself reaches the disk with the folder.
    const int folder = open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY);
    // The result of the folder flush does not change the outcome, since the file is already in
    // place.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

std::string TAtomicFile::FailureText() const {
    // Empty when nothing failed, otherwise "target: reason.".
    return error_ != 0 ? target_ + ": " + FileErrorText(error_) + "." : "";
}
