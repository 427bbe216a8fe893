/*
 * Holds the main window's fixed action data as three tables and answers questions about them: one
 * row per action (caption, hint, category, shortcut, menu path, toolbar place, icon), extra key
 * bindings per action name, and the menus those actions sit in. Lookups are by the action's name
 * string, compared exactly and case-sensitively. EnabledCategories turns the current image's state
 * into a list of categories, and an action whose Category is in that list can be enabled. The
 * tables are built once at static initialisation and never change, so pointers and references
 * handed out stay valid for the life of the program. Toolbar positions 1 to 19 each appear once,
 * in an order unlike the table's: Open is 1, Save 2, Print 3, Copy 4, Paste 5, Undo 6.
 */
#include "app/ActionTable.h"

#include "core/ImageKind.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// clang-format off
const std::vector<TActionSpec> Actions = {
 // name                         caption                              hint                                                                                   category       shortcut  menu              sep  tb  built  theme icon                 glyph
 {"acnFileOpen",                 "&Open...",                          "Open|Open a file",                                                                    CatAlways,     "Ctrl+O", "File",            false, 1, true,  "document-open",           "@open"},
 {"acnFileSave",                 "&Save",                             "Save|Save this image",                                                                CatAnyImage,   "Ctrl+S", "File",            false, 2, true,  "document-save",           "@save"},
 {"acnFileSaveAs",               "Save &As...",                       "Save As|Save this image with a different name",                                       CatAnyImage,   "",       "File",            false, 0, true,  "document-save-as",        "A"},
 {"acnFileSelectSource",         "S&elect Source...",                 "Select Source|Select scanner or TWAIN source",                                        CatAlways,     "",       "File/Acquire Image", false, 0, true, "scanner",             ""},
 {"acnFileAcquire",              "A&cquire...",                       "Acquire|Acquire an image from scanner or other TWAIN device",                         CatAlways,     "",       "File/Acquire Image", false, 0, true, "scanner",             ""},
 {"acnFilePrint",                "&Print...",                         "Print|Print this image",                                                              CatProcessing, "Ctrl+P", "File",            true,  3, true, "document-print",          "P"},
 {"acnFileProperties",           "Propert&ies...",                    "Properties|File properties",                                                          CatAnyImage,   "",       "File",            false, 0, true, "document-properties",     ""},
 {"acnFileExit",                 "E&xit",                             "Exit|Exit this application",                                                          CatAlways,     "",       "File",            true,  0, true,  "application-exit",        ""},
 {"acnEditUndo",                 "&Undo",                             "Undo|Undo the last action",                                                           CatUndo,       "Ctrl+Z", "Edit",            false, 6, true,  "edit-undo",               "@undo"},
 {"acnEditCopy",                 "&Copy",                             "Copy|Copy to the clipboard",                                                          CatAnyImage,   "Ctrl+C", "Edit",            true,  4, true, "edit-copy",               "C"},
 {"acnEditPaste",                "&Paste",                            "Paste|Paste from the clipboard",                                                      CatAlways,     "Ctrl+V", "Edit",            false, 5, true, "edit-paste",              "V"},
 {"acnEditClearClipboard",       "C&lear Clipboard",                  "Clear Clipboard|Clear the contents of the clipboard",                                 CatAnyImage,   "",       "Edit",            false, 0, true, "edit-clear",              ""},
 {"acnViewZoomIn",               "Zoom &In",                          "Zoom In|Zoom in",                                                                     CatAnyImage,   "Num++",  "View",            false, 9, true,  "zoom-in",                 "@zoomin"},
 {"acnViewZoomOut",              "Zoom &Out",                         "Zoom Out|Zoom out",                                                                   CatAnyImage,   "Num+-",  "View",            false, 10, true, "zoom-out",                "@zoomout"},
 {"acnViewZoomCustom",           "O&ther Zoom Level...",              "Other Zoom Level|Set a custom zoom level",                                            CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewFitToWindow",          "&Fit to Window",                    "Fit to Window|Fit the image to the size of the window",                               CatAnyImage,   "F7",     "View",            false, 0, true,  "zoom-fit-best",           ""},
 {"acnViewZoom1",                "1 : 16 (6.25%)",                    "",                                                                                    CatAnyImage,   "",       "View",            true,  0, true,  "",                        ""},
 {"acnViewZoom2",                "1 : 8 (12.5%)",                     "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewZoom3",                "1 : 4 (25%)",                       "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewZoom4",                "1 : 2 (50%)",                       "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewZoom5",                "1 : 1 (100%)",                      "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "zoom-original",           ""},
 {"acnViewZoom6",                "2 : 1 (200%)",                      "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewZoom7",                "4 : 1 (400%)",                      "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewZoom8",                "8 : 1 (800%)",                      "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewZoom9",                "16 : 1 (1600%)",                    "",                                                                                    CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnViewEXIF",                 "&EXIF Information...",              "EXIF Information|View the EXIF information for this image",                           CatColour,     "",       "View/Metadata",   false, 0, true, "",                        ""},
 {"acnViewIPTC",                 "&IPTC Information...",              "IPTC Information|View IPTC  information about this image",                            CatColour,     "",       "View/Metadata",   false, 0, true, "",                        ""},
 {"acnViewFITSHeader",           "&FITS Header...",                   "FITS Header|View the FITS header for this image",                                     CatGrey,       "",       "View/Metadata",   false, 0, true, "",                        ""},
 {"acnViewDisplayMode",          "&Display Mode...",                  "Display Mode|Change the display mode for grey scale images",                          CatAnyImage,   "",       "View",            false, 0, true,  "",                        ""},
 {"acnImageNext",                "&Next",                             "Next|Show the next image",                                                            CatAnyImage,   "F2",     "Image",           false, 8, true,  "go-next",                 "@next"},
 {"acnImagePrevious",            "&Previous",                         "Previous|Show the previous image",                                                    CatAnyImage,   "F3",     "Image",           false, 7, true,  "go-previous",             "@prev"},
 {"acnImageStatistics",          "&Statistics...",                    "Statistics|Show statistics for this image",                                           CatProcessing, "F5",     "Image",           true,  11, false, "",                       "\u03A3"},
 {"acnImageHistogram",           "&Histogram...",                     "Histogram|Show the histogram for this image",                                         CatProcessing, "F6",     "Image",           false, 12, false, "",                       "H"},
 {"acnImageResize",              "Resize...",                         "Resize|Resize the image",                                                             CatAnyImage,   "",       "Image",           true,  0, false, "",                        ""},
 {"acnImageFlipHorz",            "Flip Hori&zontal",                  "Flip Horizontal|Flip the image from left to right",                                   CatProcessing, "",       "Image",           false, 0, false, "object-flip-horizontal",  ""},
 {"acnImageFlipVert",            "Flip &Vertical",                    "Flip Vertical|Flip the image from top to bottom",                                     CatProcessing, "",       "Image",           false, 0, false, "object-flip-vertical",    ""},
 {"acnImageEditPal",             "Edit &Palette...",                  "Edit Palette|Edit the palette for this image",                                        CatIndexed8,   "",       "Image",           true,  0, true,  "",                        ""},
 {"acnImagePhotometry",          "Ph&otometry...",                    "Photometry|Perform photometry on this image",                                         CatGrey,       "",       "Image",           false, 0, false, "",                        ""},
 {"acnProcessBriCon",            "&Brightness and Contrast...",       "Brightness and Contrast|Adjust the brightness and contrast",                          CatProcessing, "Ctrl+B", "Process",         false, 13, false, "",                       "B"},
 {"acnProcessGamma",             "&Gamma...",                         "Gamma|Adjust gamma",                                                                  CatProcessing, "Ctrl+G", "Process",         false, 14, false, "",                        "\u03B3"},
 {"acnProcessLevels",            "Le&vels...",                        "Levels|Adjust image levels",                                                          CatProcessing, "Ctrl+E", "Process",         false, 15, false, "",                       "L"},
 {"acnProcessCurves",            "Curve&s...",                        "Curves|Adjust image curves",                                                          CatProcessing, "Ctrl+R", "Process",         false, 16, false, "",                       "\u222B"},
 {"acnProcessHSI",               "Hue, Sa&turation and Lightness...", "Hue, Saturation and Lightness|Adjust the hue, saturation and lightness",              CatColour,     "Ctrl+H", "Process",         false, 17, false, "",                       "\u25D0"},
 {"acnProcessMaxExt",            "Ma&ximum Entropy Deconvolution...", "Maximum Entropy Deconvolution|Run maximum entropy deconvolution",                      CatProcessing, "Ctrl+M", "Process",         true,  19, false, "",                       "M"},
 {"acnProcessLucyRichardson",    "Lucy &Richardson Deconvolution...", "Lucy Richardson Deconvolution|Run Lucy Richardson deconvolution",                      CatProcessing, "Ctrl+L", "Process",         false, 0, false, "",                        ""},
 {"acnProcessVanCittert",        "&Van Cittert Deconvolution...",     "Van Cittert Deconvolution|Run Van Cittert deconvolution ",                            CatProcessing, "Ctrl+T", "Process",         false, 0, false, "",                        ""},
 {"acnProcessWavelet",           "&Wavelet Sharpen...",               "Wavelet Sharpen|Run wavelet sharpening",                                              CatProcessing, "Ctrl+W", "Process",         true,  18, false, "",                       "W"},
 {"acnProcessConvolutionFilter", "&Convolution Filter...",            "Convolution Filter|Run a convolution filter",                                         CatProcessing, "Ctrl+F", "Process",         false, 0, false, "",                        ""},
 {"acnProcessUnsharpMask",       "&Unsharp Mask...",                  "Unsharp Mask|Sharpen the image using an unsharp mask",                                CatProcessing, "Ctrl+U", "Process",         false, 0, false, "",                        ""},
 {"acnProcessAlignStack",        "Align and Stack...",                "Align and Stack|Align and stack images into a single image",                          CatAlways,     "Ctrl+A", "Process",         true,  0, false, "",                        ""},
 {"acnProcessRGBCombine",        "RGB Combine...",                    "RGB Combine|Combine gray images into a color image",                                  CatAlways,     "Ctrl+I", "Process",         false, 0, false, "",                        ""},
 {"acnProcessLRGB",              "LRGB Combine...",                   "LRGB Combine|Combine red, green, blue and luminance images",                          CatAlways,     "",       "Process",         false, 0, false, "",                        ""},
 {"acnHelpContents",             "&Contents...",                      "Help Contents|Show the help contents",                                                CatAlways,     "F1",     "Help",            false, 0, true,  "help-contents",           ""},
 {"acnHelpWeb",                  "Zelvane Image on the &Web...",      "Zelvane Image Website|Open  the Zelvane Image website",                               CatAlways,     "",       "Help",            false, 0, true,  "",                        ""},
 {"acnHelpAbout",                "&About...",                         "About Zelvane Image|Show the Zelvane Image about box",                                CatAlways,     "",       "Help",            true,  0, true,  "help-about",              ""},
};
// clang-format on

// The zoom keys of image viewers on this desktop. The X11 key mapping drops the keypad flag when
// it matches shortcuts, so the keypad's + and - arrive as plain + and -.
const std::pair<const char*, const char*> MoreShortcuts[] = {
    {"acnViewZoomIn", "+"},  {"acnViewZoomIn", "Ctrl++"},  {"acnViewZoomIn", "Ctrl+="},
    {"acnViewZoomOut", "-"}, {"acnViewZoomOut", "Ctrl+-"}, {"acnViewFitToWindow", "Ctrl+0"},
};

// Every Menu path used by an action row appears here: File, File/Acquire Image, Edit, View,
// View/Metadata, Image, Process and Help. A submenu path is its parent's path, a slash and its own
// name, and each submenu comes after its parent, so walking the list in order always meets a
// parent before its child. The captions carry their own '&' accelerator markers, in the same way
// as the action captions.
const std::vector<TMenuSpec> Menus = {
    {"File", "&File"},
    {"File/Acquire Image", "Acquire &Image"},
    {"Edit", "&Edit"},
    {"View", "&View"},
    {"View/Metadata", "&Metadata"},
    {"Image", "&Image"},
    {"Process", "&Process"},
    {"Help", "&Help"},
};

} // namespace

// Returns the whole table by reference, in its declared order, for callers that build every
// action. Nothing copies the rows, and the reference stays valid for the rest of the run.
const std::vector<TActionSpec>& ActionTable() {
    // The vector is a namespace-scope constant, so returning a reference to it never dangles.
    return Actions;
}

// Looks up one row by its exact name, for example "acnEditCopy". It returns null when no row has
// that name, and callers have to check for that. The pointer it returns points into the static
// table, so it stays valid and needs no freeing.
const TActionSpec* FindActionSpec(const char* name) {
    // A linear scan with strcmp. The table has a few dozen rows and each name appears once, so the
    // first match is the only match. The name passed in must be a real C string, not null, because
    // strcmp reads it.
    const auto it = std::find_if(Actions.begin(), Actions.end(), [&](const TActionSpec& a) {
        return std::strcmp(a.Name, name) == 0;
    });
    // Dereferencing the iterator and taking its address gives a pointer to the element inside the
    // vector, not to a copy of it.
    return it == Actions.end() ? nullptr : &*it;
}

// Collects every extra key for one action from MoreShortcuts, keeping the order they are listed
// in. "acnViewZoomIn" gives {"+", "Ctrl++", "Ctrl+="}, "acnViewZoomOut" gives {"-", "Ctrl+-"} and
// "acnViewFitToWindow" gives {"Ctrl+0"}. Any other name, including one that is not in the table at
// all, gives an empty vector. The action's own Shortcut field is not repeated here.
std::vector<const char*> ExtraShortcuts(const char* name) {
    std::vector<const char*> keys;
    // An action can appear more than once in MoreShortcuts, so the loop goes through the whole
    // array instead of stopping at the first match.
    for (const auto& [action, key] : MoreShortcuts)
        if (std::strcmp(action, name) == 0)
            keys.push_back(key);
    // The strings point to literals with static storage, so callers can keep them after the vector
    // is gone.
    return keys;
}

// Returns the menu list in its declared order. Callers can create menus in this order and attach
// each action to the entry whose Path matches the action's Menu field.
const std::vector<TMenuSpec>& MenuTable() {
    return Menus;
}

// Works out which categories the current image turns on. The list always starts with CatAlways,
// and then adds CatAnyImage and at most one kind-specific category when there are pixels. For
// example, (true, RGB24) gives CatAlways, CatAnyImage and CatColour, plus CatProcessing if
// IsProcessedKind accepts RGB24, while (false, any kind) gives just CatAlways. CatUndo is never
// added here, so Undo is switched on by a separate rule.
std::vector<TActionCategory> EnabledCategories(bool hasPixels, TImageKind kind) {
    // CatAlways goes in first, so the actions in it (Open, Paste, Acquire, Help and the like) work
    // even with no document open.
    std::vector<TActionCategory> on = {CatAlways};
    // Without pixels the kind is ignored completely, even when it is a grey or colour kind.
    if (!hasPixels)
        return on;
    // Any image with pixels turns on CatAnyImage before the kind is looked at, so Save, Copy and
    // the zoom actions do not depend on the kind.
    on.push_back(CatAnyImage);
    // The three branches exclude each other, so the list gets at most one of Grey, Colour and
    // Indexed8. A kind not named in these branches adds none of them.
    if (kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat)
        on.push_back(CatGrey);
    else if (kind == TImageKind::RGB24 || kind == TImageKind::RGB48)
        on.push_back(CatColour);
    else if (kind == TImageKind::Indexed8)
        on.push_back(CatIndexed8);
    // Processing is checked on its own, after the kind-specific category, so an image can have
    // both, for example CatGrey and CatProcessing together.
    if (IsProcessedKind(kind))
        on.push_back(CatProcessing);
    // The list has no duplicates and holds between one and four entries.
    return on;
}
