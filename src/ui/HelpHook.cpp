/*
 * Finds the HTML manual and opens its pages. HelpUrl maps a context number to a page through the
 * main window's topics and then the tool table. HelpPageUrl turns the anchor into a URL fragment.
 * OpenHelp reports a missing manual itself and leaves a failed launch to OpenOnDesktop. The F1
 * filter walks from the widget that got the key up to its window, looking for a context or page
 * property.
 */
#include "ui/HelpHook.h"

#include "core/Messages.h"
#include "tools/ToolTable.h"
#include "ui/DesktopOpen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Context numbers of the main window's parts and the page (and anchor) of the manual that
// explains them; the tools' numbers and pages are in the tool table.
struct THelpTopic {
    int Context;
    const char* Page;
};

const THelpTopic HelpTopics[] = {
    {1, "file.html"},          {2, "edit.html"},
    {3, "view.html"},          {4, "view.html#display-mode"},
    {5, "view.html#zoom"},     {6, "image.html"},
    {7, "image.html#palette"}, {8, "process.html"},
    {9, "help.html"},
};

} // namespace

QStringList HelpFolderCandidates() {
    const QString appDir = QCoreApplication::applicationDirPath();
    // Searched in this order: beside the executable, the installed share folder, then the
    // build-time folder ZELVANE_HELP_DIR.
    return {appDir + "/help", appDir + "/../share/zelvane/help", QStringLiteral(ZELVANE_HELP_DIR)};
}

QString HelpFolder() {
    for (const QString& dir : HelpFolderCandidates())
        if (QFileInfo::exists(dir + "/index.html"))
            return QDir(dir).canonicalPath();
    return {};
}

QUrl HelpUrl(int context) {
    QString page = QStringLiteral("index.html");
    for (const THelpTopic& topic : HelpTopics)
        if (topic.Context == context)
            page = QString::fromLatin1(topic.Page);
    // A tool's page, when the table has one for this number, wins over the main window's topics; 0
    // and unknown numbers keep index.html.
    if (const char* toolPage = HelpPageOfContext(context))
        page = QString::fromLatin1(toolPage);
    return HelpPageUrl(page);
}

QUrl HelpPageUrl(const QString& page) {
    const QString folder = HelpFolder();
    if (folder.isEmpty())
        return {};
    const int hash = page.indexOf('#');
    // The anchor is kept out of the file path so it becomes a fragment: "view.html#zoom" gives
    // file view.html with fragment zoom.
    QUrl url = QUrl::fromLocalFile(folder + "/" + (hash < 0 ? page : page.left(hash)));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    return url;
}

bool ShowHelpContents() {
    return ShowHelpContext(0);
}

// Opens a page of the manual; says where the manual is looked for when it is missing.
static bool OpenHelp(const QUrl& url) {
    if (!url.isValid()) {
        TMessage message;
        message.Kind = TMessageKind::Error;
        message.Text = "The manual was not found.";
        message.Detail = ("It is looked for as index.html in " +
                          HelpFolderCandidates().join(QStringLiteral(", ")) + ".")
                             .toStdString();
        ShowMessage(message);
        return false;
    }
    return OpenOnDesktop(url, QStringLiteral("The manual could not be shown: no web browser "
                                             "could be started."));
}

bool ShowHelpContext(int context) {
    return OpenHelp(HelpUrl(context));
}

bool ShowHelpPage(const QString& page) {
    return OpenHelp(HelpPageUrl(page));
}

bool THelpHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        for (QWidget* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            const int context = w->property("HelpContext").toInt();
            // At each level a context number is checked before a page. The walk stops at the
            // window, so F1 never reaches a parent window's help.
            if (context > 0) {
                ShowHelpContext(context);
                return true;
            }
            const QString page = w->property("HelpPage").toString();
            if (!page.isEmpty()) {
                ShowHelpPage(page);
                return true;
            }
            if (w->isWindow())
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}
