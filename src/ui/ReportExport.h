#pragma once
// What the report windows (statistics, photometry) share when their rows leave the program: the
// CSV file and the workbook opened in the desktop's spreadsheet application.

#include <QString>

#include <functional>
#include <string>

class QWidget;

// The path with the extension added when the name has none.
QString WithSuffix(const QString& path, const QString& suffix);

// Writes the CSV text through a temporary file; an error box with the cause when it fails.
bool SaveReportCsv(const QString& path, const std::string& text);

// Writes the workbook (write gets the path) and opens it with open; the spreadsheet error box
// when it could not be written.
void SendWorkbook(const QString& path, const std::function<bool(const std::string&)>& write,
                  const std::function<void(const QString&)>& open);

// The desktop's default application for a written workbook; where it is when there is none.
void OpenWorkbookOnDesktop(const QString& path);
