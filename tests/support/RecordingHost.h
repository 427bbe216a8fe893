#pragma once
// A TToolHost for tests: holds a document (or borrows one), keeps a real undo store, and counts
// or records every call a tool makes of its window.

#include "core/DataContainerUndo.h"
#include "core/Progress.h"
#include "core/ToolHost.h"
#include "core/fimage.h"

#include <memory>
#include <string>
#include <vector>

class TRecordingHost : public TToolHost {
public:
    // Borrows image (which must outlive the host); dispatcher may be null.
    explicit TRecordingHost(TFImage& image, TUiDispatcher* dispatcher = nullptr);
    // With an empty document of its own until Borrow.
    explicit TRecordingHost(TUiDispatcher* dispatcher = nullptr);
    // The open document is image from now on.
    void Borrow(TFImage& image) { document_ = &image; }

    TFImage& Document() override { return *document_; }
    TUiDispatcher* Dispatcher() override { return dispatcher_; }
    bool UndoSave() override { return Undo.UndoSave(*document_); }
    void UndoDiscard() override { Undo.UndoDiscard(); }
    TDataContainerUndo& UndoStore() override { return Undo; }
    void RepaintView() override { ++Repaints; }
    void ResizeView() override { ++Resizes; }
    void FitToWindow() override { ++Fits; }
    void EnableActions() override { ++ActionUpdates; }
    void ResetDisplayMode() override { ++ModeResets; }
    void RefreshDisplayMode() override { ++ModeRefreshes; }
    TProgressSink& ProgressPanel() override { return panel_; }
    void SetStatusText(TStatusPanel panel, const std::string& text) override;
    bool ReplaceDocument(std::unique_ptr<TFImage> image, const std::string& name,
                         bool refreshDisplayMode) override;

    TDataContainerUndo Undo;
    int Repaints = 0, Resizes = 0, Fits = 0, ActionUpdates = 0, ModeResets = 0, ModeRefreshes = 0;
    // The progress panel's texts in order ("" for each Done), and its fractions.
    std::vector<std::string> Progress;
    std::vector<double> Fractions;
    std::vector<std::string> StatusTexts;
    std::string DocumentName;

private:
    class TPanel : public TProgressSink {
    public:
        explicit TPanel(TRecordingHost& host) : host_(host) {}
        void Progress(double fraction, const std::string& text) override;
        void Done() override { host_.Progress.push_back(""); }

    private:
        TRecordingHost& host_;
    };

    TFImage* document_;
    std::unique_ptr<TFImage> owned_;
    TUiDispatcher* dispatcher_;
    TPanel panel_{*this};
};
