#pragma once
// The IUnknown and IDispatch half of a component class with one dual
// interface: reference counting, QueryInterface for the interface and its
// bases, and late-bound calls served from the interface's description.

#include <cstdint>
#include <string>

#include "automation/dispatch.h"
#include "automation/unknown.h"
#include "chart/common/server_objects.h"

namespace chart {

// Derived provides `static constexpr automation::Guid kIid` and
// `static const automation::InterfaceDescription& Description()`. A class
// with a second dual interface whose members its IDispatch serves as well,
// by name and by DISPID (the two sets of DISPIDs disjoint), provides also
// `static const automation::InterfaceDescription& SecondDescription()` and
// `void* SecondInterface()`, the pointer that description's thunks take.
template <class Derived, class Interface>
class DualObject : public Interface {
public:
    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override
    {
        if (!object)
            return automation::E_POINTER;
        if (iid == automation::IID_IUnknown || iid == automation::IID_IDispatch || iid == Derived::kIid) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return automation::S_OK;
        }
        *object = nullptr;
        return automation::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return m_refs.addRef(); }
    std::uint32_t Release() override
    {
        const std::uint32_t count = m_refs.release();
        if (count == 0)
            delete static_cast<Derived*>(this);
        return count;
    }

    automation::HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (!count)
            return automation::E_POINTER;
        *count = 1;
        return automation::S_OK;
    }
    automation::HRESULT GetTypeInfo(std::uint32_t index, automation::LCID,
                                    const automation::InterfaceDescription** info) override
    {
        if (!info)
            return automation::E_POINTER;
        if (index != 0)
            return automation::E_INVALIDARG;
        *info = &Derived::Description();
        return automation::S_OK;
    }
    automation::HRESULT GetIDsOfNames(const automation::Guid&, const std::string* names, std::uint32_t count,
                                      automation::LCID, automation::DISPID* ids) override
    {
        // Asked here, where Derived is complete.
        if constexpr (requires { Derived::SecondDescription(); }) {
            if (count > 0 && names && Derived::Description().idOfName(names[0]) == automation::DISPID_UNKNOWN
                && Derived::SecondDescription().idOfName(names[0]) != automation::DISPID_UNKNOWN)
                return automation::dispatchGetIDsOfNames(Derived::SecondDescription(), names, count, ids);
        }
        return automation::dispatchGetIDsOfNames(Derived::Description(), names, count, ids);
    }
    automation::HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID,
                               std::uint16_t flags, automation::DispParams& params, automation::Variant* result,
                               automation::ExcepInfo* excepInfo, std::uint32_t* argError) override
    {
        // Asked here, where Derived is complete.
        if constexpr (requires { Derived::SecondDescription(); }) {
            if (!Describes(Derived::Description(), member) && Describes(Derived::SecondDescription(), member))
                return automation::dispatchInvoke(Derived::SecondDescription(),
                                                  static_cast<Derived*>(this)->SecondInterface(), member, flags,
                                                  params, result, excepInfo, argError);
        }
        return automation::dispatchInvoke(Derived::Description(), static_cast<Interface*>(this), member, flags,
                                          params, result, excepInfo, argError);
    }

protected:
    DualObject() noexcept { ServerObjects().lock(); }
    std::uint32_t RefCount() const noexcept { return m_refs.refCount(); }
    ~DualObject() { ServerObjects().unlock(); }

    static bool Describes(const automation::InterfaceDescription& description, automation::DISPID member) noexcept
    {
        for (const automation::MemberDescription& m : description.members)
            if (m.dispid == member)
                return true;
        return false;
    }

private:
    automation::RefCounted m_refs;
};

} // namespace chart
