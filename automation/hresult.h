#pragma once
/// @file
/// Results of interface calls, and the error information that travels beside
/// a failed result. A component throws runtime::RuntimeError internally; every
/// interface method is a boundary that turns it into an HRESULT plus error
/// information (callBoundary), and a client turns a failed HRESULT back into
/// the same error (throwIfFailed).

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/error.h"

namespace automation {

using HRESULT = std::int32_t;

constexpr HRESULT hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hresult(0x80004002);
inline constexpr HRESULT E_POINTER = hresult(0x80004003);
inline constexpr HRESULT E_FAIL = hresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = hresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hresult(0x80070057);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = hresult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresult(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = hresult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = hresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresult(0x8002000F);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154);

constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }

/// A run-time error of kind k travels as 0x800A0000 | code(k) (the control
/// facility), so the kind survives the round trip through any interface.
HRESULT hresultFromError(const runtime::RuntimeError& error);
std::optional<runtime::ErrorKind> errorKindFromHresult(HRESULT hr);

/// Per-thread error information, set by the boundary of a failing call and
/// taken by the client that converts the failure back into an error.
struct ErrorInfo {
    HRESULT result = S_OK;
    std::string source;       ///< e.g. "Tarvic.Graphics"
    std::string description;  ///< the error's message
};
void setErrorInfo(ErrorInfo info);
/// Returns and clears the current thread's error information (empty result
/// S_OK when none was set).
ErrorInfo takeErrorInfo();

/// Records error as the thread's error information and returns its HRESULT.
HRESULT reportError(const char* source, const runtime::RuntimeError& error) noexcept;
/// For memory that ran out outside a picture or list the component sized
/// itself (std::bad_alloc): the out-of-memory kind, with error information
/// when there is still room for it.
HRESULT reportOutOfMemory(std::string_view source) noexcept;
/// For an exception that is not a run-time error (a defect): reported as
/// E_UNEXPECTED with its text, so that it still never crosses a boundary.
HRESULT reportUnexpected(const char* source, const char* what) noexcept;

/// Runs body; a runtime::RuntimeError thrown inside becomes its HRESULT and
/// the thread's error information. Every interface method implementation of
/// a component is written as `return callBoundary("Source", [&] { ... });`.
template <class Body>
HRESULT callBoundary(const char* source, Body&& body) noexcept
{
    try {
        body();
        return S_OK;
    } catch (const runtime::RuntimeError& error) {
        return reportError(source, error);
    } catch (const std::bad_alloc&) {
        return reportOutOfMemory(source ? source : "");
    } catch (const std::exception& error) {
        return reportUnexpected(source, error.what());
    }
}

/// Client side: S_OK and S_FALSE pass; a failure is thrown as the
/// runtime::RuntimeError it stands for (using the thread's error information
/// for the message when it matches hr).
void throwIfFailed(HRESULT hr);

/// Throws the runtime::RuntimeError that a failed hr stands for: a run-time
/// error's kind with description as its message, a dispatch failure as its
/// kind, anything else as an automation error naming hr.
[[noreturn]] void throwFailure(HRESULT hr, const std::string& description);

/// "0x80020003": how an HRESULT appears in error details.
std::string hresultText(HRESULT hr);

} // namespace automation
