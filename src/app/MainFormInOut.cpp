// The main window's ways in and out besides opening and saving: the clipboard, scanners,
// printing, the save options and the views of the file and its metadata.
#include "app/AcquireForm.h"
#include "app/Clipboard.h"
#include "app/FITSHeaderForm.h"
#include "app/FilePropertiesForm.h"
#include "app/IPTCForm.h"
#include "app/JPEGOptions.h"
#include "app/MainForm.h"
#include "app/MetadataForm.h"
#include "app/SelectSourceForm.h"
#include "app/TIFFOptionsForm.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "print/PrintForm.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Document name given to every page the scanner delivers.
const char* const AcquiredName = "From TWAIN Device";

} // namespace

void TfrmMain::ConnectInOutActions() {
    // Looks the action up by name in actions_ and ties its trigger to fn, with the window as the
    // connection's context.
    const auto on = [this](const char* name, auto fn) {
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, fn);
    };
    on("acnEditCopy", [this] { CopyToClipboard(*image_); });
    on("acnEditPaste", [this] { PasteImage(); });
    on("acnEditClearClipboard", [] { ClearClipboard(); });
    on("acnFileSelectSource", [this] { SelectSource(); });
    on("acnFileAcquire", [this] { AcquireImage(); });
    on("acnFilePrint", [this] { ShowPrint(); });
    on("acnFileProperties", [this] {
        // A fresh dialog for each trigger; only the print and JPEG options windows are kept
        // between uses.
        TfrmFileProperties properties(this);
        properties.Execute(documentName_);
    });
    on("acnViewEXIF", [this] {
        TfrmMetadata exif(this);
        exif.Execute(*image_, documentName_);
    });
    on("acnViewIPTC", [this] {
        TfrmIPTC iptc(this);
        iptc.Execute(*image_, documentName_);
    });
    on("acnViewFITSHeader", [this] {
        TfrmFITSHeader header(this);
        header.Execute(*image_);
    });
    // dataChanged fires only when the clipboard changes, so the call below sets Paste's initial
    // state.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TfrmMain::UpdatePasteAction);
    UpdatePasteAction();
}

void TfrmMain::UpdatePasteAction() {
    if (QAction* paste = Action(QStringLiteral("acnEditPaste")))
        paste->setEnabled(ClipboardHasImage());
}

void TfrmMain::PasteImage() {
    // Checked again when the action runs; with no image in the clipboard nothing replaces the
    // document.
    if (!ClipboardHasImage())
        return;
    // The result is ignored: false only means the user kept the current document.
    AdoptDocument(ImageFromClipboard(), QStringLiteral("Paste"), true);
}

void TfrmMain::SelectSource() {
    TfrmSelectSource chooser(this);
    TScanDevice device;
    // Execute starts from the previous choice and fills device; a negative index means no source,
    // and the kept name is cleared.
    sourceIndex_ = chooser.Execute(sourceIndex_, device);
    sourceName_ = sourceIndex_ >= 0 ? device.Name : std::string();
}

void TfrmMain::AcquireImage() {
    // With no source yet, Select Source opens first; if the user still picks none, nothing is
    // scanned.
    if (sourceIndex_ < 0)
        SelectSource();
    if (sourceIndex_ < 0)
        return;
    TScanDevice device;
    device.Name = sourceName_;
    TfrmAcquire acquire(this);
    // Every page replaces the document in turn and the last one stays. A scan is saved nowhere
    // yet, so closing or opening another file asks; the pages of this one scan replace each
    // other without asking.
    bool adopted = false;
    // Called once per page. Page 1 is adopted and then marked modified. For page 2, adopted is
    // true, so the flag is cleared first and AdoptDocument does not ask about page 1. If the user
    // cancels at page 1, adopted stays false and the next page asks again.
    acquire.Execute(device, [this, &adopted](std::unique_ptr<TFImage> image) {
        if (adopted)
            SetModified(false);
        adopted = AdoptDocument(std::move(image), QString::fromLatin1(AcquiredName), true);
        if (adopted)
            MarkModified(false);
    });
}

void TfrmMain::ShowPrint() {
    // Created once and parented to the window, so its settings last across prints.
    if (!print_)
        print_ = new TfrmPrint(this);
    print_->Execute(*image_, documentName_);
}

bool TfrmMain::SaveWithOptions(const QString& path) {
    const std::string target = path.toStdString();
    // A refused save writes nothing and reports failure.
    if (RefuseSave(*image_, target))
        return false;
    const TSaveWriter writer = SaveWriterForPath(target);
    bool saved = false;
    switch (writer) {
    case TSaveWriter::Jpeg:
        if (!jpegOptions_)
            jpegOptions_ = new TfrmJPEGOptions(this);
        saved = jpegOptions_->Execute(*image_, path);
        break;
    case TSaveWriter::Tiff: {
        TfrmTIFFOptions options(this);
        saved = options.Execute(*image_, path);
        break;
    }
    // Other writers take the plain save path and return its result as is, without the
    // DocumentSaved call below.
    default:
        return SaveImageAs(path);
    }
    if (saved)
        DocumentSaved(path, writer);
    return saved;
}
