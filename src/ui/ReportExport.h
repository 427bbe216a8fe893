#pragma once
// What the report windows (statistics, photometry) share when their rows leave the program: the
// CSV file and the workbook opened in the desktop's spreadsheet application.

#include <QString>

#include <functional>
#include <string>

class QWidget;

// The path with the extension added when the name has none.
QString WithSuffix(const QString& path, const QString& suffix);

// A file chooser: given the folder or file to start from, the chosen path or "" for none.
using TAskPath = std::function<QString(const QString& start)>;

// Asks for the file (from folder) and writes the CSV text through a temporary file; an error
// box with the cause when that fails.
void SaveReportCsv(const TAskPath& ask, const QString& folder, const std::string& text);

// Asks for the workbook (offering name in folder), writes it (write gets the path) and opens it
// with open; the spreadsheet error box when it could not be written.
void SendWorkbook(const TAskPath& ask, const QString& folder, const QString& name,
                  const std::function<bool(const std::string&)>& write,
                  const std::function<void(const QString&)>& open);

// The desktop's default application for a written workbook; where it is when there is none.
void OpenWorkbookOnDesktop(const QString& path);
