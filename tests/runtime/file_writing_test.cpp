#include "runtime/file_writing.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/error.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

class FileWriting : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    static std::string textOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }
    static std::optional<ErrorKind> kindOf(const fs::path& file, std::string_view bytes)
    {
        try {
            writeFileAtomically(file, bytes);
        } catch (const RuntimeError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    const fs::path m_folder = fs::temp_directory_path() / ("velmora-file-writing-" + std::to_string(::getpid()));
};

TEST_F(FileWriting, ReplacesTheWholeFileAndKeepsItsPermissions)
{
    const fs::path file = m_folder / "a.png";
    writeFileAtomically(file, "first");
    EXPECT_EQ(textOf(file), "first");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(file, std::string(100000, 'x'));
    EXPECT_EQ(textOf(file), std::string(100000, 'x'));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";

    // Through a link, the link stays and its target changes.
    fs::create_symlink(file, m_folder / "link.png");
    writeFileAtomically(m_folder / "link.png", "third");
    EXPECT_TRUE(fs::is_symlink(m_folder / "link.png"));
    EXPECT_EQ(textOf(file), "third");
}

TEST_F(FileWriting, RefusesWhatIsNoRegularFileBeforeWriting)
{
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    const struct {
        fs::path path;
        ErrorKind kind;
    } cases[] = {
        {"/dev/full", ErrorKind::InvalidArgument},
        {m_folder / "fifo", ErrorKind::InvalidArgument},  // would block with no reader
        {m_folder, ErrorKind::InvalidArgument},
        {fs::path((m_folder / "a.png").string() + std::string(1, '\0') + ".txt"), ErrorKind::InvalidArgument},
        {"", ErrorKind::InvalidArgument},
        {m_folder / "missing" / "a.png", ErrorKind::FileAccess},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindOf(c.path, "bytes"), c.kind) << c.path;
    EXPECT_FALSE(fs::exists(m_folder / "a.png"));
    EXPECT_EQ(entries(), 1u);
}

// A write the file system refuses part way (as a full disk would): the error
// names the file and the old file is untouched.
TEST_F(FileWriting, FailedWriteLeavesTheOldFile)
{
    const fs::path file = m_folder / "kept.png";
    writeFileAtomically(file, "old contents");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        writeFileAtomically(file, std::string(1 << 20, 'y'));
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FileAccess);
        message = error.detail();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(textOf(file), "old contents");
    EXPECT_EQ(entries(), 1u);
}

} // namespace
} // namespace runtime
