#pragma once
// Run-time errors of the system. Every failure that ends an operation is a
// RuntimeError carrying one of these kinds; it is turned into an HRESULT with
// error information at interface boundaries and reported to the user at the
// outermost event handler. Nothing in between catches it.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace runtime {

// The kinds' stable codes (they travel inside HRESULTs and error information
// between the chart library and its hosts) and their messages stand in one
// table in error.cpp.
enum class ErrorKind : int {
    InvalidArgument,
    Overflow,
    OutOfMemory,
    OutOfRange,
    DivisionByZero,
    TypeMismatch,
    FileNotFound,
    CannotCreateObject,
    ObjectDoesNotSupport,
    AutomationError,
    ArgumentNotOptional,
    WrongArgumentCount,
    DuplicateKey,
    PositionOutOfRange,
    NoSuchElement,
    // A file that breaks its format; the detail names the file, the line
    // and what was expected there.
    FileFormat,
};
inline constexpr std::size_t kErrorKindCount = static_cast<std::size_t>(ErrorKind::FileFormat) + 1;

// RuntimeError::what() is English, the language of the developer log and of
// other hosts; the program's own error boxes pick the user's language.
enum class MessageLanguage { English, Russian };

int errorCode(ErrorKind kind) noexcept;
std::string_view errorMessage(ErrorKind kind, MessageLanguage language = MessageLanguage::English) noexcept;
// The message followed by ": detail" when there is a detail.
std::string errorText(ErrorKind kind, const std::string& detail, MessageLanguage language);
std::optional<ErrorKind> errorKindFromCode(int code) noexcept;

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(ErrorKind kind, std::string detail = {});
    // A detail the user reads in the program's language, beside the English
    // one of what() and the log (a file's line and what it should hold).
    RuntimeError(ErrorKind kind, std::string detail, std::string russianDetail);
    ErrorKind kind() const noexcept { return m_kind; }
    int code() const noexcept { return errorCode(m_kind); }
    // Extra context (the key, the argument, the file); may be empty.
    const std::string& detail() const noexcept { return m_detail; }
    // The detail in language: the Russian one where it was given.
    const std::string& detail(MessageLanguage language) const noexcept
    {
        return language == MessageLanguage::Russian && !m_russianDetail.empty() ? m_russianDetail : m_detail;
    }

private:
    ErrorKind m_kind;
    std::string m_detail;
    std::string m_russianDetail;
};

[[noreturn]] void raise(ErrorKind kind, std::string detail = {});

} // namespace runtime
