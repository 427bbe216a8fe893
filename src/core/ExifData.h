#pragma once
// EXIF and IPTC blocks of a JPEG file, read by path and written back into a saved JPEG.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TExifData {
public:
    TExifData();
    ~TExifData();

    // Reads both blocks of the file; false (and empty) when the file has none or is unreadable.
    bool ReadFromFile(const std::string& path);
    void Clear();
    bool Empty() const;
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& path) { fileName_ = path; }

    // Pixel size recorded in the EXIF block (0 when absent).
    int PixelWidth() const;
    int PixelHeight() const;
    void SetPixelSize(int width, int height);

    // Writes the blocks and the comment into the JPEG file held in memory (its pixels
    // untouched); false on failure, with the bytes as they were.
    bool WriteInto(std::vector<std::uint8_t>& jpeg) const;

    // Tag key and interpreted value of every EXIF entry, in file order.
    std::vector<std::pair<std::string, std::string>> ExifEntries() const;
    std::vector<std::pair<std::string, std::string>> IptcEntries() const;

    // What the EXIF view lists: each tag's description and interpreted value, the standard tags
    // first, then the maker-specific ones.
    struct TTag {
        std::string Description;
        std::string Value;
        bool MakerSpecific = false;
    };
    bool HasExif() const;
    std::vector<TTag> ExifTags() const;

    // The JPEG comment segment.
    bool HasComment() const;
    const std::string& Comment() const;
    void SetComment(const std::string& text);

    // IPTC datasets by name (IptcDatasets.h), as UTF-8 text; a repeatable dataset's values are
    // joined by line breaks. HasIptc: the file had an IPTC segment, or CreateIptc made one.
    bool HasIptc() const;
    void CreateIptc();
    std::string IptcDataset(const std::string& name) const;
    // Sets (or with empty text removes) a dataset; false for a name that is not in the table.
    bool SetIptcDataset(const std::string& name, const std::string& text);

    // The bytes of a JPEG file with this object's EXIF block and comment (exifBlock) or its IPTC
    // block (iptcBlock) written into them, the rest of the file as it was; false with a reason.
    bool WriteBlocksInto(std::vector<unsigned char>& file, bool exifBlock, bool iptcBlock,
                         std::string& reason) const;

    struct TBlocks;

private:
    std::unique_ptr<TBlocks> blocks_;
    std::string fileName_;
};
