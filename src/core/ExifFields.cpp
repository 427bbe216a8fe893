// The fields of TExifData that the EXIF and IPTC views show and edit.

#include "core/ExifBlocks.h"
#include "core/IptcDatasets.h"
#include "core/Utf8.h"

#include <exception>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// IPTC's code for UTF-8 text in the envelope record.
const char* const Utf8CharacterSet = "\x1B%G";
// The key SetIptcDataset looks up so that a character-set record is added only when the block has
// none.
const char* const CharacterSetKey = "Iptc.Envelope.CharacterSet";

// Empty text counts as ASCII. Any byte of 0x80 or above means the text needs a character set
// declared in the IPTC block.
bool Ascii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// Line breaks as the views show them.
std::string UnixLines(const std::string& text) {
    // "\r\n" and a lone "\r" both become "\n", and a lone "\n" is kept. For example, "a\r\nb\rc"
    // becomes "a\nb\nc".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The appended "\n" flushes the last line, and empty lines are dropped. So "a\r\n\r\nb" gives
// {"a", "b"}, and empty or blank text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : UnixLines(text) + "\n") {
        if (c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// Expects at least eight characters, which SetIptcDataset checks first. For example, "12345678"
// becomes "1234-56-78".
std::string IsoDate(const std::string& eightDigits) {
    return eightDigits.substr(0, 4) + "-" + eightDigits.substr(4, 2) + "-" +
           eightDigits.substr(6, 2);
}

} // namespace

bool TExifData::HasExif() const {
    return !blocks_->Exif.empty();
}

// Standard and maker tags go into separate lists, so each group keeps file order before the maker
// list is appended.
std::vector<TExifData::TTag> TExifData::ExifTags() const {
    std::vector<TTag> standard, maker;
    for (const auto& datum : blocks_->Exif) {
        TTag tag;
        // When the label lookup or print throws, the raw value text is used. A throw before the
        // description is set leaves it empty.
        try {
            tag.Description = datum.tagLabel();
            if (tag.Description.empty())
                tag.Description = datum.tagName();
            // The whole EXIF block is passed, so a value can be interpreted against the other tags
            // in it.
            tag.Value = datum.print(&blocks_->Exif);
        } catch (const std::exception&) {
            tag.Value = datum.toString();
        }
        tag.MakerSpecific = Exiv2::ExifTags::isMakerGroup(datum.groupName());
        (tag.MakerSpecific ? maker : standard).push_back(tag);
    }
    standard.insert(standard.end(), maker.begin(), maker.end());
    return standard;
}

bool TExifData::HasComment() const {
    return !blocks_->Comment.empty();
}

const std::string& TExifData::Comment() const {
    return blocks_->Comment;
}

void TExifData::SetComment(const std::string& text) {
    blocks_->Comment = text;
}

// Stays true after CreateIptc or any successful SetIptcDataset, even when no datasets remain.
bool TExifData::HasIptc() const {
    return blocks_->HadIptc || !blocks_->Iptc.empty();
}

void TExifData::CreateIptc() {
    blocks_->HadIptc = true;
}

// An unknown name gives an empty string, the same result as a known dataset that is absent.
std::string TExifData::IptcDataset(const std::string& name) const {
    const TIptcDataset* dataset = FindIptcDataset(name);
    if (!dataset)
        return {};
    const Exiv2::IptcData& iptc = blocks_->Iptc;
    // When the block declares UTF-8, values are taken as they are. Otherwise a value that is not
    // valid UTF-8 is read as Latin-1 and converted.
    const char* charset = iptc.detectCharset();
    const bool utf8 = charset && std::string(charset) == "UTF-8";
    const Exiv2::IptcKey key(dataset->Key);
    std::string text;
    // Datums are matched on both tag and record. A non-repeatable dataset stops at its first
    // match, while repeatable values are joined by "\n".
    for (const auto& datum : iptc) {
        if (datum.tag() != key.tag() || datum.record() != key.record())
            continue;
        std::string value = datum.toString();
        if (name == "DateCreated") {
            // Exiv2 shows dates as YYYY-MM-DD; the file holds the eight digits.
            std::string y, m, d;
            IptcDateFields(value, y, m, d);
            value = y + m + d;
        }
        if (!utf8 && !IsValidUtf8(value))
            value = Latin1ToUtf8(value);
        if (!text.empty())
            text += '\n';
        text += UnixLines(value);
        if (!dataset->Repeatable)
            break;
    }
    return text;
}

// Every existing datum of the dataset is erased first, so the call replaces the dataset rather
// than appending to it. erase returns the next iterator.
bool TExifData::SetIptcDataset(const std::string& name, const std::string& text) {
    const TIptcDataset* dataset = FindIptcDataset(name);
    if (!dataset)
        return false;
    Exiv2::IptcData& iptc = blocks_->Iptc;
    const Exiv2::IptcKey key(dataset->Key);
    for (auto it = iptc.begin(); it != iptc.end();) {
        if (it->tag() == key.tag() && it->record() == key.record())
            it = iptc.erase(it);
        else
            ++it;
    }
    // A repeatable dataset gets one datum per non-empty line. Any other dataset gets the whole
    // text as one value.
    const std::vector<std::string> values =
        dataset->Repeatable ? Lines(text) : std::vector<std::string>{UnixLines(text)};
    for (const std::string& value : values) {
        if (value.empty())
            continue;
        Exiv2::Iptcdatum datum(key);
        // The text must be exactly eight characters, YYYYMMDD. It is stored in the dashed form
        // that the datum parses.
        if (name == "DateCreated") {
            if (value.size() != 8)
                return false;
            datum.setValue(IsoDate(value));
        } else {
            datum.setValue(value);
        }
        iptc.add(datum);
    }
    // The UTF-8 marker is added only for non-ASCII text. A character-set record that already
    // exists is left as it was.
    if (!Ascii(text) && iptc.findKey(Exiv2::IptcKey(CharacterSetKey)) == iptc.end())
        iptc[CharacterSetKey] = std::string(Utf8CharacterSet);
    blocks_->HadIptc = true;
    return true;
}

bool TExifData::WriteBlocksInto(std::vector<unsigned char>& file, bool exifBlock, bool iptcBlock,
                                std::string& reason) const {
    try {
        // Mutes Exiv2's global log, so parsing problems reach the caller only through exceptions
        // and the reason text.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        // The blocks were read from JPEG files; other formats keep their own structure there.
        if (image->imageType() != Exiv2::ImageType::jpeg) {
            reason = "it is not a JPEG file";
            return false;
        }
        // The file's existing metadata is read first, so the blocks that are not replaced survive
        // writeMetadata.
        image->readMetadata();
        if (exifBlock) {
            image->setExifData(blocks_->Exif);
            image->setComment(blocks_->Comment);
        }
        if (iptcBlock)
            image->setIptcData(blocks_->Iptc);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // After writing, the in-memory stream is reopened and rewound, so the whole rewritten file
        // can be read from its start.
        if (io.open() != 0 || io.seek(0, Exiv2::BasicIo::beg) != 0) {
            reason = "the metadata could not be written";
            return false;
        }
        const long size = static_cast<long>(io.size());
        const Exiv2::DataBuf bytes = io.read(size);
        io.close();
        if (bytes.size_ <= 0 || bytes.size_ != size) {
            reason = "the metadata could not be written";
            return false;
        }
        // The caller's bytes are replaced only here. Every failure path leaves them as they were.
        file.assign(bytes.pData_, bytes.pData_ + bytes.size_);
        return true;
    } catch (const std::exception& error) {
        reason = error.what();
        return false;
    }
}

#pragma GCC diagnostic pop
