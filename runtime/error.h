#pragma once
/// @file
/// Run-time errors of the system. Every failure that ends an operation is a
/// RuntimeError carrying one of these kinds; it is turned into an HRESULT with
/// error information at interface boundaries and reported to the user at the
/// outermost event handler. Nothing in between catches it.

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

/// The kinds' stable codes (they travel inside HRESULTs and error information
/// between the chart library and its hosts) and their messages stand in one
/// table in error.cpp.
enum class ErrorKind : int {
    InvalidArgument,  ///< A value the operation does not take (5).
    Overflow,  ///< A result beyond its type's range (6).
    OutOfMemory,  ///< Memory or room ran out (7).
    OutOfRange,  ///< An index or value outside what it may be (9).
    DivisionByZero,  ///< A division by zero, or equal scale ends (11).
    TypeMismatch,  ///< A value of a type that does not convert (13).
    FileNotFound,  ///< A file that is not there (53).
    CannotCreateObject,  ///< A class that cannot be created (429).
    ObjectDoesNotSupport,  ///< A member the object has not (438).
    AutomationError,  ///< Any other failure of the component model (440).
    ArgumentNotOptional,  ///< A required argument left out (449).
    WrongArgumentCount,  ///< Too few or too many arguments (450).
    DuplicateKey,  ///< A key a list already holds (457).
    PositionOutOfRange,  ///< A position outside a list (35600).
    NoSuchElement,  ///< A key no element of a list holds (35601).
    FileAccess,  ///< A file that cannot be read or written (75).
    /// The detail names the file, the line and what was expected there.
    FileFormat,  ///< A file that breaks its format (321).
};
/// The number of kinds.
inline constexpr std::size_t kErrorKindCount = static_cast<std::size_t>(ErrorKind::FileFormat) + 1;

/// RuntimeError::what() is English, the language of the developer log and of
/// other hosts; the program's own error boxes pick the user's language.
enum class MessageLanguage { English, Russian };

/// The language the program's own texts are shown in, set once at start-up
/// from the desktop (English until then, and in hosts that never set it).
void setUserLanguage(MessageLanguage language) noexcept;
/// The language setUserLanguage set.
MessageLanguage userLanguage() noexcept;

/// Details that reach the user of the program (a class that cannot be made,
/// a registry file passed over) stand in a second table with a text in each
/// language; {0}, {1}, ... in a text are its arguments, in order.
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
/// The number of detail texts.
inline constexpr std::size_t kDetailTextCount = static_cast<std::size_t>(DetailText::ClassEntry) + 1;

struct LocalizedDetail;

/// An argument of a detail: a text that reads the same in every language
/// (a name, a path, a number), or a detail of its own.
class DetailArgument {
public:
    ///@{
    /// A text that reads the same in every language.
    DetailArgument(std::string text) : m_text(std::move(text)) {}
    DetailArgument(const char* text) : m_text(text) {}
    ///@}
    /// A detail of its own, written in the language of the whole.
    DetailArgument(LocalizedDetail detail);

    /// The argument in language.
    std::string render(MessageLanguage language) const;

private:
    std::string m_text;
    std::shared_ptr<const LocalizedDetail> m_nested;
};

/// A detail in every language: one of the texts and its arguments.
struct LocalizedDetail {
    DetailText text;                        ///< Which text.
    std::vector<DetailArgument> arguments;  ///< What stands for {0}, {1}, ...

    /// The text in language with its arguments put in.
    std::string render(MessageLanguage language) const;
};

/// The kind's stable code (5 for an invalid argument, ...).
int errorCode(ErrorKind kind) noexcept;
/// The kind's message in language ("Overflow", "Переполнение").
std::string_view errorMessage(ErrorKind kind, MessageLanguage language = MessageLanguage::English) noexcept;
/// The message followed by ": detail" when there is a detail.
std::string errorText(ErrorKind kind, const std::string& detail, MessageLanguage language);
/// The kind of a code; none for a code no kind has.
std::optional<ErrorKind> errorKindFromCode(int code) noexcept;

/// The one error type of the system: a kind from the table, its message,
/// and a detail that says what failed.
class RuntimeError : public std::runtime_error {
public:
    /// An error of kind with an English detail (may be empty).
    explicit RuntimeError(ErrorKind kind, std::string detail = {});
    /// An error of kind with a detail in both languages.
    RuntimeError(ErrorKind kind, LocalizedDetail detail);
    /// A detail the user reads in the program's language, beside the English
    /// one of what() and the log (a file's line and what it should hold).
    RuntimeError(ErrorKind kind, std::string detail, std::string russianDetail);
    /// The kind.
    ErrorKind kind() const noexcept { return m_kind; }
    /// The kind's stable code (errorCode).
    int code() const noexcept { return errorCode(m_kind); }
    /// Extra context (the key, the argument, the file); may be empty.
    const std::string& detail() const noexcept { return m_detail; }
    /// The detail in the given language where it has one of its own, else
    /// the English one.
    std::string detail(MessageLanguage language) const;

private:
    ErrorKind m_kind;
    std::string m_detail;
    std::optional<LocalizedDetail> m_localized;
    std::string m_russianDetail;
};

///@{
/// Throws the RuntimeError of kind and detail.
[[noreturn]] void raise(ErrorKind kind, std::string detail = {});
[[noreturn]] void raise(ErrorKind kind, LocalizedDetail detail);
///@}

} // namespace runtime
