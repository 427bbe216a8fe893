/*
 * Decides whether a document name is the path of an existing file, and writes one metadata block
 * into that file. A failed write becomes a warning box that names the block and the file and gives
 * the reason.
 */
#include "app/DocumentFile.h"

#include "core/Messages.h"

#include <QFileInfo>

const char* const NoFileText =
    "This image does not come from a file, so there is no file to show or update.";

bool IsFileDocument(const QString& documentName) {
    const QFileInfo info(documentName);
    // An empty name, a relative name such as "Paste", a directory or a missing path all give
    // false. isFile is false for anything that does not exist.
    return !documentName.isEmpty() && info.isAbsolute() && info.isFile();
}

bool WriteDocumentMetadata(const TExifData& metadata, const QString& documentName,
                           TMetadataBlock block, bool keepTime) {
    if (!IsFileDocument(documentName))
        return false;
    std::string reason;
    // reason is read only when the update fails, as the warning's detail.
    if (UpdateMetadataFile(metadata, documentName.toStdString(), block, keepTime, reason))
        return true;
    TMessage message;
    message.Kind = TMessageKind::Warning;
    message.Text = (block == TMetadataBlock::Iptc ? "The IPTC data could not be written to "
                                                  : "The EXIF comment could not be written to ") +
                   documentName.toStdString() + ".";
    message.Detail = "The file is unchanged: " + reason + ".";
    ShowMessage(message);
    return false;
}
