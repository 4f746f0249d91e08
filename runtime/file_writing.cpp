#include "runtime/file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/error.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

[[noreturn]] void failAccess(const fs::path& path, int error)
{
    raise(ErrorKind::FileAccess, "cannot write " + quoted(path) + ": " + std::strerror(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const noexcept { return m_fd; }
    // The close is where some file systems report a failed write.
    int release() noexcept
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd);
    }

private:
    int m_fd;
};

// The file the bytes are meant for: a link's target, so that saving over a
// link keeps the link.
fs::path targetOf(const fs::path& path, mode_t& mode, bool& exists)
{
    const std::string& text = path.native();
    if (text.empty() || text.find('\0') != std::string::npos)
        raise(ErrorKind::InvalidArgument, "the file name " + quoted(path) + " is empty or holds a NUL byte");
    struct stat status {};
    if (::stat(text.c_str(), &status) != 0) {
        if (errno != ENOENT)
            failAccess(path, errno);
        exists = false;
        mode = 0666;
        return path;
    }
    if (!S_ISREG(status.st_mode))
        raise(ErrorKind::InvalidArgument, quoted(path) + " is not a regular file");
    exists = true;
    mode = status.st_mode & 07777;
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

void writeAll(int fd, std::string_view bytes, const fs::path& path)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failAccess(path, errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

void writeFileAtomically(const fs::path& path, std::string_view bytes)
{
    mode_t mode = 0;
    bool exists = false;
    const fs::path target = targetOf(path, mode, exists);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + ".tmp." + std::to_string(::getpid()) + "."
                              + std::to_string(attempt));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99))
            failAccess(path, errno);
    }
    Descriptor file(fd);
    try {
        // An existing file keeps its permissions; a new one gets the umask's.
        if (exists && ::fchmod(file.get(), mode) != 0)
            failAccess(path, errno);
        writeAll(file.get(), bytes, path);
        if (::fsync(file.get()) != 0)
            failAccess(path, errno);
        if (file.release() != 0)
            failAccess(path, errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            failAccess(path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace runtime
