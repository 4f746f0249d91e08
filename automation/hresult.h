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

/// The result of an interface call: negative for failure (see failed()).
using HRESULT = std::int32_t;

/// An HRESULT from its bits, as the format document writes them.
constexpr HRESULT hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;  ///<  Success.
inline constexpr HRESULT S_FALSE = 1;  ///<  Success, answering no (DllCanUnloadNow: objects are alive).
inline constexpr HRESULT E_NOTIMPL = hresult(0x80004001);  ///<  The member is not implemented.
inline constexpr HRESULT E_NOINTERFACE = hresult(0x80004002);  ///<  The object has no such interface.
inline constexpr HRESULT E_POINTER = hresult(0x80004003);  ///<  A null pointer where a result was to go.
inline constexpr HRESULT E_FAIL = hresult(0x80004005);  ///<  An unspecified failure.
inline constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFF);  ///<  A call out of order (after Close, say), or a defect inside the component.
inline constexpr HRESULT E_OUTOFMEMORY = hresult(0x8007000E);  ///<  Memory ran out.
inline constexpr HRESULT E_INVALIDARG = hresult(0x80070057);  ///<  An argument the member does not take (an unknown cookie, say).
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult(0x80020003);  ///<  No member of that DISPID, or not of the kind asked (a put of a read-only property).
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = hresult(0x80020004);  ///<  A named argument the member does not have.
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresult(0x80020005);  ///<  An argument that does not coerce to the parameter's type; argError says which.
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresult(0x80020006);  ///<  A name GetIDsOfNames does not know.
inline constexpr HRESULT DISP_E_EXCEPTION = hresult(0x80020009);  ///<  The member failed; ExcepInfo says how.
inline constexpr HRESULT DISP_E_OVERFLOW = hresult(0x8002000A);  ///<  An argument out of the range of the parameter's type.
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult(0x8002000E);  ///<  Too few or too many arguments.
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresult(0x8002000F);  ///<  A required argument left out.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110);  ///<  The class cannot be aggregated.
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult(0x80040111);  ///<  The server library does not make that class.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154);  ///<  The class is not registered.

///@{
/// Whether hr is a success (S_OK, S_FALSE) or a failure.
constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }
///@}

/// A run-time error of kind k travels as 0x800A0000 | code(k) (the control
/// facility), so the kind survives the round trip through any interface.
HRESULT hresultFromError(const runtime::RuntimeError& error);
/// The kind a run-time error's HRESULT stands for; none for any other HRESULT.
std::optional<runtime::ErrorKind> errorKindFromHresult(HRESULT hr);

/// Per-thread error information, set by the boundary of a failing call and
/// taken by the client that converts the failure back into an error.
struct ErrorInfo {
    HRESULT result = S_OK;  ///<  The failure.
    std::string source;       ///< e.g. "Tarvic.Graphics"
    std::string description;  ///< the error's message
};
/// Replaces the current thread's error information.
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
