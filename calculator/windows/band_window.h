#pragma once
// Form5, the window "ДИАПАЗОН": the open measurement over frequency on a
// hosted Tarvic.Graphics (what is plotted and where, chosen by two lists),
// the marker with its values, and the VSWR analysis. It is handed what it
// shows; what the user does in it (the marker, the lists, the threshold)
// goes to the handlers the main window gives it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/unknown.h"
#include "automation/variant.h"
#include "calculator/band_state.h"
#include "chart/tarvic_graphics.h"
#include "toolkit/form.h"

class QObject;
class QWidget;

namespace toolkit {
class ComboBox;
class HostedControl;
}

namespace calculator {

// The texts of the two lists, in the order of kBandQuantities and
// kBandPlaces.
const char* quantityCaption(BandQuantity quantity);
const char* placeCaption(BandPlace place);

enum class BandOutput {
    MarkerFrequency,
    Vswr,
    ReturnLoss,
    Magnitude,
    Resistance,
    Reactance,
    ImpedanceMagnitude,
    Phase,
    MinimumVswr,
    MinimumFrequency,
    Bands,
};
inline constexpr int kBandOutputCount = static_cast<int>(BandOutput::Bands) + 1;

class Form5 final : public toolkit::Form {
public:
    Form5();
    ~Form5() override;

    void Form_Load() override;

    struct Handlers {
        std::function<void(std::size_t marker)> markerMoved;
        std::function<void(const BandSettings&)> settingsChanged;
    };
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // Shows the view with the marker and the settings. generation names the
    // view: the curves are sent to the chart only when it or the quantity
    // changed since the last call, so that a marker move costs only the
    // marker.
    void showBand(const BandView& view, std::uint64_t generation, const BandSettings& settings);
    // No measurement: empty curves and fields.
    void showNothing();

    // The marker keys: Left, Right, PageUp, PageDown, Home, End.
    void moveMarker(MarkerMove move);
    // A click in the plot at a frequency (MHz).
    void pickFrequency(double frequencyMHz);

    toolkit::TextBox& outputField(BandOutput output) const;
    toolkit::TextBox& thresholdField() const noexcept { return *m_threshold; }
    toolkit::ComboBox& quantityList() const noexcept { return *m_quantities; }
    toolkit::ComboBox& placeList() const noexcept { return *m_places; }
    automation::IDispatch* Graphics1() const;
    QWidget* chartWidget() const;

private:
    void placeLists();
    void placeOutputs();
    void listChanged();
    void thresholdKey(std::int16_t& keyAscii);
    void sendCurves(const BandView& view, BandQuantity quantity);
    void showMarker(const BandView& view, std::size_t marker);
    void chartEvent(automation::DISPID event, std::vector<automation::Variant>& args);
    automation::ComPtr<tarvic::GraphicsDataDual> curvesInterface() const;

    Handlers m_handlers;
    toolkit::ComboBox* m_quantities = nullptr;
    toolkit::ComboBox* m_places = nullptr;
    toolkit::TextBox* m_threshold = nullptr;
    std::array<toolkit::TextBox*, kBandOutputCount> m_outputs{};
    toolkit::HostedControl* m_graphics1 = nullptr;
    QObject* m_keys = nullptr;
    // What the chart holds, to tell a marker move from a new view.
    std::uint64_t m_shownGeneration = 0;
    BandQuantity m_shownQuantity = BandQuantity::Vswr;
    double m_shownThreshold = 0;
    bool m_curvesShown = false;
    // The frequencies of the view shown, for the keys and clicks.
    std::vector<double> m_frequencies;
    BandSettings m_settings;
    std::optional<std::size_t> m_markerShown;
    // The picture holds the curves and the marker sent; the window shows
    // no measurement (empty chart and fields).
    bool m_drawn = false;
    bool m_emptyShown = false;
    bool m_showing = false;
};

extern toolkit::FormInstance<Form5> Form5Window;

} // namespace calculator
