#pragma once
// Hooks every tool of tools/ToolList.def into its action of the main window.

class TfrmMain;

// Creates every tool window (in the list's order) and registers each tool's action; a tool
// whose action the action table lacks throws std::invalid_argument.
void RegisterTools(TfrmMain& main);
