/*
 * Builds the engine's tool table by expanding ToolList.def twice: once to declare each tool's
 * IdToolInfo, once into a static vector in list order. The lookups scan that vector linearly and
 * return pointers into it.
 */
#include "tools/ToolTable.h"

#define ZELVANE_TOOL(Id, Window) extern const TToolInfo Id##ToolInfo;
#include "tools/ToolList.def"
#undef ZELVANE_TOOL

namespace {

constexpr bool WindowOfDialog = true;
constexpr bool WindowOfDirect = false;

} // namespace

const std::vector<TToolEntry>& ToolTable() {
// The Window column picks WindowOfDialog or WindowOfDirect by token pasting, so any other word
// there fails to compile.
#define ZELVANE_TOOL(Id, Window) {#Id, &Id##ToolInfo, WindowOf##Window},
    static const std::vector<TToolEntry> table = {
#include "tools/ToolList.def"
    };
#undef ZELVANE_TOOL
    return table;
}

const TToolEntry* FindToolByAction(const std::string& action) {
    for (const TToolEntry& entry : ToolTable())
        if (action == entry.Tool->Action)
            return &entry;
    return nullptr;
}

const TToolEntry* FindToolByCommand(const std::string& command) {
    for (const TToolEntry& entry : ToolTable())
        if (entry.Tool->Command && command == entry.Tool->Command)
            return &entry;
    return nullptr;
}

const char* HelpPageOfContext(int context) {
    // Zero and negative numbers belong to no tool, so they return null without a scan.
    if (context <= 0)
        return nullptr;
    for (const TToolEntry& entry : ToolTable())
        if (entry.Tool->HelpContext == context)
            return entry.Tool->HelpPage;
    return nullptr;
}
