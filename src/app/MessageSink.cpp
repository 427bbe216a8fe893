/*
 * Routes every message box to the GUI thread. A worker thread asks for a box through the sink, and
 * the sink runs it on the GUI thread through the dispatcher. The sink maps the message's kind to a
 * task icon and its button set to Qt buttons, then maps the button pressed back to a
 * TMessageResult.
 */
#include "app/MessageSink.h"

#include "core/Messages.h"
#include "core/platform/UiDispatcher.h"
#include "ui/TaskMessage.h"

#include <QApplication>
#include <QWidget>

namespace {

// Plain messages get code 0; each other kind gets its own task icon.
int IconCode(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Warning:
        return TaskIconWarning;
    case TMessageKind::Confirmation:
        return TaskIconConfirmation;
    case TMessageKind::Information:
        return TaskIconInformation;
    case TMessageKind::Error:
        return TaskIconError;
    case TMessageKind::Plain:
        break;
    }
    return 0;
}

// Any button set not matched below stays a lone Ok.
TMessageResult ShowBox(const TMessage& message) {
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (message.Buttons == TMessageButtons::OkCancel)
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
    else if (message.Buttons == TMessageButtons::YesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (message.Buttons == TMessageButtons::SaveDiscardCancel)
        buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    const auto pressed =
        TaskMessage(QApplication::activeWindow(), QString::fromStdString(message.Title),
                    QString::fromStdString(message.Text), QString::fromStdString(message.Detail),
                    IconCode(message.Kind), buttons);
    // Any button not listed here, Ok included, comes back as TMessageResult::Ok.
    switch (pressed) {
    case QMessageBox::Cancel:
        return TMessageResult::Cancel;
    case QMessageBox::Yes:
        return TMessageResult::Yes;
    case QMessageBox::No:
        return TMessageResult::No;
    case QMessageBox::Save:
        return TMessageResult::Save;
    case QMessageBox::Discard:
        return TMessageResult::Discard;
    default:
        return TMessageResult::Ok;
    }
}

} // namespace

void InstallMessageBoxSink(TUiDispatcher& dispatcher) {
    // The dispatcher is captured by reference, so it must outlive the installed sink.
    SetMessageSink([&dispatcher](const TMessage& message) {
        // A box belongs to the GUI thread. Engine threads go through the dispatcher's
        // synchronous call, which the GUI thread also serves while it waits for a worker.
        TMessageResult result = TMessageResult::Ok;
        // CallSync returns only after the box has closed, so result holds the pressed button when
        // it is returned.
        dispatcher.CallSync([&] { result = ShowBox(message); });
        return result;
    });
}
