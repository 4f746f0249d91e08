#include "automation/hresult.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace automation {

namespace {

constexpr std::uint32_t kControlFacility = 0x800A0000;

thread_local ErrorInfo t_errorInfo;

// The error information keeps the whole message ("Overflow: detail"); the
// detail alone is what rebuilds the same error on the client side.
std::string detailFromDescription(runtime::ErrorKind kind, const std::string& description)
{
    const std::string_view message = runtime::errorMessage(kind);
    const std::string_view text = description;
    if (text == message)
        return {};
    if (text.size() > message.size() + 2 && text.substr(0, message.size()) == message
        && text.substr(message.size(), 2) == ": ")
        return std::string(text.substr(message.size() + 2));
    return description;
}

std::optional<runtime::ErrorKind> kindOfDispatchFailure(HRESULT hr)
{
    using runtime::ErrorKind;
    switch (hr) {
    case DISP_E_TYPEMISMATCH:
        return ErrorKind::TypeMismatch;
    case DISP_E_OVERFLOW:
        return ErrorKind::Overflow;
    case E_OUTOFMEMORY:
        return ErrorKind::OutOfMemory;
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
    case E_NOINTERFACE:
        return ErrorKind::ObjectDoesNotSupport;
    case DISP_E_BADPARAMCOUNT:
        return ErrorKind::WrongArgumentCount;
    case DISP_E_PARAMNOTOPTIONAL:
        return ErrorKind::ArgumentNotOptional;
    case REGDB_E_CLASSNOTREG:
    case CLASS_E_CLASSNOTAVAILABLE:
        return ErrorKind::CannotCreateObject;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string hresultText(HRESULT hr)
{
    char digits[8];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(hr), 16);
    (void)ec;  // eight hex digits always fit
    std::string text = "0x";
    text.append(static_cast<std::size_t>(8 - (end - digits)), '0');
    for (const char* p = digits; p != end; ++p)
        text += static_cast<char>(*p >= 'a' ? *p - 'a' + 'A' : *p);
    return text;
}

HRESULT hresultFromError(const runtime::RuntimeError& error)
{
    return hresult(kControlFacility | (static_cast<std::uint32_t>(error.code()) & 0xFFFF));
}

std::optional<runtime::ErrorKind> errorKindFromHresult(HRESULT hr)
{
    const auto bits = static_cast<std::uint32_t>(hr);
    if ((bits & 0xFFFF0000) != kControlFacility)
        return std::nullopt;
    return runtime::errorKindFromCode(static_cast<int>(bits & 0xFFFF));
}

void setErrorInfo(ErrorInfo info)
{
    t_errorInfo = std::move(info);
}

ErrorInfo takeErrorInfo()
{
    return std::exchange(t_errorInfo, ErrorInfo{});
}

HRESULT reportError(const char* source, const runtime::RuntimeError& error) noexcept
{
    const HRESULT hr = hresultFromError(error);
    try {
        setErrorInfo({hr, source ? source : "", error.what()});
    } catch (...) {
        // Out of memory while describing the error: the HRESULT alone still
        // carries the kind.
        t_errorInfo = ErrorInfo{};
    }
    return hr;
}

HRESULT reportOutOfMemory(std::string_view source) noexcept
{
    try {
        return reportError(std::string(source).c_str(), runtime::RuntimeError(runtime::ErrorKind::OutOfMemory));
    } catch (...) {
        t_errorInfo = ErrorInfo{};
        return hresult(kControlFacility | static_cast<std::uint32_t>(runtime::errorCode(runtime::ErrorKind::OutOfMemory)));
    }
}

HRESULT reportUnexpected(const char* source, const char* what) noexcept
{
    try {
        setErrorInfo({E_UNEXPECTED, source ? source : "", what ? what : ""});
    } catch (...) {
        t_errorInfo = ErrorInfo{};
    }
    return E_UNEXPECTED;
}

[[noreturn]] void throwFailure(HRESULT hr, const std::string& description)
{
    if (const auto kind = errorKindFromHresult(hr))
        throw runtime::RuntimeError(*kind, detailFromDescription(*kind, description));
    if (const auto kind = kindOfDispatchFailure(hr))
        throw runtime::RuntimeError(*kind, description);
    std::string detail = hresultText(hr);
    if (!description.empty())
        detail += ": " + description;
    throw runtime::RuntimeError(runtime::ErrorKind::AutomationError, std::move(detail));
}

void throwIfFailed(HRESULT hr)
{
    if (succeeded(hr))
        return;
    ErrorInfo info = takeErrorInfo();
    throwFailure(hr, info.result == hr ? info.description : std::string());
}

} // namespace automation
