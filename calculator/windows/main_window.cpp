#include "calculator/windows/main_window.h"

#include <QIcon>
#include <map>
#include <string>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "calculator/windows/about_window.h"
#include "calculator/windows/band_window.h"
#include "calculator/windows/cable_catalogue.h"
#include "calculator/windows/data_menu.h"
#include "calculator/docking.h"
#include "calculator/display_rules.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/matching_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/smith_window.h"
#include "calculator/windows/voltage_window.h"
#include "calculator/windows/window_look.h"
#include "runtime/rounding.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/menu_item.h"
#include "toolkit/text_box.h"
#include "toolkit/timer.h"
#include "toolkit/units.h"
#include "runtime/number_text.h"
#include "calculator/file_error.h"

namespace calculator {

toolkit::FormInstance<Forma> FormaWindow;

namespace {

struct FieldDesign {
    const char* name;
    int left, top, width, height;
    const char* text;
    int maxLength;
};

const std::array<FieldDesign, 7> kFieldDesigns{{
    {"Text1", 1680, 1320, 830, 405, "50", 5},
    {"Text2", 4560, 1320, 950, 405, "0", 6},
    {"Text3", 2880, 2280, 735, 375, "1", 5},
    {"Text4", 2880, 2880, 735, 405, "1", 5},
    {"Text5", 2880, 3480, 735, 405, "0", 5},
    {"Text6", 2880, 4080, 735, 405, "0", 5},
    {"Text7", 4560, 3480, 660, 405, "0", 4},
}};

struct LabelDesign {
    const char* name;
    int left, top, width, height;
    const char* caption;
    const toolkit::Font* font;  // null: the window's font
};

const LabelDesign kLabelDesigns[] = {
    {"Label8", 960, 310, 3255, 255, "волновое сопротивление линии", &kCaptionFont},
    {"Label9", 960, 840, 3855, 255, "комплексное сопротивление нагрузки", &kCaptionFont},
    {"Label4", 360, 1280, 735, 255, "активная", nullptr},
    {"Label5", 360, 1520, 1215, 255, "составляющая", nullptr},
    {"Label1", 2600, 1360, 255, 255, "Ω", &kSymbolFont},
    {"Label7", 3240, 1280, 975, 255, "реактивная", nullptr},
    {"Label6", 3240, 1520, 1215, 255, "составляющая", nullptr},
    {"Label2", 5600, 1360, 255, 255, "Ω", &kSymbolFont},
    {"Label10", 360, 2380, 2895, 255, "коэффициент стоячей волны", nullptr},
    {"Label12", 360, 2980, 2295, 255, "коэффициент бегущей волны", nullptr},
    {"Label11", 360, 3440, 2175, 255, "коэффициент отражения по", nullptr},
    {"Label13", 360, 3680, 1095, 255, "напряжению", nullptr},
    {"Label14", 360, 4040, 2175, 255, "коэффициент отражения по", nullptr},
    {"Label15", 360, 4280, 1215, 255, "мощности", nullptr},
    {"Label16", 4560, 2520, 495, 255, "фаза", nullptr},
    {"Label17", 4560, 2760, 1215, 255, "коэффициента", nullptr},
    {"Label18", 4560, 3000, 1215, 255, "отражения", nullptr},
    {"Label3", 5230, 3510, 135, 255, "°", &kSymbolFont},
};

constexpr std::int32_t kWaveImpedances[] = {50, 75, 100, 150, 300};

// What a screen reader says for each field: its caption, which may span
// two or three labels, read from the label that stands first (its buddy).
struct FieldCaption {
    const char* field;
    const char* label;
    const char* name;
    const char* description;
};

const FieldCaption kFieldCaptions[] = {
    {"Combo1", "Label8", "волновое сопротивление линии", ""},
    {"Text1", "Label4", "активная составляющая, Ω", "комплексное сопротивление нагрузки"},
    {"Text2", "Label7", "реактивная составляющая, Ω", "комплексное сопротивление нагрузки"},
    {"Text3", "Label10", "коэффициент стоячей волны", ""},
    {"Text4", "Label12", "коэффициент бегущей волны", ""},
    {"Text5", "Label11", "коэффициент отражения по напряжению", ""},
    {"Text6", "Label14", "коэффициент отражения по мощности", ""},
    {"Text7", "Label16", "фаза коэффициента отражения, °", ""},
};

// The network the band after matching goes through: the solution's, and
// its standard parts beside it.
std::optional<BandMatching> bandMatchingOf(const std::optional<rf::MatchSolution>& solution)
{
    if (!solution)
        return std::nullopt;
    BandMatching network{solution->network, {}};
    for (const rf::StandardParts& parts : solution->standard)
        network.standard.emplace_back(parts.series == rf::StandardSeries::E12 ? "E12" : "E24", parts.network);
    return network;
}

} // namespace

Forma::Forma()
{
    setCaption("РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::FixedSingle);
    setBackColor(kBackColour);
    placeMenu();
    setClientSize(6090, 4710);
    setClientPosition(2775, 1455);

    m_combo1 = &addComboBox("Combo1", 4440, 240, 1170, 420);
    m_combo1->setFont(kSymbolFont);
    for (const std::int32_t ohms : kWaveImpedances)
        m_combo1->AddItem(std::to_string(ohms) + " Ω", ohms);
    m_combo1->setTabIndex(0);
    // The list shows only its own entries: nothing typed reaches it.
    m_combo1->onKeyPress([](std::int16_t& keyAscii) { keyAscii = 0; });
    m_combo1->onClick([this] { impedanceListChanged(); });

    placeFields();
    placeLabels();
    addLine("Line1", 0, 1920, 6120, 1920);
    addLine("Line2", 3960, 1920, 3960, 4680);

    m_timer1 = &addTimer("Timer1");
    m_timer1->onTick([this] { dock(); });
}

void Forma::placeFields()
{
    for (std::size_t i = 0; i < kFieldDesigns.size(); ++i) {
        const FieldDesign& design = kFieldDesigns[i];
        toolkit::TextBox& box = addTextBox(design.name, design.left, design.top, design.width, design.height);
        box.setText(design.text);
        box.setAlignment(toolkit::Alignment::Right);
        box.setMaxLength(design.maxLength);
        box.setFont(kSymbolFont);
        box.setTabIndex(static_cast<int>(i) + 1);
        const auto field = static_cast<Field>(i + 1);
        box.onKeyPress([this, field](std::int16_t& keyAscii) { keyPressed(field, keyAscii); });
        m_fields[i] = &box;
    }
}

void Forma::placeLabels()
{
    std::map<std::string, toolkit::Label*> labels;
    for (const LabelDesign& design : kLabelDesigns) {
        toolkit::Label& label = addLabel(design.name, design.left, design.top, design.width, design.height);
        if (design.font)
            label.setFont(*design.font);
        label.setCaption(design.caption);
        label.setBackColor(kBackColour);
        labels[design.name] = &label;
    }
    for (const FieldCaption& caption : kFieldCaptions) {
        toolkit::Control& field =
            caption.field == std::string("Combo1") ? static_cast<toolkit::Control&>(*m_combo1)
                                                    : *m_fields.at(static_cast<std::size_t>(caption.field[4] - '1'));
        labels.at(caption.label)->setBuddy(field);
        field.setAccessibleName(caption.name);
        field.setAccessibleDescription(caption.description);
    }
}

void Forma::placeMenu()
{
    addMenuItem("q", "Выход").onClick([] {
        FormaWindow.Unload();
        Form1Window.Unload();
        Form2Window.Unload();
        Form3Window.Unload();
        Form4Window.Unload();
        Form5Window.Unload();
        Form6Window.Unload();
    });
    // Each entry shows its window, or brings it forward when it is open.
    toolkit::MenuItem& view = addMenuItem("v", "Вид");
    toolkit::MenuItem& lineEntry = view.addItem("l", "Линия и потери");
    lineEntry.setShortcut("Ctrl+L");
    lineEntry.onClick([] { Form3Window().Show(); });
    toolkit::MenuItem& chartEntry = view.addItem("d", "Круговая диаграмма");
    chartEntry.setShortcut("Ctrl+D");
    chartEntry.onClick([] { Form4Window().Show(); });
    toolkit::MenuItem& matchingEntry = view.addItem("m", "Согласование");
    matchingEntry.setShortcut("Ctrl+M");
    matchingEntry.onClick([] { Form6Window().Show(); });
    toolkit::MenuItem& bandEntry = view.addItem("b", "Диапазон");
    bandEntry.setShortcut("Ctrl+B");
    bandEntry.onClick([this] { bandWindow(); });
    placeDataMenu(*this);
    // Loading a loaded window does nothing, so an open About window stays
    // where it is.
    addMenuItem("w", " ?").onClick([] { Form2Window.Load(); });
}

void Forma::Form_Load()
{
    parameters.ku = 0;
    parameters.phi = 0;
    parameters.pi1 = kProgramPi;
    m_timer1->setInterval(10);
    m_combo1->setListIndex(0);
    // The voltage window's load handler shows this window, which the focus
    // needs.
    voltageWindow();
    textField(Field::Text1).SetFocus();
}

void Forma::Form_Unload()
{
    Form1Window.Unload();
    Form2Window.Unload();
    Form3Window.Unload();
    Form4Window.Unload();
    Form5Window.Unload();
    Form6Window.Unload();
}

void Forma::dock()
{
    // Reading the voltage window's Left brings it back if the user closed it.
    const int formaTop = Top();
    Form1& voltage = voltageWindow();
    const int form1Left = voltage.Left();
    const int formaLeft = Left();
    const int form1Top = voltage.Top();

    if (const auto docked = dockedPosition({formaLeft, formaTop}, {form1Left, form1Top})) {
        voltage.setTop(docked->top);
        voltage.setLeft(docked->left);
    }
    arrangeWindows();
}

Form1& Forma::voltageWindow()
{
    if (Form1* open = Form1Window.ifLoaded())
        return *open;
    Form1& window = Form1Window();
    window.gr(parameters.ku, parameters.phi);
    return window;
}

namespace {

Frame frameOf(const toolkit::Form& form)
{
    return {form.Left(), form.Top(), form.Width(), form.Height()};
}

// The docked windows in the arrangement's order. A closed window stays
// closed: nothing here loads one.
std::vector<std::pair<DockedWindow, toolkit::Form*>> openDockedWindows()
{
    std::vector<std::pair<DockedWindow, toolkit::Form*>> open;
    const auto add = [&open](DockedWindow which, toolkit::Form* form) {
        if (form && form->Visible())
            open.emplace_back(which, form);
    };
    add(DockedWindow::Line, Form3Window.ifLoaded());
    add(DockedWindow::Chart, Form4Window.ifLoaded());
    add(DockedWindow::Band, Form5Window.ifLoaded());
    add(DockedWindow::Matching, Form6Window.ifLoaded());
    return open;
}

} // namespace

void Forma::arrangeWindows()
{
    const QRect available = widget()->screen()->availableGeometry();
    const Frame screen{toolkit::pixelsToTwipsX(available.x()), toolkit::pixelsToTwipsY(available.y()),
                       toolkit::pixelsToTwipsX(available.width()), toolkit::pixelsToTwipsY(available.height())};
    const Form1* voltage = Form1Window.ifLoaded();
    std::optional<Frame> voltageFrame =
        voltage && voltage->Visible() ? std::optional(frameOf(*voltage)) : std::nullopt;
    // Where the voltage window goes on this tick, if it is not there yet.
    if (voltageFrame)
        if (const auto docked = dockedPosition({Left(), Top()}, voltageFrame->position())) {
            voltageFrame->left = docked->left;
            voltageFrame->top = docked->top;
        }

    const auto open = openDockedWindows();
    std::map<DockedWindow, WindowPosition> lastPlaced;
    std::vector<DockedFrame> frames;
    for (const auto& [which, form] : open) {
        const auto last = m_lastPlaced.find(which);
        frames.push_back({which, frameOf(*form),
                          last == m_lastPlaced.end() ? std::nullopt : std::optional(last->second)});
    }
    // The tick asks every 10 ms; while nothing moved, the answer stands.
    std::vector<int> situation{screen.left, screen.top, screen.width, screen.height, Left(), Top(), Width(),
                               Height()};
    if (voltageFrame)
        situation.insert(situation.end(), {voltageFrame->left, voltageFrame->top, voltageFrame->height});
    for (const DockedFrame& f : frames) {
        situation.insert(situation.end(),
                         {static_cast<int>(f.which), f.frame.left, f.frame.top, f.frame.width, f.frame.height});
        if (f.lastPlaced)
            situation.insert(situation.end(), {f.lastPlaced->left, f.lastPlaced->top});
    }
    if (situation == m_arrangedSituation)
        return;
    const auto places = calculator::arrangeWindows(frameOf(*this), voltageFrame, screen, frames);
    bool moved = false;
    for (std::size_t i = 0; i < open.size(); ++i) {
        auto& [which, form] = open[i];
        if (places[i] && *places[i] != frames[i].frame.position()) {
            form->setTop(places[i]->top);
            form->setLeft(places[i]->left);
            moved = true;
        }
        // Read back: the window lands on whole pixels.
        if (places[i])
            lastPlaced[which] = {form->Left(), form->Top()};
        else if (frames[i].lastPlaced)
            lastPlaced[which] = *frames[i].lastPlaced;
    }
    // What the windows stood in, when this pass found them all in place:
    // until something changes, the next ticks have nothing to do.
    if (!moved && lastPlaced == m_lastPlaced)
        m_arrangedSituation = std::move(situation);
    else
        m_arrangedSituation.clear();
    // Windows that closed are forgotten, so that they open in their place.
    m_lastPlaced = std::move(lastPlaced);
    // The line window's bottom meets the stacked windows' bottom, frames and
    // all.
    if (Form3* lineWindow = Form3Window.ifLoaded(); lineWindow && voltage)
        lineWindow->meetBottom(Top() + kDockOffsetTop + voltage->Height());
}

void Forma::impedanceListChanged()
{
    // Nothing is recomputed before a chain reads the list; the chart only
    // shows its grid for the new Z0 at once, so that a click on it enters
    // what lies under the pointer for the Z0 that chain will use.
    bandChanged();
}

void Forma::lineChanged()
{
    recomputeLine(line, parameters, selectedImpedance());
    if (Form3* window = Form3Window.ifLoaded())
        window->showLine(line);
    // The match before the band and the chart: the band after matching and
    // the chart's path follow the network selected for the new load, so
    // that each window is handed its all at once and draws once. At the
    // band marker's frequency while a measurement is open, where the load
    // comes from.
    Form6* matching = Form6Window.ifLoaded();
    std::optional<MatchingPath> path;
    if (matching) {
        matching->showMatching(line, band.measurement() && band.measurement()->size() > 0
                                         ? band.markerFrequencyHz()
                                         : line.inputs.frequencyMHz * 1e6);
        const std::optional<rf::MatchSolution> solution = matching->selectedSolution();
        band.setMatching(bandMatchingOf(solution));
        if (solution)
            path = matchingPath(*solution, matching->view().load);
    }
    handBandDown();
    if (Form4* chart = Form4Window.ifLoaded()) {
        if (matching)
            chart->setMatchPath(path);
        chart->showChart(line, selectedImpedance());
    }
}

void Forma::matchSelected(const std::optional<rf::MatchSolution>& solution)
{
    // The band after matching goes through the network; handed down first,
    // since the band's trace on the chart goes before the path over it.
    band.setMatching(bandMatchingOf(solution));
    handBandDown();
    const Form6* matching = Form6Window.ifLoaded();
    std::optional<MatchingPath> path;
    if (solution && matching)
        path = matchingPath(*solution, matching->view().load);
    if (Form4* chart = Form4Window.ifLoaded())
        chart->showMatchPath(path);
}

void Forma::enterLine(const LineFieldAccess& fields)
{
    if (readLineInputs(line.inputs, fields, line.cable.has_value()))
        lineChanged();
}

void Forma::chooseCable(std::optional<rf::Cable> cable)
{
    // Back to the user's own line, it starts from the loss the field showed.
    if (line.cable && !cable)
        line.inputs.attenuationDbPer100m = runtime::round(line.inputs.attenuationDbPer100m, 2);
    line.cable = std::move(cable);
    lineChanged();
}

void Forma::keyPressed(Field field, std::int16_t& keyAscii)
{
    if (keyfilter(keyAscii) == kEnterKey) {
        m_conversions.run(chainStartedBy(field));
        lineChanged();
    }
}

void Forma::enterLoad(double r, double x)
{
    setText(Field::Text1, rxText(r));
    setText(Field::Text2, rxText(x));
    std::int16_t enter = kEnterKey;
    keyPressed(Field::Text1, enter);
}

toolkit::TextBox& Forma::textField(Field field) const
{
    return *m_fields.at(static_cast<std::size_t>(field) - 1);
}

std::string Forma::text(Field field) const
{
    return textField(field).Text();
}

void Forma::setText(Field field, const std::string& text)
{
    textField(field).setText(text);
}

std::int32_t Forma::selectedImpedance() const
{
    return m_combo1->ItemData(m_combo1->ListIndex());
}

void Forma::showMessage(const std::string& prompt)
{
    toolkit::MsgBox(prompt, toolkit::vbCritical | toolkit::vbOKOnly, "");
}

void Forma::gr(double ku, double phi)
{
    // A closed voltage window comes back for the drawing.
    Form1Window().gr(ku, phi);
}

void Forma::handBandDown()
{
    if (Form4* chart = Form4Window.ifLoaded())
        chart->setTrace(band.loadResistance(), band.loadReactance(), band.measurementGeneration(),
                        band.settings.marker);
    Form5* window = Form5Window.ifLoaded();
    if (!window)
        return;
    if (!band.measurement()) {
        window->showNothing();
        return;
    }
    const BandView& view = band.view(selectedImpedance(), line);
    window->showBand(view, band.generation(), band.settings);
}

void Forma::bandChanged()
{
    handBandDown();
    if (Form4* chart = Form4Window.ifLoaded(); chart && line.result)
        chart->showChart(line, selectedImpedance());
}

Form5& Forma::bandWindow()
{
    const bool opening = !Form5Window.isLoaded();
    Form5& window = Form5Window();
    if (opening) {
        window.setHandlers({[this](std::size_t marker) { moveMarkerTo(marker); },
                            [this](const BandSettings& settings) { setBandSettings(settings); }});
        bandChanged();
    }
    window.Show();
    return window;
}

void Forma::openMeasurement(Measurement measurement, bool follow)
{
    band.open(std::move(measurement));
    bandWindow();
    if (follow)
        moveMarkerTo(0);
    else
        bandChanged();
}

void Forma::closeMeasurement()
{
    band.close();
    bandChanged();
}

void Forma::moveMarkerTo(std::size_t marker)
{
    if (!band.measurement())
        return;
    band.settings.marker = std::min(marker, band.measurement()->size() - 1);
    const BandPoint point = band.markerAtLoad(selectedImpedance());
    // The line window's frequency follows, where its field can hold it.
    const double mhz = point.frequencyHz / 1e6;
    const LineReaderRule& rule = lineReaderRule(LineField::Text1);
    if (accepts(rule, mhz)) {
        line.inputs.frequencyMHz = mhz;
        if (Form3* window = Form3Window.ifLoaded())
            window->showInputs(line.inputs);
    }
    // A measured load a hair outside the passive range (|Gamma| above 1 by
    // the analyser's noise) enters as the rim; an open circuit as the
    // largest resistance the field shows.
    enterLoad(std::max(point.z.R, 0.0), std::isfinite(point.z.R) ? point.z.X : 0);
}

void Forma::setBandSettings(const BandSettings& settings)
{
    band.settings = settings;
    bandChanged();
}

std::optional<BandView> Forma::bandView()
{
    if (!band.measurement())
        return std::nullopt;
    return band.view(selectedImpedance(), line);
}

Session Forma::session() const
{
    Session s;
    s.z0 = selectedImpedance();
    // The load as its fields show it; a field the user left unreadable
    // gives what the last chain read.
    const auto fieldValue = [this](Field field, double fallback) {
        const std::optional<double> v = runtime::parseNumber(text(field));
        return v && std::isfinite(*v) ? *v : fallback;
    };
    s.loadR = std::max(0.0, fieldValue(Field::Text1, parameters.rn));
    s.loadX = fieldValue(Field::Text2, parameters.xn);
    s.line = line.inputs;
    if (line.cable)
        s.cable = line.cable->name;
    if (const auto& m = band.measurement()) {
        s.measurementPath = m->path;
        s.measurementPort = m->port;
        s.markerFrequencyHz = m->frequencyHz[std::min(band.settings.marker, m->size() - 1)];
    }
    s.quantity = band.settings.quantity;
    s.place = band.settings.place;
    s.vswrThreshold = band.settings.vswrThreshold;
    if (const Form3* w = Form3Window.ifLoaded(); w && w->Visible())
        s.openWindows.push_back(SessionWindow::Line);
    if (const Form4* w = Form4Window.ifLoaded(); w && w->Visible())
        s.openWindows.push_back(SessionWindow::Chart);
    if (const Form5* w = Form5Window.ifLoaded(); w && w->Visible())
        s.openWindows.push_back(SessionWindow::Band);
    return s;
}

void Forma::checkSession(const Session& session, const std::string& path) const
{
    for (int i = 0; i < m_combo1->ListCount(); ++i)
        if (m_combo1->ItemData(i) == session.z0)
            return;
    throw FileError(runtime::ErrorKind::InvalidArgument, path, 0,
                    "волнового сопротивления " + std::to_string(session.z0) + " Ω нет в списке");
}

void Forma::restoreSession(const Session& session)
{
    for (int i = 0; i < m_combo1->ListCount(); ++i)
        if (m_combo1->ItemData(i) == session.z0)
            m_combo1->setListIndex(i);
    // The cable by its name in the catalogue; one that is no longer there
    // leaves the line of one's own with the cable's values as saved.
    std::optional<rf::Cable> cable;
    if (!session.cable.empty())
        if (const rf::Cable* found = loadProgramCatalogue().find(session.cable))
            cable = *found;
    chooseCable(std::move(cable));
    line.inputs = session.line;
    BandSettings settings = band.settings;
    settings.quantity = session.quantity;
    settings.place = session.place;
    settings.vswrThreshold = session.vswrThreshold;
    if (band.measurement() && session.markerFrequencyHz)
        settings.marker = nearestPoint(band.measurement()->frequencyHz, *session.markerFrequencyHz);
    band.settings = settings;

    const auto wanted = [&session](SessionWindow w) {
        return std::find(session.openWindows.begin(), session.openWindows.end(), w) != session.openWindows.end();
    };
    if (wanted(SessionWindow::Line))
        Form3Window().Show();
    else
        Form3Window.Unload();
    if (wanted(SessionWindow::Chart))
        Form4Window().Show();
    else
        Form4Window.Unload();
    if (wanted(SessionWindow::Band))
        bandWindow();
    else
        Form5Window.Unload();
    if (Form3* window = Form3Window.ifLoaded())
        window->showInputs(line.inputs);
    // The load last, as if typed: its chain hands everything down.
    enterLoad(session.loadR, session.loadX);
}

} // namespace calculator
