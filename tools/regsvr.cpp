// velmora-regsvr: registers (or with -u unregisters) an in-process server
// library in the user's class registry by calling its DllRegisterServer
// (DllUnregisterServer), or writes the drop-in file a package installs for
// it. The library argument is only ever a file to load.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "automation/registry.h"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION must be defined by the build"
#endif

namespace {

constexpr const char* kUsage = "usage: velmora-regsvr [-u] <server library>\n"
                               "       velmora-regsvr --drop-in <file> --server <installed path> <server library>\n";

constexpr const char* kHelp =
    "Registers a server library of velmora components for the current user, in\n"
    "$VELMORA_REGISTRY, else $XDG_DATA_HOME/velmora/registry, else\n"
    "~/.local/share/velmora/registry.\n"
    "\n"
    "  -u                 unregister the library instead\n"
    "  --drop-in <file>   write the library's entries to <file> instead, for a\n"
    "                     package to install in <datadir>/velmora/registry\n"
    "  --server <path>    with --drop-in: the library's path once installed,\n"
    "                     absolute or starting with $ORIGIN/ (the folder of\n"
    "                     the drop-in file)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Installed libraries are looked up in velmora/registry under each folder of\n"
    "$XDG_DATA_DIRS and of the velmora installation itself, after the user's\n"
    "own registry.\n";

enum class Action { Register, Unregister, DropIn, Help, Version };

struct Command {
    Action action = Action::Register;
    std::filesystem::path library;
    std::filesystem::path dropIn;
    std::filesystem::path installedServer;
};

std::optional<Command> parse(const std::vector<std::string_view>& args)
{
    Command command;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" && args.size() == 1) {
            command.action = Action::Help;
            return command;
        } else if (arg == "--version" && args.size() == 1) {
            command.action = Action::Version;
            return command;
        } else if (arg == "-u" && command.action == Action::Register) {
            command.action = Action::Unregister;
        } else if (arg == "--drop-in" && hasValue && command.dropIn.empty()) {
            command.dropIn = args[++i];
        } else if (arg == "--server" && hasValue && command.installedServer.empty()) {
            command.installedServer = args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (!command.dropIn.empty() || !command.installedServer.empty()) {
        if (command.action != Action::Register || command.dropIn.empty() || command.installedServer.empty())
            return std::nullopt;
        command.action = Action::DropIn;
    }
    if (operands.size() != 1 || operands.front().empty())
        return std::nullopt;
    command.library = operands.front();
    return command;
}

int run(const Command& command)
{
    switch (command.action) {
    case Action::Help:
        std::fputs(kUsage, stdout);
        std::fputs("\n", stdout);
        std::fputs(kHelp, stdout);
        return 0;
    case Action::Version:
        std::puts("velmora-regsvr " VELMORA_VERSION);
        return 0;
    case Action::Register:
        automation::registerServerLibrary(command.library);
        break;
    case Action::Unregister:
        automation::unregisterServerLibrary(command.library);
        break;
    case Action::DropIn:
        automation::writeServerDropIn(command.library, command.dropIn, command.installedServer);
        std::printf("wrote %s\n", command.dropIn.c_str());
        return 0;
    }
    std::printf("%s %s\n", command.action == Action::Unregister ? "unregistered" : "registered",
                std::filesystem::absolute(command.library).lexically_normal().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::optional<Command> command = parse(args);
    if (!command) {
        // One line, as every other failure of the tool.
        std::fputs("velmora-regsvr: usage: velmora-regsvr [-u] <server library> (--help for more)\n", stderr);
        return 1;
    }
    try {
        return run(*command);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-regsvr: %s\n", error.what());
        return 1;
    }
}
