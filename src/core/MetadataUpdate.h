#pragma once
// "Update" of the EXIF and IPTC views: the document's EXIF block and comment, or its IPTC block,
// written into the image file, which is replaced through a temporary file and a rename so that a
// failure leaves the photograph as it was.

#include <string>

class TExifData;

enum class TMetadataBlock { ExifAndComment, Iptc };

// keepTime puts the file's access and modification times back afterwards (a failure to do so
// is ignored). False, with the reason, when the file was left unchanged.
bool UpdateMetadataFile(const TExifData& metadata, const std::string& path, TMetadataBlock block,
                        bool keepTime, std::string& reason);
