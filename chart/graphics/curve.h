#pragma once
// A curve of the chart control: a formula in x, the rectangle of x and y
// values the plot area shows for it, a colour, and the pixel rows of its
// last sampling.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/common/dual_object.h"
#include "chart/formula/formula.h"
#include "chart/graphics/owner_link.h"
#include "chart/tarvic_graphics.h"

namespace chart {

class Curve final : public DualObject<Curve, tarvic::Graphic> {
public:
    static constexpr automation::Guid kIid = tarvic::IID_Graphic;
    static const automation::InterfaceDescription& Description();

    Curve() = default;

    // tarvic::Graphic
    automation::HRESULT get_ScaleLeft(double* value) override;
    automation::HRESULT put_ScaleLeft(double value) override;
    automation::HRESULT get_ScaleTop(double* value) override;
    automation::HRESULT put_ScaleTop(double value) override;
    automation::HRESULT GraphicScale(double xLeft, double yBottom, double xRight, double yTop) override;
    automation::HRESULT get_ScaleRight(double* value) override;
    automation::HRESULT put_ScaleRight(double value) override;
    automation::HRESULT get_ScaleBottom(double* value) override;
    automation::HRESULT put_ScaleBottom(double value) override;
    automation::HRESULT get_Color(std::int32_t* value) override;
    automation::HRESULT put_Color(std::int32_t value) override;
    automation::HRESULT get_Formula(std::string* value) override;
    automation::HRESULT put_Formula(const std::string& value) override;

    // Library-internal operations.
    void SetOwner(OwnerLink owner) noexcept { m_Owner = std::move(owner); }
    // Replaces the points by the n + 1 values from source.
    void SetPoints(std::int16_t n, const double* source);
    // The points of the last sampling; the out-of-range error when the
    // curve has never been sampled.
    std::span<const double> GetPoints() const;
    bool HasPoints() const noexcept { return m_Points.has_value(); }

    const std::string& Formula() const noexcept { return m_Formula; }
    // The formula's program as the last sampling compiled it.
    CompiledFormula& Compiled() noexcept { return m_Compiled; }
    double ScaleLeft() const noexcept { return m_ScaleLeft; }
    double ScaleTop() const noexcept { return m_ScaleTop; }
    double ScaleRight() const noexcept { return m_ScaleRight; }
    double ScaleBottom() const noexcept { return m_ScaleBottom; }
    runtime::Colour Color() const noexcept { return m_Color; }

private:
    friend class DualObject<Curve, tarvic::Graphic>;
    ~Curve() = default;

    template <class Body>
    automation::HRESULT Member(Body&& body);
    // The rule of every scale change: resample and draw, while the curve
    // has a formula.
    void ResampleAfterScaleChange();

    OwnerLink m_Owner;
    std::optional<std::vector<double>> m_Points;
    std::string m_Formula;
    CompiledFormula m_Compiled;
    double m_ScaleLeft = -10;
    double m_ScaleTop = 10;
    double m_ScaleRight = 10;
    double m_ScaleBottom = -10;
    runtime::Colour m_Color = 0;
};

} // namespace chart
