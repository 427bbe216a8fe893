/*
 * Exports report text as CSV and as workbooks. Each export asks for a path through a
 * caller-supplied chooser, adds the extension when the name has none, writes the file, and shows
 * an error box on failure. The workbook reaches the open callback only after it was written.
 */
#include "ui/ReportExport.h"

#include "core/Messages.h"
#include "core/TextReport.h"
#include "ui/DesktopOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString WithSuffix(const QString& path, const QString& suffix) {
    // Only a missing extension is added: "rows.txt" stays as it is, and "rows" becomes "rows.csv".
    return QFileInfo(path).suffix().isEmpty() ? path + "." + suffix : path;
}

void SaveReportCsv(const TAskPath& ask, const QString& folder, const std::string& text) {
    const QString chosen = ask ? ask(folder) : QString();
    if (chosen.isEmpty())
        return;
    const QString path = WithSuffix(chosen, "csv");
    std::string reason;
    if (!SaveText(path.toStdString(), text, &reason))
        ShowError("The report could not be saved to " +
                      QDir::toNativeSeparators(path).toStdString() + ".",
                  reason);
}

void SendWorkbook(const TAskPath& ask, const QString& folder, const QString& name,
                  const std::function<bool(const std::string&)>& write,
                  const std::function<void(const QString&)>& open) {
    // With no folder, the chooser starts from the bare name. A missing chooser or a cancelled
    // choice ends the export without a message.
    const QString chosen = ask ? ask((folder.isEmpty() ? QString() : folder + "/") + name) : "";
    if (chosen.isEmpty())
        return;
    const QString path = WithSuffix(chosen, "xlsx");
    if (!write(path.toStdString())) {
        TMessage message;
        message.Kind = TMessageKind::Error;
        message.Title = "Error";
        message.Text = "Error Establishing Communication";
        message.Detail = "There was an error establishing communication with Microsoft Excel.  "
                         "Please make sure Microsoft Excel is installed correctly on this "
                         "computer.";
        ShowMessage(message);
        return;
    }
    if (open)
        open(path);
}

void OpenWorkbookOnDesktop(const QString& path) {
    OpenOnDesktop(QUrl::fromLocalFile(path),
                  "The workbook was written, but no program to open it could be started.");
}
