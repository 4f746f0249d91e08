// The band's files: the table for spreadsheets and the session file, with
// its atomic write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "calculator/band_csv.h"
#include "calculator/file_error.h"
#include "calculator/session.h"

namespace calculator {
namespace {

using C = std::complex<double>;

BandView twoPoints()
{
    Measurement m;
    m.frequencyHz = {145.5e6, 146e6};
    m.reflection = {C(0.2, 0), C(1, 0)};
    return viewOf(m, 50, BandPlace::AtLoad, {});
}

TEST(BandCsv, SeparatorAndDelimiterFollowTheLocale)
{
    const std::string comma = bandCsv(twoPoints(), ',');
    EXPECT_EQ(comma.substr(0, comma.find("\r\n")),
              "Частота, МГц;КСВ;Обратные потери, дБ;|Γ|;R, Ω;X, Ω;|Z|, Ω;Фаза Γ, °");
    EXPECT_NE(comma.find("\r\n145,5;1,5;13,9794000867204;0,2;75;0;75;0\r\n"), std::string::npos) << comma;
    EXPECT_NE(comma.find("\r\n146;;0;1;;;;0\r\n"), std::string::npos) << "an open circuit has no VSWR nor Z";

    const std::string point = bandCsv(twoPoints(), '.');
    EXPECT_EQ(point.substr(0, point.find("\r\n")),
              "\"Частота, МГц\",КСВ,\"Обратные потери, дБ\",|Γ|,\"R, Ω\",\"X, Ω\",\"|Z|, Ω\",\"Фаза Γ, °\"");
    EXPECT_NE(point.find("\r\n145.5,1.5,13.9794000867204,0.2,75,0,75,0\r\n"), std::string::npos) << point;
    EXPECT_EQ(std::count(point.begin(), point.end(), '\n'), 3);
}

class SessionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmora-session-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const char* name) const { return (folder / name).string(); }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string contents(const std::string& path)
    {
        return std::string(std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {});
    }

    std::filesystem::path folder;
};

Session everything()
{
    Session s;
    s.z0 = 75;
    s.loadR = 12.5;
    s.loadX = -0.1;
    s.line = {433.92, 2.5, 0.8, 12};
    s.cable = "RG-58 C/U";
    s.measurementPath = " /data/ant\\enna\n 1.s2p";
    s.measurementPort = 2;
    s.quantity = BandQuantity::ResistanceReactance;
    s.place = BandPlace::AtLineInput;
    s.vswrThreshold = 1.5;
    s.markerFrequencyHz = 433.1e6;
    s.openWindows = {SessionWindow::Band, SessionWindow::Line};
    return s;
}

TEST_F(SessionFile, WrittenAndReadBackAsItWas)
{
    const std::string path = file("a.velmora");
    saveSession(path, everything());
    EXPECT_EQ(loadSession(path), everything());
    EXPECT_EQ(loadSession(path).measurementPath, " /data/ant\\enna\n 1.s2p");
    EXPECT_EQ(readSession(sessionText(Session{}), "x"), Session{});
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    const std::string text = contents(path);
    EXPECT_NE(text.find("\nvelmora-session = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nline.frequency = 433.92\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nmarker.frequency = 433100000\n"), std::string::npos) << text;
}

TEST_F(SessionFile, DamagedOrNewerFilesAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"velmora-session = 2\nz0 = 50\n", 1, "более новой версией"},
        {"# a comment\n\nz0 = 50\n", 3, "не файл сеанса"},
        {"", 0, "не файл сеанса"},
        {"velmora-session = 1\nz0 50\n", 2, "без знака"},
        {"velmora-session = 1\nz0 = 50\nline.frequency = 0\n", 3, "вне допустимых"},
        {"velmora-session = 1\nload.x = 1,5\n", 2, "число"},
        {"velmora-session = 1\nload.r = nan\n", 2, "число"},
        {"velmora-session = 1\nband.quantity = loudness\n", 2, "loudness"},
        {"velmora-session = 1\nwindows = line sky\n", 2, "sky"},
        {"velmora-session = 1\nmeasurement.path = a\\q\n", 2, "escape"},
    };
    for (const auto& c : cases) {
        try {
            (void)readSession(c.text, "s.velmora");
            ADD_FAILURE() << c.text;
        } catch (const FileError& error) {
            EXPECT_EQ(error.line(), c.line) << c.text;
            EXPECT_EQ(error.path(), "s.velmora");
            EXPECT_NE(error.russianMessage().find(c.message), std::string::npos) << error.russianMessage();
        }
    }
    // A port without a measurement means nothing (and is not written).
    EXPECT_EQ(readSession("velmora-session = 1\nmeasurement.port = 2\n", "s").measurementPort, 1);
    // Keys a later writer adds within the version are passed over.
    EXPECT_EQ(readSession("\xEF\xBB\xBFvelmora-session = 1\r\nmatching.network = L\r\nz0 = 100\r\n", "s").z0, 100);
}

TEST_F(SessionFile, AFailedWriteLeavesTheOldFile)
{
    const std::string path = file("kept.velmora");
    write(path, "old");
    ::chmod(path.c_str(), 0600);
    saveSession(path, Session{});
    EXPECT_EQ(loadSession(path), Session{});
    struct stat status {};
    ::stat(path.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "a file written over keeps its mode";

    // A folder that cannot take the temporary file: the write fails, the old
    // file stays and nothing is left behind.
    if (::geteuid() != 0) {
        write(path, "old");
        ::chmod(folder.c_str(), 0500);
        EXPECT_THROW(saveSession(path, Session{}), FileError);
        ::chmod(folder.c_str(), 0700);
        EXPECT_EQ(contents(path), "old");
    }
    EXPECT_THROW(saveSession(file("no/such/folder/s.velmora"), Session{}), FileError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // Over a folder: the rename fails and the temporary file goes.
    std::filesystem::create_directory(folder / "d");
    EXPECT_THROW(saveSession(file("d"), Session{}), FileError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST_F(SessionFile, ReadsOnlyRegularFiles)
{
    try {
        (void)loadSession(file("missing"));
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::FileNotFound);
    }
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    EXPECT_THROW((void)loadSession(file("fifo")), FileError) << "a FIFO would block";
    EXPECT_THROW((void)loadSession(folder.string()), FileError);
}

} // namespace
} // namespace calculator

#include "calculator/recent_files.h"

namespace calculator {
namespace {

TEST(RecentFiles, NewestFirstOnceAndAtMostFive)
{
    std::vector<std::string> list;
    for (const char* p : {"/a", "/b", "/c", "/b", "/d", "/e", "/f"})
        list = withRecentFile(list, p);
    EXPECT_EQ(list, (std::vector<std::string>{"/f", "/e", "/d", "/b", "/c"}));
    EXPECT_EQ(withRecentFile(list, "/x\ny"), list);
    EXPECT_EQ(readRecentFiles(recentFilesText(list)), list);
    EXPECT_EQ(readRecentFiles("/a\r\n\nrelative\n/a\n/b"), (std::vector<std::string>{"/a", "/b"}));
}

} // namespace
} // namespace calculator
