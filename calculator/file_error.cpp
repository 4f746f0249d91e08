#include "calculator/file_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace calculator {

namespace {

std::string systemReason(int error)
{
    return std::string(std::strerror(error));
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

FileError::FileError(runtime::ErrorKind kind, std::string path, int line, std::string russianMessage)
    : runtime::RuntimeError(kind, path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                                      russianMessage),
      m_path(std::move(path)), m_line(line), m_russian(std::move(russianMessage))
{
}

std::string fileErrorText(const std::string& path, int line, const std::string& russianMessage)
{
    std::string text = "Файл: " + path + "\r\n";
    if (line > 0)
        text += "Строка " + std::to_string(line) + ": ";
    return text + russianMessage;
}

std::string readWholeFile(const std::string& path, std::size_t maxBytes)
{
    using runtime::ErrorKind;
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        const int error = errno;
        throw FileError(error == ENOENT ? ErrorKind::FileNotFound : ErrorKind::InvalidArgument, path, 0,
                        error == ENOENT ? "файл не найден" : "файл не открывается: " + systemReason(error));
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw FileError(ErrorKind::InvalidArgument, path, 0, "это не обычный файл");
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        throw FileError(ErrorKind::InvalidArgument, path, 0, "файл слишком велик");
    std::string contents;
    contents.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == contents.size())
            contents.resize(done + 4096);
        const ssize_t n = ::read(file.fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(ErrorKind::InvalidArgument, path, 0, "файл не читается: " + systemReason(errno));
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        if (done > maxBytes)
            throw FileError(ErrorKind::InvalidArgument, path, 0, "файл слишком велик");
    }
    contents.resize(done);
    return contents;
}

void writeFileAtomically(const std::string& path, const std::string& contents)
{
    using runtime::ErrorKind;
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Descriptor temporary{::mkostemp(name.data(), O_CLOEXEC)};
    if (temporary.fd < 0)
        throw FileError(ErrorKind::InvalidArgument, path, 0, "файл не записывается: " + systemReason(errno));
    const auto fail = [&](int error) {
        ::unlink(name.data());
        throw FileError(ErrorKind::InvalidArgument, path, 0, "файл не записывается: " + systemReason(error));
    };
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(temporary.fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        done += static_cast<std::size_t>(n);
    }
    // A file written over keeps its mode; a new one is readable by all, as
    // the files a program makes usually are (mkstemp makes 0600).
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(temporary.fd, mode) != 0 || ::fsync(temporary.fd) != 0)
        fail(errno);
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(name.data(), path.c_str()) != 0)
        fail(errno);
}

} // namespace calculator
