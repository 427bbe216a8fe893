#include "app/Tools.h"

#include "app/MainForm.h"
#include "core/ToolInfo.h"
#include "core/fimage.h"
#include "ui/ToolWindow.h"

#include <QWidget>

#define ZELVANE_TOOL(Id, Window) extern const TToolInfo Id##ToolInfo;
#include "tools/ToolList.def"
#undef ZELVANE_TOOL

namespace {

using TCreateWindow = TToolWindow (*)(TToolHost&, QWidget*);

struct TToolRow {
    const TToolInfo* Tool;
    TCreateWindow Create; // null: the action runs Tool->Direct
};

#define ZELVANE_TOOL_ROW_Dialog(Id) {&Id##ToolInfo, &Create##Id##Window},
#define ZELVANE_TOOL_ROW_Direct(Id) {&Id##ToolInfo, nullptr},
#define ZELVANE_TOOL(Id, Window) ZELVANE_TOOL_ROW_##Window(Id)
const TToolRow Rows[] = {
#include "tools/ToolList.def"
};
#undef ZELVANE_TOOL

// A tool without a window on the document, then what the pixels changing needs: the modified
// mark, Undo's state, the actions (an indexed image may be colour now), the view, the
// display-mode window.
void RunDirect(TfrmMain& main, const TToolInfo& tool) {
    if (!ReportResult(tool.Direct(main.Document(), &main.UndoStore()), tool.Name))
        return;
    main.MarkModified();
    main.EnableActions();
    main.ResizeView();
    main.RepaintView();
    main.RefreshDisplayMode();
}

} // namespace

void RegisterTools(TfrmMain& main) {
    for (const TToolRow& row : Rows) {
        const TToolInfo& tool = *row.Tool;
        const QString action = QString::fromLatin1(tool.Action);
        if (!row.Create) {
            main.RegisterTool(action, [&main, &tool] { RunDirect(main, tool); });
            continue;
        }
        TToolWindow window = row.Create(main, &main);
        // F1 in the window opens its page of the manual.
        if (tool.HelpContext > 0)
            window.Window->setProperty("HelpContext", tool.HelpContext);
        else
            window.Window->setProperty("HelpPage", QString::fromLatin1(tool.HelpPage));
        main.RegisterTool(action, std::move(window.Show));
    }
}
