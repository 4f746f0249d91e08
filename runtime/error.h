#pragma once
// Run-time errors of the system. Every failure that ends an operation is a
// RuntimeError carrying one of these kinds; it is turned into an HRESULT with
// error information at interface boundaries and reported to the user at the
// outermost event handler. Nothing in between catches it.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace runtime {

// The numeric codes are stable: they travel inside HRESULTs and error
// information between the chart library and its hosts.
enum class ErrorKind : int {
    InvalidArgument = 5,
    Overflow = 6,
    OutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    FileNotFound = 53,
    CannotCreateObject = 429,
    ObjectDoesNotSupport = 438,
    AutomationError = 440,
    ArgumentNotOptional = 449,
    WrongArgumentCount = 450,
    DuplicateKey = 457,
    PositionOutOfRange = 35600,
    NoSuchElement = 35601,
};

int errorCode(ErrorKind kind) noexcept;
std::string_view errorMessage(ErrorKind kind) noexcept;
std::optional<ErrorKind> errorKindFromCode(int code) noexcept;

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(ErrorKind kind, std::string detail = {});
    ErrorKind kind() const noexcept { return m_kind; }
    int code() const noexcept { return errorCode(m_kind); }
    // Extra context (the key, the argument, the file); may be empty.
    const std::string& detail() const noexcept { return m_detail; }

private:
    ErrorKind m_kind;
    std::string m_detail;
};

[[noreturn]] void raise(ErrorKind kind, std::string detail = {});

} // namespace runtime
