#pragma once
// The axes of the chart control. They only store values; every change
// makes the owning control lay itself out anew (and draw when AutoDraw is
// True).

#include <string>

#include "chart/dual_object.h"
#include "chart/owner_link.h"
#include "chart/plot_model.h"
#include "chart/tarvic_graphics.h"

namespace chart {

class Curve;

// The one thing that tells the kinds of axis apart below their published
// names: which extent of a curve they take.
enum class AxisDirection {
    Horizontal,  // low end ScaleLeft, high end ScaleRight, step dx
    Vertical,    // low end ScaleBottom, high end ScaleTop, step dy
};

struct ValueRange {
    double low;
    double high;
};
// The curve's x range for a horizontal axis, its y range for a vertical one.
ValueRange CurveRange(const Curve& curve, AxisDirection direction) noexcept;

// Everything an axis is and does; the two published axis classes only give
// its members their names.
class Axis {
public:
    // Stores the back reference and attaches the axis: from now on its
    // scale and step setters relayout too.
    void SetOwner(OwnerLink owner) noexcept
    {
        m_Owner = std::move(owner);
        m_Attached = runtime::VTrue;
    }
    bool Attached() const noexcept { return runtime::isTrue(m_Attached); }

    void SetLabel(const std::string& value);
    void SetTextFormat(const std::string& value);
    const std::string& Label() const noexcept { return m_Label; }
    const std::string& TextFormat() const noexcept { return m_TextFormat; }
    void SetLow(double value) { StoreNumber(m_low, value); }
    void SetHigh(double value) { StoreNumber(m_high, value); }
    void SetStep(double value) { StoreNumber(m_step, value); }
    AxisSettings Settings() const { return {m_low, m_high, m_step, TextFormat(), Label()}; }

protected:
    explicit Axis(AxisDirection direction) noexcept : m_direction(direction) {}
    ~Axis() = default;

    // The bodies of the published members, each a boundary.
    automation::HRESULT GetLabel(std::string* value);
    automation::HRESULT PutLabel(const std::string& value);
    automation::HRESULT GetTextFormat(std::string* value);
    automation::HRESULT PutTextFormat(const std::string& value);
    automation::HRESULT GetLow(double* value);
    automation::HRESULT PutLow(double value);
    automation::HRESULT GetHigh(double* value);
    automation::HRESULT PutHigh(double value);
    automation::HRESULT GetStep(double* value);
    automation::HRESULT PutStep(double value);
    automation::HRESULT TakeScaleOf(const automation::Variant& GraphicName);

private:
    template <class Body>
    automation::HRESULT Member(Body&& body);
    // Stores a scale end or the step; relayouts only once attached.
    void StoreNumber(double& field, double value);

    AxisDirection m_direction;
    OwnerLink m_Owner;
    std::string m_TextFormat;
    std::string m_Label;
    runtime::VBool m_Attached = runtime::VFalse;
    double m_low = 0;
    double m_high = 0;
    double m_step = 0;
};

class XAxis final : public DualObject<XAxis, tarvic::AxisX>, public Axis {
public:
    static constexpr automation::Guid kIid = tarvic::IID_AxisX;
    static const automation::InterfaceDescription& Description();

    static constexpr AxisDirection kDirection = AxisDirection::Horizontal;
    XAxis() noexcept : Axis(kDirection) {}

    automation::HRESULT get_Label(std::string* value) override { return GetLabel(value); }
    automation::HRESULT put_Label(const std::string& value) override { return PutLabel(value); }
    automation::HRESULT get_TextFormat(std::string* value) override { return GetTextFormat(value); }
    automation::HRESULT put_TextFormat(const std::string& value) override { return PutTextFormat(value); }
    automation::HRESULT get_dx(double* value) override { return GetStep(value); }
    automation::HRESULT put_dx(double value) override { return PutStep(value); }
    automation::HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) override
    {
        return TakeScaleOf(GraphicName);
    }
    automation::HRESULT get_ScaleLeft(double* value) override { return GetLow(value); }
    automation::HRESULT put_ScaleLeft(double value) override { return PutLow(value); }
    automation::HRESULT get_ScaleRight(double* value) override { return GetHigh(value); }
    automation::HRESULT put_ScaleRight(double value) override { return PutHigh(value); }

private:
    friend class DualObject<XAxis, tarvic::AxisX>;
    ~XAxis() = default;
};

class YAxis final : public DualObject<YAxis, tarvic::AxisY>, public Axis {
public:
    static constexpr automation::Guid kIid = tarvic::IID_AxisY;
    static const automation::InterfaceDescription& Description();

    static constexpr AxisDirection kDirection = AxisDirection::Vertical;
    YAxis() noexcept : Axis(kDirection) {}

    automation::HRESULT get_Label(std::string* value) override { return GetLabel(value); }
    automation::HRESULT put_Label(const std::string& value) override { return PutLabel(value); }
    automation::HRESULT get_TextFormat(std::string* value) override { return GetTextFormat(value); }
    automation::HRESULT put_TextFormat(const std::string& value) override { return PutTextFormat(value); }
    automation::HRESULT get_dy(double* value) override { return GetStep(value); }
    automation::HRESULT put_dy(double value) override { return PutStep(value); }
    automation::HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) override
    {
        return TakeScaleOf(GraphicName);
    }
    automation::HRESULT get_ScaleTop(double* value) override { return GetHigh(value); }
    automation::HRESULT put_ScaleTop(double value) override { return PutHigh(value); }
    automation::HRESULT get_ScaleBottom(double* value) override { return GetLow(value); }
    automation::HRESULT put_ScaleBottom(double value) override { return PutLow(value); }

private:
    friend class DualObject<YAxis, tarvic::AxisY>;
    ~YAxis() = default;
};

} // namespace chart
