// Arguments arrive in declaration order (first parameter first), unlike the
// reversed order of the platform this component model imitates; for a
// property put the new value is the last argument.

#include "automation/dispatch.h"

#include <string>
#include <vector>

namespace automation {

namespace {

using runtime::ErrorKind;

// The member that flags ask for. Automation clients send a method call whose
// value they use as METHOD|PROPERTYGET, so that combination also reaches a
// property get of the same DISPID.
const MemberDescription* memberFor(const InterfaceDescription& description, DISPID id, std::uint16_t flags)
{
    if (flags & DISPATCH_PROPERTYPUT)
        return description.find(id, MemberKind::PropertyPut);
    const MemberDescription* member = nullptr;
    if (flags & DISPATCH_METHOD)
        member = description.find(id, MemberKind::Method);
    if (!member && (flags & DISPATCH_PROPERTYGET))
        member = description.find(id, MemberKind::PropertyGet);
    return member;
}

std::size_t requiredCount(const MemberDescription& member)
{
    std::size_t required = 0;
    for (std::size_t i = 0; i < member.params.size(); ++i)
        if (!member.params[i].optional)
            required = i + 1;
    return required;
}

// The argument as the thunk receives it: a missing optional argument stays
// the missing marker, except that an omitted text counts as the empty text.
Variant missingArgument(const ParamDescription& param)
{
    if (param.type == VarType::BStr)
        return Variant(std::string());
    return Variant::missing();
}

HRESULT failureOfCoercion(const runtime::RuntimeError& error)
{
    switch (error.kind()) {
    case ErrorKind::TypeMismatch:
        return DISP_E_TYPEMISMATCH;
    case ErrorKind::Overflow:
        return DISP_E_OVERFLOW;
    default:
        return S_OK;  // not a coercion failure: the error of an object's default member
    }
}

// A member failed and set the thread's error information; the caller gets
// it as exception information.
HRESULT memberException(HRESULT memberResult, ExcepInfo* excepInfo)
{
    if (!excepInfo)
        return DISP_E_EXCEPTION;  // the error information stays for throwIfFailed
    ErrorInfo info = takeErrorInfo();
    excepInfo->scode = memberResult;
    if (info.result == memberResult) {
        excepInfo->source = std::move(info.source);
        excepInfo->description = std::move(info.description);
    } else {
        excepInfo->source.clear();
        excepInfo->description.clear();
    }
    return DISP_E_EXCEPTION;
}

HRESULT invokeMember(const InterfaceDescription& description, const MemberDescription& member, void* self,
                     DispParams& params, Variant* result, ExcepInfo* excepInfo, std::uint32_t* argError)
{
    const std::size_t given = params.args.size();
    if (given > member.params.size() || given < requiredCount(member))
        return DISP_E_BADPARAMCOUNT;

    std::vector<Variant> args;
    args.reserve(member.params.size());
    for (std::size_t i = 0; i < member.params.size(); ++i) {
        const ParamDescription& param = member.params[i];
        if (i >= given || params.args[i].isMissing()) {
            if (!param.optional) {
                if (argError)
                    *argError = static_cast<std::uint32_t>(i);
                return DISP_E_PARAMNOTOPTIONAL;
            }
            args.push_back(missingArgument(param));
            continue;
        }
        const Variant& arg = params.args[i];
        if (param.type == VarType::Variant) {
            args.push_back(param.byRef ? arg : arg.deref());
            continue;
        }
        try {
            args.push_back(arg.coerce(param.type));
        } catch (const runtime::RuntimeError& error) {
            const HRESULT hr = failureOfCoercion(error);
            if (hr == S_OK)
                return memberException(reportError(std::string(description.name).c_str(), error), excepInfo);
            if (argError)
                *argError = static_cast<std::uint32_t>(i);
            // An array's failure names the element; the caller reads it
            // beside the argument's index.
            if (excepInfo && isArray(param.type)) {
                excepInfo->scode = S_OK;
                excepInfo->source.clear();
                excepInfo->description = error.detail();
            }
            return hr;
        }
    }

    Variant value;
    const HRESULT hr = member.thunk(self, args, &value);
    if (failed(hr))
        return memberException(hr, excepInfo);
    if (result)
        *result = std::move(value);
    return hr;
}

ComPtr<IDispatch> requireObject(IDispatch* object)
{
    if (!object)
        runtime::raise(ErrorKind::ObjectDoesNotSupport, "the object reference is Nothing");
    return ComPtr<IDispatch>(object);
}

Variant invoke(IDispatch* object, DISPID id, std::uint16_t flags, std::vector<Variant> args)
{
    const ComPtr<IDispatch> target = requireObject(object);
    DispParams params{std::move(args)};
    Variant result;
    ExcepInfo excepInfo;
    std::uint32_t argError = 0;
    const HRESULT hr = target->Invoke(id, kNullGuid, 0, flags, params, &result, &excepInfo, &argError);
    throwIfInvokeFailed(hr, excepInfo, argError);
    return result;
}

} // namespace

HRESULT dispatchGetIDsOfNames(const InterfaceDescription& description, const std::string* names,
                              std::uint32_t count, DISPID* ids) noexcept
{
    if (count == 0)
        return S_OK;
    if (!names || !ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    ids[0] = description.idOfName(names[0]);
    if (ids[0] == DISPID_UNKNOWN)
        hr = DISP_E_UNKNOWNNAME;
    // Further names are parameters of that member, identified by position.
    for (std::uint32_t n = 1; n < count; ++n) {
        ids[n] = DISPID_UNKNOWN;
        for (const MemberDescription& member : description.members) {
            if (member.dispid != ids[0] || ids[0] == DISPID_UNKNOWN)
                continue;
            for (std::size_t i = 0; i < member.params.size(); ++i)
                if (namesEqual(member.params[i].name, names[n]))
                    ids[n] = static_cast<DISPID>(i);
            if (ids[n] != DISPID_UNKNOWN)
                break;
        }
        if (ids[n] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT dispatchInvoke(const InterfaceDescription& description, void* self, DISPID member, std::uint16_t flags,
                       DispParams& params, Variant* result, ExcepInfo* excepInfo, std::uint32_t* argError) noexcept
{
    try {
        const MemberDescription* found = memberFor(description, member, flags);
        if (!found || !found->thunk)
            return DISP_E_MEMBERNOTFOUND;
        return invokeMember(description, *found, self, params, result, excepInfo, argError);
    } catch (const runtime::RuntimeError& error) {
        return memberException(reportError(std::string(description.name).c_str(), error), excepInfo);
    } catch (const std::bad_alloc&) {
        return memberException(reportOutOfMemory(description.name), excepInfo);
    } catch (const std::exception& error) {
        return memberException(reportUnexpected(std::string(description.name).c_str(), error.what()), excepInfo);
    }
}

Variant invokeMethod(IDispatch* object, DISPID id, std::initializer_list<Variant> args)
{
    return invoke(object, id, DISPATCH_METHOD, std::vector<Variant>(args));
}

Variant getProperty(IDispatch* object, DISPID id, std::initializer_list<Variant> args)
{
    return invoke(object, id, DISPATCH_PROPERTYGET, std::vector<Variant>(args));
}

void putProperty(IDispatch* object, DISPID id, Variant value)
{
    std::vector<Variant> args;
    args.push_back(std::move(value));
    invoke(object, id, DISPATCH_PROPERTYPUT, std::move(args));
}

DISPID idOfName(IDispatch* object, const std::string& name)
{
    const ComPtr<IDispatch> target = requireObject(object);
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = target->GetIDsOfNames(kNullGuid, &name, 1, 0, &id);
    if (failed(hr)) {
        takeErrorInfo();  // a name lookup carries no error information of its own
        throwFailure(hr, "no member named \"" + name + "\"");
    }
    return id;
}

void throwIfInvokeFailed(HRESULT hr, const ExcepInfo& excepInfo, std::uint32_t argError)
{
    if (succeeded(hr))
        return;
    const std::string argument = "argument " + std::to_string(argError + 1);
    switch (hr) {
    case DISP_E_EXCEPTION: {
        ErrorInfo info = takeErrorInfo();
        if (failed(excepInfo.scode))
            throwFailure(excepInfo.scode, excepInfo.description);
        // The caller passed no exception information to fill: the thread's
        // error information describes the failure instead.
        if (failed(info.result))
            throwFailure(info.result, info.description);
        throwFailure(E_FAIL, excepInfo.description);
    }
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
        takeErrorInfo();
        throwFailure(hr, excepInfo.description.empty() ? argument : argument + ", " + excepInfo.description);
    case DISP_E_PARAMNOTOPTIONAL:
        takeErrorInfo();
        throwFailure(hr, argument);
    default:
        throwIfFailed(hr);
    }
}

} // namespace automation
