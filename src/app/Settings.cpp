/*
 * Each call returns a settings object on the same fixed organisation and application keys.
 */
#include "app/Settings.h"

QSettings AppSettings() {
    return QSettings(QStringLiteral("Nortane Systems"), QStringLiteral("Zelvane Image 3.0XE"));
}
