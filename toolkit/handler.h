#pragma once
// The boundary between the toolkit and the program's event handlers, and
// the message box.
//
// Every call from the toolkit into a handler (load, unload, resize, click,
// key press, menu click, timer tick, hosted control events) goes through
// callHandler: a run-time error that escapes the handler ends that handler
// only; its text is shown in a message box and the program goes on.

#include <functional>
#include <string>

class QIcon;

namespace toolkit {

// Style bits of MsgBox. Only the OK button is offered; the icon follows the
// icon bits.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

// Modal: returns when the user has closed the box.
void MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = {});

// The icon the program's message boxes carry in their title bar (none by
// default).
void setMessageBoxIcon(const QIcon& icon);

// Tests install a recorder in place of the real box. An empty handler
// restores the real box. Returns the handler that was installed before.
using MessageBoxHandler = std::function<void(const std::string& prompt, int style, const std::string& title)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// Runs one event handler; errors are reported as described above.
void callHandler(const std::function<void()>& handler) noexcept;

// The text callHandler shows for an error that escaped a handler. An
// exception that is no run-time error is shown as the run-time error it
// stands for (a file-system failure as file not found, anything else as an
// automation error), with its text as the detail.
std::string errorReportText(const std::exception& error);
// The error's message and detail alone, in the desktop's language.
std::string errorMessageText(const std::exception& error);

// For the program's start-up failure path: shows the message with the stop
// icon and ends the process with status 1. While the message is shown no
// event handler runs any more.
[[noreturn]] void fatal(const std::string& message);

} // namespace toolkit
