#pragma once
// Run-time errors of the system. Every failure that ends an operation is a
// RuntimeError carrying one of these kinds; it is turned into an HRESULT with
// error information at interface boundaries and reported to the user at the
// outermost event handler. Nothing in between catches it.

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    FileAccess,
    // A file that breaks its format; the detail names the file, the line
    // and what was expected there.
    FileFormat,
};
inline constexpr std::size_t kErrorKindCount = static_cast<std::size_t>(ErrorKind::FileFormat) + 1;

// RuntimeError::what() is English, the language of the developer log and of
// other hosts; the program's own error boxes pick the user's language.
enum class MessageLanguage { English, Russian };

// The language the program's own texts are shown in, set once at start-up
// from the desktop (English until then, and in hosts that never set it).
void setUserLanguage(MessageLanguage language) noexcept;
MessageLanguage userLanguage() noexcept;

// Details that reach the user of the program (a class that cannot be made,
// a registry file passed over) stand in a second table with a text in each
// language; {0}, {1}, ... in a text are its arguments, in order.
enum class DetailText : int {
    ClassNotRegistered,
    ServerLibraryMissing,
    ServerPathRelative,
    NoServerLibrary,
    ClassNotServed,
    LibraryNotLoadable,
    EntryPointsMissing,
    NotAnAbsolutePath,
    RegistryFileSkipped,
    InsecureRegistryFile,
    ClassEntry,
};
inline constexpr std::size_t kDetailTextCount = static_cast<std::size_t>(DetailText::ClassEntry) + 1;

struct LocalizedDetail;

// An argument of a detail: a text that reads the same in every language
// (a name, a path, a number), or a detail of its own.
class DetailArgument {
public:
    DetailArgument(std::string text) : m_text(std::move(text)) {}
    DetailArgument(const char* text) : m_text(text) {}
    DetailArgument(LocalizedDetail detail);

    std::string render(MessageLanguage language) const;

private:
    std::string m_text;
    std::shared_ptr<const LocalizedDetail> m_nested;
};

struct LocalizedDetail {
    DetailText text;
    std::vector<DetailArgument> arguments;

    std::string render(MessageLanguage language) const;
};

int errorCode(ErrorKind kind) noexcept;
std::string_view errorMessage(ErrorKind kind, MessageLanguage language = MessageLanguage::English) noexcept;
// The message followed by ": detail" when there is a detail.
std::string errorText(ErrorKind kind, const std::string& detail, MessageLanguage language);
std::optional<ErrorKind> errorKindFromCode(int code) noexcept;

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(ErrorKind kind, std::string detail = {});
    RuntimeError(ErrorKind kind, LocalizedDetail detail);
    // A detail the user reads in the program's language, beside the English
    // one of what() and the log (a file's line and what it should hold).
    RuntimeError(ErrorKind kind, std::string detail, std::string russianDetail);
    ErrorKind kind() const noexcept { return m_kind; }
    int code() const noexcept { return errorCode(m_kind); }
    // Extra context (the key, the argument, the file); may be empty.
    const std::string& detail() const noexcept { return m_detail; }
    // The detail in the given language where it has one of its own, else
    // the English one.
    std::string detail(MessageLanguage language) const;

private:
    ErrorKind m_kind;
    std::string m_detail;
    std::optional<LocalizedDetail> m_localized;
    std::string m_russianDetail;
};

[[noreturn]] void raise(ErrorKind kind, std::string detail = {});
[[noreturn]] void raise(ErrorKind kind, LocalizedDetail detail);

} // namespace runtime
