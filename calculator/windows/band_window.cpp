#include "calculator/windows/band_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <cmath>

#include "automation/dispatch.h"
#include "calculator/entry.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/window_look.h"
#include "chart/tarvic_graphics.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/hosted_control.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/text_box.h"

namespace calculator {

toolkit::FormInstance<Form5> Form5Window;

namespace {

using automation::Variant;
namespace dispid = tarvic::graphics_dispid;

constexpr int kClientWidth = 9000;
constexpr int kListTop = 120;
constexpr int kListHeight = 330;
constexpr int kChartTop = kListTop + kListHeight + 120;
constexpr int kChartHeight = 4200;
constexpr int kRowPitch = 345;
constexpr int kRowHeight = 330;
constexpr int kCaptionHeight = 195;
constexpr int kColumnLeft[] = {120, 4620};
constexpr int kLabelWidth = 2640;
constexpr int kFieldOffset = 2760;
constexpr int kFieldWidth = 1500;
constexpr int kBandsHeight = 1000;

struct OutputDesign {
    BandOutput output;
    const char* caption;
    int column;
    int row;
};

// The marker's values in two columns, then the analysis.
const OutputDesign kOutputDesigns[] = {
    {BandOutput::MarkerFrequency, "частота маркера, МГц", 0, 0},
    {BandOutput::Vswr, "КСВ", 0, 1},
    {BandOutput::ReturnLoss, "обратные потери, дБ", 0, 2},
    {BandOutput::Magnitude, "|Γ|", 0, 3},
    {BandOutput::Resistance, "R, Ω", 1, 0},
    {BandOutput::Reactance, "X, Ω", 1, 1},
    {BandOutput::ImpedanceMagnitude, "|Z|, Ω", 1, 2},
    {BandOutput::Phase, "фаза Γ, °", 1, 3},
    {BandOutput::MinimumVswr, "минимальный КСВ", 0, 4},
    {BandOutput::MinimumFrequency, "на частоте, МГц", 1, 4},
};
constexpr int kOutputRows = 5;

int rowTop(int row)
{
    return kChartTop + kChartHeight + 120 + row * kRowPitch;
}

const char* axisLabel(BandQuantity quantity)
{
    switch (quantity) {
    case BandQuantity::Vswr: return "КСВ";
    case BandQuantity::ReturnLoss: return "дБ";
    case BandQuantity::ReflectionMagnitude: return "|Γ|";
    case BandQuantity::ResistanceReactance: return "R, X, Ω";
    case BandQuantity::ImpedanceMagnitude: return "|Z|, Ω";
    case BandQuantity::Phase: return "°";
    }
    return "";
}

// The second also the E12 parts after matching, the third the E24 parts.
constexpr runtime::Colour kCurveColours[] = {runtime::rgb(0, 0, 255), runtime::rgb(200, 0, 0), runtime::rgb(0, 140, 0)};
constexpr runtime::Colour kMarkerColour = runtime::rgb(230, 120, 0);
constexpr char kMarkerKey[] = "M";

// A value as the window shows it: rounded to the decimals that mean
// something for it, "∞" when it has no bound.
std::string valueText(double v, int decimals)
{
    if (std::isinf(v))
        return "∞";
    return runtime::plainNumberText(runtime::round(v, decimals));
}

std::string bandsText(const VswrAnalysis& analysis, double threshold)
{
    if (analysis.bands.empty())
        return "КСВ ≤ " + valueText(threshold, 3) + ": нет";
    std::string text;
    for (const VswrBand& band : analysis.bands) {
        if (!text.empty())
            text += "\r\n";
        text += "КСВ ≤ " + valueText(threshold, 3) + ": " + valueText(band.lowerMHz, 3) + " – " +
                valueText(band.upperMHz, 3) + " МГц, ширина " + valueText(band.widthMHz, 3) + " МГц (" +
                valueText(band.widthPercent, 2) + " %)";
    }
    return text;
}

// Hands the marker keys of the chart and the window to the window.
class MarkerKeys final : public QObject {
public:
    explicit MarkerKeys(Form5& window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto move = moveOf(static_cast<QKeyEvent&>(*event).key());
        if (!move)
            return QObject::eventFilter(watched, event);
        toolkit::callHandler([this, m = *move] { m_window.moveMarker(m); });
        return true;
    }

private:
    static std::optional<MarkerMove> moveOf(int key)
    {
        switch (key) {
        case Qt::Key_Left: return MarkerMove::PreviousPoint;
        case Qt::Key_Right: return MarkerMove::NextPoint;
        case Qt::Key_PageUp: return MarkerMove::PageUp;
        case Qt::Key_PageDown: return MarkerMove::PageDown;
        case Qt::Key_Home: return MarkerMove::First;
        case Qt::Key_End: return MarkerMove::Last;
        default: return std::nullopt;
        }
    }

    Form5& m_window;
};

} // namespace

const char* quantityCaption(BandQuantity quantity)
{
    switch (quantity) {
    case BandQuantity::Vswr: return "КСВ";
    case BandQuantity::ReturnLoss: return "обратные потери (дБ)";
    case BandQuantity::ReflectionMagnitude: return "|Γ|";
    case BandQuantity::ResistanceReactance: return "R и X (Ω)";
    case BandQuantity::ImpedanceMagnitude: return "|Z| (Ω)";
    case BandQuantity::Phase: return "фаза Γ (°)";
    }
    return "";
}

const char* placeCaption(BandPlace place)
{
    switch (place) {
    case BandPlace::AtLoad: return "на нагрузке";
    case BandPlace::AtLineInput: return "на входе линии";
    case BandPlace::AfterMatching: return "после согласования";
    }
    return "";
}

Form5::Form5()
{
    setCaption("ДИАПАЗОН");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::ToolWindow);
    setShowInTaskbar(false);
    setBackColor(kBackColour);
    placeLists();
    m_graphics1 = &addControl("Graphics1", tarvic::kProgId, 0, kChartTop, kClientWidth, kChartHeight);
    m_graphics1->onEvent([this](automation::DISPID event, std::vector<Variant>& args) { chartEvent(event, args); });
    placeOutputs();
    m_keys = new MarkerKeys(*this);
    m_keys->setParent(widget());
    if (QWidget* chart = chartWidget()) {
        chart->setFocusPolicy(Qt::StrongFocus);
        // In the chain where it stands: after the two lists above it (it
        // shares the second one's TabIndex and comes after it), before the
        // fields below.
        m_graphics1->setTabIndex(1);
        m_graphics1->setAccessibleName("график по частоте");
        chart->installEventFilter(m_keys);
    }
    widget()->installEventFilter(m_keys);
}

Form5::~Form5() = default;

void Form5::placeLists()
{
    toolkit::Label& label = addLabel("Label1", 120, kListTop + (kListHeight - kCaptionHeight) / 2, 1000, 255);
    label.setCaption("величина");
    label.setBackColor(kBackColour);
    m_quantities = &addComboBox("Combo1", 1140, kListTop, 3000, kListHeight);
    label.setBuddy(*m_quantities);
    for (const BandQuantity q : kBandQuantities)
        m_quantities->AddItem(quantityCaption(q), static_cast<std::int32_t>(q));
    m_quantities->setTabIndex(0);
    m_places = &addComboBox("Combo2", 4380, kListTop, 2400, kListHeight);
    for (const BandPlace p : kBandPlaces)
        m_places->AddItem(placeCaption(p), static_cast<std::int32_t>(p));
    m_places->setTabIndex(1);
    // No caption stands beside it; a screen reader names it by what it picks.
    m_places->setAccessibleName("точка отсчета");
    // Nothing typed reaches the lists, as in the main window.
    m_quantities->onKeyPress([](std::int16_t& keyAscii) { keyAscii = 0; });
    m_places->onKeyPress([](std::int16_t& keyAscii) { keyAscii = 0; });
    m_quantities->setListIndex(0);
    m_places->setListIndex(0);
    m_quantities->onClick([this] { listChanged(); });
    m_places->onClick([this] { listChanged(); });
}

void Form5::placeOutputs()
{
    int fieldNumber = 1;
    int labelNumber = 2;
    for (const OutputDesign& design : kOutputDesigns) {
        const int left = kColumnLeft[design.column];
        const int top = rowTop(design.row);
        toolkit::TextBox& box =
            addTextBox("Text" + std::to_string(fieldNumber), left + kFieldOffset, top, kFieldWidth, kRowHeight);
        box.setAlignment(toolkit::Alignment::Right);
        box.setFont(kSymbolFont);
        box.setLocked(true);
        // Reading order: the lists, then row by row, left before right.
        box.setTabIndex(2 + design.row * 2 + design.column);
        m_outputs[static_cast<std::size_t>(design.output)] = &box;
        ++fieldNumber;
        toolkit::Label& label = addLabel("Label" + std::to_string(labelNumber++), left,
                                         top + (kRowHeight - kCaptionHeight) / 2, kLabelWidth, 255);
        label.setCaption(design.caption);
        label.setBackColor(kBackColour);
        label.setBuddy(box);
    }
    const int thresholdTop = rowTop(kOutputRows);
    toolkit::Label& label = addLabel("Label" + std::to_string(labelNumber++), kColumnLeft[0],
                                     thresholdTop + (kRowHeight - kCaptionHeight) / 2, kLabelWidth, 255);
    label.setCaption("порог КСВ для полосы");
    label.setBackColor(kBackColour);
    m_threshold = &addTextBox("Text" + std::to_string(fieldNumber), kColumnLeft[0] + kFieldOffset, thresholdTop,
                              kFieldWidth, kRowHeight);
    m_threshold->setAlignment(toolkit::Alignment::Right);
    m_threshold->setFont(kSymbolFont);
    m_threshold->setMaxLength(6);
    m_threshold->setText(runtime::plainNumberText(2));
    m_threshold->setTabIndex(2 + kOutputRows * 2);
    label.setBuddy(*m_threshold);
    m_threshold->onKeyPress([this](std::int16_t& keyAscii) { thresholdKey(keyAscii); });
    ++fieldNumber;
    const int bandsTop = thresholdTop + kRowPitch + 60;
    toolkit::TextBox& bands = addTextBox("Text" + std::to_string(fieldNumber), kColumnLeft[0], bandsTop,
                                         kClientWidth - 2 * kColumnLeft[0], kBandsHeight,
                                         toolkit::TextBoxStyle::MultiLineReadOnly);
    bands.setTabIndex(3 + kOutputRows * 2);
    bands.setAccessibleName("полосы по порогу КСВ");
    m_outputs[static_cast<std::size_t>(BandOutput::Bands)] = &bands;
    addLine("Line1", 0, kChartTop + kChartHeight + 60, kClientWidth, kChartTop + kChartHeight + 60);
    setClientSize(kClientWidth, bandsTop + kBandsHeight + 120);
}

automation::IDispatch* Form5::Graphics1() const
{
    return m_graphics1->object().get();
}

QWidget* Form5::chartWidget() const
{
    return m_graphics1->widget();
}

toolkit::TextBox& Form5::outputField(BandOutput output) const
{
    return *m_outputs.at(static_cast<std::size_t>(output));
}

void Form5::Form_Load()
{
    automation::putProperty(Graphics1(), dispid::AutoDraw, Variant::boolean(false));
    automation::putProperty(Graphics1(), dispid::FrameVisible, Variant::boolean(true));
    Show();
    FormaWindow().arrangeWindows();
    if (QWidget* chart = chartWidget()) {
        // The plot takes the marker keys, so it takes the focus too, in its
        // place of the reading order: after the lists, before the values.
        QWidget::setTabOrder(m_places->widget(), chart);
        QWidget::setTabOrder(chart, outputField(BandOutput::MarkerFrequency).widget());
        chart->setFocus(Qt::OtherFocusReason);
    }
}

void Form5::showNothing()
{
    m_frequencies.clear();
    m_curvesShown = false;
    m_markerShown.reset();
    // Emptied once: every later refresh without a measurement finds it so.
    if (m_emptyShown)
        return;
    automation::throwIfFailed(curvesInterface()->ClearData());
    automation::invokeMethod(Graphics1(), dispid::DrawGraphics);
    for (int i = 0; i < kBandOutputCount; ++i)
        outputField(static_cast<BandOutput>(i)).setText("");
    setCaption("ДИАПАЗОН");
    m_emptyShown = true;
}

void Form5::showBand(const BandView& view, std::uint64_t generation, const BandSettings& settings)
{
    m_emptyShown = false;
    m_showing = true;
    m_settings = settings;
    m_quantities->setListIndex(static_cast<int>(settings.quantity));
    m_places->setListIndex(static_cast<int>(settings.place));
    m_showing = false;
    const bool newView = !m_curvesShown || generation != m_shownGeneration;
    if (newView || settings.quantity != m_shownQuantity) {
        m_frequencies = view.frequencyMHz;
        sendCurves(view, settings.quantity);
        m_curvesShown = true;
        m_drawn = false;
        m_shownGeneration = generation;
        m_shownQuantity = settings.quantity;
    }
    if (newView || settings.vswrThreshold != m_shownThreshold) {
        m_shownThreshold = settings.vswrThreshold;
        m_threshold->setText(runtime::plainNumberText(settings.vswrThreshold));
        const VswrAnalysis analysis = analyseVswr(view, settings.vswrThreshold);
        outputField(BandOutput::MinimumVswr).setText(valueText(analysis.minimumVswr, 3));
        outputField(BandOutput::MinimumFrequency).setText(valueText(analysis.minimumFrequencyMHz, 6));
        outputField(BandOutput::Bands).setText(bandsText(analysis, settings.vswrThreshold));
    }
    showMarker(view, settings.marker);
}

void Form5::sendCurves(const BandView& view, BandQuantity quantity)
{
    automation::IDispatch* chart = Graphics1();
    while (automation::getProperty(chart, dispid::AxisXCount).toI2() > 0)
        automation::invokeMethod(chart, dispid::DeleteAxisX, {Variant(std::int16_t{1})});
    while (automation::getProperty(chart, dispid::AxisYCount).toI2() > 0)
        automation::invokeMethod(chart, dispid::DeleteAxisY, {Variant(std::int16_t{1})});
    const std::vector<BandCurve> curves = curvesOf(view, quantity);
    const double fLow = view.frequencyMHz.empty() ? 0 : view.frequencyMHz.front();
    const double fHigh = view.frequencyMHz.empty() ? 1 : view.frequencyMHz.back();
    const AxisRange x = axisRangeOf(fLow, fHigh);
    const AxisRange y = axisRangeOf(curves);
    automation::invokeMethod(chart, dispid::AddAxisX, {Variant(x.minimum), Variant(x.maximum), Variant(x.step)});
    automation::invokeMethod(chart, dispid::AddAxisY, {Variant(y.minimum), Variant(y.maximum), Variant(y.step)});
    const auto axis = [chart](automation::DISPID which) {
        return automation::ComPtr<automation::IDispatch>(
            automation::getProperty(chart, which, {Variant(std::int16_t{1})}).dispatch());
    };
    automation::putProperty(axis(dispid::AxisX).get(), tarvic::axisx_dispid::Label, Variant("МГц"));
    automation::putProperty(axis(dispid::AxisY).get(), tarvic::axisy_dispid::Label, Variant(axisLabel(quantity)));
    automation::invokeMethod(chart, dispid::SetGridScaleAsFirstAxis);
    automation::putProperty(chart, dispid::GridVisible, Variant::boolean(true));

    // The samples go through the data interface, read in place.
    const auto data = curvesInterface();
    automation::throwIfFailed(data->ClearData());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        automation::throwIfFailed(data->AddDataCurve(curves[i].key, curves[i].x, curves[i].y, kCurveColours[i]));
        automation::throwIfFailed(data->SetCurveStyle(Variant(curves[i].key), kCurveColours[i], 2, tarvic::DataLine));
    }
    m_markerShown.reset();
}

automation::ComPtr<tarvic::GraphicsDataDual> Form5::curvesInterface() const
{
    auto data = automation::ComPtr<automation::IDispatch>(Graphics1()).as<tarvic::GraphicsDataDual>(
        tarvic::IID_GraphicsData);
    if (!data)
        runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, "the chart takes no data curves");
    return data;
}

void Form5::showMarker(const BandView& view, std::size_t marker)
{
    if (view.gamma.empty())
        return;
    marker = std::min(marker, view.gamma.size() - 1);
    const BandPoint p = pointOf(view, marker);
    const auto show = [this](BandOutput output, const std::string& text) { outputField(output).setText(text); };
    show(BandOutput::MarkerFrequency, valueText(view.frequencyMHz[marker], 6));
    show(BandOutput::Vswr, valueText(p.vswr, 3));
    show(BandOutput::ReturnLoss, valueText(p.returnLossDb, 2));
    show(BandOutput::Magnitude, valueText(p.magnitude, 4));
    show(BandOutput::Resistance, valueText(p.z.R, 2));
    show(BandOutput::Reactance, std::isfinite(p.z.R) ? valueText(p.z.X, 2) : "");
    show(BandOutput::ImpedanceMagnitude, valueText(p.impedanceMagnitude, 2));
    show(BandOutput::Phase, valueText(p.phaseDegrees, 1));
    // The marker's line on the plot, and one drawing for all of it; a
    // refresh that changed neither (a new load in the main window) leaves
    // the picture as it is.
    if (m_markerShown != marker) {
        automation::throwIfFailed(curvesInterface()->SetMarker(kMarkerKey, view.frequencyMHz[marker],
                                                               kMarkerColour, kMarkerKey));
        m_markerShown = marker;
        m_drawn = false;
    }
    if (m_drawn)
        return;
    automation::invokeMethod(Graphics1(), dispid::DrawGraphics);
    m_drawn = true;
}

void Form5::moveMarker(MarkerMove move)
{
    if (m_frequencies.empty() || !m_handlers.markerMoved)
        return;
    const std::size_t moved = movedMarker(m_settings.marker, m_frequencies.size(), move);
    if (moved != m_settings.marker)
        m_handlers.markerMoved(moved);
}

void Form5::pickFrequency(double frequencyMHz)
{
    if (m_frequencies.empty() || !m_handlers.markerMoved)
        return;
    m_handlers.markerMoved(nearestPoint(m_frequencies, frequencyMHz));
}

void Form5::listChanged()
{
    if (m_showing || !m_handlers.settingsChanged)
        return;
    BandSettings settings = m_settings;
    settings.quantity = static_cast<BandQuantity>(m_quantities->ItemData(m_quantities->ListIndex()));
    settings.place = static_cast<BandPlace>(m_places->ItemData(m_places->ListIndex()));
    m_handlers.settingsChanged(settings);
}

void Form5::thresholdKey(std::int16_t& keyAscii)
{
    if (keyfilter(keyAscii) != kEnterKey)
        return;
    // Read as the main window's fields are: the user's separator, the same
    // two messages; a threshold is a VSWR above 1.
    const std::optional<double> value = runtime::parseNumber(m_threshold->Text());
    const Verdict verdict = !value || !std::isfinite(*value) ? Verdict::NotANumber
                            : *value > 1                     ? Verdict::Accepted
                                                             : Verdict::OutOfRange;
    if (verdict != Verdict::Accepted) {
        toolkit::MsgBox(entryMessage(verdict, "порога КСВ"), toolkit::vbCritical | toolkit::vbOKOnly, "");
        return;
    }
    BandSettings settings = m_settings;
    settings.vswrThreshold = *value;
    if (m_handlers.settingsChanged)
        m_handlers.settingsChanged(settings);
}

void Form5::chartEvent(automation::DISPID event, std::vector<Variant>& args)
{
    // The chart's click in the plot's scale: x (MHz) and y.
    if (event != tarvic::graphics_data_events_dispid::PlotClick)
        return;
    if (args.size() != 2)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the chart's PlotClick carries X and Y");
    if (QWidget* chart = chartWidget())
        chart->setFocus(Qt::MouseFocusReason);
    pickFrequency(args[0].toR8());
}

} // namespace calculator
