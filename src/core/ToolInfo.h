#pragma once
// What the engine knows of one tool: the action that starts it, the zelvane-cli command that
// runs it on files, its page in the manual and its numeric parameters. Every tool defines one in
// its engine file; the list of tools is src/tools/ToolList.def.

#include "core/ParamInfo.h"
#include "core/ToolResult.h"

#include <cstddef>

class TDataContainerUndo;
class TFImage;

struct TToolInfo {
    const char* Action;  // the main window's action ("acnProcessGamma")
    const char* Command; // the zelvane-cli command ("gamma"); null for none
    const char* Name;    // in messages, mid-sentence ("gamma", "brightness and contrast")
    const char* HelpPage;
    int HelpContext = 0; // the window's help context number, 0 for none
    const TParamInfo* Params = nullptr;
    std::size_t ParamCount = 0;
    // A tool without a window runs this on the document (taking the undo snapshot itself).
    TToolResult (*Direct)(TFImage& image, TDataContainerUndo* undo) = nullptr;

    // The parameter of that name; null when the tool has none.
    const TParamInfo* Param(const char* name) const;
};
