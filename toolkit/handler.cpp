#include "toolkit/handler.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>

#include "runtime/error.h"
#include "toolkit/form_registry.h"
#include "toolkit/qt_support.h"
#include "toolkit/window_title.h"

namespace toolkit {

namespace {

QMessageBox::Icon iconFor(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QIcon& messageBoxIcon()
{
    static QIcon icon;
    return icon;
}

void showRealMessageBox(const std::string& prompt, int style, const std::string& title)
{
    // The prompt's CR LF pairs are line breaks; a lone CR would show as a
    // box glyph.
    QString text = qt::text(prompt);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    QMessageBox box(iconFor(style), qt::text(title), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (!messageBoxIcon().isNull())
        box.setWindowIcon(messageBoxIcon());
    keepEmptyCaptionEmpty(box);
    box.exec();
}

MessageBoxHandler& installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

std::string applicationTitle()
{
    return QCoreApplication::instance() ? qt::text(QCoreApplication::applicationName()) : std::string();
}

void report(const std::string& text) noexcept
{
    try {
        MsgBox(text, vbCritical, applicationTitle());
    } catch (...) {
        // The message box itself failed; stderr is the last place left.
        std::cerr << text << '\n';
    }
}

} // namespace

void MsgBox(const std::string& prompt, int style, const std::string& title)
{
    // A copy: the handler may replace itself while it runs.
    const MessageBoxHandler handler = installedHandler();
    if (handler)
        handler(prompt, style, title);
    else
        showRealMessageBox(prompt, style, title);
}

void setMessageBoxIcon(const QIcon& icon)
{
    messageBoxIcon() = icon;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

namespace {

bool russianDesktop()
{
    return QLocale().language() == QLocale::Russian;
}

// An exception of the standard library or of Qt is a defect or a failure
// the code below did not foresee; it still reaches the user as a run-time
// error with a kind and a code, like every other failure of a handler.
runtime::RuntimeError asRuntimeError(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const runtime::RuntimeError*>(&error))
        return *own;
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return runtime::RuntimeError(runtime::ErrorKind::FileNotFound, error.what());
    return runtime::RuntimeError(runtime::ErrorKind::AutomationError, error.what());
}

} // namespace

std::string errorMessageText(const std::exception& error)
{
    const auto language = russianDesktop() ? runtime::MessageLanguage::Russian : runtime::MessageLanguage::English;
    const runtime::RuntimeError converted = asRuntimeError(error);
    return runtime::errorText(converted.kind(), converted.detail(language), language);
}

std::string errorReportText(const std::exception& error)
{
    const bool russian = russianDesktop();
    const std::string heading = russian ? "Ошибка выполнения" : "Run-time error";
    const runtime::RuntimeError converted = asRuntimeError(error);
    const auto language = russian ? runtime::MessageLanguage::Russian : runtime::MessageLanguage::English;
    const std::string message = runtime::errorText(converted.kind(), converted.detail(language), language);
    return heading + " '" + std::to_string(converted.code()) + "':\r\n\r\n" + message;
}

namespace {

// Set once fatal has begun: its message box runs an event loop, whose timer
// ticks and other events must not run program code that would fail again
// and stack a second message on the first.
bool& ending() noexcept
{
    static bool flag = false;
    return flag;
}

} // namespace

void callHandler(const std::function<void()>& handler) noexcept
{
    if (!handler || ending())
        return;
    HandlerScope scope;
    try {
        handler();
    } catch (const std::exception& error) {
        report(errorReportText(error));
    } catch (...) {
        // Not even a standard exception: all that is known is that the call
        // failed, which is what the automation error says.
        report(errorReportText(runtime::RuntimeError(runtime::ErrorKind::AutomationError, "")));
    }
}

void fatal(const std::string& message)
{
    // Also on the standard error stream, for whoever started the program
    // from a terminal or a script.
    ending() = true;
    std::cerr << message << '\n';
    report(message);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // No cleanup: the program failed while starting and its windows and
    // libraries are in no state to be torn down in order.
    std::_Exit(EXIT_FAILURE);
}

} // namespace toolkit
