#include "calculator/windows/voltage_window.h"

#include <QIcon>

#include "automation/dispatch.h"
#include "automation/hresult.h"
#include "automation/variant.h"
#include "calculator/chart_descriptions.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"
#include "toolkit/handler.h"
#include "toolkit/hosted_control.h"

namespace calculator {

toolkit::FormInstance<Form1> Form1Window;

namespace {

using automation::ComPtr;
using automation::Variant;
namespace dispid = tarvic::graphics_dispid;

// The chart's extent as designed, kept with the window in the host's own
// keys: 3375 x 2535 twips in hundredths of a millimetre.
constexpr char kSavedChart[] = "_extentx = i4:5953\n_extenty = i4:4471\n";

// Four periods of cos(x - phi): x from -4 pi1 to 4 pi1.
constexpr double kFourPeriods = 12.56637061435916;

template <class I>
ComPtr<I> objectAs(const Variant& object, const automation::Guid& iid)
{
    ComPtr<automation::IDispatch> dispatch(object.dispatch());
    ComPtr<I> typed = dispatch.as<I>(iid);
    if (!typed)
        runtime::raise(runtime::ErrorKind::TypeMismatch, "the chart returned an object of another kind");
    return typed;
}

} // namespace

std::string voltageFormula(double ku, double phi)
{
    const std::string sphi = runtime::formulaNumberText(runtime::round(phi, 2));
    const std::string sku = runtime::formulaNumberText(runtime::round(ku, 2));
    return "(1+2*" + sku + "* cos(x-" + sphi + ")+ " + sku + "^2)^0.5";
}

Form1::Form1()
{
    setCaption("График напряжения в линии");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::FixedSingle);
    setClientSize(6090, 1830);
    setClientPosition(2775, 6195);
    try {
        m_graphics1 = &addControl("Graphics1", tarvic::kProgId, 960, 480, 3375, 2535, kSavedChart);
        m_graphics1->setAccessibleName(kVoltagePlotName);
    } catch (const std::exception& error) {
        // Without its chart the calculator cannot show what it computes, and
        // the docking timer would only try again every tick: whatever kept
        // the chart from being made ends the program here, once.
        toolkit::fatal("Не удалось создать график напряжения.\r\n" + toolkit::errorMessageText(error));
    }
}

automation::IDispatch* Form1::Graphics1() const
{
    return m_graphics1->object().get();
}

ComPtr<tarvic::AxisX> Form1::axisX(std::int16_t index) const
{
    return objectAs<tarvic::AxisX>(automation::getProperty(Graphics1(), dispid::AxisX, {Variant(index)}),
                                   tarvic::IID_AxisX);
}

ComPtr<tarvic::AxisY> Form1::axisY(std::int16_t index) const
{
    return objectAs<tarvic::AxisY>(automation::getProperty(Graphics1(), dispid::AxisY, {Variant(index)}),
                                   tarvic::IID_AxisY);
}

ComPtr<tarvic::Graphic> Form1::graphic(const std::string& name) const
{
    return objectAs<tarvic::Graphic>(automation::getProperty(Graphics1(), dispid::Graphic, {Variant(name)}),
                                     tarvic::IID_Graphic);
}

void Form1::Form_Load()
{
    using automation::invokeMethod;
    using automation::putProperty;
    using automation::throwIfFailed;

    Show();
    putProperty(Graphics1(), dispid::AutoDraw, Variant::fromVBool(runtime::VFalse));
    putProperty(Graphics1(), dispid::FrameVisible, Variant::fromVBool(runtime::VTrue));
    invokeMethod(Graphics1(), dispid::AddAxisX, {Variant(0.0), Variant(4.0), Variant(1.0)});
    throwIfFailed(axisX(1)->put_TextFormat("0.00"));
    throwIfFailed(axisX(1)->put_Label("L"));
    invokeMethod(Graphics1(), dispid::AddAxisY, {Variant(0.0), Variant(2.0), Variant(1.0)});
    throwIfFailed(axisY(1)->put_Label("U"));
    invokeMethod(Graphics1(), dispid::AddGraphic, {Variant("G1")});
    throwIfFailed(graphic("G1")->GraphicScale(-kFourPeriods, 0, kFourPeriods, 2));
    throwIfFailed(graphic("G1")->put_Color(255));
    // The main window becomes visible only here, during its own start-up.
    FormaWindow().Show();
}

void Form1::Form_Resize()
{
    m_graphics1->Move(0, 0, ScaleWidth(), ScaleHeight());
}

void Form1::gr(double ku, double phi)
{
    m_formula = voltageFormula(ku, phi);
    automation::throwIfFailed(graphic("G1")->put_Formula(m_formula));
    automation::invokeMethod(Graphics1(), dispid::DrawGraphics);
    m_graphics1->setAccessibleDescription(voltagePlotDescription(ku));
}

} // namespace calculator
