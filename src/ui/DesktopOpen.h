#pragma once
// Opens a file or an address with the desktop's default application. A desktop without a
// launcher for it opens nothing and says so silently; here the user is told where the file or
// address is, so they can open it by hand.

#include <QString>
#include <QUrl>

#include <functional>

// False when nothing could open the URL; the message then names the file or address.
// failure: the main text of that message ("The manual could not be shown.").
bool OpenOnDesktop(const QUrl& url, const QString& failure);

// Replaces what opens a URL (the desktop's launcher); tests record instead. Returns the old one.
using TDesktopOpener = std::function<bool(const QUrl&)>;
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);
