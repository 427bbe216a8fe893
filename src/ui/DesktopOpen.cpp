/*
 * Opens URLs through a replaceable opener, by default QDesktopServices. It tells the user the file
 * path or address when the URL is invalid, no opener is set, or the opener fails.
 */
#include "ui/DesktopOpen.h"

#include "core/Messages.h"

#include <QDesktopServices>
#include <QDir>

namespace {

TDesktopOpener& Opener() {
    // A function-local static, so the default opener exists on first use and SetDesktopOpener can
    // swap it.
    static TDesktopOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

bool OpenOnDesktop(const QUrl& url, const QString& failure) {
    if (url.isValid() && Opener() && Opener()(url))
        return true;
    TMessage message;
    message.Kind = TMessageKind::Information;
    message.Text = failure.toStdString();
    message.Detail = (url.isLocalFile() ? "It is at " + QDir::toNativeSeparators(url.toLocalFile())
                                        : "Its address is " + url.toString())
                         .toStdString() +
                     ".";
    ShowMessage(message);
    return false;
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener) {
    TDesktopOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}
