// The main window offscreen: actions and their enablement, open/step/save flows, recent files,
// settings, zoom and painting, undo, the display-mode and palette windows, help, drag and drop.

#include "app/ActionTable.h"
#include "app/DisplayModeForm.h"
#include "app/ImageView.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "app/ViewPalForm.h"
#include "core/DataContainerUndo.h"
#include "core/Zoom.h"
#include "core/fimage.h"
#include "geometry/Resize.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/SkyFrame.h"
#include "support/TempDir.h"
#include "ui/AboutForm.h"
#include "ui/DesktopOpen.h"
#include "ui/FileDialogFilter.h"
#include "ui/HelpHook.h"
#include "ui/RangeSlider.h"
#include "ui/SpinEdit.h"
#include "ui/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The caption the main window shows for a document: the fixed program prefix, " - ", then the path
// or name.
QString Title(const QString& suffix) {
    return QStringLiteral("Zelvane Image 3.0XE - ") + suffix;
}

// 4 x 3 RGB24 image with red = shade, green = x and blue = y. Different shades let files be told
// apart by their pixels.
std::unique_ptr<TFImage> SmallColour(std::uint8_t shade = 9) {
    return MakeRgb24(4, 3, [shade](int x, int y) {
        return std::array<std::uint8_t, 3>{shade, std::uint8_t(x), std::uint8_t(y)};
    });
}

// Writes a small PNG and returns its path.
QString WritePng(const TTempDir& dir, const std::string& name, std::uint8_t shade = 9) {
    const std::string path = dir.Path(name);
    // SaveToFile returns 0 on success. qFatal ends the whole run, since the test cannot go on
    // without the file.
    if (SmallColour(shade)->SaveToFile(path) != 0)
        qFatal("cannot write %s", path.c_str());
    return QString::fromStdString(path);
}

bool Enabled(TfrmMain& main, const char* name) {
    // An unknown name aborts with qFatal instead of dereferencing null, so a misspelt action stops
    // the run.
    QAction* action = main.Action(QString::fromLatin1(name));
    if (!action)
        qFatal("no action %s", name);
    return action->isEnabled();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test slot. Settings are wiped so recent files, placement and the
    // auto-stretch preference cannot carry over from one test to the next.
    void init() { AppSettings().clear(); }

    void EveryActionOfTheTableExistsWithCategoryAndShortcut() {
        TfrmMain main;
        // The action table has 55 entries. Each must exist as an action with that object name and
        // with its category in the Category property.
        QCOMPARE(static_cast<int>(ActionTable().size()), 55);
        for (const TActionSpec& spec : ActionTable()) {
            QAction* action = main.Action(QString::fromLatin1(spec.Name));
            QVERIFY2(action, spec.Name);
            QCOMPARE(action->objectName(), QString::fromLatin1(spec.Name));
            QCOMPARE(action->property("Category").toInt(), static_cast<int>(spec.Category));
        }
        QCOMPARE(main.Action("acnViewZoomIn")->shortcut(),
                 QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
        QCOMPARE(main.Action("acnViewZoomOut")->shortcut(),
                 QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
        QCOMPARE(main.Action("acnViewFitToWindow")->shortcut(), QKeySequence(Qt::Key_F7));
        QCOMPARE(main.Action("acnImageNext")->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(main.Action("acnFileOpen")->statusTip(), QString("Open a file"));
        QCOMPARE(main.Action("acnFileOpen")->toolTip(), QString("Open"));
        QCOMPARE(main.windowTitle(), QString("Zelvane Image 3.0XE"));
        // Hints land in the first status panel, not in a message over all panels.
        QStatusTipEvent tip(main.Action("acnFileSaveAs")->statusTip());
        // A status-tip event, like the one an action sends on hover, goes to the main form. Its
        // text must land in PanelHint while the size panel stays visible.
        QApplication::sendEvent(&main, &tip);
        QCOMPARE(main.StatusText(PanelHint), QString("Save this image with a different name"));
        QVERIFY(main.StatusPanels()->Panel(PanelSize)->isVisibleTo(&main));
    }

    void ToolsAreHiddenUntilRegistered() {
        TfrmMain main;
        QVERIFY(main.Action("acnFileOpen")->isVisible());
        // A tool action stays hidden until RegisterTool supplies its handler. After that, one
        // trigger runs the handler once.
        QVERIFY(!main.Action("acnProcessLRGB")->isVisible());
        int runs = 0;
        main.RegisterTool("acnProcessLRGB", [&runs] { ++runs; });
        QVERIFY(main.Action("acnProcessLRGB")->isVisible());
        main.Action("acnProcessLRGB")->trigger();
        QCOMPARE(runs, 1);
    }

    void EnablementFollowsTheImageKind() {
        // Each case pairs an image kind with the expected enabled state of the six actions named
        // below, in the same order.
        struct Case {
            const char* Kind;
            std::unique_ptr<TFImage> Image;
            // Save, EditPal, EXIF, FITSHeader, Gamma, Print
            bool On[6];
        };
        std::vector<Case> cases;
        // An empty image enables none of the six. 8-bit indexed enables Save and palette editing;
        // RGB24 and RGB48 enable Save, EXIF, Gamma and Print; 16-bit and float grey enable Save,
        // FITS header, Gamma and Print; packed colour enables only Save.
        cases.push_back({"empty", std::make_unique<TFImage>(), {0, 0, 0, 0, 0, 0}});
        auto indexed = std::make_unique<TFImage>();
        indexed->Allocate(true, 4, 4, 8);
        cases.push_back({"Indexed8", std::move(indexed), {1, 1, 0, 0, 0, 0}});
        cases.push_back({"RGB24", SmallColour(), {1, 0, 1, 0, 1, 1}});
        cases.push_back({"RGB48",
                         MakeRgb48(2, 2,
                                   [](int, int) {
                                       return std::array<std::uint16_t, 3>{1, 2, 3};
                                   }),
                         {1, 0, 1, 0, 1, 1}});
        cases.push_back(
            {"Grey16", MakeGrey16(2, 2, [](int, int) { return 5; }), {1, 0, 0, 1, 1, 1}});
        cases.push_back(
            {"GreyFloat", MakeGreyFloat(2, 2, [](int, int) { return 0.5f; }), {1, 0, 0, 1, 1, 1}});
        auto packed = std::make_unique<TFImage>();
        // The three masks split each 16-bit pixel into separate colour fields, giving the packed
        // case.
        packed->Allocate(false, 2, 2, 16, 0xF800, 0x07E0, 0x001F);
        cases.push_back({"packed 16-bit colour", std::move(packed), {1, 0, 0, 0, 0, 0}});

        const char* names[6] = {"acnFileSave",       "acnImageEditPal", "acnViewEXIF",
                                "acnViewFITSHeader", "acnProcessGamma", "acnFilePrint"};
        TfrmMain main;
        // A hidden action is never enabled: show the tools as if they were built.
        for (const char* name : names)
            main.RegisterTool(QString::fromLatin1(name), [] {});
        // Each adopt replaces the previous document. The images are moved out of the cases, so the
        // loop can only run once.
        for (Case& c : cases) {
            main.AdoptDocument(std::move(c.Image), "Paste", false);
            for (int i = 0; i < 6; ++i)
                QVERIFY2(Enabled(main, names[i]) == c.On[i],
                         qPrintable(QString("%1: %2").arg(c.Kind, names[i])));
            QVERIFY(Enabled(main, "acnFileOpen"));
            QVERIFY(Enabled(main, "acnHelpAbout"));
            // No folder behind an adopted image: nothing to step through.
            QVERIFY(!Enabled(main, "acnImageNext"));
            // An adopted document starts with no undo snapshot.
            QVERIFY(!Enabled(main, "acnEditUndo"));
        }
    }

    void OpenStepsThroughTheFolderAndWraps() {
        TTempDir dir;
        // Two PNGs and a TIFF form the folder list. The text file is left out, so the list has
        // three entries.
        const QStringList written = {WritePng(dir, "a.png", 1), WritePng(dir, "b.png", 2),
                                     WritePng(dir, "c.tif", 3)};
        WriteBytes(dir.Path("notes.txt"), "text");
        TfrmMain main;
        QVERIFY(main.OpenImage(written[1]));
        QCOMPARE(main.windowTitle(), Title(written[1]));
        QCOMPARE(main.DocumentName(), written[1]);
        const QStringList list = main.FolderList();
        QCOMPARE(list.size(), 3);
        // FolderIndex is the opened file's position in the list, whatever order the list has.
        const int start = main.FolderIndex();
        QCOMPARE(list.value(start), written[1]);
        QVERIFY(Enabled(main, "acnImageNext"));

        // Stepping wraps around. Three Nexts from start come back to start, and Previous from
        // start shows (start + 2) % 3, the entry before it.
        main.NextImage();
        QCOMPARE(main.windowTitle(), Title(list[(start + 1) % 3]));
        main.NextImage();
        main.NextImage();
        QCOMPARE(main.FolderIndex(), start);
        main.PreviousImage();
        QCOMPARE(main.windowTitle(), Title(list[(start + 2) % 3]));
        // Stepping leaves the recent files alone.
        QCOMPARE(main.RecentFiles(), QStringList{written[1]});
        // The size panel reads width x height x bits per pixel.
        QCOMPARE(main.StatusText(PanelSize), QString("4 x 3 x 24 BPP"));
    }

    void SteppingGoesOnPastAFileThatWillNotOpen() {
        TTempDir dir;
        const QString first = WritePng(dir, "a.png", 1);
        WriteBytes(dir.Path("b.png"), "not an image at all");
        WritePng(dir, "c.png", 3);
        TMessageRecorder messages;
        TfrmMain main;
        QVERIFY(main.OpenImage(first));
        const QStringList list = main.FolderList();
        QCOMPARE(list.size(), 3);
        // Step until the broken file comes up; Next stays on and moves past it.
        for (int i = 0; i < 3 && !main.Image()->Empty(); ++i)
            main.NextImage();
        // At most three steps reach the broken b.png, which leaves an empty image and the hint.
        // Stepping stays enabled in both directions.
        QVERIFY(main.Image()->Empty());
        QCOMPARE(main.StatusText(PanelHint), QString("Could not open image."));
        QVERIFY(Enabled(main, "acnImageNext"));
        QVERIFY(Enabled(main, "acnImagePrevious"));
        // Next from the broken file opens c.png, Previous returns to the broken one, and Previous
        // again reaches a.png.
        main.NextImage();
        QVERIFY(!main.Image()->Empty());
        main.PreviousImage();
        QVERIFY(main.Image()->Empty());
        main.PreviousImage();
        QVERIFY(!main.Image()->Empty());
    }

    void ReadoutFollowsTheImageUnderAStillPointer() {
        TTempDir dir;
        WritePng(dir, "a.png", 10);
        WritePng(dir, "b.png", 20);
        TfrmMain main;
        main.resize(600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.OpenImage(QString::fromStdString(dir.Path("a.png"))));
        // The real cursor is placed over paint-box pixel (1, 1), so the readout can be refreshed
        // from it when the image changes.
        QCursor::setPos(main.PaintBox()->mapToGlobal(QPoint(1, 1)));
        main.ShowPixelInfo(1, 1);
        const QString first = main.StatusText(PanelValue);
        QVERIFY(first.startsWith(" [R: 10,") || first.startsWith(" [R: 20,"));
        // Stepping to the other file refreshes the value panel for the still pointer. The red
        // differs because the files were written with shades 10 and 20.
        main.NextImage();
        QVERIFY2(main.StatusText(PanelValue) != first, qPrintable(main.StatusText(PanelValue)));
        QVERIFY(main.StatusText(PanelValue).startsWith(" [R: "));
        // Off the image the panels are cleared rather than left with the old image's value.
        QCursor::setPos(main.PaintBox()->mapToGlobal(QPoint(300, 300)));
        // With the pointer at (300, 300), outside the 4 x 3 image, an image change clears the
        // value panel. Compare PointerReadout, where ShowPixelInfo beyond the image keeps the old
        // text.
        main.PreviousImage();
        QCOMPARE(main.StatusText(PanelValue), QString());
    }

    void UndoSetsTheActionsForTheRestoredKind() {
        TfrmMain main;
        main.RegisterTool("acnImageEditPal", [] {});
        main.RegisterTool("acnProcessGamma", [] {});
        auto indexed = std::make_unique<TFImage>();
        // Allocate returns 0 on success. RefreshDisplay builds the display before the image is
        // adopted.
        QCOMPARE(indexed->Allocate(true, 8, 8, 8), 0);
        indexed->RefreshDisplay();
        main.AdoptDocument(std::move(indexed), "Paste", false);
        QVERIFY(Enabled(main, "acnImageEditPal"));
        // The resize is called directly and stores its snapshot in the main form's undo store.
        // SyncUndoAction and EnableActions then bring the actions in line by hand, as an action
        // would.
        QVERIFY(ResizeImage(*main.Image(), ResampleMethod::Bilinear, 4, 4, &main.UndoStore()).Ok());
        main.SyncUndoAction();
        main.EnableActions();
        QVERIFY(Enabled(main, "acnProcessGamma")); // colour now
        // Undo brings back the 8-bit indexed image, and enablement follows it: palette editing on,
        // Gamma off.
        main.Action("acnEditUndo")->trigger();
        QCOMPARE(int(main.Image()->BitsPerPixel), 8);
        QVERIFY(Enabled(main, "acnImageEditPal"));
        QVERIFY(!Enabled(main, "acnProcessGamma"));
    }

    void FailedOpenReportsAndLeavesAnEmptyDocument() {
        TTempDir dir;
        const QString good = WritePng(dir, "good.png");
        WriteBytes(dir.Path("broken.png"), "not an image at all");
        TMessageRecorder messages;
        TfrmMain main;
        QVERIFY(main.OpenImage(good));
        // A failed open leaves an empty document rather than the previous good image. Expected are
        // messages, the hint, a blank size panel and Save disabled.
        QVERIFY(!main.OpenImage(QString::fromStdString(dir.Path("broken.png"))));
        QVERIFY(messages.Count() >= 1);
        QCOMPARE(main.StatusText(PanelHint), QString("Could not open image."));
        QCOMPARE(main.StatusText(PanelSize), QString());
        QVERIFY(main.Image()->Empty());
        QVERIFY(!Enabled(main, "acnFileSave"));
    }

    void RecentFilesKeepEightNewestFirst() {
        TTempDir dir;
        QStringList paths;
        // Nine files, r0.png to r8.png, overflow the list of eight.
        for (int i = 0; i < 9; ++i)
            paths << WritePng(dir, std::string("r").append(std::to_string(i)).append(".png"));
        {
            TfrmMain main;
            for (const QString& path : paths)
                QVERIFY(main.OpenImage(path));
            // After nine opens the list holds r8 down to r1, and r0 has fallen off the end.
            QCOMPARE(main.RecentFiles().size(), 8);
            QCOMPARE(main.RecentFiles().first(), paths[8]);
            QVERIFY(!main.RecentFiles().contains(paths[0]));
            // Reopening r4 moves it to the front without duplicating it: r4, r8, r7, r6, r5, r3,
            // r2, r1.
            QVERIFY(main.OpenImage(paths[4]));
            QCOMPARE(main.RecentFiles().first(), paths[4]);
            QCOMPARE(main.RecentFiles().size(), 8);
            // A path that does not exist is not added.
            main.AddRecentFile(QString::fromStdString(dir.Path("missing.png")));
            QCOMPARE(main.RecentFiles().first(), paths[4]);
            main.WriteRecentFiles();
            // Menu entries are numbered with an accelerator: "&1 " followed by the path.
            QCOMPARE(main.findChild<QAction*>("mnuRecent1")->text(), "&1 " + paths[4]);
        }
        QSettings settings = AppSettings();
        // The form has been destroyed by now. The stored list keeps the order above, File1 = r4
        // and File8 = r1, and a new form reads it back.
        QCOMPARE(settings.value("RecentFiles/FileHistory/File1").toString(), paths[4]);
        QCOMPARE(settings.value("RecentFiles/FileHistory/File8").toString(), paths[1]);
        TfrmMain again;
        QCOMPARE(again.RecentFiles().first(), paths[4]);
        QCOMPARE(again.RecentFiles().size(), 8);
    }

    void FirstStartIsMaximisedAndPlacementIsRemembered() {
        QPoint client; // the display-mode window is stored by its client area
        {
            TfrmMain main;
            main.show();
            // With no stored placement the window opens maximised, with the display-mode window
            // hidden at (300, 300).
            QVERIFY(main.isMaximized());
            QVERIFY(!main.DisplayModeWindow()->isVisible());
            QCOMPARE(main.DisplayModeWindow()->pos(), QPoint(300, 300));
            main.showNormal();
            main.setGeometry(40, 50, 700, 500);
            main.DisplayModeWindow()->show();
            main.DisplayModeWindow()->move(120, 130);
            // The stored position is the display-mode window's geometry, not its frame position,
            // so the restored pos() below equals the move target.
            client = main.DisplayModeWindow()->geometry().topLeft();
            main.WriteSettings();
        }
        QSettings settings = AppSettings();
        // State and Width are read back as WriteSettings stored them. A new form restores the
        // normal geometry and shows the display-mode window where it was.
        QCOMPARE(settings.value("State").toInt(), 2);
        QCOMPARE(settings.value("Width").toInt(), 700);
        QCOMPARE(settings.value("DisplayModeLeft").toInt(), client.x());
        TfrmMain again;
        again.show();
        QVERIFY(!again.isMaximized());
        QCOMPARE(again.geometry(), QRect(40, 50, 700, 500));
        QVERIFY(again.DisplayModeWindow()->isVisible());
        QCOMPARE(again.DisplayModeWindow()->pos(), QPoint(120, 130));
    }

    void SavingRenamesOnlyForPlainWriters() {
        TTempDir dir;
        TfrmMain main;
        QVERIFY(main.OpenImage(WritePng(dir, "start.png")));
        const QString png = QString::fromStdString(dir.Path("copy.png"));
        // A PNG save renames the document, so the caption shows the new path.
        QVERIFY(main.SaveImageAs(png));
        QCOMPARE(main.windowTitle(), Title(png));
        const QString jpg = QString::fromStdString(dir.Path("copy.jpg"));
        // A JPEG save writes the file, but the caption keeps the PNG path.
        QVERIFY(main.SaveImageAs(jpg));
        QVERIFY(QFileInfo::exists(jpg));
        QCOMPARE(main.windowTitle(), Title(png));
    }

    void UndoFollowsTheSnapshot() {
        TTempDir dir;
        TfrmMain main;
        main.AdoptDocument(MakeGrey16(3, 2, [](int x, int) { return 100 + x; }), "Paste", false);
        QVERIFY(!Enabled(main, "acnEditUndo"));
        // UndoSave takes a single-level snapshot. Undo restores 100 + 0 = 100 at (0, 0) and then
        // disables itself.
        QVERIFY(main.UndoSave());
        QVERIFY(Enabled(main, "acnEditUndo"));
        main.Image()->SetGrey16(0, 0, 9);
        main.Action("acnEditUndo")->trigger();
        QCOMPARE(int(main.Image()->Grey16At(0, 0)), 100);
        QVERIFY(!Enabled(main, "acnEditUndo"));
        // A second Undo has nothing to do.
        main.UndoRestore();
        QCOMPARE(int(main.Image()->Grey16At(0, 0)), 100);

        QVERIFY(main.UndoSave());
        TMessageRecorder discard(TMessageResult::Discard); // the changed image is let go
        // Opening another file after discarding the changes empties the undo store.
        QVERIFY(main.OpenImage(WritePng(dir, "next.png")));
        QVERIFY(!Enabled(main, "acnEditUndo"));
        QVERIFY(!main.UndoStore().Available());
    }

    void TheCaptionShowsUnsavedChanges() {
        TTempDir dir;
        TfrmMain main;
        const QString path = WritePng(dir, "start.png");
        QVERIFY(main.OpenImage(path));
        QVERIFY(!main.IsModified());
        // Every change Undo can take back marks the document; Undo of the only change clears it.
        QVERIFY(main.UndoSave());
        // Each snapshot marks the document and adds "*" to the caption. Undoing the only change
        // clears the mark.
        QVERIFY(main.IsModified());
        QCOMPARE(main.windowTitle(), "*" + Title(path));
        main.UndoRestore();
        QVERIFY(!main.IsModified());
        QCOMPARE(main.windowTitle(), Title(path));
        // A save clears the mark; undoing a change that was saved makes the image differ from
        // the file again.
        QVERIFY(main.UndoSave());
        const QString saved = QString::fromStdString(dir.Path("saved.png"));
        // SaveImageAs to a PNG clears the mark and renames. Undoing afterwards marks the document
        // again.
        QVERIFY(main.SaveImageAs(saved));
        QVERIFY(!main.IsModified());
        QCOMPARE(main.windowTitle(), Title(saved));
        main.UndoRestore();
        QVERIFY(main.IsModified());
        // A JPEG save keeps the caption's path and clears the mark.
        QVERIFY(main.SaveImageAs(QString::fromStdString(dir.Path("copy.jpg"))));
        QCOMPARE(main.windowTitle(), Title(saved));
        // A change outside the snapshot (a palette edit) marks it too; a new document clears it.
        main.MarkModified(false);
        QVERIFY(main.IsModified());
        TMessageRecorder discard(TMessageResult::Discard);
        // With Discard as the answer the adopt goes ahead, and the new document starts unmarked.
        QVERIFY(main.AdoptDocument(SmallColour(), "Paste", false));
        QVERIFY(!main.IsModified());
        QCOMPARE(main.windowTitle(), Title("Paste"));
    }

    void ReplacingAChangedDocumentAsksFirst() {
        TTempDir dir;
        const QString first = WritePng(dir, "a.png", 1);
        const QString second = WritePng(dir, "b.png", 2);
        TfrmMain main;
        main.show();
        QMimeData mime;
        // The dropped file is b.png.
        mime.setUrls({QUrl::fromLocalFile(second)});
        struct Replacer {
            const char* Name;
            std::function<void()> Run;
        };
        // Every path that replaces or closes a changed document asks first. Cancel keeps
        // everything; Discard lets the document go.
        const Replacer replacers[] = {
            {"Open", [&] { main.OpenImage(second); }},
            {"Next", [&] { main.Action("acnImageNext")->trigger(); }},
            {"Previous", [&] { main.Action("acnImagePrevious")->trigger(); }},
            {"recent file", [&] { main.findChild<QAction*>("mnuRecent2")->trigger(); }},
            {"paste", [&] { main.AdoptDocument(SmallColour(), "Paste", false); }},
            {"drop",
             [&] {
                 QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                                       Qt::NoModifier);
                 QApplication::sendEvent(&main, &enter);
                 QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                                 Qt::NoModifier);
                 QApplication::sendEvent(&main, &drop);
                 QTest::qWait(20); // the drop opens once the event is over
             }},
            {"close", [&] { main.close(); }},
        };
        for (const Replacer& replacer : replacers) {
            // Opening b and then a makes a the document, with b next to it in the folder and
            // second in the recent list, so every replacer has somewhere to go.
            QVERIFY(main.OpenImage(second));
            QVERIFY(main.OpenImage(first));
            // show() is called again each time because the close case hides the window.
            main.show();
            // The snapshot marks a.png as changed.
            QVERIFY(main.UndoSave());
            const TFImage* changed = main.Image();
            {
                // Answering Cancel must give exactly one question, with Save, Discard and Cancel,
                // naming a.png. The same image stays, still marked, visible and undoable.
                TMessageRecorder cancel(TMessageResult::Cancel);
                replacer.Run();
                QVERIFY2(cancel.Count() == 1u, replacer.Name);
                QCOMPARE(cancel.Last().Buttons, TMessageButtons::SaveDiscardCancel);
                QCOMPARE(cancel.Last().Text,
                         std::string("Do you want to save the changes to a.png?"));
                QVERIFY2(main.Image() == changed && main.IsModified(), replacer.Name);
                QVERIFY2(main.isVisible() && main.UndoStore().Available(), replacer.Name);
            }
            // Answering Discard replaces the document, or, for close, takes the window away.
            TMessageRecorder discard(TMessageResult::Discard);
            replacer.Run();
            QVERIFY2(main.Image() != changed || !main.isVisible(), replacer.Name);
            QVERIFY(!main.IsModified() || !main.isVisible());
        }
    }

    void FilterSuffixReadsTheFirstPattern() {
        const std::pair<const char*, const char*> table[] = {
            {"JPEG Files (*.jpg,*.jif,*.jpeg,*.jpe)", "jpg"},
            {"JPEG Files (*.jpg,*.jif,*.jpeg,*.jpe) (*.jpg *.jif *.jpeg *.jpe)", "jpg"},
            {"FITS Files (*.fit, *.fits, *.fts)", "fit"},
            {"Icon Files  (*.ico)", "ico"},
            {"All Files (*.*)", ""},
            {"All Files (*.*) (*)", ""},
            {"Notes", ""},
        };
        // FilterSuffix returns the extension of the first pattern after the first parenthesis.
        // Commas, spaces and a doubled space are accepted; "*.*" gives an empty suffix, and so
        // does a filter with no parenthesis.
        for (const auto& [filter, suffix] : table)
            QCOMPARE(FilterSuffix(filter), QString(suffix));
    }

    void SaveAnswerRunsTheSaveFlow() {
        TTempDir dir;
        const QString first = WritePng(dir, "a.png", 1);
        const QString second = WritePng(dir, "b.png", 2);
        TfrmMain main;
        QVERIFY(main.OpenImage(first));
        QVERIFY(main.UndoSave());
        const TFImage* changed = main.Image();
        // The save question is answered with Save, which opens a file dialog before any
        // replacement.
        TMessageRecorder save(TMessageResult::Save);
        // The file dialog is cancelled: the save did not happen, so nothing is replaced.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Rejecting the dialog makes OpenImage return false and keeps the changed image.
            dialog->reject();
        });
        QVERIFY(!main.OpenImage(second));
        QCOMPARE(main.Image(), changed);
        // A name typed without an extension: the chosen filter gives it one, the image is
        // saved, then replaced.
        const QString typed = QString::fromStdString(dir.Path("kept"));
        QTimer::singleShot(0, [typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            const QStringList filters = dialog->nameFilters();
            // JPEG is chosen at first; the user picks bitmaps.
            QVERIFY(dialog->selectedNameFilter().startsWith("JPEG"));
            const auto bmp = std::find_if(filters.begin(), filters.end(),
                                          [](const QString& f) { return f.startsWith("Bitmap"); });
            QVERIFY(bmp != filters.end());
            dialog->selectNameFilter(*bmp);
            // The form reacts to filterSelected, which is emitted here by hand after the filter is
            // chosen in code.
            emit dialog->filterSelected(dialog->selectedNameFilter());
            dialog->selectFile(typed);
            // accept is invoked by name, as a slot of the dialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QVERIFY(main.OpenImage(second));
        // The typed name had no extension, so the Bitmap filter adds ".bmp". The replacement then
        // runs and leaves b.png unmarked.
        QVERIFY(QFileInfo::exists(typed + ".bmp"));
        QCOMPARE(main.DocumentName(), second);
        QVERIFY(!main.IsModified());
    }

    void ZoomFitAndStatus() {
        TfrmMain main;
        main.resize(1020, 800);
        main.AdoptDocument(MakeGrey16(100, 50, [](int, int) { return 1; }), "Paste", false);
        // 100 x 50 fits inside the 1020 x 800 window, so the zoom stays at 100 %.
        QCOMPARE(main.Zoom().Factor, 1.0f); // smaller than the window: stays 100 %
        QCOMPARE(main.StatusText(PanelZoom), QString("100%"));
        // Level 15 is the top level, so ZoomIn stays there. The paint box is 1600 x 800, which is
        // 16 times 100 x 50.
        main.SetZoomLevel(15);
        main.ZoomIn();
        QCOMPARE(main.Zoom().Index, 15);
        QCOMPARE(main.PaintBox()->size(), QSize(1600, 800));
        // 150 % is level 6. One step out gives 0.75, so 75 x 37.5, with the half rounded up to 38.
        main.SetZoomPercent(150);
        QCOMPARE(main.Zoom().Index, 6);
        QCOMPARE(main.StatusText(PanelZoom), QString("150%"));
        main.ZoomOut();
        QCOMPARE(main.Zoom().Factor, 0.75f);
        QCOMPARE(main.PaintBox()->size(), QSize(75, 38)); // 37.5 ties to 38

        // 4000 x 3000 is fitted below 0.26. The index and paint-box width must agree with
        // ZoomIndexForFactor and ZoomedSide for that factor.
        main.AdoptDocument(MakeGrey16(4000, 3000, [](int, int) { return 1; }), "Paste", false);
        QVERIFY(main.Zoom().Factor < 0.26f);
        QCOMPARE(main.Zoom().Index, ZoomIndexForFactor(main.Zoom().Factor));
        QCOMPARE(main.PaintBox()->width(), ZoomedSide(4000, main.Zoom().Factor));
        QCOMPARE(main.StatusText(PanelSize), QString("4000 x 3000 x 16 BPP"));
    }

    void WheelZoomsAroundThePointer() {
        TfrmMain main;
        main.resize(800, 600);
        main.show();
        main.AdoptDocument(MakeGrey16(2000, 1600, [](int x, int y) { return x + y; }), "Paste",
                           false);
        main.SetZoomLevel(ZoomIndex100);
        QWidget* viewport = main.ScrollBox()->viewport();
        main.ScrollBox()->horizontalScrollBar()->setValue(100);
        main.ScrollBox()->verticalScrollBar()->setValue(50);
        const QPoint pointer(150, 120);
        // imagePoint maps the pointer from the viewport into the paint box and divides by the
        // factor, giving the image position under the pointer.
        const auto imagePoint = [&] {
            const QPoint p = main.PaintBox()->mapFrom(viewport, pointer);
            return QPointF(p.x() / main.Zoom().Factor, p.y() / main.Zoom().Factor);
        };
        const QPointF before = imagePoint();
        const auto turn = [&](int delta) {
            // A vertical angle delta of 120 is one wheel notch, and positive values zoom in.
            QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turn(120);
        // One notch up from 100 % gives 2.0, and the image position under the pointer moves by at
        // most 1.
        QCOMPARE(main.Zoom().Factor, 2.0f);
        QVERIFY(std::abs(imagePoint().x() - before.x()) <= 1);
        QVERIFY(std::abs(imagePoint().y() - before.y()) <= 1);
        turn(-240); // two notches down in one event
        // Two notches in one event step down two levels, to 0.75, and the slack grows to 2 pixels.
        QCOMPARE(main.Zoom().Factor, 0.75f);
        QVERIFY(std::abs(imagePoint().x() - before.x()) <= 2);
        // Beside an image smaller than the view the wheel still zooms.
        turn(-120);
        turn(-120);
        turn(-120);
        // Three more notches reach 0.25, where the 2000-pixel image is narrower than the view. The
        // wheel still zooms in, to 0.5.
        QCOMPARE(main.Zoom().Factor, 0.25f);
        QVERIFY(main.PaintBox()->width() < viewport->width());
        turn(120);
        QCOMPARE(main.Zoom().Factor, 0.5f);
    }

    void ZoomKeysAndZoomingInKeepTheCentre() {
        TfrmMain main;
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.AdoptDocument(MakeGrey16(1000, 800, [](int x, int y) { return x + y; }), "Paste",
                           false);
        struct Key {
            int Code;
            Qt::KeyboardModifiers Modifiers;
            float Factor; // after the key
        };
        // Every key except Ctrl+0 moves the zoom index by one level: in for Plus or Equal, out
        // otherwise, clamped to the level range. The Factor field is not read.
        const Key keys[] = {
            {Qt::Key_0, Qt::ControlModifier, 0.0f}, // fit: checked below
            {Qt::Key_Plus, Qt::KeypadModifier, 0.0f},
            {Qt::Key_Minus, Qt::NoModifier, 0.0f}, // the keypad's minus as X11 matches it
            {Qt::Key_Plus, Qt::ControlModifier, 0.0f},
            {Qt::Key_Minus, Qt::ControlModifier, 0.0f},
            {Qt::Key_Equal, Qt::ControlModifier, 0.0f},
            {Qt::Key_Minus, Qt::KeypadModifier, 0.0f},
            {Qt::Key_Plus, Qt::NoModifier, 0.0f},
        };
        main.SetZoomLevel(ZoomIndex100);
        int index = main.Zoom().Index;
        for (const Key& key : keys) {
            // The key clicks go to the main form and must be caught by the actions' shortcuts,
            // hence the wait above for an active window.
            QTest::keyClick(&main, Qt::Key(key.Code), key.Modifiers);
            const bool in = key.Code == Qt::Key_Plus || key.Code == Qt::Key_Equal;
            if (key.Code == Qt::Key_0) {
                QVERIFY(main.Zoom().Factor < 1.0f); // fitted into 800 x 600
                // Fit sets the reference index for the keys that follow.
                index = main.Zoom().Index;
                continue;
            }
            index = std::clamp(index + (in ? 1 : -1), 0, ZoomLevelCount - 1);
            QVERIFY2(main.Zoom().Index == index,
                     qPrintable(QKeySequence(key.Code | key.Modifiers).toString()));
        }

        // From 25 % (the whole image in view) Zoom In puts the image's middle in the centre.
        main.AdoptDocument(MakeGrey16(2000, 1600, [](int x, int y) { return x + y; }), "Paste",
                           false);
        main.SetZoomLevel(FixedZoomLevel(3));
        // Zoom In from that level must give 0.5, with the viewport's centre over the paint box's
        // middle within 2 pixels.
        main.Action("acnViewZoomIn")->trigger();
        QCOMPARE(main.Zoom().Factor, 0.5f);
        QWidget* viewport = main.ScrollBox()->viewport();
        const QPoint centre = main.PaintBox()->mapFrom(
            viewport, QPoint(viewport->width() / 2, viewport->height() / 2));
        QVERIFY2(std::abs(centre.x() - main.PaintBox()->width() / 2) <= 2 &&
                     std::abs(centre.y() - main.PaintBox()->height() / 2) <= 2,
                 qPrintable(QString("%1, %2").arg(centre.x()).arg(centre.y())));
    }

    void CustomZoomKeepsItsValue() {
        TfrmMain main;
        main.AdoptDocument(MakeGrey16(100, 80, [](int, int) { return 1; }), "Paste", false);
        double shown = 0;
        // Schedules a reply for the zoom dialog that trigger() opens. It records the value shown
        // in edtZoom, then sets the given value and accepts, or rejects when the value is 0.
        const auto answer = [&shown](double value) {
            QTimer::singleShot(0, [&shown, value] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto* field = dialog->findChild<TSpinEdit*>("edtZoom");
                shown = field->value();
                if (value > 0) {
                    field->setValue(value);
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            });
        };
        answer(250);
        main.Action("acnViewZoomCustom")->trigger();
        // The dialog opens on 100, and OK sets 250 %. The next opening shows 250, and rejecting it
        // changes nothing.
        QCOMPARE(shown, 100.0);
        QCOMPARE(main.StatusText(PanelZoom), QString("250%"));
        answer(0);
        main.Action("acnViewZoomCustom")->trigger();
        QCOMPARE(shown, 250.0);
    }

    void PaintingRepeatsPixelsWithoutBlending() {
        TfrmMain main;
        // Red at (0, 0), black at (1, 0), red plus green at (0, 1), green at (1, 1).
        main.AdoptDocument(MakeRgb24(2, 2,
                                     [](int x, int y) {
                                         return std::array<std::uint8_t, 3>{
                                             std::uint8_t(x ? 0 : 255), std::uint8_t(y ? 255 : 0),
                                             0};
                                     }),
                           "Paste", false);
        main.SetZoomLevel(FixedZoomLevel(8)); // 8 : 1
        // At 8:1 each source pixel becomes an 8 x 8 block. (7, 7) is still red, (8, 7) is already
        // black and (7, 8) is yellow, with no mixed colours at the seams.
        QCOMPARE(main.PaintBox()->size(), QSize(16, 16));
        const QImage shot = main.PaintBox()->grab().toImage();
        QCOMPARE(shot.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(7, 7), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(8, 7), qRgb(0, 0, 0));
        QCOMPARE(shot.pixel(7, 8), qRgb(255, 255, 0));
        QCOMPARE(shot.pixel(15, 15), qRgb(0, 255, 0));
    }

    void PointerReadout() {
        TfrmMain main;
        main.AdoptDocument(MakeGrey16(300, 10, [](int x, int) { return x == 199 ? 40000 : 0; }),
                           "Paste", false);
        // At 200 %, screen (399, 5) halves to image (199, 2) in integers, and column 199 is the
        // only one holding 40000.
        main.SetZoomPercent(200);
        main.ShowPixelInfo(399, 5);
        QCOMPARE(main.StatusText(PanelPosition), QString("X: 199, Y: 2"));
        QCOMPARE(main.StatusText(PanelValue), QString("[40000]"));
        // Beyond the image the panels keep their text.
        main.ShowPixelInfo(900, 5);
        QCOMPARE(main.StatusText(PanelPosition), QString("X: 199, Y: 2"));
    }

    void DisplayModeWindowModes() {
        TTempDir dir;
        TfrmMain main;
        // Values x * 10 - y run from -3 to 30.
        main.AdoptDocument(MakeGreyFloat(4, 4, [](int x, int y) { return x * 10.0f - y; }), "Paste",
                           false);
        TfrmDisplayMode* window = main.DisplayModeWindow();
        window->show();
        auto* mode = window->findChild<QComboBox*>("cmbMode");
        auto* minimum = window->findChild<TSpinEdit*>("edtMinimum");
        auto* maximum = window->findChild<TSpinEdit*>("edtMaximum");
        QVERIFY(mode && minimum && maximum);
        QCOMPARE(mode->currentText(), QString("Min and Max"));
        QVERIFY(mode->isEnabled());
        QCOMPARE(minimum->value(), 0.0); // the negative minimum shows as 0
        QCOMPARE(maximum->value(), 30.0);

        // User Defined applies the fields; opening a file selects Min and Max again.
        minimum->setValue(5);
        maximum->setValue(20);
        // User Defined copies the two fields into DisplayLow and DisplayHigh.
        mode->setCurrentIndex(TfrmDisplayMode::UserDefined);
        QCOMPARE(main.Image()->DisplayLow, 5.0f);
        QCOMPARE(main.Image()->DisplayHigh, 20.0f);
        // Opening a file resets the mode to Min and Max, and for the colour PNG the mode box is
        // disabled.
        QVERIFY(main.OpenImage(WritePng(dir, "colour.png")));
        QCOMPARE(window->Mode(), TfrmDisplayMode::MinAndMax);
        QVERIFY(!mode->isEnabled()); // a colour image has no stretch to set

        // An all-zero image: Min and Max gives 0 and 0, which shows white.
        main.AdoptDocument(MakeGrey16(3, 3, [](int, int) { return 0; }), "Paste", true);
        // The index moves to another mode first, because setting the current index to its present
        // value emits no change.
        mode->setCurrentIndex(TfrmDisplayMode::RandomSampling);
        mode->setCurrentIndex(TfrmDisplayMode::MinAndMax);
        QCOMPARE(main.Image()->DisplayLow, 0.0f);
        QCOMPARE(main.Image()->DisplayHigh, 0.0f);
        // With low and high both 0, the sampled byte is 255.
        QCOMPARE(int(main.Image()->DisplayBitmap.Row(1)[3]), 255);
    }

    void DisplayModeKeepsFullValuesOfFloatData() {
        TfrmMain main;
        const float samples[4] = {0, 0.1234f, 0.3f, 0.4549f};
        main.AdoptDocument(MakeGreyFloat(4, 1, [&](int x, int) { return samples[x]; }), "Paste",
                           false);
        TfrmDisplayMode* window = main.DisplayModeWindow();
        window->show();
        auto* minimum = window->findChild<TSpinEdit*>("edtMinimum");
        auto* maximum = window->findChild<TSpinEdit*>("edtMaximum");
        auto* slider = window->findChild<TRangeSlider*>("trkDisplayRange");
        // Float data shows four decimals and a slider range of 1000 steps.
        QCOMPARE(maximum->text(), QString("0.4549"));
        QCOMPARE(minimum->text(), QString("0.0000"));
        QCOMPARE(slider->Maximum() - slider->Minimum(), 1000);

        // Enter on the shown text keeps the full value.
        QTest::keyClick(maximum, Qt::Key_Return);
        QCOMPARE(window->Mode(), TfrmDisplayMode::UserDefined);
        // The full 0.4549 is applied, not a value rounded from the text, and the mode becomes User
        // Defined.
        QCOMPARE(main.Image()->DisplayHigh, 0.4549f);
        // A press in the middle of the slider moves a thumb to about half the range, not to a
        // whole number that turns the picture white or black.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, 10));
        QVERIFY2(main.Image()->DisplayHigh > 0.3f && main.Image()->DisplayHigh < 0.4f,
                 qPrintable(QString::number(main.Image()->DisplayHigh)));
        QCOMPARE(float(maximum->value()), main.Image()->DisplayHigh);
        // A 16-bit image keeps whole counts and two decimals.
        main.AdoptDocument(MakeGrey16(4, 1, [](int x, int) { return 1000 * x; }), "Paste", true);
        // After the 16-bit image is adopted, ResetMode and Recompute rebuild the range: 0 to 3000
        // in 3000 steps, shown with two decimals.
        window->ResetMode();
        window->Recompute();
        QCOMPARE(slider->Maximum() - slider->Minimum(), 3000);
        QCOMPARE(maximum->text(), QString("3000.00"));
    }

    void UndoResetsTheDisplayMode() {
        TfrmMain main;
        main.AdoptDocument(MakeGrey16(4, 4, [](int x, int) { return 1000 * (x + 1); }), "Paste",
                           false);
        TfrmDisplayMode* window = main.DisplayModeWindow();
        window->show();
        auto* mode = window->findChild<QComboBox*>("cmbMode");
        // A user-defined minimum of 1500 is followed by a snapshot and its restore. The mode goes
        // back to Min and Max and the range to the data's 1000 to 4000.
        window->findChild<TSpinEdit*>("edtMinimum")->setValue(1500);
        mode->setCurrentIndex(TfrmDisplayMode::UserDefined);
        QVERIFY(main.UndoSave());
        main.UndoRestore();
        QCOMPARE(window->Mode(), TfrmDisplayMode::MinAndMax);
        QCOMPARE(main.Image()->DisplayLow, 1000.0f);
        QCOMPARE(main.Image()->DisplayHigh, 4000.0f);
    }

    // A linear camera frame: black under "Min and Max", its sky and faint glow visible under
    // "Auto Stretch", and with the check box on every new image (open, step, paste, undo) gets
    // that stretch while a tool's reset still selects "Min and Max".
    void AutoStretchShowsLinearFrames() {
        TTempDir dir;
        TSkyFrame frame = MakeSkyFrame(480, 360);
        const QString first = QString::fromStdString(dir.Path("a.fits"));
        QCOMPARE(frame.Image->SaveAsFits(first.toStdString()), 0);
        // The frame is saved twice so the folder has two files to step through.
        QCOMPARE(frame.Image->SaveAsFits(dir.Path("b.fits")), 0);
        // sky and glow take the median display level over the frame's sky and glow pixels.
        // stretched asks for a sky between 40 and 90, with the glow at least 15 above it.
        const auto sky = [&frame](const TFImage& image) {
            return MedianDisplayLevel(image, [&](int x, int y) { return frame.InSky(x, y); });
        };
        const auto glow = [&frame](const TFImage& image) {
            return MedianDisplayLevel(image, [&](int x, int y) { return frame.InGlow(x, y); });
        };
        const auto stretched = [&](const TFImage& image) {
            return sky(image) >= 40 && sky(image) <= 90 && glow(image) - sky(image) >= 15;
        };

        TfrmMain main;
        TfrmDisplayMode* window = main.DisplayModeWindow();
        auto* box = window->findChild<QCheckBox*>("chkAutoStretch");
        auto* mode = window->findChild<QComboBox*>("cmbMode");
        QVERIFY(box && mode);
        QCOMPARE(box->text(), QString("Stretch every new image automatically"));
        QVERIFY(!box->isChecked());
        QCOMPARE(mode->itemText(TfrmDisplayMode::AutoStretch), QString("Auto Stretch"));
        QVERIFY(main.OpenImage(first));
        QVERIFY(sky(*main.Image()) < 10); // the full range leaves the sky black
        window->show();
        // Choosing Auto Stretch by hand brings out the sky and glow, and the two fields hold the
        // chosen low and high within 0.01.
        mode->setCurrentIndex(TfrmDisplayMode::AutoStretch);
        QVERIFY(stretched(*main.Image()));
        QVERIFY(std::abs(window->findChild<TSpinEdit*>("edtMinimum")->value() -
                         main.Image()->DisplayLow) < 0.01);
        QVERIFY(std::abs(window->findChild<TSpinEdit*>("edtMaximum")->value() -
                         main.Image()->DisplayHigh) < 0.01);
        // With the box off, reopening returns to Min and Max.
        QVERIFY(main.OpenImage(first));
        QCOMPARE(window->Mode(), TfrmDisplayMode::MinAndMax);

        box->setChecked(true);
        // Ticking the box writes the preference at once.
        QVERIFY(AppSettings().value("AutoStretchNewImages").toBool());
        window->hide();
        // From here on every new image gets the stretch, even with the window hidden: an open,
        // Next to the second file, an undo (which overrides the DisplayHigh of 65535 set in
        // between) and a paste.
        QVERIFY(main.OpenImage(first));
        QVERIFY(stretched(*main.Image()));
        main.NextImage();
        QCOMPARE(main.FolderIndex(), 1);
        QVERIFY(stretched(*main.Image()));
        QVERIFY(main.UndoSave());
        main.Image()->DisplayHigh = 65535;
        main.UndoRestore();
        QVERIFY(stretched(*main.Image()));
        window->show();
        QCOMPARE(window->Mode(), TfrmDisplayMode::AutoStretch);
        main.AdoptDocument(MakeSkyFrame(480, 360, 32).Image, "Paste", true);
        QVERIFY(stretched(*main.Image()));
        main.ResetDisplayMode(); // what a tool does after OK
        QCOMPARE(window->Mode(), TfrmDisplayMode::MinAndMax);
        // Degenerate images with the window open: a constant frame, one of NaN only.
        main.AdoptDocument(MakeGrey16(5, 5, [](int, int) { return 1000; }), "Paste", true);
        QCOMPARE(int(main.Image()->DisplayBitmap.Row(2)[6]), 64);
        // The white point lies above the data: the field's limit makes room for it.
        QVERIFY(std::abs(window->findChild<TSpinEdit*>("edtMaximum")->value() - 1012) < 0.01);
        // A frame of NaN only shows 0.
        main.AdoptDocument(MakeGreyFloat(5, 5, [](int, int) { return std::nanf(""); }), "Paste",
                           true);
        QCOMPARE(int(main.Image()->DisplayBitmap.Row(2)[6]), 0);

        TfrmMain again; // the preference outlives the window
        QVERIFY(again.DisplayModeWindow()->StretchesNewImages());
        // Clearing the preference in the new form makes the next open leave the sky black again.
        again.DisplayModeWindow()->SetStretchesNewImages(false);
        QVERIFY(again.OpenImage(first));
        QVERIFY(sky(*again.Image()) < 10);
    }

    void PaletteWindowSelectsAndEditsEntries() {
        auto image = std::make_unique<TFImage>();
        QCOMPARE(image->Allocate(true, 4, 1, 4), 0); // 16 entries
        image->RefreshDisplay();
        TFImage* raw = image.get();
        int changes = 0;
        // The window takes a getter for the image and a callback that runs on each palette change.
        TfrmViewPal palette([raw] { return raw; }, [&changes] { ++changes; });
        palette.show();
        auto* index = palette.findChild<QLabel*>("lblIndex");
        auto* edit = palette.findChild<QPushButton*>("btnEditColor");
        // (10, 25) lies in the second row, past the 16 entries, so nothing is selected and Edit
        // stays off.
        palette.ClickAt(10, 25); // second row: past the 16 entries
        QCOMPARE(palette.SelectedIndex(), -1);
        QVERIFY(!edit->isEnabled());
        // Swatches start at x 3 with an 18-pixel pitch, so 3 + 18 * 5 + 2 = 95 lands 2 pixels into
        // the sixth swatch, index 5, whose entry reads 5, 5, 5.
        palette.ClickAt(3 + 18 * 5 + 2, 5); // sixth swatch
        QCOMPARE(palette.SelectedIndex(), 5);
        QCOMPARE(index->text(), QString("Index: 5"));
        QCOMPARE(palette.findChild<QLabel*>("lblValue")->text(), QString("Value: R: 5 G: 5 B: 5"));
        QVERIFY(edit->isEnabled());
        // Setting the colour writes palette entry 5 and calls the change callback once.
        palette.SetSelectedColour(QColor(10, 20, 30));
        QCOMPARE(int(raw->PaletteEntries()[5].rgbRed), 10);
        QCOMPARE(int(raw->PaletteEntries()[5].rgbBlue), 30);
        QCOMPARE(palette.findChild<QLabel*>("lblValue")->text(),
                 QString("Value: R: 10 G: 20 B: 30"));
        QCOMPARE(changes, 1);
        // Hiding the window clears the selection and disables Edit.
        palette.hide();
        QCOMPARE(index->text(), QString("Index: "));
        QVERIFY(!edit->isEnabled());
    }

    void HelpAndAbout() {
        QList<QUrl> opened;
        bool launcher = true;
        // The opener is swapped for one that records each URL and returns launcher. The old opener
        // is put back at the end.
        const TDesktopOpener old = SetDesktopOpener([&](const QUrl& url) {
            opened << url;
            return launcher;
        });
        TfrmMain main;
        TMessageRecorder messages;
        // Help Contents opens the local index.html, which exists, and with a launcher there is no
        // message.
        main.Action("acnHelpContents")->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QFileInfo(opened.first().toLocalFile()).fileName(), QString("index.html"));
        QVERIFY(QFileInfo::exists(opened.first().toLocalFile()));
        QCOMPARE(messages.Count(), 0u);
        // A desktop without a launcher: the program says where the manual and the site are.
        launcher = false;
        // With no launcher, an information message gives the manual's path in its detail.
        main.Action("acnHelpContents")->trigger();
        QCOMPARE(messages.Last().Kind, TMessageKind::Information);
        QCOMPARE(messages.Last().Detail,
                 "It is at " + opened.last().toLocalFile().toStdString() + ".");
        // Web help opens the product's address. On failure the message explains why and gives the
        // address in its detail.
        main.Action("acnHelpWeb")->trigger();
        QCOMPARE(opened.last(), QUrl(ProductWebSite));
        QCOMPARE(messages.Last().Text,
                 std::string("The web site could not be shown: no web browser could be started."));
        QCOMPARE(messages.Last().Detail, std::string("Its address is https://zelvane.example/."));
        SetDesktopOpener(old);
        QCOMPARE(VersionText(), QString("Ver: 3.0.0.1"));
        TfrmAbout about;
        QCOMPARE(about.windowTitle(), QString("About Zelvane Image"));
    }

    void DroppingAFileOpensIt() {
        TTempDir dir;
        const QString path = WritePng(dir, "dropped.png");
        TfrmMain main;
        main.show();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&main, &enter);
        // The drag must be accepted for the drop to be delivered. The file opens after the drop
        // event returns, so the caption is awaited with QTRY_COMPARE.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &drop);
        QTRY_COMPARE(main.windowTitle(), Title(path));
    }
};

// A hand-written main sets the environment before QApplication exists.
int main(int argc, char* argv[]) {
    // Settings go to a folder of their own, never to the user's.
    TTempDir config;
    // XDG_CONFIG_HOME points at the temporary folder, which lives until main returns, after every
    // test has run.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
    // The offscreen platform is used only when no platform was chosen from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
