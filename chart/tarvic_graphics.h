#pragma once
/// @file
/// The published interface of the Tarvic chart control library, for hosts.
///
/// A host includes only this header and the automation headers: it creates
/// "Tarvic.Graphics" or "Tarvic.SmithChart" through the class registry, calls
/// the members of the default interfaces by DISPID or through the dual
/// interfaces below. Each interface declares its virtual functions in
/// type-library order after the three IUnknown and four IDispatch ones, so
/// function-table entry 7 is the first member; a property takes two entries,
/// get before put. Nothing here needs the library itself.

#include <cstdint>
#include <string>

#include "automation/array.h"
#include "automation/dispatch.h"
#include "automation/picture.h"
#include "automation/unknown.h"
#include "automation/variant.h"
#include "runtime/automation_types.h"

/// The published interfaces, identifiers and DISPIDs of the Tarvic controls.
namespace tarvic {

/// Every member returns S_OK or a failure HRESULT: a run-time error of kind
/// k inside the control arrives as 0x800A0000 | code(k), with the thread's
/// error information (automation::takeErrorInfo()).
using automation::HRESULT;

/// {E0B316A8-A4DD-4216-AF83-ED1774815A93}
inline constexpr automation::Guid LIBID_Tarvic{
    0xE0B316A8, 0xA4DD, 0x4216, {0xAF, 0x83, 0xED, 0x17, 0x74, 0x81, 0x5A, 0x93}};
/// {1C97A5FD-D694-4564-83E6-30795193505A}
inline constexpr automation::Guid CLSID_Graphics{
    0x1C97A5FD, 0xD694, 0x4564, {0x83, 0xE6, 0x30, 0x79, 0x51, 0x93, 0x50, 0x5A}};
/// "_Graphics": {2109190B-1268-43B2-806B-BD79FA7CBF75}
inline constexpr automation::Guid IID_GraphicsDual{
    0x2109190B, 0x1268, 0x43B2, {0x80, 0x6B, 0xBD, 0x79, 0xFA, 0x7C, 0xBF, 0x75}};
/// "__Graphics": {E022DEF4-7340-43D9-B3F4-47924DD41732}
inline constexpr automation::Guid IID_GraphicsEvents{
    0xE022DEF4, 0x7340, 0x43D9, {0xB3, 0xF4, 0x47, 0x92, 0x4D, 0xD4, 0x17, 0x32}};
/// {258819E5-1B5F-4836-98A8-42B8B6246CF4}
inline constexpr automation::Guid IID_Graphic{
    0x258819E5, 0x1B5F, 0x4836, {0x98, 0xA8, 0x42, 0xB8, 0xB6, 0x24, 0x6C, 0xF4}};
/// {BA1C32D8-1DD9-4E9D-8936-CA123FCCF5DF}
inline constexpr automation::Guid IID_AxisX{
    0xBA1C32D8, 0x1DD9, 0x4E9D, {0x89, 0x36, 0xCA, 0x12, 0x3F, 0xCC, 0xF5, 0xDF}};
/// {70290780-2278-4FE9-84F1-F6D92FE1CC37}
inline constexpr automation::Guid IID_AxisY{
    0x70290780, 0x2278, 0x4FE9, {0x84, 0xF1, 0xF6, 0xD9, 0x2F, 0xE1, 0xCC, 0x37}};

/// The ProgID that creates the chart control (automation::createObject).
inline constexpr char kProgId[] = "Tarvic.Graphics";

/// {E79EB467-A716-40D6-B3FF-4C8A547255E8}
inline constexpr automation::Guid CLSID_SmithChart{
    0xE79EB467, 0xA716, 0x40D6, {0xB3, 0xFF, 0x4C, 0x8A, 0x54, 0x72, 0x55, 0xE8}};
/// "_SmithChart": {8DBFCCE7-940C-4BFB-8CCE-2F21A99620C9}
inline constexpr automation::Guid IID_SmithChartDual{
    0x8DBFCCE7, 0x940C, 0x4BFB, {0x8C, 0xCE, 0x2F, 0x21, 0xA9, 0x96, 0x20, 0xC9}};
/// "__SmithChart": {A994B69A-5AA0-4E29-9D50-6849A6867935}
inline constexpr automation::Guid IID_SmithChartEvents{
    0xA994B69A, 0x5AA0, 0x4E29, {0x9D, 0x50, 0x68, 0x49, 0xA6, 0x86, 0x79, 0x35}};

/// The ProgID that creates the Smith chart control.
inline constexpr char kSmithChartProgId[] = "Tarvic.SmithChart";

/// DISPIDs of the default interface "_Graphics".
namespace graphics_dispid {
///@{
/// The DISPID of the member of GraphicsDual of the same name (a property's get and
/// put share it), for automation::invokeMethod, getProperty and putProperty.
inline constexpr automation::DISPID FrameVisible = 0x6803000F;
inline constexpr automation::DISPID GridVisible = 0x6803000E;
inline constexpr automation::DISPID GridScaleLeft = 0x6803000D;
inline constexpr automation::DISPID GridScaleTop = 0x6803000C;
inline constexpr automation::DISPID GridScaleRight = 0x6803000B;
inline constexpr automation::DISPID GridScaleBottom = 0x6803000A;
inline constexpr automation::DISPID Griddx = 0x68030009;
inline constexpr automation::DISPID Griddy = 0x68030008;
inline constexpr automation::DISPID GridScale = 0x60030010;
inline constexpr automation::DISPID SetGridScaleAsFirstAxis = 0x60030011;
inline constexpr automation::DISPID AutoDraw = 0x68030007;
inline constexpr automation::DISPID DeleteAxisX = 0x60030016;
inline constexpr automation::DISPID DeleteAxisY = 0x60030017;
inline constexpr automation::DISPID GraphicsCount = 0x68030006;
inline constexpr automation::DISPID AxisXCount = 0x68030005;
inline constexpr automation::DISPID AxisYCount = 0x68030004;
inline constexpr automation::DISPID DeleteGraphic = 0x6003001B;
inline constexpr automation::DISPID Graphic = 0x68030003;
inline constexpr automation::DISPID AxisX = 0x68030002;
inline constexpr automation::DISPID AxisY = 0x68030001;
inline constexpr automation::DISPID AddGraphic = 0x6003001C;
inline constexpr automation::DISPID AddAxisX = 0x6003001D;
inline constexpr automation::DISPID AddAxisY = 0x6003001E;
inline constexpr automation::DISPID About = automation::DISPID_ABOUTBOX;
inline constexpr automation::DISPID Image = 0x68030000;
inline constexpr automation::DISPID DrawGraphics = 0x60030024;
///@}
} // namespace graphics_dispid

/// DISPIDs of the event interface "__Graphics".
namespace events_dispid {
/// Click(): the user clicked the chart; no arguments.
inline constexpr automation::DISPID Click = 1;
} // namespace events_dispid

/// DISPIDs of the default interface "_SmithChart": properties count down to
/// the last one at 0x68030000, a method's low word is its function-table
/// entry less 7, as in "_Graphics".
namespace smith_dispid {
///@{
/// The DISPID of the member of SmithChartDual of the same name (a property's get and
/// put share it), for automation::invokeMethod, getProperty and putProperty.
inline constexpr automation::DISPID Z0 = 0x68030008;
inline constexpr automation::DISPID GridVisible = 0x68030007;
inline constexpr automation::DISPID AdmittanceGrid = 0x68030006;
inline constexpr automation::DISPID AutoDraw = 0x68030005;
inline constexpr automation::DISPID BackColor = 0x68030004;
inline constexpr automation::DISPID PointsCount = 0x68030003;
inline constexpr automation::DISPID CirclesCount = 0x68030002;
inline constexpr automation::DISPID ArcsCount = 0x68030001;
inline constexpr automation::DISPID AddPoint = 0x6003000D;
inline constexpr automation::DISPID DeletePoint = 0x6003000E;
inline constexpr automation::DISPID AddCircle = 0x6003000F;
inline constexpr automation::DISPID DeleteCircle = 0x60030010;
inline constexpr automation::DISPID AddArc = 0x60030011;
inline constexpr automation::DISPID DeleteArc = 0x60030012;
inline constexpr automation::DISPID Clear = 0x60030013;
inline constexpr automation::DISPID Image = 0x68030000;
inline constexpr automation::DISPID DrawChart = 0x60030015;
///@}
} // namespace smith_dispid

/// DISPIDs of the event interface "__SmithChart".
namespace smith_events_dispid {
/// Click(R, X): the impedance under the pointer, in ohms.
inline constexpr automation::DISPID Click = 1;
} // namespace smith_events_dispid

/// The events as C++ signatures: the controls raise them, the type library
/// describes them and a host's sink reads them (automation::readEvent) from
/// these, so the three cannot disagree.
namespace event_signature {
using GraphicsClick = void();
using GraphicsPlotClick = void(double X, double Y);
using SmithChartClick = void(double R, double X);
using SmithChartTraceClick = void(double R, double X, const std::string& Trace, std::int32_t Index);
} // namespace event_signature

/// DISPIDs of the curve interface Graphic.
namespace graphic_dispid {
///@{
/// The DISPID of the member of Graphic of the same name (a property's get and
/// put share it), for automation::invokeMethod, getProperty and putProperty.
inline constexpr automation::DISPID ScaleLeft = 0x68030005;
inline constexpr automation::DISPID ScaleTop = 0x68030004;
inline constexpr automation::DISPID GraphicScale = 0x60030007;
inline constexpr automation::DISPID ScaleRight = 0x68030003;
inline constexpr automation::DISPID ScaleBottom = 0x68030002;
inline constexpr automation::DISPID Color = 0x68030001;
inline constexpr automation::DISPID Formula = 0x68030000;
///@}
} // namespace graphic_dispid

/// DISPIDs of the horizontal axis interface AxisX.
namespace axisx_dispid {
///@{
/// The DISPID of the member of AxisX of the same name (a property's get and
/// put share it), for automation::invokeMethod, getProperty and putProperty.
inline constexpr automation::DISPID Label = 0x68030004;
inline constexpr automation::DISPID TextFormat = 0x68030003;
inline constexpr automation::DISPID dx = 0x68030002;
inline constexpr automation::DISPID SetScaleAsGraphic = 0x60030006;
inline constexpr automation::DISPID ScaleLeft = 0x68030001;
inline constexpr automation::DISPID ScaleRight = 0x68030000;
///@}
} // namespace axisx_dispid

/// DISPIDs of the vertical axis interface AxisY.
namespace axisy_dispid {
///@{
/// The DISPID of the member of AxisY of the same name (a property's get and
/// put share it), for automation::invokeMethod, getProperty and putProperty.
inline constexpr automation::DISPID Label = 0x68030004;
inline constexpr automation::DISPID TextFormat = 0x68030003;
inline constexpr automation::DISPID dy = 0x68030002;
inline constexpr automation::DISPID SetScaleAsGraphic = 0x60030006;
inline constexpr automation::DISPID ScaleTop = 0x68030001;
inline constexpr automation::DISPID ScaleBottom = 0x68030000;
///@}
} // namespace axisy_dispid

/// A curve: a formula in x over its own rectangle of x and y values.
///
/// A curve is created by GraphicsDual::AddGraphic and reached through
/// GraphicsDual::get_Graphic. Each change of the formula or the scale samples
/// the curve anew (one x value per pixel column of the plot area) and draws
/// the chart when AutoDraw is True; a sampling fault (see the formula
/// language's page) fails the member after it has stored its value, and the
/// curve keeps its previous points. Every member fails with the automation
/// error 440 once the control is gone.
class Graphic : public automation::IDispatch {
public:
    ///@{
    /// The x value at the left edge of the plot area (default −10).
    virtual HRESULT get_ScaleLeft(double* value) = 0;
    virtual HRESULT put_ScaleLeft(double value) = 0;
    ///@}
    ///@{
    /// The y value at the top edge of the plot area (default 10). Equal top
    /// and bottom fail with division by zero when the curve is sampled.
    virtual HRESULT get_ScaleTop(double* value) = 0;
    virtual HRESULT put_ScaleTop(double value) = 0;
    ///@}
    /// Sets all four scale ends at once and samples the curve once. Note the
    /// argument order: left, bottom, right, top.
    virtual HRESULT GraphicScale(double xLeft, double yBottom, double xRight, double yTop) = 0;
    ///@{
    /// The x value at the right edge of the plot area (default 10).
    virtual HRESULT get_ScaleRight(double* value) = 0;
    virtual HRESULT put_ScaleRight(double value) = 0;
    ///@}
    ///@{
    /// The y value at the bottom edge of the plot area (default −10).
    virtual HRESULT get_ScaleBottom(double* value) = 0;
    virtual HRESULT put_ScaleBottom(double value) = 0;
    ///@}
    ///@{
    /// The curve's colour as 0x00BBGGRR (red in the low byte; default 0,
    /// black). Setting it redraws without sampling.
    virtual HRESULT get_Color(std::int32_t* value) = 0;
    virtual HRESULT put_Color(std::int32_t value) = 0;
    ///@}
    ///@{
    /// The formula in x, stored exactly as given (see the formula language's
    /// page). An empty formula (the default) is no curve: it is not drawn.
    /// Setting it samples and draws; a fault keeps the text and fails.
    virtual HRESULT get_Formula(std::string* value) = 0;
    virtual HRESULT put_Formula(const std::string& value) = 0;
    ///@}

protected:
    ~Graphic() = default;
};

/// A horizontal axis, drawn below the plot area.
///
/// An axis is created by GraphicsDual::AddAxisX and reached through
/// GraphicsDual::get_AxisX. It stores its values unchecked (any step, equal
/// or reversed ends); each change lays the chart out anew and draws it when
/// AutoDraw is True, so faults of the layout or the drawing (a zero step,
/// say) surface from the setter after it has stored its value. Every member
/// fails with the automation error 440 once the control is gone.
class AxisX : public automation::IDispatch {
public:
    ///@{
    /// The label, drawn to the right of the axis's end; empty: none.
    virtual HRESULT get_Label(std::string* value) = 0;
    virtual HRESULT put_Label(const std::string& value) = 0;
    ///@}
    ///@{
    /// The number format of the value texts (a format pattern such as
    /// "0.0"); empty: the plain number text.
    virtual HRESULT get_TextFormat(std::string* value) = 0;
    virtual HRESULT put_TextFormat(const std::string& value) = 0;
    ///@}
    ///@{
    /// The step between value texts and ticks, in scale units.
    virtual HRESULT get_dx(double* value) = 0;
    virtual HRESULT put_dx(double value) = 0;
    ///@}
    /// Takes the horizontal scale (ScaleLeft, then ScaleRight) of the curve
    /// under GraphicName, a name or a 1-based position; a name no curve has
    /// fails with no such element (35601), a position beyond the list with
    /// position out of range (35600).
    virtual HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) = 0;
    ///@{
    /// The value at the left edge of the plot area, also the first value text.
    virtual HRESULT get_ScaleLeft(double* value) = 0;
    virtual HRESULT put_ScaleLeft(double value) = 0;
    ///@}
    ///@{
    /// The value at the right edge of the plot area.
    virtual HRESULT get_ScaleRight(double* value) = 0;
    virtual HRESULT put_ScaleRight(double value) = 0;
    ///@}

protected:
    ~AxisX() = default;
};

/// A vertical axis, drawn left of the plot area.
///
/// An axis is created by GraphicsDual::AddAxisY and reached through
/// GraphicsDual::get_AxisY. It stores its values unchecked (any step, equal
/// or reversed ends); each change lays the chart out anew and draws it when
/// AutoDraw is True, so faults of the layout or the drawing (a zero step,
/// say) surface from the setter after it has stored its value. Every member
/// fails with the automation error 440 once the control is gone.
class AxisY : public automation::IDispatch {
public:
    ///@{
    /// The label, drawn above the axis; empty: none.
    virtual HRESULT get_Label(std::string* value) = 0;
    virtual HRESULT put_Label(const std::string& value) = 0;
    ///@}
    ///@{
    /// The number format of the value texts (a format pattern such as
    /// "0.0"); empty: the plain number text.
    virtual HRESULT get_TextFormat(std::string* value) = 0;
    virtual HRESULT put_TextFormat(const std::string& value) = 0;
    ///@}
    ///@{
    /// The step between value texts and ticks, in scale units.
    virtual HRESULT get_dy(double* value) = 0;
    virtual HRESULT put_dy(double value) = 0;
    ///@}
    /// Takes the vertical scale (ScaleTop, then ScaleBottom) of the curve
    /// under GraphicName, a name or a 1-based position; a name no curve has
    /// fails with no such element (35601), a position beyond the list with
    /// position out of range (35600).
    virtual HRESULT SetScaleAsGraphic(const automation::Variant& GraphicName) = 0;
    ///@{
    /// The value at the top edge of the plot area.
    virtual HRESULT get_ScaleTop(double* value) = 0;
    virtual HRESULT put_ScaleTop(double value) = 0;
    ///@}
    ///@{
    /// The value at the bottom edge of the plot area, also the first value text.
    virtual HRESULT get_ScaleBottom(double* value) = 0;
    virtual HRESULT put_ScaleBottom(double value) = 0;
    ///@}

protected:
    ~AxisY() = default;
};

/// The default interface, published as "_Graphics". C++ reserves names that
/// begin with an underscore and a capital letter, so the class carries
/// another name; the type description keeps the published one.
class GraphicsDual : public automation::IDispatch {
public:
    ///@{
    /// Whether a frame is drawn round the plot area (default False).
    virtual HRESULT get_FrameVisible(runtime::VBool* value) = 0;
    virtual HRESULT put_FrameVisible(runtime::VBool value) = 0;
    ///@}
    ///@{
    /// Whether the grid is drawn (default False).
    virtual HRESULT get_GridVisible(runtime::VBool* value) = 0;
    virtual HRESULT put_GridVisible(runtime::VBool value) = 0;
    ///@}
    ///@{
    /// The x value of the grid's left edge (default −10).
    virtual HRESULT get_GridScaleLeft(double* value) = 0;
    virtual HRESULT put_GridScaleLeft(double value) = 0;
    ///@}
    ///@{
    /// The y value of the grid's top edge (default 10).
    virtual HRESULT get_GridScaleTop(double* value) = 0;
    virtual HRESULT put_GridScaleTop(double value) = 0;
    ///@}
    ///@{
    /// The x value of the grid's right edge (default 10).
    virtual HRESULT get_GridScaleRight(double* value) = 0;
    virtual HRESULT put_GridScaleRight(double value) = 0;
    ///@}
    ///@{
    /// The y value of the grid's bottom edge (default −10).
    virtual HRESULT get_GridScaleBottom(double* value) = 0;
    virtual HRESULT put_GridScaleBottom(double value) = 0;
    ///@}
    ///@{
    /// The spacing of the vertical grid lines, in x units (default 1).
    virtual HRESULT get_Griddx(double* value) = 0;
    virtual HRESULT put_Griddx(double value) = 0;
    ///@}
    ///@{
    /// The spacing of the horizontal grid lines, in y units (default 1).
    virtual HRESULT get_Griddy(double* value) = 0;
    virtual HRESULT put_Griddy(double value) = 0;
    ///@}
    /// Sets the grid's four edges and both spacings at once.
    virtual HRESULT GridScale(double xLeft, double yBottom, double xRight, double yTop, double dx, double dy) = 0;
    /// Copies the grid from the first axes: left and right edge and dx from
    /// AxisX(1), top and bottom edge and dy from AxisY(1). Without a
    /// horizontal axis it fails (position out of range) and changes nothing;
    /// without a vertical one it fails after the left and right edge.
    virtual HRESULT SetGridScaleAsFirstAxis() = 0;
    ///@{
    /// Whether every change draws at once (default True). With False changes
    /// are only stored (adding or removing an axis still lays the chart out)
    /// until DrawGraphics or a resize; setting it draws nothing.
    virtual HRESULT get_AutoDraw(runtime::VBool* value) = 0;
    virtual HRESULT put_AutoDraw(runtime::VBool value) = 0;
    ///@}
    ///@{
    /// Removes the axis at the 1-based position Index (later ones move down
    /// one) and lays the chart out anew; a position outside the list fails
    /// with position out of range (35600) and changes nothing.
    virtual HRESULT DeleteAxisX(std::int16_t Index) = 0;
    virtual HRESULT DeleteAxisY(std::int16_t Index) = 0;
    ///@}
    ///@{
    /// The number of curves, horizontal axes and vertical axes.
    virtual HRESULT get_GraphicsCount(std::int16_t* value) = 0;
    virtual HRESULT get_AxisXCount(std::int16_t* value) = 0;
    virtual HRESULT get_AxisYCount(std::int16_t* value) = 0;
    ///@}
    /// Removes the curve under GraphicName (a name, in any letter case, or
    /// a 1-based position) and draws when AutoDraw is True. A name no curve
    /// has fails with no such element (35601), a position outside the list
    /// with position out of range (35600). A host's own reference to the
    /// curve stays usable.
    virtual HRESULT DeleteGraphic(const automation::Variant& GraphicName) = 0;
    /// The curve under GraphicName (a name, in any letter case, or a 1-based
    /// position), with a reference the caller releases; fails as
    /// DeleteGraphic does.
    virtual HRESULT get_Graphic(const automation::Variant& GraphicName, Graphic** value) = 0;
    ///@{
    /// The axis at the 1-based position Index, with a reference the caller
    /// releases. Axes have no names: any text fails with no such element
    /// (35601), a position outside the list with position out of range.
    virtual HRESULT get_AxisX(const automation::Variant& Index, AxisX** value) = 0;
    virtual HRESULT get_AxisY(const automation::Variant& Index, AxisY** value) = 0;
    ///@}
    /// Appends a new curve (empty formula, scales −10 to 10, black) under the
    /// key GraphicName; an empty name adds a curve reachable by position
    /// only. A name already used (in any letter case) fails with duplicate
    /// key (457). Nothing is drawn until the curve has a formula. An omitted
    /// GraphicName arrives as "".
    virtual HRESULT AddGraphic(const std::string& GraphicName) = 0;
    ///@{
    /// Appends a new axis with the given scale and step and lays the chart
    /// out anew. With GraphicName (even an empty text) the axis takes that
    /// curve's scale instead of the numbers given, and fails as
    /// get_Graphic does, adding nothing, when there is no such curve. An
    /// omitted GraphicName arrives as automation::Variant::missing().
    virtual HRESULT AddAxisX(double ScaleLeft, double ScaleRight, double dx,
                             const automation::Variant& GraphicName) = 0;
    virtual HRESULT AddAxisY(double ScaleBottom, double ScaleTop, double dy,
                             const automation::Variant& GraphicName) = 0;
    ///@}
    /// Shows the library's About box modally; returns when it is closed.
    virtual HRESULT About() = 0;
    /// The picture of what is drawn now, in the control's pixels (whatever
    /// the screen's device pixel ratio), with a reference the caller
    /// releases.
    virtual HRESULT get_Image(automation::IPictureDisp** value) = 0;
    /// Clears the picture and draws frame, grid, axes and curves anew from
    /// the stored points; faults of the layout (a zero step) fail it.
    virtual HRESULT DrawGraphics() = 0;

protected:
    ~GraphicsDual() = default;
};

/// The event interface, published as "__Graphics" (renamed for the same
/// reason). It is dispatch-only: a host's sink receives events_dispid::Click
/// through Invoke, so the class adds no function of its own.
class GraphicsEvents : public automation::IDispatch {
protected:
    ~GraphicsEvents() = default;
};

// --- Measured data in "Tarvic.Graphics" -------------------------------------
//
// A second dual interface of the same class, published as "_GraphicsData":
// curves through measured samples and vertical markers, beside the formula
// curves. A host reaches it by QueryInterface with IID_GraphicsData, or
// late bound by name or DISPID through the control's own IDispatch (the
// DISPIDs below are disjoint from those of "_Graphics").

/// "_GraphicsData": {10F91013-3751-4224-B17C-DD1C95077885}
inline constexpr automation::Guid IID_GraphicsData{
    0x10F91013, 0x3751, 0x4224, {0xB1, 0x7C, 0xDD, 0x1C, 0x95, 0x07, 0x78, 0x85}};

/// DISPIDs of "_GraphicsData": as in "_Graphics", properties count down to
/// the last one, a method's low word is its function-table entry less 7,
/// under the high words 0x6804 and 0x6004 of the interface's own.
namespace graphics_data_dispid {
///@{
/// The DISPID of the member of GraphicsDataDual of the same name.
inline constexpr automation::DISPID AddDataCurve = 0x60040000;
inline constexpr automation::DISPID SetCurveData = 0x60040001;
inline constexpr automation::DISPID DeleteDataCurve = 0x60040002;
inline constexpr automation::DISPID SetCurveStyle = 0x60040003;
inline constexpr automation::DISPID SetCurveAxisY = 0x60040004;
inline constexpr automation::DISPID DataCurveCount = 0x68040002;
inline constexpr automation::DISPID DataPointCount = 0x68040001;
inline constexpr automation::DISPID SetMarker = 0x60040007;
inline constexpr automation::DISPID DeleteMarker = 0x60040008;
inline constexpr automation::DISPID MarkerCount = 0x68040000;
inline constexpr automation::DISPID ClearData = 0x6004000A;
///@}
} // namespace graphics_data_dispid

/// The event that "__Graphics" raises beside Click for a click inside the
/// plot area: PlotClick(X, Y), the point under the pointer on the plot's
/// scale (the grid's: GridScaleLeft to GridScaleRight, GridScaleBottom to
/// GridScaleTop), after Click.
namespace graphics_data_events_dispid {
/// PlotClick(X, Y).
inline constexpr automation::DISPID PlotClick = 2;
} // namespace graphics_data_events_dispid

/// How a data curve joins its samples (SetCurveStyle's Style).
enum DataCurveStyle : std::int16_t {
    DataLine = 0,    // straight from each sample to the next
    DataPoints = 1,  // a square dot at each sample, 2 * Width + 1 pixels
    DataSteps = 2,   // level to the next sample's x, then up or down to it
};

/// Samples are x on the plot's horizontal scale (the grid's, as the grid
/// lines) and y on the curve's vertical scale: the grid's, or a Y axis's
/// (SetCurveAxisY). X and Y have the same length; x may come in any order
/// (the line joins the samples in the order given; a sweep in increasing x
/// is what the drawing is fastest for). A NaN in X or Y is a gap in the line,
/// an infinity runs the line to the plot's edge. The control keeps its own
/// copy of the samples; through this interface it reads the host's arrays in
/// place, through Invoke the arrays of the arguments. Keys compare as curve
/// names do; a Variant Key is a key or a 1-based position. Nothing here is
/// saved with the control's settings but each curve's key, colour, width,
/// style and axis; a loaded curve has no samples until SetCurveData.
class GraphicsDataDual : public automation::IDispatch {
public:
    /// A new curve, drawn over the formula curves and the curves before it:
    /// one pixel wide, as a line, on the grid's vertical scale. An empty Key
    /// adds a curve reachable by position only.
    virtual HRESULT AddDataCurve(const std::string& Key, automation::DoubleArrayView X, automation::DoubleArrayView Y,
                                 std::int32_t Color) = 0;
    /// Replaces the curve's samples.
    virtual HRESULT SetCurveData(const automation::Variant& Key, automation::DoubleArrayView X,
                                 automation::DoubleArrayView Y) = 0;
    /// Removes the data curve under Key (a key or a 1-based position).
    virtual HRESULT DeleteDataCurve(const automation::Variant& Key) = 0;
    /// Width in pixels, 1 to 16; Style a DataCurveStyle.
    virtual HRESULT SetCurveStyle(const automation::Variant& Key, std::int32_t Color, std::int16_t Width,
                                  std::int16_t Style) = 0;
    /// 0 for the grid's vertical scale, else the 1-based position of a Y
    /// axis, whose scale (ScaleBottom to ScaleTop) the curve follows; a curve
    /// whose axis is deleted falls back to the grid's scale.
    virtual HRESULT SetCurveAxisY(const automation::Variant& Key, std::int16_t AxisY) = 0;
    /// The number of data curves.
    virtual HRESULT get_DataCurveCount(std::int16_t* value) = 0;
    /// The number of samples of the curve under Key.
    virtual HRESULT get_DataPointCount(const automation::Variant& Key, std::int32_t* value) = 0;
    /// A vertical line at X across the plot, with Caption (omitted: none)
    /// at its top; a marker of that key moves instead. X is finite.
    virtual HRESULT SetMarker(const std::string& Key, double X, std::int32_t Color, const std::string& Caption) = 0;
    /// Removes the marker under Key (a key or a 1-based position).
    virtual HRESULT DeleteMarker(const automation::Variant& Key) = 0;
    /// The number of markers.
    virtual HRESULT get_MarkerCount(std::int16_t* value) = 0;
    /// Removes every data curve and marker.
    virtual HRESULT ClearData() = 0;

protected:
    ~GraphicsDataDual() = default;
};

/// The default interface of "Tarvic.SmithChart", published as "_SmithChart":
/// a Smith chart normalised to Z0 with impedance points, constant-|Gamma|
/// circles and the arcs an impedance follows along a line. Impedances are in
/// ohms (R + jX); keys compare as curve names do, an empty key adds an
/// element reachable by position only.
class SmithChartDual : public automation::IDispatch {
public:
    ///@{
    /// The wave impedance the chart is normalised to, in ohms (default 50);
    /// it must be positive and finite.
    virtual HRESULT get_Z0(double* value) = 0;
    virtual HRESULT put_Z0(double value) = 0;
    ///@}
    ///@{
    /// Whether the grid of constant resistance and reactance is drawn.
    virtual HRESULT get_GridVisible(runtime::VBool* value) = 0;
    virtual HRESULT put_GridVisible(runtime::VBool value) = 0;
    ///@}
    ///@{
    /// Whether the admittance grid (constant conductance and susceptance) is
    /// drawn as well.
    virtual HRESULT get_AdmittanceGrid(runtime::VBool* value) = 0;
    virtual HRESULT put_AdmittanceGrid(runtime::VBool value) = 0;
    ///@}
    ///@{
    /// Whether every change draws at once (default True); with False the
    /// host calls DrawChart.
    virtual HRESULT get_AutoDraw(runtime::VBool* value) = 0;
    virtual HRESULT put_AutoDraw(runtime::VBool value) = 0;
    ///@}
    ///@{
    /// The background colour as 0x00BBGGRR.
    virtual HRESULT get_BackColor(std::int32_t* value) = 0;
    virtual HRESULT put_BackColor(std::int32_t value) = 0;
    ///@}
    ///@{
    /// The number of points, circles and arcs on the chart.
    virtual HRESULT get_PointsCount(std::int16_t* value) = 0;
    virtual HRESULT get_CirclesCount(std::int16_t* value) = 0;
    virtual HRESULT get_ArcsCount(std::int16_t* value) = 0;
    ///@}
    /// Marks the impedance R + jX (ohms) in Color (0x00BBGGRR), with
    /// Caption beside it; a key already used fails with duplicate key
    /// (457), a negative or non-finite R or a non-finite X with invalid
    /// argument. An omitted Caption arrives as "".
    virtual HRESULT AddPoint(const std::string& Key, double R, double X, std::int32_t Color,
                             const std::string& Caption) = 0;
    ///@{
    /// Removes the point, circle or arc under Key (a key or a 1-based
    /// position); a key no element has fails with no such element (35601),
    /// a position outside the list with position out of range (35600).
    virtual HRESULT DeletePoint(const automation::Variant& Key) = 0;
    /// A circle of constant |Gamma| (constant VSWR) in Color; Magnitude is
    /// |Gamma|, from 0 to 1 (anything else is an invalid argument).
    virtual HRESULT AddCircle(const std::string& Key, double Magnitude, std::int32_t Color) = 0;
    virtual HRESULT DeleteCircle(const automation::Variant& Key) = 0;
    ///@}
    /// From the load R + jX towards the generator over Length wavelengths of
    /// a line whose matched loss over that length is Attenuation dB (both
    /// finite and at least 0, else an invalid argument), in Color.
    virtual HRESULT AddArc(const std::string& Key, double R, double X, double Length, double Attenuation,
                           std::int32_t Color) = 0;
    /// Removes the arc under Key, as DeletePoint does for points.
    virtual HRESULT DeleteArc(const automation::Variant& Key) = 0;
    /// Removes every point, circle and arc, and every path of
    /// "_SmithChartData".
    virtual HRESULT Clear() = 0;
    /// The picture of what is drawn now, in the control's pixels, with a
    /// reference the caller releases.
    virtual HRESULT get_Image(automation::IPictureDisp** value) = 0;
    /// Draws the chart anew.
    virtual HRESULT DrawChart() = 0;

protected:
    ~SmithChartDual() = default;
};

/// The event interface, published as "__SmithChart"; dispatch-only.
class SmithChartEvents : public automation::IDispatch {
protected:
    ~SmithChartEvents() = default;
};

// --- Measured data and matching paths on the Smith chart -------------------------
//
// A second dual interface of "Tarvic.SmithChart", beside "_SmithChart"
// (which stays as it is): QueryInterface for IID_SmithChartData gives it,
// and the control's IDispatch also answers its names and DISPIDs, which
// lie apart from those of "_SmithChart" (0x6004xxxx for methods, whose low
// word is their function-table entry less 7, and 0x6804xxxx for
// properties, numbered from 0x68040000 in their order).

/// "_SmithChartData": {6400AAF4-8446-4E2F-8F84-B798780A0F0D}
inline constexpr automation::Guid IID_SmithChartData{
    0x6400AAF4, 0x8446, 0x4E2F, {0x8F, 0x84, 0xB7, 0x98, 0x78, 0x0A, 0x0F, 0x0D}};

/// What AddPath's Kind names, and the unit of its Amount.
namespace smith_path_kind {
inline constexpr std::int16_t SeriesReactance = 0;   ///< Amount: ohms of reactance in series (+ inductive)
inline constexpr std::int16_t ShuntSusceptance = 1;  ///< Amount: siemens of susceptance in parallel (+ capacitive)
inline constexpr std::int16_t Line = 2;              ///< Amount: wavelengths of lossless line of impedance Z0
} // namespace smith_path_kind

/// DISPIDs of "_SmithChartData".
namespace smith_data_dispid {
///@{
/// The DISPID of the member of SmithChartData of the same name.
inline constexpr automation::DISPID AddPath = 0x60040000;
inline constexpr automation::DISPID DeletePath = 0x60040001;
inline constexpr automation::DISPID PathsCount = 0x68040000;
inline constexpr automation::DISPID AddTrace = 0x60040003;
inline constexpr automation::DISPID SetTraceData = 0x60040004;
inline constexpr automation::DISPID DeleteTrace = 0x60040005;
inline constexpr automation::DISPID ClearTraces = 0x60040006;
inline constexpr automation::DISPID TracesCount = 0x68040001;
inline constexpr automation::DISPID AddMarker = 0x60040008;
inline constexpr automation::DISPID DeleteMarker = 0x60040009;
inline constexpr automation::DISPID MarkersCount = 0x68040002;
///@}
} // namespace smith_data_dispid

/// Beside Click (smith_events_dispid::Click, which stays as it was), the
/// event interface "__SmithChart" raises, after each Click while the chart
/// holds a trace with a point:
///   TraceClick(R, X, Trace, Index): the impedance under the pointer (as
///   Click), the key of the trace whose point is nearest to the pointer
///   ("" for a trace added without one) and that point's 0-based index.
namespace smith_events_dispid {
/// TraceClick(R, X, Trace, Index).
inline constexpr automation::DISPID TraceClick = 2;
} // namespace smith_events_dispid

/// Published as "_SmithChartData".
class SmithChartData : public automation::IDispatch {
public:
    /// The locus of one lossless element added to the impedance R + jX
    /// (ohms), from it to what the element makes of it: Kind is one of
    /// smith_path_kind, Amount in that kind's unit. A series reactance runs
    /// along the circle of constant resistance, a shunt susceptance along
    /// the circle of constant conductance, a line about the centre (at most
    /// one turn). A chain of elements is drawn by starting each path where
    /// the one before ends.
    virtual HRESULT AddPath(const std::string& Key, double R, double X, std::int16_t Kind, double Amount,
                            std::int32_t Color) = 0;
    /// Removes the path under Key (a key or a 1-based position), as
    /// SmithChartDual::DeletePoint does for points.
    virtual HRESULT DeletePath(const automation::Variant& Key) = 0;
    /// The number of paths on the chart.
    virtual HRESULT get_PathsCount(std::int16_t* value) = 0;

    /// A measured trace: the impedances R(i) + jX(i) in ohms, drawn in
    /// order as one polyline in Color (Gamma = (Z - Z0) / (Z + Z0) at the
    /// chart's Z0; a host holding Gamma passes Z = Z0 (1 + Gamma) /
    /// (1 - Gamma)). R and X have equal lengths (0 allowed); an element that
    /// is no number leaves a gap, an infinite one is the open circuit, a
    /// negative R is drawn where it lies, outside the rim. The arrays are
    /// copied; through the function table they are read in place.
    virtual HRESULT AddTrace(const std::string& Key, automation::DoubleArrayView R, automation::DoubleArrayView X,
                             std::int32_t Color) = 0;
    /// New data for a trace (key or 1-based position): its colour and
    /// markers stay.
    virtual HRESULT SetTraceData(const automation::Variant& Trace, automation::DoubleArrayView R,
                                 automation::DoubleArrayView X) = 0;
    /// Removes a trace with its markers.
    virtual HRESULT DeleteTrace(const automation::Variant& Trace) = 0;
    /// Removes every trace ("_SmithChart"'s Clear leaves them).
    virtual HRESULT ClearTraces() = 0;
    /// The number of traces.
    virtual HRESULT get_TracesCount(std::int16_t* value) = 0;
    /// A dot on the point of a trace with the 0-based Index (counted from
    /// the arrays' first element), with an optional caption; an index past
    /// the end of the trace's data draws nothing until the data reach it.
    /// Keys are a trace's own.
    virtual HRESULT AddMarker(const automation::Variant& Trace, const std::string& Key, std::int32_t Index,
                              std::int32_t Color, const std::string& Caption) = 0;
    /// Removes the marker under Key (a key or a 1-based position) of Trace.
    virtual HRESULT DeleteMarker(const automation::Variant& Trace, const automation::Variant& Key) = 0;
    /// The number of markers of Trace.
    virtual HRESULT get_MarkersCount(const automation::Variant& Trace, std::int16_t* value) = 0;

protected:
    ~SmithChartData() = default;
};

} // namespace tarvic
