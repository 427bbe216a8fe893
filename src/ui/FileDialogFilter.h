#pragma once
// The file-type tables write filters as "Description|*.a;*.b|" pairs; Qt's dialogs want
// "Description (*.a *.b)" entries joined by ";;".

#include <QString>

#include <string>

QString QtFileFilter(const std::string& filter);

class QWidget;

// The first extension of a Qt filter's patterns: "jpg" for "JPEG Files (*.jpg *.jpe)"; empty
// for a filter that matches everything.
QString FilterSuffix(const QString& filter);

// The save dialog: a name typed without an extension gets the chosen filter's, so the dialog's
// own question before replacing an existing file sees the name that will be written. The filter
// of preferredSuffix is chosen first; a filter without an extension of its own ("All Files")
// adds preferredSuffix when a filter offers it, else the first filter's. start is a folder or a
// file to suggest. Empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start,
                        const QString& filters, const QString& preferredSuffix);
