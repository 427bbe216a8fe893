/*
 * The main window keeps the single open document, its undo snapshot and its zoom, and routes menu
 * and toolbar actions, view mouse events and tool callbacks to them. Actions are built from a
 * table and placed into menus and the toolbar. EnableActions enables them by the document's kind
 * and then notifies registered tools. Opening, stepping through the folder, adopting a tool's
 * image and undo each replace or restore the image, then resize the paint surface and refresh the
 * status panels and the display-mode window. Recent files are read at construction, window
 * geometry on first show, and both are written on close.
 */
#include "app/MainForm.h"

#include "app/ActionIcons.h"
#include "app/ActionTable.h"
#include "app/CustomZoomForm.h"
#include "app/DisplayModeForm.h"
#include "app/ImageView.h"
#include "app/Settings.h"
#include "app/ViewPalForm.h"
#include "core/DataContainerUndo.h"
#include "core/FileTypes.h"
#include "core/FolderList.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/Readout.h"
#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "ui/AboutForm.h"
#include "ui/DesktopOpen.h"
#include "ui/FileDialogFilter.h"
#include "ui/HelpHook.h"
#include "ui/StatusPanels.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

const char* const ProductTitle = "Zelvane Image 3.0XE";
const char* const ProductWebSite = "https://zelvane.example/";

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so MainForm() returns null once the window is gone.
TfrmMain* TheMainForm = nullptr;

constexpr int MaxRecentFiles = 8;
// Settings group holding the entries File1 to File8, most recent first.
const char* const RecentFilesGroup = "RecentFiles/FileHistory";

// Relative paths resolve against the current working directory, so one file gets the same path in
// the caption, folder list and recent list.
QString AbsolutePath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

TfrmMain* MainForm() {
    return TheMainForm;
}

TfrmMain::TfrmMain(TUiDispatcher* dispatcher, QWidget* parent)
    : QMainWindow(parent), dispatcher_(dispatcher), image_(std::make_unique<TFImage>()),
      undo_(std::make_unique<TDataContainerUndo>()) {
    TheMainForm = this;
    setObjectName(QStringLiteral("frmMain"));
    SetCaption(QString());
    setWindowIcon(AppIcon());
    setAcceptDrops(true);

    scrollBox_ = new TScrollBox(this);
    paintBox_ = new TPaintBox;
    // The paint box pulls the image and zoom through these lambdas at paint time, so it sees a
    // replaced image_ without being told.
    paintBox_->SetSource([this] { return image_.get(); }, [this] { return zoom_.Factor; });
    // The surface stays at zero size until a document is shown.
    paintBox_->resize(0, 0);
    scrollBox_->setWidget(paintBox_);
    setCentralWidget(scrollBox_);

    // Seven status panels with these pixel widths, indexed by the Panel constants.
    status_ = new TStatusPanels({300, 150, 75, 125, 200, 200, 50}, this);
    status_->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(status_);

    // The order matters: menus and the toolbar look actions up by name, and the connect steps need
    // the actions to exist.
    CreateActions();
    CreateMenusAndToolBar();
    ConnectBuiltActions();
    ConnectInOutActions();

    // The display-mode window reads the current document through the first lambda and asks for a
    // repaint through the second.
    displayMode_ =
        new TfrmDisplayMode([this] { return image_.get(); }, [this] { RepaintView(); }, this);
    displayMode_->move(300, 300);
    customZoom_ = new TfrmCustomZoom(this); // keeps its value from one opening to the next

    connect(paintBox_, &TPaintBox::PointerMoved, this, &TfrmMain::ShowPixelInfo);
    // Pressed reports paint-box pixels; dividing by the zoom gives image pixels, e.g. x = 25 at
    // zoom 4 gives 6.25, rounded to 6.
    connect(paintBox_, &TPaintBox::Pressed, this, [this](int x, int y) {
        const double zoom = zoom_.Factor;
        const int ix = static_cast<int>(RoundEven(x / zoom));
        const int iy = static_cast<int>(RoundEven(y / zoom));
        // Every handler registered through OnViewPress gets the same image coordinates, in
        // registration order.
        for (const auto& handler : viewPressHandlers_)
            handler(ix, iy);
    });
    // Leaving the surface clears the position and value panels, so they do not describe a pixel
    // the pointer has left.
    connect(scrollBox_, &TScrollBox::PointerOutsideSurface, this, [this] {
        SetStatusText(PanelPosition, QString());
        SetStatusText(PanelValue, QString());
    });
    connect(scrollBox_, &TScrollBox::WheelSteps, this, &TfrmMain::WheelZoom);

    // Recent files are read here, before the window is shown; geometry waits for the first
    // showEvent.
    ReadRecentFiles();
    // Sets the first enabled state from the empty document made in the initialiser list.
    EnableActions();
    resize(1024, 768);
}

TfrmMain::~TfrmMain() {
    if (TheMainForm == this)
        TheMainForm = nullptr;
}

// ---------------------------------------------------------------- actions, menus, toolbar

void TfrmMain::CreateActions() {
    // Each table entry becomes one QAction; entries that are not built start hidden, and
    // RegisterTool can later give them a handler and show them.
    for (const TActionSpec& spec : ActionTable()) {
        auto* action = new QAction(QString::fromUtf8(spec.Caption), this);
        action->setObjectName(QString::fromLatin1(spec.Name));
        action->setProperty("Category", static_cast<int>(spec.Category));
        const QString hint = QString::fromLatin1(spec.Hint);
        // A hint of the form "short|long" splits at the first bar into the tooltip and the status
        // tip; without a bar, both get the whole hint.
        const int bar = hint.indexOf('|');
        if (!hint.isEmpty()) {
            action->setToolTip(bar < 0 ? hint : hint.left(bar));
            action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        }
        QList<QKeySequence> keys;
        // An empty primary shortcut adds no key, but the extra shortcuts are still added.
        if (*spec.Shortcut)
            keys << QKeySequence(QString::fromLatin1(spec.Shortcut));
        for (const char* key : ExtraShortcuts(spec.Name))
            keys << QKeySequence(QString::fromLatin1(key));
        action->setShortcuts(keys);
        action->setIcon(ActionIcon(spec));
        action->setIconVisibleInMenu(false);
        action->setVisible(spec.Built);
        addAction(action); // shortcuts work while the menu bar is hidden too
        // actions_ is keyed by object name; a lookup of a name not in the table returns null.
        actions_.insert(action->objectName(), action);
    }
}

void TfrmMain::CreateMenusAndToolBar() {
    for (const TMenuSpec& spec : MenuTable()) {
        const QString path = QString::fromLatin1(spec.Path);
        const int slash = path.lastIndexOf('/');
        QMenu* menu = nullptr;
        // A path without a slash is a top-level menu, added to the menu bar in table order.
        if (slash < 0) {
            menu = menuBar()->addMenu(QString::fromLatin1(spec.Caption));
        } else {
            // Submenus are placed when their first action comes up.
            menu = new QMenu(QString::fromLatin1(spec.Caption), this);
        }
        // The object name is "mnu" plus the path without spaces or slashes, e.g. "View/Zoom Level"
        // gives "mnuViewZoomLevel".
        menu->setObjectName(QStringLiteral("mnu") + QString(path).remove(' ').replace('/', ""));
        menus_.insert(path, menu);
    }
    QSet<QString> placedSubmenus;
    for (const TActionSpec& spec : ActionTable()) {
        const QString path = QString::fromLatin1(spec.Menu);
        if (path.isEmpty())
            continue;
        QAction* action = actions_.value(QString::fromLatin1(spec.Name));
        const int slash = path.lastIndexOf('/');
        // For a top-level path, parentMenu is the action's own menu; for a submenu path, it is the
        // menu one level up, which receives the separator and the submenu entry.
        QMenu* parentMenu = menus_.value(slash < 0 ? path : path.left(slash));
        if (spec.SeparatorBefore)
            parentMenu->addSeparator();
        // Each submenu is inserted into its parent just before its first action, so its position
        // follows the action table rather than the menu table.
        if (slash >= 0 && !placedSubmenus.contains(path)) {
            parentMenu->addMenu(menus_.value(path));
            placedSubmenus.insert(path);
        }
        menus_.value(path)->addAction(action);
        // The recent-files submenu goes into the same menu, right after Open.
        if (action->objectName() == QLatin1String("acnFileOpen")) {
            recentMenu_ = parentMenu->addMenu(QStringLiteral("Open &Recent"));
            recentMenu_->setObjectName(QStringLiteral("mnuFileOpenRecent"));
        }
    }

    toolBar_ = addToolBar(QStringLiteral("Standard"));
    toolBar_->setObjectName(QStringLiteral("tlbMain"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(22, 22));
    // Only entries with a positive ToolbarPosition go on the toolbar, ordered by that number;
    // std::sort is not stable, so entries with equal positions may come out in any order.
    std::vector<const TActionSpec*> onBar;
    for (const TActionSpec& spec : ActionTable())
        if (spec.ToolbarPosition > 0)
            onBar.push_back(&spec);
    std::sort(onBar.begin(), onBar.end(), [](const TActionSpec* a, const TActionSpec* b) {
        return a->ToolbarPosition < b->ToolbarPosition;
    });
    for (const TActionSpec* spec : onBar)
        toolBar_->addAction(actions_.value(QString::fromLatin1(spec->Name)));
    // Run once here, so menus whose actions are all hidden start hidden.
    UpdateMenuVisibility();
}

void TfrmMain::UpdateMenuVisibility() {
    // A menu with nothing to offer is not shown (submenus first, then their parents).
    QList<QString> paths = menus_.keys();
    // Deepest paths come first, so a submenu's visibility is settled before its parent counts the
    // submenu's menu action.
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return a.count('/') > b.count('/'); });
    for (const QString& path : paths) {
        QMenu* menu = menus_.value(path);
        bool any = false;
        // Separators do not count, so a menu holding only separators and hidden actions is hidden.
        for (QAction* a : menu->actions())
            any = any || (!a->isSeparator() && a->isVisible());
        menu->menuAction()->setVisible(any);
    }
}

void TfrmMain::RegisterTool(const QString& actionName, std::function<void()> fn) {
    QAction* action = actions_.value(actionName);
    // A name that is not in the action table throws std::invalid_argument.
    if (!action)
        throw std::invalid_argument("no action " + actionName.toStdString() + " to register");
    tools_.insert(actionName, fn);
    // Removes every triggered connection, including one made by ConnectBuiltActions, so the action
    // runs only the registered tool.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    // The function is looked up when the action fires, so registering the same name again replaces
    // it, and an empty function does nothing.
    connect(action, &QAction::triggered, this, [this, actionName] {
        if (auto fn = tools_.value(actionName))
            fn();
    });
    action->setVisible(true);
    UpdateMenuVisibility();
}

void TfrmMain::ConnectBuiltActions() {
    // Connects a table action, found by name, to a lambda on this window.
    const auto on = [this](const char* name, auto fn) {
        connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, this, fn);
    };
    on("acnFileOpen", [this] { OpenDialog(); });
    on("acnFileSave", [this] { SaveDialog(); });
    on("acnFileSaveAs", [this] { SaveDialog(); });
    on("acnFileExit", [this] { close(); });
    on("acnEditUndo", [this] { UndoRestore(); });
    // Zoom steps from the menu or keys keep the view's centre in place, while the mouse wheel
    // keeps the point under the pointer in place (WheelZoom).
    on("acnViewZoomIn", [this] { ZoomKeepingCentre([this] { ZoomIn(); }); });
    on("acnViewZoomOut", [this] { ZoomKeepingCentre([this] { ZoomOut(); }); });
    on("acnViewZoomCustom", [this] { ShowCustomZoom(); });
    // FitToWindow resizes only when FitZoomPercent gives a value; the ResizeView after it also
    // applies the reset zoom when no value is given.
    on("acnViewFitToWindow", [this] {
        FitToWindow();
        ResizeView();
    });
    // These are nine fixed levels, acnViewZoom1 to acnViewZoom9, each passing FixedZoomLevel(n) to
    // SetZoomLevel.
    for (int n = 1; n <= 9; ++n) {
        connect(actions_.value(QStringLiteral("acnViewZoom%1").arg(n)), &QAction::triggered, this,
                [this, n] { ZoomKeepingCentre([this, n] { SetZoomLevel(FixedZoomLevel(n)); }); });
    }
    on("acnViewDisplayMode", [this] { ShowDisplayMode(); });
    on("acnImageNext", [this] { NextImage(); });
    on("acnImagePrevious", [this] { PreviousImage(); });
    on("acnImageEditPal", [this] { ShowPalette(); });
    on("acnHelpContents", [] { ShowHelpContents(); });
    on("acnHelpWeb", [] {
        OpenOnDesktop(QUrl(QString::fromLatin1(ProductWebSite)),
                      QStringLiteral("The web site could not be shown: no web browser could be "
                                     "started."));
    });
    on("acnHelpAbout", [this] {
        TfrmAbout about(this);
        about.exec();
    });
}

void TfrmMain::EnableActions() {
    // Every action is disabled, then only those whose category EnabledCategories returns for this
    // document's emptiness and kind are enabled again; an exception leaves the actions as far as
    // they were set, and the handlers below still run.
    try {
        for (QAction* action : std::as_const(actions_))
            action->setEnabled(false);
        const std::vector<TActionCategory> on = EnabledCategories(
            !image_->Empty(), KindOf(image_->BitsPerPixel, image_->IsHighPrecisionGrey));
        for (QAction* action : std::as_const(actions_)) {
            const auto category =
                static_cast<TActionCategory>(action->property("Category").toInt());
            if (std::find(on.begin(), on.end(), category) != on.end())
                action->setEnabled(true);
        }
        // Stepping goes on past a file that would not open: the folder list is still there.
        actions_.value(QStringLiteral("acnImageNext"))->setEnabled(!folderList_.empty());
        actions_.value(QStringLiteral("acnImagePrevious"))->setEnabled(!folderList_.empty());
        // Undo follows the snapshot's availability rather than the document category.
        SyncUndoAction();
        UpdatePasteAction();
    } catch (...) {
        // the actions keep what they got
    }
    // Tools that follow the document: photometry measures again, or closes for another kind.
    for (const auto& handler : documentChangeHandlers_)
        handler();
}

// Handlers are only ever added, never removed.
void TfrmMain::OnViewPress(std::function<void(int x, int y)> handler) {
    viewPressHandlers_.push_back(std::move(handler));
}

void TfrmMain::OnDocumentChange(std::function<void()> handler) {
    documentChangeHandlers_.push_back(std::move(handler));
}

void TfrmMain::SetViewCircles(std::vector<TViewCircle> circles) {
    paintBox_->SetCircles(std::move(circles));
}

void TfrmMain::SyncUndoAction() {
    actions_.value(QStringLiteral("acnEditUndo"))->setEnabled(undo_->Available());
}

// ---------------------------------------------------------------- status bar

void TfrmMain::SetStatusText(int panel, const QString& text) {
    status_->SetText(panel, text);
}

void TfrmMain::SetStatusText(TStatusPanel panel, const std::string& text) {
    SetStatusText(static_cast<int>(panel), QString::fromStdString(text));
}

QString TfrmMain::StatusText(int panel) const {
    return status_->Text(panel);
}

void TfrmMain::TProgressPanel::Progress(double fraction, const std::string& text) {
    // An empty text shows the fraction as a percentage; the status bar repaints at once, so
    // progress shows during work that blocks the event loop.
    main_.SetStatusText(PanelProgress, text.empty() ? PercentText(PercentOf(fraction)) : text);
    main_.status_->repaint();
}

void TfrmMain::TProgressPanel::Done() {
    main_.SetStatusText(PanelProgress, QString());
    main_.status_->repaint();
}

void TfrmMain::UpdateStatus() {
    // An empty document clears the size and zoom panels.
    if (image_->Empty()) {
        SetStatusText(PanelSize, QString());
        SetStatusText(PanelZoom, QString());
        return;
    }
    SetStatusText(PanelSize, QString::fromStdString(ImageSizeText(image_->Width, image_->Height,
                                                                  image_->BitsPerPixel)));
    SetStatusText(PanelZoom, QString::fromStdString(ZoomText(zoom_.Factor)));
}

void TfrmMain::ShowPixelInfo(int x, int y) {
    int ix = 0, iy = 0;
    // x and y are paint-box pixels; when PixelUnderPointer gives no image pixel, the panels keep
    // their current text.
    if (image_->Empty() || !PixelUnderPointer(*image_, zoom_.Factor, x, y, ix, iy))
        return;
    SetStatusText(PanelPosition, QString::fromStdString(PositionText(ix, iy)));
    SetStatusText(PanelValue, QString::fromStdString(PixelValueText(*image_, ix, iy)));
}

bool TfrmMain::event(QEvent* event) {
    // Status tips from hovered actions go to the hint panel instead of the status bar's temporary
    // message, and the event is consumed.
    if (event->type() == QEvent::StatusTip) {
        SetStatusText(PanelHint, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------- zoom and view

void TfrmMain::ResizeView() {
    // The surface takes the zoomed image size. The status panels and the pointer readout follow,
    // because the size, the zoom and the pixel under the pointer may all have changed.
    paintBox_->resize(ZoomedSide(image_->Width, zoom_.Factor),
                      ZoomedSide(image_->Height, zoom_.Factor));
    paintBox_->update();
    UpdateStatus();
    RefreshPointerReadout();
}

void TfrmMain::RefreshPointerReadout() {
    // The pointer has not moved, but what lies under it has (another file, undo, a new size).
    SetStatusText(PanelPosition, QString());
    SetStatusText(PanelValue, QString());
    // The cursor is mapped from global coordinates because no mouse event comes with it; a hidden
    // window or a pointer outside the viewport leaves both panels empty.
    const QPoint inView = scrollBox_->viewport()->mapFromGlobal(QCursor::pos());
    if (!isVisible() || !scrollBox_->viewport()->rect().contains(inView))
        return;
    const QPoint onSurface = paintBox_->mapFrom(scrollBox_->viewport(), inView);
    // The viewport can be larger than a small surface; only points on the surface show a pixel.
    if (paintBox_->rect().contains(onSurface))
        ShowPixelInfo(onSurface.x(), onSurface.y());
}

void TfrmMain::RepaintView() {
    paintBox_->update();
}

void TfrmMain::ZoomIn() {
    zoom_.In();
    ResizeView();
}

void TfrmMain::ZoomOut() {
    zoom_.Out();
    ResizeView();
}

void TfrmMain::SetZoomLevel(int index) {
    zoom_.SetLevel(index);
    ResizeView();
}

void TfrmMain::SetZoomPercent(double percent) {
    zoom_.SetPercent(percent);
    ResizeView();
}

void TfrmMain::FitToWindow() {
    // Reset first, so that when FitZoomPercent gives no value the zoom stays at its reset level.
    zoom_.Reset();
    const QToolBar* bar = toolBar_;
    // The menu bar, toolbar and status bar heights count only while they are shown, so hiding them
    // leaves more room for the image.
    const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : 0;
    const auto percent =
        FitZoomPercent(width(), height() - menuHeight, bar && bar->isVisible() ? bar->height() : 0,
                       status_->isVisible() ? status_->height() : 0, image_->Width, image_->Height);
    if (percent)
        SetZoomPercent(*percent);
}

void TfrmMain::ZoomKeeping(const std::function<void()>& change, QPointF anchorFraction,
                           QPoint viewportPoint) {
    // anchorFraction and viewportPoint describe the surface before the change; change is expected
    // to resize the surface, as each caller's does through ResizeView.
    change();
    // Scroll so the anchor (as a fraction of the surface) sits under the same viewport point.
    const QSize size = paintBox_->size();
    // e.g. an anchor of 0.5 on a surface now 2000 wide with a viewport point of 300 gives a scroll
    // value of 700; the scroll bar clamps values outside its range.
    scrollBox_->horizontalScrollBar()->setValue(
        static_cast<int>(anchorFraction.x() * size.width()) - viewportPoint.x());
    scrollBox_->verticalScrollBar()->setValue(static_cast<int>(anchorFraction.y() * size.height()) -
                                              viewportPoint.y());
    RefreshPointerReadout();
}

void TfrmMain::ZoomKeepingCentre(const std::function<void()>& change) {
    const QSize view = scrollBox_->viewport()->size();
    const QPoint centre(view.width() / 2, view.height() / 2);
    const QPoint onSurface = paintBox_->mapFrom(scrollBox_->viewport(), centre);
    const QSize size = paintBox_->size();
    // Along a side where the whole image is in view, its middle is what stays in the centre.
    const auto along = [](int point, int side, int viewSide) {
        // A side no longer than the viewport is not scrolled, so its middle is the anchor: a
        // surface 400 wide in a 600-wide view gives 0.5, whatever point maps to the centre.
        return side > 0 && side > viewSide ? double(point) / side : 0.5;
    };
    const QPointF fraction(along(onSurface.x(), size.width(), view.width()),
                           along(onSurface.y(), size.height(), view.height()));
    ZoomKeeping(change, fraction, centre);
}

void TfrmMain::WheelZoom(int steps, QPoint surfacePoint) {
    if (image_->Empty())
        return;
    const QSize size = paintBox_->size();
    // Beside a small image the nearest edge stays under the pointer.
    const auto along = [](int point, int side) {
        // The fraction is clamped to 0..1, so a pointer beside the surface anchors the nearest
        // edge; e.g. x = -50 on a 400-wide surface gives 0.
        return side > 0 ? std::clamp(double(point) / side, 0.0, 1.0) : 0.5;
    };
    const QPointF fraction(along(surfacePoint.x(), size.width()),
                           along(surfacePoint.y(), size.height()));
    // Taken before zooming, while the mapping still matches the old surface size.
    const QPoint viewportPoint = paintBox_->mapTo(scrollBox_->viewport(), surfacePoint);
    ZoomKeeping(
        [this, steps] {
            // Each wheel notch is one zoom step; e.g. steps = -3 calls Out three times, followed
            // by a single resize.
            for (int i = 0; i < std::abs(steps); ++i) {
                if (steps > 0)
                    zoom_.In();
                else
                    zoom_.Out();
            }
            ResizeView();
        },
        fraction, viewportPoint);
}

void TfrmMain::ShowCustomZoom() {
    // A cancelled dialog leaves the zoom unchanged.
    if (customZoom_->exec() == QDialog::Accepted)
        ZoomKeepingCentre([this] { SetZoomPercent(customZoom_->Percent()); });
}

// ---------------------------------------------------------------- documents

void TfrmMain::SetCaption(const QString& suffix) {
    // The suffix is kept, so SetModified can rebuild the title with or without the star.
    captionSuffix_ = suffix;
    // A leading "*" while the document holds changes that are not saved.
    setWindowTitle((modified_ ? QStringLiteral("*") : QString()) +
                   QString::fromLatin1(ProductTitle) +
                   (suffix.isEmpty() ? QString() : " - " + suffix));
}

void TfrmMain::SetModified(bool modified) {
    modified_ = modified;
    SetCaption(captionSuffix_);
}

void TfrmMain::MarkModified(bool undoable) {
    // A change that is not undoable, such as a palette edit, only sets the flag and keeps the
    // state remembered for the last snapshot.
    if (undoable) {
        // Undo brings back the document as it was before this change.
        modifiedBeforeChange_ = modified_;
        // Together with modifiedBeforeChange_, this decides which flag UndoRestore puts back.
        savedSinceChange_ = false;
    }
    SetModified(true);
}

bool TfrmMain::QueryUnsavedChanges() {
    // Returns true when the caller may drop the document: nothing is unsaved, the image is empty,
    // the save succeeded, or the user chose to discard.
    if (!modified_ || image_->Empty())
        return true;
    const QFileInfo file(documentName_);
    // The question names the file by its base name when the document name is absolute, otherwise
    // as stored; an unnamed document is "the image".
    const QString name = documentName_.isEmpty() ? QStringLiteral("the image")
                         : file.isAbsolute()     ? file.fileName()
                                                 : documentName_;
    TMessage question;
    question.Kind = TMessageKind::Confirmation;
    question.Text = ("Do you want to save the changes to " + name + "?").toStdString();
    question.Detail = "The image was changed since it was opened or last saved. Changes that are "
                      "not saved are lost.";
    question.Buttons = TMessageButtons::SaveDiscardCancel;
    switch (ShowMessage(question)) {
    case TMessageResult::Save:
        return SaveDialog(); // a failed or cancelled save keeps the document
    case TMessageResult::Discard:
        return true;
    default:
        return false;
    }
}

bool TfrmMain::LoadDocument(const QString& path) {
    // The snapshot goes and an empty image takes the old one's place before loading, and
    // DocumentReplaced is emitted first, so nothing works on the old document.
    UndoDiscard();
    image_ = std::make_unique<TFImage>();
    SetModified(false);
    emit DocumentReplaced();
    // A negative result from LoadFromFile counts as failure.
    const bool loaded = image_->LoadFromFile(path.toStdString()) >= 0;
    if (!loaded) {
        SetStatusText(PanelHint, QStringLiteral("Could not open image."));
        SetStatusText(PanelSize, QString());
        // The window holds an empty document now: nothing may act on the old one.
        SetCaption(QString());
        documentName_.clear();
        zoom_.Reset();
        ResizeView();
        SetStatusText(PanelSize, QString());
        EnableActions();
        RefreshDisplayMode();
    }
    // On success, the caption, folder list and actions are left to the caller, OpenImage or
    // StepTo.
    return loaded;
}

void TfrmMain::ShowLoaded() {
    zoom_.Reset();
    FitToWindow();
    ResizeView();
    // After fitting, both scroll bars go to the start, so the image's top-left corner shows.
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);
    RepaintView();
}

bool TfrmMain::OpenImage(const QString& requested) {
    // Made absolute first, so the caption, the folder lookup and the recent list all use one path.
    const QString path = AbsolutePath(requested);
    // Cancelling the question or failing to load returns false; after a failed load, the window
    // already holds an empty document.
    if (!QueryUnsavedChanges() || !LoadDocument(path))
        return false;
    ShowLoaded();
    SetCaption(path);
    UpdateStatus();
    documentName_ = path;
    folderList_ = BuildFolderList(path.toStdString());
    // folderIndex_ is the opened file's position in its folder's list, which Next and Previous
    // step from.
    folderIndex_ = FolderIndexOf(folderList_, path.toStdString());
    NewImageDisplayMode(true);
    EnableActions();
    AddRecentFile(path);
    return true;
}

void TfrmMain::StepTo(int index) {
    // An index outside the list does nothing. folderIndex_ moves before loading, so a file that
    // fails to open is stepped past on the next step.
    if (index < 0 || index >= static_cast<int>(folderList_.size()) || !QueryUnsavedChanges())
        return;
    folderIndex_ = index;
    const QString path = QString::fromStdString(folderList_[index]);
    if (!LoadDocument(path))
        return;
    ShowLoaded();
    documentName_ = path;
    EnableActions();
    SetCaption(path);
    UpdateStatus();
    NewImageDisplayMode(true);
}

void TfrmMain::NextImage() {
    // NextFolderIndex and PreviousFolderIndex compute the new index from the current one and the
    // list size.
    StepTo(NextFolderIndex(folderIndex_, static_cast<int>(folderList_.size())));
}

void TfrmMain::PreviousImage() {
    StepTo(PreviousFolderIndex(folderIndex_, static_cast<int>(folderList_.size())));
}

QStringList TfrmMain::FolderList() const {
    QStringList list;
    for (const std::string& path : folderList_)
        list << QString::fromStdString(path);
    return list;
}

bool TfrmMain::AdoptDocument(std::unique_ptr<TFImage> image, const QString& documentName,
                             bool refreshDisplayMode) {
    // Returns false for a null image or when the user keeps the current document; otherwise the
    // window takes ownership and drops any undo snapshot.
    if (!image || !QueryUnsavedChanges())
        return false;
    UndoDiscard();
    image_ = std::move(image);
    SetModified(false);
    emit DocumentReplaced();
    documentName_ = documentName;
    EnableActions();
    SetCaption(documentName);
    ShowLoaded();
    // When asked, the display mode follows the new image, stretching it if that is set for new
    // images, but it is not reset as on opening a file.
    if (refreshDisplayMode)
        NewImageDisplayMode(false);
    return true;
}

bool TfrmMain::ReplaceDocument(std::unique_ptr<TFImage> image, const std::string& name,
                               bool refreshDisplayMode) {
    return AdoptDocument(std::move(image), QString::fromStdString(name), refreshDisplayMode);
}

void TfrmMain::OpenDialog() {
    const QString folder =
        documentName_.isEmpty() ? QString() : QFileInfo(documentName_).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), folder,
                                                      QtFileFilter(OpenFilter()), nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    if (!path.isEmpty())
        OpenImage(path);
}

bool TfrmMain::SaveDialog() {
    const QFileInfo document(documentName_);
    // The start folder is used only for an absolute document name; "jpg" is passed as the default
    // suffix.
    const QString path = AskSaveFileName(
        this, QStringLiteral("Save"),
        !documentName_.isEmpty() && document.isAbsolute() ? document.absolutePath() : QString(),
        QtFileFilter(SaveFilter(SaveKindCode(*image_))), QStringLiteral("jpg"));
    // An empty path means the dialog was cancelled; otherwise SaveWithOptions writes the file and
    // gives the result.
    return !path.isEmpty() && SaveWithOptions(path);
}

bool TfrmMain::SaveImageAs(const QString& path) {
    const std::string target = path.toStdString();
    // The writer is looked up before saving, so DocumentSaved knows which kind wrote the file.
    const TSaveWriter writer = SaveWriterForPath(target);
    const bool saved = SaveImageByExtension(*image_, target) == 0;
    if (saved)
        DocumentSaved(path, writer);
    return saved;
}

void TfrmMain::DocumentSaved(const QString& path, TSaveWriter writer) {
    // Marks the last undoable change as saved, so undoing it later leaves the document flagged as
    // modified.
    savedSinceChange_ = true;
    SetModified(false);
    // Only the plain writers rename the window; JPEG, TIFF and FITS leave the caption.
    if (writer == TSaveWriter::FreeImage)
        SetCaption(path);
}

// ---------------------------------------------------------------- undo

bool TfrmMain::UndoSave() {
    // A tool is about to change the document.
    MarkModified();
    // Returns whether the container took a snapshot; the document counts as modified either way.
    const bool taken = undo_->UndoSave(*image_);
    SyncUndoAction();
    return taken;
}

void TfrmMain::UndoDiscard() {
    undo_->UndoDiscard();
    SyncUndoAction();
}

void TfrmMain::UndoRestore() {
    // A false result means nothing was restored; then only the undo action's state is refreshed.
    if (undo_->UndoRestore(*image_)) {
        // The snapshot may be of another kind (an indexed image before Resize made it colour).
        EnableActions();
        // Back to the document before the change, unless that change has been saved since.
        SetModified(savedSinceChange_ || modifiedBeforeChange_);
        NewImageDisplayMode(true);
        ResizeView();
        RepaintView();
    }
    SyncUndoAction();
}

// ---------------------------------------------------------------- display mode, palette

void TfrmMain::ResetDisplayMode() {
    displayMode_->ResetMode();
    RefreshDisplayMode();
}

void TfrmMain::NewImageDisplayMode(bool resetMode) {
    // When the display-mode window stretches new images, it stretches whatever resetMode says;
    // otherwise resetMode chooses between a reset and a recompute.
    if (displayMode_->StretchesNewImages())
        displayMode_->ApplyAutoStretch();
    else if (resetMode)
        ResetDisplayMode();
    else
        RefreshDisplayMode();
}

void TfrmMain::RefreshDisplayMode() {
    // A hidden display-mode window is not recomputed.
    if (displayMode_->isVisible())
        displayMode_->Recompute();
}

void TfrmMain::ShowDisplayMode() {
    displayMode_->show();
    displayMode_->raise();
}

void TfrmMain::ShowPalette() {
    // The palette dialog works on the current image through the first lambda and calls the second
    // after a change, which marks the document modified without an undo snapshot.
    TfrmViewPal palette([this] { return image_.get(); },
                        [this] {
                            MarkModified(false); // outside the undo snapshot
                            ResizeView();
                            RepaintView();
                        },
                        this);
    palette.exec();
}

// ---------------------------------------------------------------- recent files, settings

void TfrmMain::AddRecentFile(const QString& path) {
    // Paths that no longer exist are not added. An existing entry moves to the top, and the list
    // is cut to MaxRecentFiles.
    if (!QFileInfo::exists(path))
        return;
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    while (recentFiles_.size() > MaxRecentFiles)
        recentFiles_.removeLast();
    RebuildRecentMenu();
}

void TfrmMain::RebuildRecentMenu() {
    recentMenu_->clear();
    for (int i = 0; i < recentFiles_.size(); ++i) {
        const QString path = recentFiles_[i];
        // Entries are numbered from 1 as mnemonics. Each captures its path, so choosing it goes
        // through OpenImage and its unsaved-changes question.
        QAction* entry = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        entry->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        connect(entry, &QAction::triggered, this, [this, path] { OpenImage(path); });
    }
    // With no recent files, the submenu is disabled but stays in the menu.
    recentMenu_->setEnabled(!recentFiles_.isEmpty());
}

void TfrmMain::ReadRecentFiles() {
    recentFiles_.clear();
    QSettings settings = AppSettings();
    settings.beginGroup(QString::fromLatin1(RecentFilesGroup));
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        // Empty and duplicate entries are skipped, so gaps in File1 to File8 close up.
        if (!path.isEmpty() && !recentFiles_.contains(path))
            recentFiles_ << path;
    }
    settings.endGroup();
    RebuildRecentMenu();
}

void TfrmMain::WriteRecentFiles() {
    QSettings settings = AppSettings();
    // The group is removed first, so entries past the current list's length do not survive from an
    // earlier write.
    settings.remove(QString::fromLatin1(RecentFilesGroup));
    settings.beginGroup(QString::fromLatin1(RecentFilesGroup));
    for (int i = 0; i < recentFiles_.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), recentFiles_[i]);
    settings.endGroup();
}

void TfrmMain::ReadSettings() {
    displayMode_->hide();
    displayMode_->move(300, 300);
    customZoom_ = new TfrmCustomZoom(this); // keeps its value from one opening to the next
    QSettings settings = AppSettings();
    bool ok = settings.contains(QStringLiteral("State"));
    const int state = settings.value(QStringLiteral("State")).toInt(&ok);
    // State 1 means minimised, 2 normal with saved geometry, 3 maximised; any other value shows
    // the window maximised and skips the display-mode settings below.
    if (!ok || state < 1 || state > 3) {
        showMaximized();
        return;
    }
    if (state == 1) {
        showMinimized();
    } else if (state == 2) {
        bool okTop = false, okLeft = false, okWidth = false, okHeight = false;
        const int top = settings.value(QStringLiteral("Top")).toInt(&okTop);
        const int left = settings.value(QStringLiteral("Left")).toInt(&okLeft);
        const int w = settings.value(QStringLiteral("Width")).toInt(&okWidth);
        const int h = settings.value(QStringLiteral("Height")).toInt(&okHeight);
        // Incomplete geometry, or a width or height of zero or less, also falls back to maximised
        // and skips the display-mode settings.
        if (!(okTop && okLeft && okWidth && okHeight) || w <= 0 || h <= 0) {
            showMaximized();
            return;
        }
        setGeometry(left, top, w, h);
    } else {
        showMaximized();
    }
    bool okDmTop = false, okDmLeft = false;
    const int dmTop = settings.value(QStringLiteral("DisplayModeTop")).toInt(&okDmTop);
    const int dmLeft = settings.value(QStringLiteral("DisplayModeLeft")).toInt(&okDmLeft);
    // The client area's corner, as written: a window not yet shown has no frame to measure.
    if (okDmTop && okDmLeft)
        displayMode_->setGeometry(QRect(QPoint(dmLeft, dmTop), displayMode_->size()));
    if (settings.value(QStringLiteral("DisplayModeVisible")).toBool())
        displayMode_->show();
}

void TfrmMain::WriteSettings() {
    QSettings settings = AppSettings();
    // Uses the same state codes that ReadSettings reads; geometry is written only for a normal
    // window.
    const int state = isMinimized() ? 1 : isMaximized() ? 3 : 2;
    settings.setValue(QStringLiteral("State"), state);
    if (state == 2) {
        settings.setValue(QStringLiteral("Top"), geometry().top());
        settings.setValue(QStringLiteral("Left"), geometry().left());
        settings.setValue(QStringLiteral("Width"), geometry().width());
        settings.setValue(QStringLiteral("Height"), geometry().height());
    }
    // The display-mode window's position and visibility are written whether or not it is shown.
    settings.setValue(QStringLiteral("DisplayModeTop"), displayMode_->geometry().top());
    settings.setValue(QStringLiteral("DisplayModeLeft"), displayMode_->geometry().left());
    settings.setValue(QStringLiteral("DisplayModeVisible"), displayMode_->isVisible());
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent runs on every show; the flag limits ReadSettings to the first one.
    if (firstShow_) {
        firstShow_ = false;
        ReadSettings();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Cancelling the unsaved-changes question keeps the window open and writes no settings.
    if (!QueryUnsavedChanges()) {
        event->ignore();
        return;
    }
    WriteRecentFiles();
    WriteSettings();
    displayMode_->hide();
    UndoDiscard();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- drag and drop

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is checked; a drag whose first item is not a local file is refused.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // Only the first dropped file is opened.
    const QString path = urls.first().toLocalFile();
    // Open after the drop has finished, so the source application is not kept waiting.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenImage(path); }, Qt::QueuedConnection);
}
