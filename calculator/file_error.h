#pragma once
// A file the program could not read or write: the run-time error of its kind
// with the file, the line (0 when the fault is not on a line) and the
// user's message, which the program shows in its file-error box.

#include <string>

#include "runtime/error.h"

namespace calculator {

class FileError : public runtime::RuntimeError {
public:
    FileError(runtime::ErrorKind kind, std::string path, int line, std::string russianMessage);

    const std::string& path() const noexcept { return m_path; }
    int line() const noexcept { return m_line; }
    const std::string& russianMessage() const noexcept { return m_russian; }

private:
    std::string m_path;
    int m_line;
    std::string m_russian;
};

// The text of the file-error box: the file's name, then the message with
// its line.
std::string fileErrorText(const std::string& path, int line, const std::string& russianMessage);

// The whole of a regular file (a FIFO or a device would block or never
// end), at most maxBytes; the file-not-found error, or invalid argument for
// what is no regular file or is larger.
std::string readWholeFile(const std::string& path, std::size_t maxBytes);

// Writes the file so that a reader sees the old contents or the new, never
// part: a temporary file in the same folder, flushed to the disk, renamed
// over the old one. A failure leaves the old file as it was.
void writeFileAtomically(const std::string& path, const std::string& contents);

} // namespace calculator
