// zelvane-cli metadata IN: what the FITS header, EXIF and IPTC views show for an image.

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/ExifData.h"
#include "core/IptcDatasets.h"
#include "core/fimage.h"

#include <cstdio>

namespace {

// Builds a JSON array from the tags whose MakerSpecific flag equals maker. Calling it with false
// and then true splits one tag list into the exif and makerSpecific arrays. No matching tag gives
// '[]'.
std::string TagArray(const std::vector<TExifData::TTag>& tags, bool maker) {
    std::string json;
    for (const TExifData::TTag& tag : tags) {
        if (tag.MakerSpecific != maker)
            continue;
        TJsonObject entry;
        entry.Add("tag", tag.Description);
        entry.Add("value", tag.Value);
        // The comma goes only between entries, so the first entry has none before it.
        if (!json.empty())
            json += ',';
        json += entry.Text();
    }
    return "[" + json + "]";
}

void PrintText(const TFImage& image) {
    // A non-empty FITS header takes priority: its cards are printed one per line, and the EXIF,
    // comment and IPTC parts are skipped.
    if (!image.FitsHeader.empty()) {
        for (const std::string& card : image.FitsHeader)
            std::printf("%s\n", card.c_str());
        return;
    }
    const TExifData& data = *image.ExifData;
    const std::vector<TExifData::TTag> tags = data.ExifTags();
    if (!tags.empty()) {
        std::printf("[EXIF]\n");
        // The maker heading is printed once, when the first maker-specific tag is met in list
        // order.
        bool makerHeading = false;
        for (const TExifData::TTag& tag : tags) {
            if (tag.MakerSpecific && !makerHeading) {
                std::printf("[Maker Specific Data]\n");
                makerHeading = true;
            }
            std::printf("%s: %s\n", tag.Description.c_str(), tag.Value.c_str());
        }
    }
    // The comment and IPTC sections are independent of the EXIF tags, so they print even when no
    // tag exists.
    if (data.HasComment())
        std::printf("[Comment]\n%s\n", data.Comment().c_str());
    if (data.HasIptc()) {
        std::printf("[IPTC]\n");
        // IPTC fields print in the order IptcDatasets lists them, and empty values are skipped, so
        // only filled fields appear.
        for (const TIptcDataset& dataset : IptcDatasets()) {
            const std::string value = data.IptcDataset(dataset.Name);
            if (!value.empty())
                std::printf("%s: %s\n", dataset.Name, value.c_str());
        }
    }
}

void PrintJson(const std::string& path, const TFImage& image) {
    TJsonObject json;
    json.Add("file", path);
    if (!image.FitsHeader.empty()) {
        json.Add("fitsHeader", image.FitsHeader);
    } else {
        const TExifData& data = *image.ExifData;
        const std::vector<TExifData::TTag> tags = data.ExifTags();
        // For non-FITS files the exif and makerSpecific keys are always present, as '[]' when
        // there are no tags.
        json.AddJson("exif", TagArray(tags, false));
        json.AddJson("makerSpecific", TagArray(tags, true));
        if (data.HasComment())
            json.Add("comment", data.Comment());
        if (data.HasIptc()) {
            // The iptc object is added only when IPTC data exists; its keys are the dataset names
            // with non-empty values.
            TJsonObject iptc;
            for (const TIptcDataset& dataset : IptcDatasets()) {
                const std::string value = data.IptcDataset(dataset.Name);
                if (!value.empty())
                    iptc.Add(dataset.Name, value);
            }
            json.AddJson("iptc", iptc.Text());
        }
    }
    std::printf("%s\n", json.Text().c_str());
}

int RunMetadata(const TCliArgs& args) {
    args.ExpectPositionals(1);
    const std::string& path = args.Positionals()[0];
    TFImage image;
    if (!CliLoadImage(path, image))
        return ExitFailure;
    // --json switches the whole output to one JSON line. Both paths return ExitOk once the image
    // has loaded.
    if (args.Flag("json"))
        PrintJson(path, image);
    else
        PrintText(image);
    return ExitOk;
}

const TCliRegistrar registrar{{
    "metadata",
    "print the FITS header, or the EXIF and IPTC fields, of an image",
    "usage: zelvane-cli metadata IN [--json]\n\n"
    "A FITS file: its header cards, one per line. A JPEG file (.jpg, .jpeg): its EXIF tags as\n"
    "\"description: value\" (the standard tags, then the maker-specific ones), its comment and\n"
    "its IPTC fields by dataset name (Copyright, ImageCaption, Keywords, DateCreated, ...).\n"
    "Other files have none of these.\n\n"
    "  --json   one JSON object: file and fitsHeader, or exif and makerSpecific (arrays of\n"
    "           {tag, value}), comment and iptc (dataset name to text)\n",
    {},
    {"json"},
    RunMetadata,
}};

} // namespace
