#pragma once
// The IUnknown half of the tests' objects that implement several
// interfaces: each says only which of its interfaces answers an IID.

#include "automation/unknown.h"

namespace automation::test_support {

// Counts references and deletes the object at zero; QueryInterface hands
// out what interfaceFor finds and counts it.
//   class Control final : public TestObject<IDispatch, IControl> { ... };
template <class... Interfaces>
class TestObject : public CountedObject<Interfaces...> {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = interfaceFor(iid);
        if (!*object)
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }

protected:
    // The interface pointer that answers iid (IID_IUnknown included), or
    // nullptr when the object lacks it.
    virtual void* interfaceFor(const Guid& iid) = 0;
};

} // namespace automation::test_support
