#pragma once
// The axes of the chart control. They only store values; every change
// makes the owning control lay itself out anew (and draw when AutoDraw is
// True).

#include <string>

#include "chart/common/dual_object.h"
#include "chart/graphics/owner_link.h"
#include "chart/plot/plot_model.h"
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

// What both kinds of axis share: owner, texts, attachment, and the rules
// that follow a change; the two published axis classes hold their scale
// and step under their own names and only point these rules at them.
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

protected:
    explicit Axis(AxisDirection direction) noexcept : m_direction(direction) {}
    ~Axis() = default;

    // The bodies of the published members, each a boundary; the numbers
    // are the fields of the derived class.
    automation::HRESULT GetLabel(std::string* value);
    automation::HRESULT PutLabel(const std::string& value);
    automation::HRESULT GetTextFormat(std::string* value);
    automation::HRESULT PutTextFormat(const std::string& value);
    automation::HRESULT GetNumber(const double& field, double* value);
    automation::HRESULT PutNumber(double& field, double value);
    automation::HRESULT TakeScaleOf(const automation::Variant& GraphicName, double& low, double& high);
    // Stores a scale end or the step; relayouts only once attached.
    void StoreNumber(double& field, double value);

private:
    template <class Body>
    automation::HRESULT Member(Body&& body);

    AxisDirection m_direction;
    OwnerLink m_Owner;
    std::string m_TextFormat;
    std::string m_Label;
    runtime::VBool m_Attached = runtime::VFalse;
};

// The members both axis interfaces publish under the same names, once;
// Derived gives its scale's low and high end fields.
template <class Derived, class Interface>
class AxisObject : public DualObject<Derived, Interface>, public Axis {
public:
    automation::HRESULT get_Label(std::string* value) override { return GetLabel(value); }
    automation::HRESULT put_Label(const std::string& value) override { return PutLabel(value); }
    automation::HRESULT get_TextFormat(std::string* value) override { return GetTextFormat(value); }
    automation::HRESULT put_TextFormat(const std::string& value) override { return PutTextFormat(value); }
    automation::HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) override
    {
        Derived& self = static_cast<Derived&>(*this);
        return TakeScaleOf(GraphicName, self.LowEnd(), self.HighEnd());
    }

protected:
    AxisObject() noexcept : Axis(Derived::kDirection) {}
    ~AxisObject() = default;
};

// SetLow, SetHigh and SetStep name the fields the same way for both kinds,
// for the control that fills in a new axis.
class XAxis final : public AxisObject<XAxis, tarvic::AxisX> {
public:
    static constexpr automation::Guid kIid = tarvic::IID_AxisX;
    static constexpr AxisDirection kDirection = AxisDirection::Horizontal;
    static const automation::InterfaceDescription& Description();

    XAxis() noexcept = default;

    automation::HRESULT get_dx(double* value) override { return GetNumber(m_dx, value); }
    automation::HRESULT put_dx(double value) override { return PutNumber(m_dx, value); }
    automation::HRESULT get_ScaleLeft(double* value) override { return GetNumber(m_ScaleLeft, value); }
    automation::HRESULT put_ScaleLeft(double value) override { return PutNumber(m_ScaleLeft, value); }
    automation::HRESULT get_ScaleRight(double* value) override { return GetNumber(m_ScaleRight, value); }
    automation::HRESULT put_ScaleRight(double value) override { return PutNumber(m_ScaleRight, value); }

    void SetLow(double value) { StoreNumber(m_ScaleLeft, value); }
    void SetHigh(double value) { StoreNumber(m_ScaleRight, value); }
    void SetStep(double value) { StoreNumber(m_dx, value); }
    // Low end ScaleLeft, high end ScaleRight, step dx.
    AxisSettings Settings() const { return {m_ScaleLeft, m_ScaleRight, m_dx, TextFormat(), Label()}; }

private:
    friend class DualObject<XAxis, tarvic::AxisX>;
    friend class AxisObject<XAxis, tarvic::AxisX>;
    ~XAxis() = default;
    double& LowEnd() noexcept { return m_ScaleLeft; }
    double& HighEnd() noexcept { return m_ScaleRight; }

    double m_ScaleLeft = 0;
    double m_ScaleRight = 0;
    double m_dx = 0;
};

class YAxis final : public AxisObject<YAxis, tarvic::AxisY> {
public:
    static constexpr automation::Guid kIid = tarvic::IID_AxisY;
    static constexpr AxisDirection kDirection = AxisDirection::Vertical;
    static const automation::InterfaceDescription& Description();

    YAxis() noexcept = default;

    automation::HRESULT get_dy(double* value) override { return GetNumber(m_dy, value); }
    automation::HRESULT put_dy(double value) override { return PutNumber(m_dy, value); }
    automation::HRESULT get_ScaleTop(double* value) override { return GetNumber(m_ScaleTop, value); }
    automation::HRESULT put_ScaleTop(double value) override { return PutNumber(m_ScaleTop, value); }
    automation::HRESULT get_ScaleBottom(double* value) override { return GetNumber(m_ScaleBottom, value); }
    automation::HRESULT put_ScaleBottom(double value) override { return PutNumber(m_ScaleBottom, value); }

    void SetLow(double value) { StoreNumber(m_ScaleBottom, value); }
    void SetHigh(double value) { StoreNumber(m_ScaleTop, value); }
    void SetStep(double value) { StoreNumber(m_dy, value); }
    // Low end ScaleBottom, high end ScaleTop, step dy.
    AxisSettings Settings() const { return {m_ScaleBottom, m_ScaleTop, m_dy, TextFormat(), Label()}; }

private:
    friend class DualObject<YAxis, tarvic::AxisY>;
    friend class AxisObject<YAxis, tarvic::AxisY>;
    ~YAxis() = default;
    double& LowEnd() noexcept { return m_ScaleBottom; }
    double& HighEnd() noexcept { return m_ScaleTop; }

    double m_ScaleTop = 0;
    double m_ScaleBottom = 0;
    double m_dy = 0;
};

} // namespace chart
