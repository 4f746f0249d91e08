#include "calculator/command_line.h"

#include <filesystem>

namespace calculator {

namespace {

constexpr const char* kUsage = "использование: velmora [--help | --version | ФАЙЛ]";

CommandLine usageError(const std::string& what)
{
    return {CommandLine::Action::UsageError, "velmora: " + what + "; " + kUsage, {}};
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return {};
    const std::string& first = arguments.front();
    // --help and --version stand alone, as in velmora-regsvr: with anything
    // beside them it would be unclear what the user meant.
    if ((first == "--help" || first == "--version") && arguments.size() == 1)
        return {first == "--help" ? CommandLine::Action::Help : CommandLine::Action::Version, {}, {}};
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "--version")
            return usageError(argument + " стоит без других аргументов");
    }
    // One file, a measurement or a session; an option velmora does not
    // know is no file name.
    if (arguments.size() == 1 && !first.empty() && first.front() != '-') {
        std::error_code error;
        if (!std::filesystem::exists(first, error))
            return usageError("файл «" + first + "» не найден");
        return {CommandLine::Action::Run, {}, first};
    }
    return usageError("неизвестный аргумент «" + first + "»");
}

std::string helpText()
{
    return std::string(kUsage) +
           "\n"
           "Расчет параметров отражения в линии передачи: сопротивление нагрузки,\n"
           "КСВ, КБВ, коэффициент отражения, напряжение вдоль линии, потери в линии\n"
           "и круговая диаграмма.\n"
           "\n"
           "  ФАЙЛ        открыть измерение (Touchstone) или сеанс\n"
           "  --help      показать эту справку и выйти\n"
           "  --version   показать версию и выйти\n";
}

std::string versionText(const std::string& version)
{
    return "velmora " + version + "\n";
}

} // namespace calculator
