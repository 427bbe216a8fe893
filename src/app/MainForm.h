#pragma once
// TfrmMain: the application's main window. It owns the open document, the undo store and the
// folder list, opens, steps through and saves images, shows the image in a scrolling view with
// its zoom, reports size, zoom, pointer position and pixel value in the status bar, and starts
// every tool. Tools reach it only through TToolHost.

#include "core/Progress.h"
#include "core/ToolHost.h"
#include "core/Zoom.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class TDataContainerUndo;
class TFImage;
class TPaintBox;
class TScrollBox;
class TStatusPanels;
class TUiDispatcher;
class TfrmCustomZoom;
class TfrmDisplayMode;
class TfrmJPEGOptions;
enum class TSaveWriter;
class TfrmPrint;

// Product title: the application title and the caption prefix.
extern const char* const ProductTitle;
// Address the web-site action opens.
extern const char* const ProductWebSite;

class TfrmMain : public QMainWindow, public TToolHost {
    Q_OBJECT
public:
    explicit TfrmMain(TUiDispatcher* dispatcher = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- TToolHost: what tools use ---
    TFImage& Document() override { return *image_; }
    TUiDispatcher* Dispatcher() override { return dispatcher_; }
    // Snapshot of the document before a tool writes into it; turns Undo on and marks the
    // document modified. False if no snapshot could be taken.
    bool UndoSave() override;
    void UndoDiscard() override;
    TDataContainerUndo& UndoStore() override { return *undo_; }
    // A tool that took its snapshot itself changed the document.
    void MarkModified() override { MarkModified(true); }
    // Repaints the paint surface from the display bitmap.
    void RepaintView() override;
    void ResizeView() override;
    void FitToWindow() override;
    void EnableActions() override;
    // The display-mode window: "Min and Max" again (not applied) and a fresh histogram.
    void ResetDisplayMode() override;
    // Recomputes the display-mode window when it is shown.
    void RefreshDisplayMode() override;
    TProgressSink& ProgressPanel() override { return progressPanel_; }
    void SetStatusText(TStatusPanel panel, const std::string& text) override;
    bool ReplaceDocument(std::unique_ptr<TFImage> image, const std::string& name,
                         bool refreshDisplayMode) override;
    std::string DocumentFileName() override { return documentName_.toStdString(); }
    void OnViewPress(std::function<void(int x, int y)> handler) override;
    void OnDocumentChange(std::function<void()> handler) override;
    void SetViewCircles(std::vector<TViewCircle> circles) override;

    TFImage* Image() const { return image_.get(); } // never null
    // The document was changed by a tool that took its snapshot itself (undoable), or outside
    // the snapshot (a palette edit): the caption shows "*" until the document is saved.
    void MarkModified(bool undoable);
    bool IsModified() const { return modified_; }
    // Before the document is replaced or the program ends: with unsaved changes, asks whether
    // to save them (the Save flow), discard them or cancel. True when the caller may go on.
    bool QueryUnsavedChanges();
    // Undo's state follows the store (after a tool used the store directly).
    void SyncUndoAction();
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;
    void UpdateStatus();
    // A tool hooks into its action: the action is shown and runs fn when triggered. An action
    // that the table does not have is a programming error: std::invalid_argument.
    void RegisterTool(const QString& actionName, std::function<void()> fn);
    // Replaces the document by one made elsewhere (paste, acquisition, combines): discards the
    // snapshot, sets the caption and document name, fits and shows it. False when the user
    // kept the document with unsaved changes. refreshDisplayMode (a
    // paste): recompute the display-mode window, or apply "Auto Stretch" when new images get it.
    bool AdoptDocument(std::unique_ptr<TFImage> image, const QString& documentName,
                       bool refreshDisplayMode);

    // --- main window operations ---
    bool OpenImage(const QString& path);
    void NextImage();
    void PreviousImage();
    // The save flow after the dialog: the writer chosen by the extension.
    bool SaveImageAs(const QString& path);
    void ZoomIn();
    void ZoomOut();
    void SetZoomLevel(int index);
    void SetZoomPercent(double percent);
    void ShowPixelInfo(int x, int y);
    // Panels 3 and 4 for wherever the pointer is now; empty when it is not over the image.
    void RefreshPointerReadout();
    void UndoRestore();

    const TZoom& Zoom() const { return zoom_; }
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QStringList RecentFiles() const { return recentFiles_; }
    void AddRecentFile(const QString& path);
    QStringList FolderList() const;
    int FolderIndex() const { return folderIndex_; }
    QString DocumentName() const { return documentName_; }
    TStatusPanels* StatusPanels() const { return status_; }
    TScrollBox* ScrollBox() const { return scrollBox_; }
    TPaintBox* PaintBox() const { return paintBox_; }
    TfrmDisplayMode* DisplayModeWindow() const { return displayMode_; }
    QToolBar* ToolBar() const { return toolBar_; }

    // Settings: read on first showing, written on close (public for tests).
    void ReadSettings();
    void WriteSettings();
    void ReadRecentFiles();
    void WriteRecentFiles();

signals:
    // The document object was replaced (open, step, adopt).
    void DocumentReplaced();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The progress panel: a tool's text, or its percentage; repainted at once, since a run may
    // hold the user-interface thread.
    class TProgressPanel : public TProgressSink {
    public:
        explicit TProgressPanel(TfrmMain& main) : main_(main) {}
        void Progress(double fraction, const std::string& text) override;
        void Done() override;

    private:
        TfrmMain& main_;
    };

    void CreateActions();
    void CreateMenusAndToolBar();
    void ConnectBuiltActions();
    // Clipboard, scanners, printing, properties and the metadata views (MainFormInOut.cpp).
    void ConnectInOutActions();
    void PasteImage();
    // Paste is enabled exactly while the clipboard holds an image.
    void UpdatePasteAction();
    void SelectSource();
    void AcquireImage();
    void ShowPrint();
    // The save flow after its dialog: refusal, then the JPEG or TIFF options where they apply.
    bool SaveWithOptions(const QString& path);
    // After a successful save of the document to path by writer.
    void DocumentSaved(const QString& path, TSaveWriter writer);
    void UpdateMenuVisibility();
    void RebuildRecentMenu();
    // Product title, " - " and suffix (the title alone for an empty suffix).
    void SetCaption(const QString& suffix);
    void SetModified(bool modified);
    bool LoadDocument(const QString& path);
    void StepTo(int index);
    void ShowLoaded();
    void OpenDialog();
    bool SaveDialog(); // true when the image was saved
    void ShowCustomZoom();
    void ShowDisplayMode();
    // A new image (open, step, paste, undo): "Auto Stretch" when the user asked for it; else
    // "Min and Max" selected again (resetMode) or the window only recomputed.
    void NewImageDisplayMode(bool resetMode);
    void ShowPalette();
    void WheelZoom(int steps, QPoint surfacePoint);
    // Runs a zoom change keeping the given surface point under the same viewport point.
    void ZoomKeeping(const std::function<void()>& change, QPointF anchorFraction,
                     QPoint viewportPoint);
    void ZoomKeepingCentre(const std::function<void()>& change);

    TUiDispatcher* dispatcher_ = nullptr;
    std::unique_ptr<TFImage> image_;
    std::unique_ptr<TDataContainerUndo> undo_;
    std::vector<std::string> folderList_;
    int folderIndex_ = -1;
    TZoom zoom_;
    QString documentName_;
    QStringList recentFiles_;
    bool firstShow_ = true;
    QString captionSuffix_;
    bool modified_ = false;             // changes not saved
    bool modifiedBeforeChange_ = false; // modified_ before the change Undo takes back
    bool savedSinceChange_ = false;     // that change is in a saved file

    QHash<QString, QAction*> actions_;
    QHash<QString, std::function<void()>> tools_;
    QHash<QString, QMenu*> menus_;
    QMenu* recentMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    TStatusPanels* status_ = nullptr;
    TScrollBox* scrollBox_ = nullptr;
    TPaintBox* paintBox_ = nullptr;
    TfrmDisplayMode* displayMode_ = nullptr;
    TfrmCustomZoom* customZoom_ = nullptr;
    TfrmJPEGOptions* jpegOptions_ = nullptr; // keeps its quality from one save to the next
    TfrmPrint* print_ = nullptr;             // keeps its scale and centring
    int sourceIndex_ = -1;                   // the scanner chosen in Select Source
    std::string sourceName_;
    TProgressPanel progressPanel_{*this};
    std::vector<std::function<void(int, int)>> viewPressHandlers_;
    std::vector<std::function<void()>> documentChangeHandlers_;
};

// The one main window (null before it is created).
TfrmMain* MainForm();
