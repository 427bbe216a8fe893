/*
 * Reads a file's EXIF, IPTC and comment blocks through Exiv2, reports pixel size and key-value
 * lists from them, and updates the pixel size before they are written into a JPEG buffer.
 */
#include "core/ExifData.h"

// Exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "core/ExifBlocks.h"

namespace {

const char* const WidthKeys[] = {"Exif.Photo.PixelXDimension", "Exif.Image.ImageWidth"};
const char* const HeightKeys[] = {"Exif.Photo.PixelYDimension", "Exif.Image.ImageLength"};

// Tries each key in order and returns the first one that has a value; 0 when neither is present.
int ReadDimension(const Exiv2::ExifData& exif, const char* const* keys) {
    for (int i = 0; i < 2; ++i) {
        auto it = exif.findKey(Exiv2::ExifKey(keys[i]));
        if (it != exif.end() && it->count() > 0)
            return static_cast<int>(it->toLong());
    }
    return 0;
}

// Each datum becomes its key paired with Exiv2's text form of its value, in block order.
template <class Data> std::vector<std::pair<std::string, std::string>> Entries(const Data& data) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& datum : data)
        entries.emplace_back(datum.key(), datum.toString());
    return entries;
}

} // namespace

TExifData::TExifData() : blocks_(std::make_unique<TBlocks>()) {}
TExifData::~TExifData() = default;

void TExifData::Clear() {
    blocks_->Exif.clear();
    blocks_->Iptc.clear();
    blocks_->Comment.clear();
    blocks_->HadIptc = false;
}

bool TExifData::Empty() const {
    return blocks_->Exif.empty() && blocks_->Iptc.empty() && blocks_->Comment.empty();
}

bool TExifData::ReadFromFile(const std::string& path) {
    // Earlier blocks are dropped first, so a failed read leaves the object empty.
    Clear();
    try {
        // Silences Exiv2's log output for the whole process, not only for this read.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        blocks_->Exif = image->exifData();
        blocks_->Iptc = image->iptcData();
        blocks_->Comment = image->comment();
        blocks_->HadIptc = !blocks_->Iptc.empty();
        // The path is kept even when the file had no metadata. In that case the result is false.
        fileName_ = path;
        return !Empty();
    } catch (const std::exception&) {
        Clear();
        return false;
    }
}

int TExifData::PixelWidth() const {
    return ReadDimension(blocks_->Exif, WidthKeys);
}
int TExifData::PixelHeight() const {
    return ReadDimension(blocks_->Exif, HeightKeys);
}

void TExifData::SetPixelSize(int width, int height) {
    // Only the keys the block already carries are adjusted, plus the usual EXIF pair.
    blocks_->Exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
    blocks_->Exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    // Only the ImageWidth and ImageLength keys are checked for and adjusted in place.
    for (const char* key : {WidthKeys[1]}) {
        auto it = blocks_->Exif.findKey(Exiv2::ExifKey(key));
        if (it != blocks_->Exif.end())
            *it = static_cast<uint32_t>(width);
    }
    for (const char* key : {HeightKeys[1]}) {
        auto it = blocks_->Exif.findKey(Exiv2::ExifKey(key));
        if (it != blocks_->Exif.end())
            *it = static_cast<uint32_t>(height);
    }
}

bool TExifData::WriteInto(std::vector<std::uint8_t>& jpeg) const {
    std::string reason;
    // Passes true for both flags of WriteBlocksInto and throws away its reason text.
    return WriteBlocksInto(jpeg, true, true, reason);
}

std::vector<std::pair<std::string, std::string>> TExifData::ExifEntries() const {
    return Entries(blocks_->Exif);
}

std::vector<std::pair<std::string, std::string>> TExifData::IptcEntries() const {
    return Entries(blocks_->Iptc);
}

#pragma GCC diagnostic pop
