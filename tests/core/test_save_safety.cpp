// A save that cannot be completed keeps the old file and says why; an interrupted one leaves
// nothing behind; a symbolic link keeps pointing at the saved file.

#include "adjust/StatisticsReport.h"
#include "core/AtomicFile.h"
#include "core/ExifData.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "core/platform/TempFileCleanup.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts the entries directly inside the folder, without recursing. The tests use this to detect
// temporary files left behind.
std::size_t Entries(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Files may grow to `bytes` in this scope; a write beyond fails with EFBIG, as a full disk
// fails a write with ENOSPC.
class TFileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
    // test process. Only the soft limit is lowered, so the saved limit can be restored.
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and then the previous handler, so the process is not left with a
    // small limit.
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // The limits in force before construction, put back by the destructor.
    rlimit saved_{};
    // The SIGXFSZ handler that was in force before construction.
    void (*previous_)(int) = SIG_DFL;
};

// Noise, so that no format packs the image into the few bytes a failing disk still takes.
std::uint32_t Noise(int x, int y) {
    // Multiplies each coordinate by its own constant, XORs the products, then shifts, multiplies
    // and XORs again, so that neighbouring pixels get unrelated values.
    std::uint32_t v =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

// A 300x200 colour image whose channels take the low three bytes of the noise word. That is 180000
// bytes of samples, far beyond the 4096 bytes the failing saves may write.
std::unique_ptr<TFImage> Colour() {
    return MakeRgb24(300, 200, [](int x, int y) {
        const std::uint32_t v = Noise(x, y);
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(v),
                                           static_cast<std::uint8_t>(v >> 8),
                                           static_cast<std::uint8_t>(v >> 16)};
    });
}

// The 16-bit grey counterpart, used by the FITS and 16-bit TIFF rows.
std::unique_ptr<TFImage> Grey() {
    return MakeGrey16(300, 200,
                      [](int x, int y) { return static_cast<std::uint16_t>(Noise(x, y)); });
}

} // namespace

TEST(SaveSafety, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    struct Row {
        const char* name;
        const char* file;
        bool grey;
        bool exif;
    };
    // The FITS and 16-bit TIFF rows use the grey image, since FITS refuses a 24-bit colour image.
    const Row rows[] = {
        {"TIFF", "out.tif", false, false},          {"PNG", "out.png", false, false},
        {"BMP", "out.bmp", false, false},           {"JPEG", "out.jpg", false, false},
        {"JPEG with EXIF", "out.jpg", false, true}, {"TARGA", "out.tga", false, false},
        {"PPM", "out.ppm", false, false},           {"FITS", "out.fits", true, false},
        {"16-bit TIFF", "out.tiff", true, false},
    };
    TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.Path(row.file);
        // The old contents are seeded so the test can check that a failed save leaves them
        // untouched.
        WriteBytes(path, "previous contents");
        auto image = row.grey ? Grey() : Colour();
        if (row.exif)
            image->ExifData->SetPixelSize(300, 200);
        TMessageRecorder messages;
        {
            // The limit applies only to this save. The checks and the successful save that follow
            // can write freely.
            const TFileSizeLimit limit(4096);
            EXPECT_EQ(SaveImageByExtension(*image, path), -1);
        }
        // The old bytes survive, so the save must not truncate or overwrite the target before it
        // has finished.
        EXPECT_TRUE(FileBytes(path) == "previous contents");
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().Kind, TMessageKind::Error);
        // The detail must carry the system's text for EFBIG, so the cause reaches the user.
        EXPECT_NE(messages.Last().Detail.find(std::strerror(EFBIG)), std::string::npos)
            << messages.Last().Text << " / " << messages.Last().Detail;
        // A failed save leaves the image's FileName empty; the successful save below sets it to
        // the path.
        EXPECT_TRUE(image->FileName.empty());
        // Only the seeded file may remain, so any partial temporary file must have been removed.
        EXPECT_EQ(Entries(dir.Path()), 1u) << "a temporary file was left";
        std::filesystem::remove(path);

        // The same save with room to write succeeds.
        EXPECT_EQ(SaveImageByExtension(*image, path), 0);
        EXPECT_EQ(image->FileName, path);
        std::filesystem::remove(path);
    }
}

// A format's own writer that refuses the image (PNG and JPEG limit the width) says why.
TEST(SaveSafety, AWriterThatRefusesTheImageSaysWhy) {
    // The widths are chosen beyond the limits of each format's writer, as the comment above notes.
    const struct {
        const char* File;
        int Width;
        const char* Reason;
    } rows[] = {
        {"wide.png", 1000001, "The PNG writer refused the image: "},
        {"wide.jpg", 65501, "The JPEG writer refused the image: "},
    };
    TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.File);
        const std::string path = dir.Path(row.File);
        WriteBytes(path, "previous contents");
        const auto image = MakeRgb24(row.Width, 1, [](int x, int) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x), 0, 0};
        });
        TMessageRecorder messages;
        EXPECT_EQ(SaveImageByExtension(*image, path), -1);
        EXPECT_TRUE(FileBytes(path) == "previous contents");
        ASSERT_EQ(messages.Count(), 1u);
        const std::string detail = messages.Last().Detail;
        EXPECT_EQ(messages.Last().Text, "An error occurred saving this file.");
        // rfind at position 0 checks that the detail starts with the reason. The next check
        // requires more than one character after it, so the writer's own message must be included.
        EXPECT_EQ(detail.rfind(row.Reason, 0), 0u) << detail;
        EXPECT_GT(detail.size(), std::strlen(row.Reason) + 1) << detail;
        EXPECT_EQ(Entries(dir.Path()), 1u) << "a temporary file was left";
        std::filesystem::remove(path);
    }
}

TEST(SaveSafety, FullDiskIsCalledSo) {
    // Both the disk-full and quota codes read "disk full"; any other code falls back to strerror.
    EXPECT_EQ(FileErrorText(ENOSPC), "disk full");
    EXPECT_EQ(FileErrorText(EDQUOT), "disk full");
    EXPECT_EQ(FileErrorText(EACCES), std::strerror(EACCES));
}

TEST(SaveSafety, ReportsAndWorkbooksAreWrittenWholeOrNotAtAll) {
    TTempDir dir;
    TStatisticsReport report;
    // Two hundred noisy grey images give the report enough content for the 1024-byte limit below
    // to stop both writers.
    for (int i = 0; i < 200; ++i)
        report.AddImage(*Grey());
    for (const char* name : {"report.csv", "report.xlsx"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path(name);
        WriteBytes(path, "previous contents");
        const bool csv = std::string(name).ends_with(".csv");
        {
            const TFileSizeLimit limit(1024);
            EXPECT_FALSE(csv ? report.SaveCsv(path) : WriteStatisticsWorkbook(report.Rows(), path));
        }
        EXPECT_EQ(FileBytes(path), "previous contents");
        // For the CSV only the seeded file exists. The workbook's folder also holds report.csv
        // from the first pass, hence 2. In both cases no temporary file is left.
        EXPECT_EQ(Entries(dir.Path()), csv ? 1u : 2u);
    }
}

TEST(SaveSafety, AReadOnlyFolderIsNamedAsTheCause) {
    // Root bypasses permission bits, so the save would succeed and the test would mean nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TTempDir dir;
    std::filesystem::create_directory(dir.Path("locked"));
    // With read and execute only, the folder can be entered but no file can be created in it, so
    // the save fails with EACCES.
    std::filesystem::permissions(dir.Path("locked"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    TMessageRecorder messages;
    EXPECT_EQ(Colour()->SaveToFile(dir.Path("locked/out.png")), -1);
    EXPECT_NE(messages.Last().Detail.find(std::strerror(EACCES)), std::string::npos);
    std::filesystem::permissions(dir.Path("locked"), std::filesystem::perms::owner_all);
}

TEST(SaveSafety, ALinkKeepsPointingAtTheSavedFile) {
    TTempDir dir;
    std::filesystem::create_directory(dir.Path("real"));
    const std::string target = dir.Path("real/picture.png");
    WriteBytes(target, "old");
    // The relative target is resolved against the link's own folder, pointing at real/picture.png.
    std::filesystem::create_symlink("real/picture.png", dir.Path("link.png"));
    // A link to a file that does not exist yet gets it.
    std::filesystem::create_symlink(dir.Path("real/new.fits"), dir.Path("dangling.fits"));

    auto image = Colour();
    // Saving through the link must write the target and leave the link in place, not replace it
    // with a regular file.
    ASSERT_EQ(image->SaveToFile(dir.Path("link.png")), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.png")));
    TFImage back;
    // Reads the target directly, proving that the new pixels went through the link.
    ASSERT_GE(back.LoadFromFile(target), 0);
    EXPECT_TRUE(SamePixels(*image, back));

    auto grey = Grey();
    ASSERT_EQ(grey->SaveAsFits(dir.Path("dangling.fits")), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("dangling.fits")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path("real/new.fits")));
    // real holds only picture.png and new.fits, so no temporary file remains beside the targets.
    EXPECT_EQ(Entries(dir.Path("real")), 2u);
}

TEST(SaveSafety, TheOldFilesPermissionsAreKept) {
    TTempDir dir;
    const std::string path = dir.Path("private.png");
    WriteBytes(path, "old");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    // The existing file is mode 0600, and the save must carry that mode over to the new contents.
    ASSERT_EQ(Colour()->SaveToFile(path), 0);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A new file gets the usual ones.
    const mode_t mask = umask(027);
    ASSERT_EQ(Colour()->SaveToFile(dir.Path("new.png")), 0);
    umask(mask);
    using std::filesystem::perms;
    // A new file gets 0666 less the umask: 0666 & ~027 gives 0640, which is owner read and write
    // plus group read.
    EXPECT_EQ(std::filesystem::status(dir.Path("new.png")).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read);
}

TEST(SaveSafety, NamedTemporaryFilesGoWithTheSignalsThatEndTheProgram) {
    TTempDir dir;
    // Each signal that ends the program by default is tried in turn.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string path = dir.Path(".picture.png.tmp");
        WriteBytes(path, "half a picture");
        // The signal is raised in a forked child so that it ends only the child, not the test
        // runner.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The registered file must be removed on the signal, yet the child must still die by
            // that same signal, as the WTERMSIG check confirms.
            RegisterTempFile(path.c_str());
            raise(signal);
            _exit(0); // not reached: the signal ends the child
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(SaveSafety, APathWritersTemporaryFileIsCleanedUpOnTheWay) {
    // A writer that needs a path gets a named file; it is gone whether or not the save ends.
    TTempDir dir;
    {
        // The temporary file is created as soon as the object is constructed, beside the target
        // under the prefix ".book.xlsx.". Leaving the scope without finishing removes it and
        // creates no book.xlsx, so the folder ends up empty.
        TAtomicFile file(dir.Path("book.xlsx"));
        ASSERT_TRUE(file.Ok());
        const std::string temp = file.TempPath();
        EXPECT_TRUE(std::filesystem::exists(temp));
        EXPECT_EQ(temp.find(dir.Path(".book.xlsx.")), 0u);
    }
    EXPECT_EQ(Entries(dir.Path()), 0u);
}
