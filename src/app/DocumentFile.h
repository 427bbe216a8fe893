#pragma once
// The file behind the open document, for the views that show or write it: the document name is
// its path when it came from a file, and "Paste", "From TWAIN Device", ... when not.

#include "core/MetadataUpdate.h"

#include <QString>

class TExifData;

bool IsFileDocument(const QString& documentName);

// Writes one metadata block into the document's file; a failure is told in a warning box.
// False when nothing was written.
bool WriteDocumentMetadata(const TExifData& metadata, const QString& documentName,
                           TMetadataBlock block, bool keepTime);

extern const char* const NoFileText;
