#pragma once
// How a tool's window joins the main window: every Dialog tool of tools/ToolList.def has a
// factory `TToolWindow Create<Id>Window(TToolHost&, QWidget* parent)` in its form file, declared
// here from that list. The main window calls each once at start-up (the windows live as long as
// it does and keep their controls' values) and runs Show when the tool's action is triggered.

#include "core/ToolHost.h"

#include <functional>

class QWidget;

struct TToolWindow {
    QWidget* Window = nullptr;  // the permanent window, a child of parent
    std::function<void()> Show; // what the action runs: show the window on the open document
};

#define ZELVANE_TOOL_WINDOW_Dialog(Id)                                                             \
    TToolWindow Create##Id##Window(TToolHost& host, QWidget* parent);
#define ZELVANE_TOOL_WINDOW_Direct(Id)
#define ZELVANE_TOOL(Id, Window) ZELVANE_TOOL_WINDOW_##Window(Id)
#include "tools/ToolList.def"
#undef ZELVANE_TOOL
#undef ZELVANE_TOOL_WINDOW_Dialog
#undef ZELVANE_TOOL_WINDOW_Direct
