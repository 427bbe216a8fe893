/*
 * Rewrites an image file's metadata in place. The file is read whole into memory, the metadata
 * object writes either its EXIF block and comment or its IPTC block into those bytes, and the
 * result is written back through TAtomicFile. The file's times are read before anything else, so
 * they can be put back after the write when asked.
 */
#include "core/MetadataUpdate.h"

#include "core/AtomicFile.h"
#include "core/ExifData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes,
                   std::string& reason) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    // Reads in 64 KiB chunks appended to bytes, so the file size need not be known first; a
    // zero-byte read ends the loop both at end of file and on error, and ferror tells the two
    // apart.
    unsigned char chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        reason = "the file could not be read";
    return !failed;
}

bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes,
                    std::string& reason) {
    TAtomicFile file(path);
    if (file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    // A nonzero error code from the atomic file becomes its text; without one a general reason is
    // given.
    reason = file.Error() != 0 ? FileErrorText(file.Error()) : "the file could not be written";
    return false;
}

} // namespace

bool UpdateMetadataFile(const TExifData& metadata, const std::string& path, TMetadataBlock block,
                        bool keepTime, std::string& reason) {
    struct stat before {};
    // Taken before the write because replacing the file changes its times; when stat fails the
    // times are simply not restored.
    const bool haveTimes = stat(path.c_str(), &before) == 0;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes, reason))
        return false;
    // exif and !exif are passed together, so exactly one of the two kinds of block is written.
    const bool exif = block == TMetadataBlock::ExifAndComment;
    if (!metadata.WriteBlocksInto(bytes, exif, !exif, reason))
        return false;
    if (!WriteWholeFile(path, bytes, reason))
        return false;
    if (keepTime && haveTimes) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return true;
}
