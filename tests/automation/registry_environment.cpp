#include "tests/automation/registry_environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

extern char** environ;

namespace automation::test_support {

namespace {

std::filesystem::path g_registry;

class RegistryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::filesystem::path root = AUTOMATION_REGISTRY_ROOT;
        std::filesystem::create_directories(root);
        std::string pattern = (root / "run-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        g_registry = pattern;
        ASSERT_EQ(::setenv("VELMORA_REGISTRY", g_registry.c_str(), 1), 0);
        const ToolRun run = runRegistrationTool({kTestServer.string()});
        ASSERT_EQ(run.exitStatus, 0) << run.output;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(g_registry, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

} // namespace

const std::filesystem::path& testRegistry()
{
    return g_registry;
}

ToolRun runRegistrationTool(const std::vector<std::string>& args)
{
    const std::filesystem::path outputFile = g_registry / "tool-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    std::string tool = AUTOMATION_REGSVR;
    std::vector<std::string> words = args;
    std::vector<char*> argv{tool.data()};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    std::ifstream in(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace automation::test_support
