#include "runtime/error.h"

namespace runtime {

namespace {

std::string whatText(ErrorKind kind, const std::string& detail)
{
    std::string text(errorMessage(kind));
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return text;
}

} // namespace

int errorCode(ErrorKind kind) noexcept
{
    return static_cast<int>(kind);
}

std::string_view errorMessage(ErrorKind kind) noexcept
{
    switch (kind) {
    case ErrorKind::InvalidArgument:
        return "Invalid procedure call or argument";
    case ErrorKind::Overflow:
        return "Overflow";
    case ErrorKind::OutOfRange:
        return "Subscript out of range";
    case ErrorKind::DivisionByZero:
        return "Division by zero";
    case ErrorKind::TypeMismatch:
        return "Type mismatch";
    case ErrorKind::FileNotFound:
        return "File not found";
    case ErrorKind::CannotCreateObject:
        return "Cannot create object";
    case ErrorKind::ObjectDoesNotSupport:
        return "Object doesn't support this property or method";
    case ErrorKind::AutomationError:
        return "Automation error";
    case ErrorKind::ArgumentNotOptional:
        return "Argument not optional";
    case ErrorKind::WrongArgumentCount:
        return "Wrong number of arguments or invalid property assignment";
    case ErrorKind::DuplicateKey:
        return "This key is already associated with an element of this collection";
    case ErrorKind::PositionOutOfRange:
        return "Index out of bounds";
    case ErrorKind::NoSuchElement:
        return "Element not found";
    }
    return "Unknown run-time error";
}

std::optional<ErrorKind> errorKindFromCode(int code) noexcept
{
    switch (code) {
    case static_cast<int>(ErrorKind::InvalidArgument):
    case static_cast<int>(ErrorKind::Overflow):
    case static_cast<int>(ErrorKind::OutOfRange):
    case static_cast<int>(ErrorKind::DivisionByZero):
    case static_cast<int>(ErrorKind::TypeMismatch):
    case static_cast<int>(ErrorKind::FileNotFound):
    case static_cast<int>(ErrorKind::CannotCreateObject):
    case static_cast<int>(ErrorKind::ObjectDoesNotSupport):
    case static_cast<int>(ErrorKind::AutomationError):
    case static_cast<int>(ErrorKind::ArgumentNotOptional):
    case static_cast<int>(ErrorKind::WrongArgumentCount):
    case static_cast<int>(ErrorKind::DuplicateKey):
    case static_cast<int>(ErrorKind::PositionOutOfRange):
    case static_cast<int>(ErrorKind::NoSuchElement):
        return static_cast<ErrorKind>(code);
    default:
        return std::nullopt;
    }
}

RuntimeError::RuntimeError(ErrorKind kind, std::string detail)
    : std::runtime_error(whatText(kind, detail))
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

void raise(ErrorKind kind, std::string detail)
{
    throw RuntimeError(kind, std::move(detail));
}

} // namespace runtime
