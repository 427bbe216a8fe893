#pragma once
// The program's settings store (window placement, recent files, display preferences).

#include <QSettings>

QSettings AppSettings();
