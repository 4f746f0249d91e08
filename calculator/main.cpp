// velmora: the calculator of reflection quantities of a transmission line.
#include <QIcon>
#include <QLocale>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "calculator/command_line.h"
#include "calculator/windows/data_menu.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "runtime/number_text.h"
#include "toolkit/application.h"
#include "toolkit/handler.h"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION must be defined by the build"
#endif

namespace {

std::vector<std::string> argumentsOf(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// Help and version; the status, or -1 when the windows are to open.
int answerWithoutWindows(const calculator::CommandLine& command)
{
    using Action = calculator::CommandLine::Action;
    switch (command.action) {
    case Action::Help:
        std::fputs(calculator::helpText().c_str(), stdout);
        return 0;
    case Action::Version:
        std::fputs(calculator::versionText(VELMORA_VERSION).c_str(), stdout);
        return 0;
    case Action::UsageError:
        std::fprintf(stderr, "%s\n", command.error.c_str());
        return 1;
    case Action::Run:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Help and version need no display, so they are answered before Qt
    // starts; anything else waits until Qt has taken out its own options
    // (-platform, -display, ...).
    if (const calculator::CommandLine early = calculator::readCommandLine(argumentsOf(argc, argv));
        early.action == calculator::CommandLine::Action::Help ||
        early.action == calculator::CommandLine::Action::Version)
        return answerWithoutWindows(early);
    toolkit::Application app(argc, argv);
    const calculator::CommandLine command = calculator::readCommandLine(argumentsOf(argc, argv));
    if (const int status = answerWithoutWindows(command); status >= 0)
        return status;
    // The one place the user's decimal separator is taken from the locale.
    const QString point = QLocale::system().decimalPoint();
    runtime::setDecimalSeparator(point.size() == 1 ? point.front().toLatin1() : '.');
    toolkit::setMessageBoxIcon(calculator::programIcon());
    calculator::FormaWindow.Load();
    if (!command.file.empty())
        toolkit::callHandler([&command] { calculator::openFromCommandLine(calculator::FormaWindow(), command.file); });
    return app.run();
}
