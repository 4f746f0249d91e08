#pragma once
// A control made directly (not through the registry), initialised as a
// host would and sized, plus small helpers to read results.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/hresult.h"
#include "chart/graphics/control.h"
#include "chart/tarvic_graphics.h"

namespace chart_test {

using automation::ComPtr;
using automation::HRESULT;
using automation::Variant;
using runtime::ErrorKind;

// The error kind a failed call reported; nullopt for success. Clears the
// thread's error information.
inline std::optional<ErrorKind> KindOf(HRESULT hr)
{
    automation::takeErrorInfo();
    if (automation::succeeded(hr))
        return std::nullopt;
    return automation::errorKindFromHresult(hr);
}

#define EXPECT_OK(call) EXPECT_EQ(::chart_test::KindOf(call), std::nullopt)
#define ASSERT_OK(call) ASSERT_EQ(::chart_test::KindOf(call), std::nullopt)
#define EXPECT_FAILS_WITH(call, kind) EXPECT_EQ(::chart_test::KindOf(call), std::optional<ErrorKind>(kind))

template <class T>
T Get(HRESULT (tarvic::GraphicsDual::*getter)(T*), tarvic::GraphicsDual& object)
{
    T value{};
    EXPECT_OK((object.*getter)(&value));
    return value;
}

template <class I, class T>
T Read(I& object, HRESULT (I::*getter)(T*))
{
    T value{};
    EXPECT_OK((object.*getter)(&value));
    return value;
}

// Records the property-changed notifications a design host receives.
class RecordingSite final : public automation::IControlSite {
public:
    HRESULT QueryInterface(const automation::Guid&, void** object) override
    {
        *object = nullptr;
        return automation::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    HRESULT GetAmbientDisplayName(std::string* name) override
    {
        *name = "Graphics1";
        return automation::S_OK;
    }
    HRESULT GetAmbientFont(automation::FontDescription* font) override
    {
        *font = {};
        return automation::S_OK;
    }
    HRESULT OnPropertyChanged(const std::string& propertyName) override
    {
        changed.push_back(propertyName);
        return automation::S_OK;
    }
    std::uint32_t refs = 0;
    std::vector<std::string> changed;
};

// What a host's event sink answers besides the events, which the controls
// never ask for; a test sink adds Invoke, what it does with an event.
class SinkStub : public automation::IDispatch {
public:
    HRESULT QueryInterface(const automation::Guid&, void** object) override
    {
        *object = nullptr;
        return automation::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        *count = 0;
        return automation::S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, automation::LCID, const automation::InterfaceDescription**) override
    {
        return automation::E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(const automation::Guid&, const std::string*, std::uint32_t, automation::LCID,
                          automation::DISPID*) override
    {
        return automation::E_NOTIMPL;
    }
    std::uint32_t refs = 0;

protected:
    ~SinkStub() = default;
};

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        control = ComPtr<tarvic::GraphicsDual>(new chart::GraphicsControl());
        site = control.as<automation::IControl>(automation::IID_IControl);
        ASSERT_TRUE(site);
        ASSERT_OK(site->InitNew());
    }

    chart::GraphicsControl& impl() { return *static_cast<chart::GraphicsControl*>(control.get()); }
    const chart::PlotLayout& layout() { return impl().Layout(); }

    void Size(int width, int height) { ASSERT_OK(site->SetBounds(0, 0, width, height)); }

    ComPtr<tarvic::Graphic> Curve(const Variant& key)
    {
        ComPtr<tarvic::Graphic> curve;
        EXPECT_OK(control->get_Graphic(key, curve.put()));
        return curve;
    }
    ComPtr<tarvic::AxisX> XAxis(std::int16_t position)
    {
        ComPtr<tarvic::AxisX> axis;
        EXPECT_OK(control->get_AxisX(Variant(position), axis.put()));
        return axis;
    }
    ComPtr<tarvic::AxisY> YAxis(std::int16_t position)
    {
        ComPtr<tarvic::AxisY> axis;
        EXPECT_OK(control->get_AxisY(Variant(position), axis.put()));
        return axis;
    }
    // The library-side curve, for its points.
    static const chart::Curve& Points(const ComPtr<tarvic::Graphic>& curve)
    {
        return *static_cast<const chart::Curve*>(curve.get());
    }

    ComPtr<tarvic::GraphicsDual> control;
    ComPtr<automation::IControl> site;
};

} // namespace chart_test
