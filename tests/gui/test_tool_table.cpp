// The tool table against what reads it: the action table, the main window's registration, the
// manual, the help lookup. A tool row that names an action, a page or an anchor nobody has
// fails here rather than in a user's hands.

#include "app/ActionTable.h"
#include "app/MainForm.h"
#include "app/QtDispatcher.h"
#include "app/Tools.h"
#include "tools/ToolTable.h"
#include "ui/DesktopOpen.h"
#include "ui/HelpHook.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QSet>
#include <QtTest>

#include <stdexcept>

class TestToolTable : public QObject {
    Q_OBJECT

private slots:
    void EveryToolHasItsActionCommandAndPage() {
        QSet<QString> actions, commands;
        for (const TToolEntry& entry : ToolTable()) {
            const TToolInfo& tool = *entry.Tool;
            const QString what = QString::fromLatin1(entry.Id);
            // The action exists, and only the tool starts it.
            const TActionSpec* action = FindActionSpec(tool.Action);
            QVERIFY2(action, qPrintable(what));
            QVERIFY2(!action->Built, qPrintable(what));
            QVERIFY2(!actions.contains(tool.Action), qPrintable(what));
            actions << tool.Action;
            if (tool.Command) {
                QVERIFY2(!commands.contains(tool.Command), qPrintable(what));
                commands << tool.Command;
            }
            QVERIFY2(tool.Name && *tool.Name, qPrintable(what));
            QVERIFY2(entry.HasWindow || tool.Direct, qPrintable(what));
            // The manual has the page and its anchor.
            const QUrl url = HelpPageUrl(QString::fromLatin1(tool.HelpPage));
            QVERIFY2(url.isValid(), tool.HelpPage);
            QFile page(url.toLocalFile());
            QVERIFY2(page.open(QIODevice::ReadOnly), tool.HelpPage);
            const QByteArray html = page.readAll();
            QVERIFY2(html.contains("id=\"" + url.fragment().toLatin1() + "\""), tool.HelpPage);
            if (tool.HelpContext > 0)
                QCOMPARE(HelpUrl(tool.HelpContext), url);
            for (std::size_t i = 0; i < tool.ParamCount; ++i) {
                const TParamInfo& p = tool.Params[i];
                QVERIFY2(p.Min <= p.Default && p.Default <= p.Max, p.Name);
            }
        }
    }

    void RegisteringPutsEveryToolOnItsAction() {
        TQtDispatcher dispatcher;
        TfrmMain main(&dispatcher);
        RegisterTools(main);
        for (const TToolEntry& entry : ToolTable()) {
            QAction* action = main.Action(QString::fromLatin1(entry.Tool->Action));
            QVERIFY2(action && action->isVisible(), entry.Id);
        }
        // The windows are made once, at registration, and carry their page of the manual.
        for (const TToolEntry& entry : ToolTable()) {
            if (!entry.HasWindow)
                continue;
            const TToolInfo& tool = *entry.Tool;
            int windows = 0;
            for (QWidget* child : main.findChildren<QWidget*>()) {
                if (!child->isWindow())
                    continue;
                if (tool.HelpContext > 0)
                    windows += child->property("HelpContext").toInt() == tool.HelpContext;
                else
                    windows += child->property("HelpPage").toString() == tool.HelpPage;
            }
            QVERIFY2(windows == 1, entry.Id);
        }
    }

    void AnUnknownActionFailsLoudly() {
        TfrmMain main;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 main.RegisterTool("acnProcessNoSuchTool", [] {}));
    }

    // F1 in a tool window without a context number opens the page the table gives it.
    void F1OpensTheToolsPage() {
        QList<QUrl> opened;
        const TDesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        THelpHook hook;
        qApp->installEventFilter(&hook);
        QDialog window;
        window.setProperty("HelpPage", QStringLiteral("process.html#gamma"));
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&window, &f1);
        qApp->removeEventFilter(&hook);
        SetDesktopOpener(previous);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].fragment(), QString("gamma"));
        QVERIFY(opened[0].path().endsWith("process.html"));
    }
};

QTEST_MAIN(TestToolTable)
#include "test_tool_table.moc"
