// velmora-touchstone: what a Touchstone file holds (info), its
// S-parameters one frequency a line (dump), and the same network written
// again in another version or number format (convert). A file the reader
// refuses gives its message on standard error, nothing on standard output,
// and status 1.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "rf/touchstone.h"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION must be defined by the build"
#endif

namespace {

constexpr const char* kUsage = "usage: velmora-touchstone info FILE\n"
                               "       velmora-touchstone dump FILE\n"
                               "       velmora-touchstone convert IN OUT [--version 1|2] [--format RI|MA|DB]\n";

constexpr const char* kHelp = "Reads Touchstone files (version 1 .sNp, version 2 .ts) of network data.\n"
                              "\n"
                              "  info FILE      one 'key = value' line each: version, ports, parameter,\n"
                              "                 format, reference, references (where the file gives one\n"
                              "                 per port), frequencies, first_hz, last_hz, noise_rows\n"
                              "  dump FILE      one line per frequency: the frequency in Hz, then the\n"
                              "                 S-parameters on the file's references as real and\n"
                              "                 imaginary parts, row by row (S11 S12 ... S1n S21 ...),\n"
                              "                 17 significant digits each\n"
                              "  convert IN OUT write IN's network as S-parameters to OUT, in hertz;\n"
                              "                 --version 1 (OUT named .sNp) or 2, --format RI, MA or\n"
                              "                 DB (by default those of IN)\n"
                              "  --help         show this help and exit\n"
                              "  --version      show the version and exit\n"
                              "\n"
                              "What the reader did that deserves a look (a second option line ignored,\n"
                              "noise data found, references per port) goes to standard error as a\n"
                              "warning; a file it refuses ends the command with its message there.\n";

enum class Action { Info, Dump, Convert, Help, Version };

struct Command {
    Action action = Action::Info;
    std::string input;
    std::string output;
    std::optional<rf::TouchstoneVersion> version;
    std::optional<rf::NumberFormat> format;
};

std::optional<Command> parse(const std::vector<std::string_view>& args)
{
    Command command;
    if (args.size() == 1 && args[0] == "--help") {
        command.action = Action::Help;
        return command;
    }
    if (args.size() == 1 && args[0] == "--version") {
        command.action = Action::Version;
        return command;
    }
    if (args.empty())
        return std::nullopt;
    std::vector<std::string_view> operands;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--version" && hasValue && !command.version) {
            const std::string_view value = args[++i];
            if (value == "1")
                command.version = rf::TouchstoneVersion::V1_1;
            else if (value == "2")
                command.version = rf::TouchstoneVersion::V2_0;
            else
                return std::nullopt;
        } else if (arg == "--format" && hasValue && !command.format) {
            const std::string_view value = args[++i];
            if (value == "RI")
                command.format = rf::NumberFormat::RI;
            else if (value == "MA")
                command.format = rf::NumberFormat::MA;
            else if (value == "DB")
                command.format = rf::NumberFormat::DB;
            else
                return std::nullopt;
        } else if (!arg.empty() && arg.front() == '-' && arg != "-") {
            return std::nullopt;
        } else {
            operands.push_back(arg);
        }
    }
    const std::string_view verb = args[0];
    if (verb == "info" || verb == "dump") {
        if (operands.size() != 1 || command.version || command.format)
            return std::nullopt;
        command.action = verb == "info" ? Action::Info : Action::Dump;
    } else if (verb == "convert") {
        if (operands.size() != 2)
            return std::nullopt;
        command.action = Action::Convert;
        command.output = operands[1];
    } else {
        return std::nullopt;
    }
    command.input = operands[0];
    return command;
}

std::string shortest(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// 2000000000, not 2e+09; as many decimals as read back to the same double.
std::string hertz(double value)
{
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

std::string referenceText(rf::Complex r)
{
    if (r.imag() == 0.0)
        return shortest(r.real());
    return "(" + shortest(r.real()) + (r.imag() < 0 ? "" : "+") + shortest(r.imag()) + "j)";
}

std::string bytesOf(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(path + ": is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

rf::Touchstone readInput(const std::string& path)
{
    rf::Touchstone model = rf::readTouchstone(bytesOf(path), path);
    for (const auto& warning : model.warnings) {
        if (warning.line > 0)
            std::fprintf(stderr, "velmora-touchstone: warning: %s, line %d: %s\n", path.c_str(), warning.line,
                warning.english.c_str());
        else
            std::fprintf(stderr, "velmora-touchstone: warning: %s: %s\n", path.c_str(), warning.english.c_str());
    }
    return model;
}

void info(const rf::Touchstone& t)
{
    std::string out;
    auto line = [&](const char* key, const std::string& value) { out += std::string(key) + " = " + value + "\n"; };
    line("version", std::string(rf::versionName(t.version)));
    line("ports", std::to_string(t.ports));
    line("parameter", std::string(rf::parameterName(t.parameter)));
    line("format", std::string(rf::formatName(t.format)));
    line("reference", referenceText(t.reference));
    if (!t.givenReferences.empty()) {
        std::string references;
        for (double r : t.givenReferences)
            references += (references.empty() ? "" : " ") + shortest(r);
        line("references", references);
    }
    line("frequencies", std::to_string(t.frequencyCount()));
    line("first_hz", t.frequenciesHz.empty() ? "" : hertz(t.frequenciesHz.front()));
    line("last_hz", t.frequenciesHz.empty() ? "" : hertz(t.frequenciesHz.back()));
    line("noise_rows", std::to_string(t.noise.size()));
    std::fputs(out.c_str(), stdout);
}

void dump(const rf::Touchstone& t)
{
    const auto n = static_cast<std::size_t>(t.ports);
    std::string out;
    char buffer[40];
    auto put = [&](double value) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
        out.append(buffer, written.ptr);
    };
    for (std::size_t k = 0; k < t.frequencyCount(); ++k) {
        put(t.frequenciesHz[k]);
        for (std::size_t i = 0; i < n * n; ++i) {
            out += ' ';
            put(t.s[k * n * n + i].real());
            out += ' ';
            put(t.s[k * n * n + i].imag());
        }
        out += '\n';
        if (out.size() > (1U << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

bool isVersion1(rf::TouchstoneVersion version)
{
    return version == rf::TouchstoneVersion::V1_0 || version == rf::TouchstoneVersion::V1_1;
}

// Written beside the target and renamed over it: a failure leaves OUT as it was.
void convert(const Command& command, const rf::Touchstone& t)
{
    rf::TouchstoneWriteOptions options;
    options.version = command.version.value_or(isVersion1(t.version) ? rf::TouchstoneVersion::V1_1 : t.version);
    options.format = command.format.value_or(t.format);
    options.program = "velmora-touchstone " VELMORA_VERSION;
    if (isVersion1(options.version)) {
        const std::string extension = ".s" + std::to_string(t.ports) + "p";
        std::string name = std::filesystem::path(command.output).filename().string();
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (name.size() <= extension.size()
            || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            throw std::runtime_error(command.output + ": a version 1 file of " + std::to_string(t.ports)
                + " ports is named *" + extension + ", which tells its readers the port count");
    }
    const std::string text = rf::writeTouchstone(t, options);
    const std::string temporary = command.output + ".velmora-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error(command.output + ": cannot write the file");
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, command.output, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(command.output + ": " + renamed.message());
    }
}

int run(const Command& command)
{
    switch (command.action) {
    case Action::Help:
        std::fputs(kUsage, stdout);
        std::fputs("\n", stdout);
        std::fputs(kHelp, stdout);
        return 0;
    case Action::Version: std::puts("velmora-touchstone " VELMORA_VERSION); return 0;
    case Action::Info: info(readInput(command.input)); return 0;
    case Action::Dump: dump(readInput(command.input)); return 0;
    case Action::Convert: convert(command, readInput(command.input)); return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::optional<Command> command = parse(args);
    if (!command) {
        std::fputs(
            "velmora-touchstone: usage: velmora-touchstone info|dump FILE, convert IN OUT (--help for more)\n", stderr);
        return 1;
    }
    try {
        return run(*command);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-touchstone: %s\n", error.what());
        return 1;
    }
}
