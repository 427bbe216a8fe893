#pragma once
// Help: the HTML manual beside the program (or in the source tree during development), opened in
// the desktop's browser at its contents or at the page of a window's context number. A window
// carries its number in the dynamic property "HelpContext", or its page ("process.html#gamma")
// in "HelpPage"; F1 inside it opens that page.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Folder holding index.html (the first of the candidates that has one); empty when none has.
QString HelpFolder();
QStringList HelpFolderCandidates();
// Page for a context number; the contents for 0 and unknown numbers.
QUrl HelpUrl(int context = 0);
// A page of the manual, with its anchor: "image.html#geometry".
QUrl HelpPageUrl(const QString& page);
// Open the page in the desktop's browser (ui/DesktopOpen.h); without one, or without the manual,
// a message says where it is or that it is missing. False when nothing was opened.
bool ShowHelpContents();
bool ShowHelpContext(int context);
bool ShowHelpPage(const QString& page);

// Application-wide event filter that answers F1 in a window with a help context.
class THelpHook : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
