/*
 * A test host that either borrows a caller's image or owns an empty one of its own.
 * ReplaceDocument clears the undo store and takes ownership of the new image, and status and
 * progress calls are appended to the public record vectors.
 */
#include "support/RecordingHost.h"

TRecordingHost::TRecordingHost(TFImage& image, TUiDispatcher* dispatcher)
    : document_(&image), dispatcher_(dispatcher) {}

TRecordingHost::TRecordingHost(TUiDispatcher* dispatcher)
    : document_(nullptr), owned_(std::make_unique<TFImage>()), dispatcher_(dispatcher) {
    // document_ can point into owned_ only once owned_ has been constructed in the initialiser
    // list.
    document_ = owned_.get();
}

void TRecordingHost::SetStatusText(TStatusPanel panel, const std::string& text) {
    StatusTexts.push_back(std::to_string(static_cast<int>(panel)) + ":" + text);
}

bool TRecordingHost::ReplaceDocument(std::unique_ptr<TFImage> image, const std::string& name,
                                     bool) {
    // Undo entries belong to the old document, so they are dropped before it is replaced.
    Undo.UndoDiscard();
    owned_ = std::move(image);
    document_ = owned_.get();
    DocumentName = name;
    return true;
}

void TRecordingHost::TPanel::Progress(double fraction, const std::string& text) {
    // When text is empty, the record holds the percent text for fraction instead.
    host_.Progress.push_back(text.empty() ? PercentText(PercentOf(fraction)) : text);
    host_.Fractions.push_back(fraction);
}
