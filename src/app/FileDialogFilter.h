#pragma once
// The file-type tables write filters as "Description|*.a;*.b|" pairs; Qt's dialogs want
// "Description (*.a *.b)" entries joined by ";;".

#include <QString>

#include <string>

QString QtFileFilter(const std::string& filter);

class QFileDialog;

// The first extension of a Qt filter's patterns: "jpg" for "JPEG Files (*.jpg *.jpe)"; empty
// for a filter that matches everything.
QString FilterSuffix(const QString& filter);

// Gives a save dialog its filters and keeps its default suffix on the chosen filter's extension,
// so a name typed without one gets the format the user picked. The filter of preferredSuffix is
// chosen first; a filter without an extension of its own ("All Files") adds preferredSuffix when
// the dialog offers it, else the first filter's.
void FollowFilterWithSuffix(QFileDialog& dialog, const QString& filters,
                            const QString& preferredSuffix);
