#pragma once
// The engine's side of the tool table: every tool of ToolList.def with its description.

#include "core/ToolInfo.h"

#include <string>
#include <vector>

struct TToolEntry {
    const char* Id; // "Gamma"
    const TToolInfo* Tool;
    bool HasWindow; // Dialog in ToolList.def; otherwise the action runs Tool->Direct
};

const std::vector<TToolEntry>& ToolTable();
// By action name or by CLI command; null when no tool has it.
const TToolEntry* FindToolByAction(const std::string& action);
const TToolEntry* FindToolByCommand(const std::string& command);
// The manual page ("deconvolution.html#lucy-richardson") of a window's help context; null for
// a number no tool has.
const char* HelpPageOfContext(int context);
