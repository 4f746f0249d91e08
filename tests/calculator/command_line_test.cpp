#include "calculator/command_line.h"

#include <gtest/gtest.h>

namespace calculator {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ReadsHelpVersionAndNothing)
{
    EXPECT_EQ(readCommandLine({}).action, Action::Run);
    EXPECT_EQ(readCommandLine({"--help"}).action, Action::Help);
    EXPECT_EQ(readCommandLine({"--version"}).action, Action::Version);
}

TEST(CommandLine, EverythingElseIsAOneLineUsageError)
{
    const std::vector<std::vector<std::string>> wrong{
        {"--frobnicate"}, {"-h"}, {"--help", "--version"}, {"x.s1p", "--help"}, {""}, {"--version", "2"}};
    for (const auto& arguments : wrong) {
        const CommandLine command = readCommandLine(arguments);
        EXPECT_EQ(command.action, Action::UsageError) << arguments.front();
        EXPECT_EQ(command.error.find('\n'), std::string::npos) << command.error;
        EXPECT_NE(command.error.find("использование: velmora"), std::string::npos) << command.error;
    }
}

TEST(CommandLine, OneExistingFileIsOpened)
{
    const CommandLine file = readCommandLine({"/dev/null"});
    EXPECT_EQ(file.action, Action::Run);
    EXPECT_EQ(file.file, "/dev/null");
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"/no/such/file.s1p"}, {"/dev/null", "/dev/null"}, {"-/dev/null"}}) {
        const CommandLine command = readCommandLine(wrong);
        EXPECT_EQ(command.action, Action::UsageError) << wrong.front();
        EXPECT_EQ(command.error.find('\n'), std::string::npos) << command.error;
    }
    EXPECT_NE(readCommandLine({"/no/such/file.s1p"}).error.find("не найден"), std::string::npos);
}

TEST(CommandLine, HelpAndVersionTexts)
{
    EXPECT_EQ(versionText("1.2.3"), "velmora 1.2.3\n");
    EXPECT_NE(helpText().find("--version"), std::string::npos);
    EXPECT_EQ(helpText().back(), '\n');
}

} // namespace
} // namespace calculator
