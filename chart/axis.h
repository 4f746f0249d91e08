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

// What both kinds of axis share: owner, texts, attachment, and the rules
// that follow a change.
class AxisCommon {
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
    AxisCommon() = default;
    ~AxisCommon() = default;

    template <class Body>
    automation::HRESULT Member(Body&& body);
    // Stores a scale end or the step; relayouts only once attached.
    void StoreNumber(double& field, double value);
    GraphicsControl& Owner() const { return m_Owner.control(); }

private:
    OwnerLink m_Owner;
    std::string m_TextFormat;
    std::string m_Label;
    runtime::VBool m_Attached = runtime::VFalse;
};

class XAxis final : public DualObject<XAxis, tarvic::AxisX>, public AxisCommon {
public:
    static constexpr automation::Guid kIid = tarvic::IID_AxisX;
    static const automation::InterfaceDescription& Description();

    XAxis() = default;

    automation::HRESULT get_Label(std::string* value) override;
    automation::HRESULT put_Label(const std::string& value) override;
    automation::HRESULT get_TextFormat(std::string* value) override;
    automation::HRESULT put_TextFormat(const std::string& value) override;
    automation::HRESULT get_dx(double* value) override;
    automation::HRESULT put_dx(double value) override;
    automation::HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) override;
    automation::HRESULT get_ScaleLeft(double* value) override;
    automation::HRESULT put_ScaleLeft(double value) override;
    automation::HRESULT get_ScaleRight(double* value) override;
    automation::HRESULT put_ScaleRight(double value) override;

    void SetScaleLeft(double value) { StoreNumber(m_ScaleLeft, value); }
    void SetScaleRight(double value) { StoreNumber(m_ScaleRight, value); }
    void Setdx(double value) { StoreNumber(m_dx, value); }
    // Low end ScaleLeft, high end ScaleRight, step dx.
    AxisSettings Settings() const { return {m_ScaleLeft, m_ScaleRight, m_dx, TextFormat(), Label()}; }

private:
    friend class DualObject<XAxis, tarvic::AxisX>;
    ~XAxis() = default;

    double m_ScaleLeft = 0;
    double m_ScaleRight = 0;
    double m_dx = 0;
};

class YAxis final : public DualObject<YAxis, tarvic::AxisY>, public AxisCommon {
public:
    static constexpr automation::Guid kIid = tarvic::IID_AxisY;
    static const automation::InterfaceDescription& Description();

    YAxis() = default;

    automation::HRESULT get_Label(std::string* value) override;
    automation::HRESULT put_Label(const std::string& value) override;
    automation::HRESULT get_TextFormat(std::string* value) override;
    automation::HRESULT put_TextFormat(const std::string& value) override;
    automation::HRESULT get_dy(double* value) override;
    automation::HRESULT put_dy(double value) override;
    automation::HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) override;
    automation::HRESULT get_ScaleTop(double* value) override;
    automation::HRESULT put_ScaleTop(double value) override;
    automation::HRESULT get_ScaleBottom(double* value) override;
    automation::HRESULT put_ScaleBottom(double value) override;

    void SetScaleTop(double value) { StoreNumber(m_ScaleTop, value); }
    void SetScaleBottom(double value) { StoreNumber(m_ScaleBottom, value); }
    void Setdy(double value) { StoreNumber(m_dy, value); }
    // Low end ScaleBottom, high end ScaleTop, step dy.
    AxisSettings Settings() const { return {m_ScaleBottom, m_ScaleTop, m_dy, TextFormat(), Label()}; }

private:
    friend class DualObject<YAxis, tarvic::AxisY>;
    ~YAxis() = default;

    double m_ScaleTop = 0;
    double m_ScaleBottom = 0;
    double m_dy = 0;
};

} // namespace chart
