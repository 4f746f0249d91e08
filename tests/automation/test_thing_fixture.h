#pragma once
// A Velmora.TestThing created by ProgID through the registry, as a host
// creates its controls.

#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "automation/registry.h"
#include "tests/automation/test_thing.h"

namespace automation::test_support {

class TestThingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ComPtr<IUnknown> object = createObject(test_thing::kProgId);
        thing = object.as<test_thing::ITestThing>(test_thing::kIidTestThing);
        dispatch = object.as<IDispatch>(IID_IDispatch);
        ASSERT_TRUE(thing);
        ASSERT_TRUE(dispatch);
    }

    // Invoke as a host does it, keeping the raw outcome.
    struct Outcome {
        HRESULT hr;
        Variant result;
        ExcepInfo excepInfo;
        std::uint32_t argError;
    };
    Outcome invoke(DISPID member, std::uint16_t flags, std::vector<Variant> args) const
    {
        Outcome out{S_OK, {}, {}, 99};
        DispParams params{std::move(args)};
        out.hr = dispatch->Invoke(member, kNullGuid, 0, flags, params, &out.result, &out.excepInfo, &out.argError);
        return out;
    }

    ComPtr<test_thing::ITestThing> thing;
    ComPtr<IDispatch> dispatch;
};

} // namespace automation::test_support
