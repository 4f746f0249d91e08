// The programs without a display: a Russian message on standard error and
// status 1, where Qt alone would abort with its English message.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

struct Outcome {
    std::optional<int> status;  // nullopt: ended by a signal or still running at the deadline
    std::string errors;
};

std::string_view nameOf(std::string_view entry)
{
    return entry.substr(0, entry.find('='));
}

// The current environment without the display variables, with
// QT_QPA_PLATFORM set to the X platform, and then the extra "NAME=value"
// entries in place of any of the same name.
std::vector<std::string> environmentWithoutDisplay(const std::vector<std::string>& extra)
{
    std::vector<std::string> wanted{"QT_QPA_PLATFORM=xcb"};
    for (const std::string& e : extra) {
        std::erase_if(wanted, [&](const std::string& w) { return nameOf(w) == nameOf(e); });
        wanted.push_back(e);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view name = nameOf(*e);
        const bool replaced = std::any_of(wanted.begin(), wanted.end(),
                                          [&](const std::string& w) { return nameOf(w) == name; });
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && !replaced)
            env.emplace_back(*e);
    }
    env.insert(env.end(), wanted.begin(), wanted.end());
    return env;
}

// Runs program with args in env, its standard error read through a pipe;
// a program still running after 30 s is killed.
Outcome run(const std::vector<std::string>& command, const std::vector<std::string>& env)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    Outcome outcome;
    if (spawned != 0) {
        close(pipeEnds[0]);
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd reader{pipeEnds[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(child, SIGKILL);
            break;
        }
        if (poll(&reader, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        outcome.errors.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

std::string scratchRegistry(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(STARTUP_SCRATCH) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return "VELMORA_REGISTRY=" + folder.string();
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> command;
    std::vector<std::string> environment;
    const char* reason;  // how the message names what is missing
};

void PrintTo(const NoDisplayCase& c, std::ostream* out)
{
    *out << c.name;
}

class WithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(WithoutDisplay, SaysSoInRussianAndEndsWithStatusOne)
{
    const NoDisplayCase& c = GetParam();
    std::vector<std::string> env = c.environment;
    env.push_back(scratchRegistry(c.name));
    const Outcome outcome = run(c.command, environmentWithoutDisplay(env));
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("нет доступного графического дисплея"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.reason), std::string::npos) << outcome.errors;
    // Qt's own English lines are held back once the display is known to be missing.
    EXPECT_EQ(outcome.errors.find("Qt platform plugin"), std::string::npos) << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WithoutDisplay,
    ::testing::Values(
        NoDisplayCase{"velmora_unset", {STARTUP_VELMORA}, {}, "переменная DISPLAY не задана"},
        // A display that names no server.
        NoDisplayCase{"velmora_absent", {STARTUP_VELMORA}, {"DISPLAY=:32759"}, "«:32759»"},
        NoDisplayCase{"velmora_platform", {STARTUP_VELMORA}, {"QT_QPA_PLATFORM=wayland"}, "«wayland»"},
        // The test programs that need Qt say the same when told to use a display.
        NoDisplayCase{"chart_tests", {STARTUP_CHART_TESTS, "--gtest_list_tests"}, {}, "DISPLAY"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& param) { return std::string(param.param.name); });

TEST(WithoutDisplay, RegistrationNeedsNoDisplay)
{
    const std::vector<std::string> env = environmentWithoutDisplay({scratchRegistry("regsvr")});
    const Outcome registered = run({STARTUP_REGSVR, STARTUP_GRAPHICS}, env);
    EXPECT_EQ(registered.status, 0) << registered.errors;
    const Outcome unregistered = run({STARTUP_REGSVR, "-u", STARTUP_GRAPHICS}, env);
    EXPECT_EQ(unregistered.status, 0) << unregistered.errors;
}

} // namespace
