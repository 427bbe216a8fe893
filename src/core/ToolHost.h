#pragma once
// What a tool may ask of the window that holds the document. The main window implements it;
// tests implement it with a recorder. Tools reach the application only through here, so no
// tool folder includes the application's headers. Every call comes on the user-interface
// thread. Besides the document and its undo store everything has a do-nothing default, for
// hosts without a window (benchmarks, batch runs).

#include "core/Progress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDataContainerUndo;
class TFImage;
class TUiDispatcher;

// A circle drawn over the picture: centre and radius in image pixels (a pixel's centre is at
// +0.5), colour 0xRRGGBB, and a label beside it ("" for none).
struct TViewCircle {
    float X = 0, Y = 0, Radius = 0;
    std::uint32_t Colour = 0;
    std::string Label;
    bool operator==(const TViewCircle&) const = default;
};

// The main window's status-bar panels.
enum TStatusPanel {
    PanelHint = 0,
    PanelSize = 1,
    PanelZoom = 2,
    PanelPosition = 3,
    PanelValue = 4,
    PanelProgress = 5,
};

class TToolHost {
public:
    virtual ~TToolHost() = default;

    // The open document; the object changes when a document replaces it, so read it when a
    // tool opens rather than keeping it.
    virtual TFImage& Document() = 0;
    // Where threads post and synchronise; null where no worker may run.
    virtual TUiDispatcher* Dispatcher() { return nullptr; }

    // The undo snapshot of the document before a tool changes it; false when it could not be
    // taken (Undo is then off). Undo's action follows.
    virtual bool UndoSave() { return false; }
    virtual void UndoDiscard() {}
    // For tools that take the snapshot themselves at the right moment (resize, flips); they
    // call MarkModified and EnableActions after the change.
    virtual TDataContainerUndo& UndoStore() = 0;
    // The document holds a change that is not saved (UndoSave marks it by itself).
    virtual void MarkModified() {}

    // The image view: repaint from the display bitmap; size the paint surface to the image at
    // the current zoom; choose the zoom that fits the window.
    virtual void RepaintView() {}
    virtual void ResizeView() {}
    virtual void FitToWindow() {}
    // Every action's enabled state from the document's kind, Undo's from the snapshot.
    virtual void EnableActions() {}
    // The display-mode window: back to "Min and Max" (not applied) and recomputed; or only
    // recomputed.
    virtual void ResetDisplayMode() {}
    virtual void RefreshDisplayMode() {}

    // The progress panel of the status bar: "<n>%" or a tool's text, cleared by Done.
    virtual TProgressSink& ProgressPanel() {
        static TQuietSink quiet;
        return quiet;
    }
    virtual void SetStatusText(TStatusPanel /*panel*/, const std::string& /*text*/) {}

    // A document made elsewhere (paste, acquisition, combines) replaces the open one: the undo
    // snapshot is discarded, caption and document name set, the image fitted and shown. False
    // when the user kept an open document with unsaved changes (image is then dropped).
    virtual bool ReplaceDocument(std::unique_ptr<TFImage> image, const std::string& name,
                                 bool refreshDisplayMode) = 0;
    // The open document's name as the caption shows it: its path when it came from a file.
    virtual std::string DocumentFileName() { return {}; }

    // For a tool that works on the image view itself (photometry). handler runs on a press of
    // any button on the view, at image pixel (x, y): the pointer position divided by the zoom,
    // rounded.
    virtual void OnViewPress(std::function<void(int x, int y)> /*handler*/) {}
    // handler runs whenever the actions are set again for the document: after it was
    // replaced, restored by Undo or changed by a tool, once it is in place.
    virtual void OnDocumentChange(std::function<void()> /*handler*/) {}
    // What is drawn over the picture at the view's zoom, replacing what was; empty: nothing.
    virtual void SetViewCircles(std::vector<TViewCircle> /*circles*/) {}

private:
    struct TQuietSink : TProgressSink {
        void Progress(double, const std::string&) override {}
    };
};
