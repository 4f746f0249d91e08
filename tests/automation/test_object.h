#pragma once
// The IUnknown half of the tests' objects that implement several
// interfaces: each says only which of its interfaces answers an IID.

#include "automation/unknown.h"

namespace automation::test_support {

// Counts references and deletes the object at zero; QueryInterface hands
// out what interfaceFor finds and counts it.
//   class Control final : public TestObject<IDispatch, IControl> { ... };
template <class... Interfaces>
class TestObject : public Interfaces... {
public:
    TestObject() = default;
    TestObject(const TestObject&) = delete;
    TestObject& operator=(const TestObject&) = delete;
    virtual ~TestObject() = default;

    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = interfaceFor(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_refs.addRef(); }
    std::uint32_t Release() override
    {
        const std::uint32_t count = m_refs.release();
        if (count == 0)
            delete this;
        return count;
    }

protected:
    // The interface pointer that answers iid (IID_IUnknown included), or
    // nullptr when the object lacks it.
    virtual void* interfaceFor(const Guid& iid) = 0;

private:
    RefCounted m_refs;
};

} // namespace automation::test_support
